// The meter against signals whose loudness is known: the EBU's tone cases, gating, true peak
// between samples, clipping, and the WAV and raw readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "LoudnessMeter.h"
#include "TestSupport.h"

namespace {

using loudness::Signal;

constexpr double kPi = 3.14159265358979323846;

// A stereo sine, the same in both channels, at a peak level in dBFS.
void appendTone(Signal& s, double seconds, double peakDbfs, double hz = 1000, double phase = 0) {
    // A peak level, not an RMS one: -20 dBFS gives an amplitude of 0.1, and the sine's RMS lies 3
    // dB lower.
    const double amplitude = std::pow(10.0, peakDbfs / 20.0);
    // Taken once, before the loop grows the signal. Counting time from here lets the sine run on
    // across joined parts of one frequency, so only the level steps and no click is added.
    const size_t start = s.frames();
    const size_t frames = size_t(seconds * s.rate);
    for (size_t i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2 * kPi * hz * double(start + i) / s.rate + phase));
        for (int c = 0; c < s.channels; ++c) s.samples.push_back(v);
    }
}

Signal tones(int rate, std::initializer_list<std::pair<double, double>> parts) {
    Signal s{{}, 2, rate};
    for (const auto& [seconds, level] : parts) appendTone(s, seconds, level);
    return s;
}

// In the relative gate case the outer parts lie 13 LU under the tone. Counted in, they would pull
// the result to about -24.2; the gate, 10 LU below the ungated loudness, sits near -34.2 and drops
// them.
TEST(LoudnessMeter, IntegratedLoudnessOfTheToneCases) {
    const struct {
        const char* name;
        int rate;
        Signal signal;
        double lufs;
    } cases[] = {
        {"-23 dBFS tone", 48000, tones(48000, {{20, -23}}), -23.0},
        {"-33 dBFS tone", 48000, tones(48000, {{20, -33}}), -33.0},
        {"-23 dBFS tone at 44.1 kHz", 44100, tones(44100, {{20, -23}}), -23.0},
        {"quiet parts under the relative gate", 48000, tones(48000, {{10, -36}, {60, -23}, {10, -36}}),
         -23.0},
        {"silence and near-silence under the absolute gate", 48000,
         tones(48000, {{10, -72}, {60, -23}, {10, -200}}), -23.0},
        {"levels averaged above the gate", 48000, tones(48000, {{20, -26}, {20.1, -20}, {20, -26}}), -23.0},
    };
    // Levels average as power, not as decibels: 40 s at -26 and 20.1 s at -20 give -23.0, where a
    // mean of the decibel figures would give about -24.
    for (const auto& c : cases) EXPECT_NEAR(loudness::integratedLoudness(c.signal), c.lufs, 0.1) << c.name;
}

TEST(LoudnessMeter, SilenceAndShortSignalsReadAsSilence) {
    // The tone is not digital zero, but no block of it reaches the absolute gate of -70 LUFS.
    EXPECT_EQ(loudness::integratedLoudness(tones(48000, {{5, -200}})), loudness::kSilence);
    EXPECT_EQ(loudness::integratedLoudness(tones(48000, {{0.3, -10}})), loudness::kSilence)
        << "shorter than a block";
    EXPECT_EQ(loudness::measure(Signal{}).rmsDbfs, loudness::kSilence);
}

TEST(LoudnessMeter, ShortTermAndMomentaryFindTheLoudestWindow) {
    // The burst just fills a 0.4 s momentary window. Over 3 s its power is diluted: (0.4 * 0.1 +
    // 2.6 * 0.001) / 3 = 0.0142, about -18.5, which the two short-term bounds bracket.
    const loudness::Measurement m = loudness::measure(tones(48000, {{10, -30}, {0.4, -10}, {10, -30}}));
    EXPECT_NEAR(m.maxMomentaryLufs, -10.0, 0.3);
    EXPECT_LT(m.maxShortTermLufs, -18.0) << "a 0.4 s burst spread over 3 s";
    EXPECT_GT(m.maxShortTermLufs, -20.5);
}

TEST(LoudnessMeter, TruePeakFindsWhatLiesBetweenSamples) {
    // A quarter-rate sine sampled 45 degrees off its crests: every sample is at 0.707 of the peak.
    Signal between{{}, 2, 48000};
    appendTone(between, 1, 0.0, 12000, kPi / 4);
    const loudness::Measurement m = loudness::measure(between);
    EXPECT_NEAR(m.samplePeakDbfs, -3.01, 0.05);
    EXPECT_NEAR(m.truePeakDbtp, 0.0, 0.5);

    Signal low{{}, 2, 44100};
    // At some 44 samples a cycle, a crest is at most half a sample away, which costs about 0.02
    // dB.
    appendTone(low, 1, -6.0, 997);
    EXPECT_NEAR(loudness::truePeak(low), -6.0, 0.1) << "a low tone peaks on its samples";
}

TEST(LoudnessMeter, PlainFiguresAndClippedSamples) {
    Signal s{{}, 1, 48000};
    s.samples.assign(48000, 0.5f);
    // Full-scale samples of both signs, at 0, 100 and so on up to 900, so clipping must be counted
    // on either side.
    for (size_t i = 0; i < 10; ++i) s.samples[i * 100] = i % 2 ? -1.0f : 1.0f;
    // Index 5 overwrites none of the ten, and the count below must leave this sample out.
    s.samples[5] = 32766.0f / 32768.0f;  // the largest sample a 16-bit device still holds
    const loudness::Measurement m = loudness::measure(s);
    EXPECT_EQ(m.clippedSamples, 10);
    EXPECT_NEAR(m.samplePeakDbfs, 0.0, 1e-6);
    // The ten full-scale samples raise the RMS of 0.5 by only about 0.003 dB.
    EXPECT_NEAR(m.rmsDbfs, -6.02, 0.05);
}

TEST(LoudnessMeter, SliceClampsToTheSignal) {
    const Signal s = tones(1000, {{2, -10}});
    EXPECT_EQ(s.slice(0.5, 1.5).frames(), 1000u);
    EXPECT_EQ(s.slice(1.5, 9).frames(), 500u);
    // A start past the end must give an empty slice, not a negative length wrapped to a huge
    // unsigned one.
    EXPECT_EQ(s.slice(3, 4).frames(), 0u);
    EXPECT_EQ(s.slice(-1, 0.25).frames(), 250u);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // reader opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, as WAV stores numbers: le(0x4000, 2) gives 00 40. Bytes of v beyond the count
// are dropped.
std::string le(uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xff);
    return out;
}

// Mono at 8000 Hz; tag 1 is integer PCM and 3 is float. The LIST chunk declares 3 bytes but takes
// 4, since chunks are padded to an even length: a reader that ignores the padding looks for "fmt "
// one byte early.
std::string wav(int tag, int bits, const std::string& data) {
    const std::string fmt = le(uint32_t(tag), 2) + le(1, 2) + le(8000, 4) + le(8000 * bits / 8, 4) +
                            le(uint32_t(bits / 8), 2) + le(uint32_t(bits), 2);
    // A chunk of another kind before the format, as some writers put one there.
    return "RIFF" + le(uint32_t(4 + 8 + 3 + 1 + 8 + fmt.size() + 8 + data.size()), 4) + "WAVE" + "LIST" +
           le(3, 4) + "abc" + '\0' + "fmt " + le(uint32_t(fmt.size()), 4) + fmt + "data" +
           le(uint32_t(data.size()), 4) + data;
}

TEST(AudioFile, ReadsWavAndRawSamples) {
    testsupport::TempDir dir;
    float half = 0.5f;
    uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    // Samples scale by 32768: 0x4000 is 16384, so 0.5, and 0x8000 is -32768, so exactly -1.
    writeBytes(dir.file("pcm.wav"), wav(1, 16, le(0x4000, 2) + le(0x8000, 2)));
    writeBytes(dir.file("float.wav"), wav(3, 32, le(halfBits, 4)));
    writeBytes(dir.file("raw.s16"), le(0x4000, 2) + le(0xc000, 2));

    // Shared by all three reads, so each must replace the samples of the one before, not append to
    // them.
    Signal s;
    std::string error;
    ASSERT_TRUE(loudness::readWav(dir.file("pcm.wav"), s, error)) << error;
    EXPECT_EQ(s.rate, 8000);
    EXPECT_EQ(s.samples, (std::vector<float>{0.5f, -1.0f}));
    ASSERT_TRUE(loudness::readWav(dir.file("float.wav"), s, error)) << error;
    EXPECT_EQ(s.samples, std::vector<float>{0.5f});
    ASSERT_TRUE(loudness::readRaw(dir.file("raw.s16"), loudness::RawFormat::S16, 2, 44100, s, error))
        << error;
    EXPECT_EQ(s.frames(), 1u);
    EXPECT_EQ(s.samples, (std::vector<float>{0.5f, -0.5f}));
}

TEST(AudioFile, RefusesWhatItCannotRead) {
    testsupport::TempDir dir;
    writeBytes(dir.file("text.wav"), "hello, this is no sound");
    // A well-formed file apart from its sample width, so the refusal must come from the format
    // check.
    writeBytes(dir.file("eight-bit.wav"), wav(1, 8, "ab"));
    const struct {
        std::string path, reason;
    } cases[] = {{dir.file("missing.wav"), "cannot open"},
                 {dir.file("text.wav"), "not a WAV file"},
                 {dir.file("eight-bit.wav"), "only 16-bit PCM"}};
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        Signal s;
        std::string error;
        EXPECT_FALSE(loudness::readWav(c.path, s, error)) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
