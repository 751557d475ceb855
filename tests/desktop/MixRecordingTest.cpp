// The game's loudest moments through the real mixer into SDL's disk audio driver: the level-36
// bomb (23 explosions in half a second), five coins at once and the boss warning, each over the
// battle music. The recording must hold no clipped sample and stay in the loudness range.
// PELAGOR_KEEP_MIX=FILE keeps the recording (raw, see the README for measuring it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "LoudnessMeter.h"
#include "TestSupport.h"
#include "app/SoundTable.h"
#include "sdl/SdlAudioBackend.h"

namespace {

const std::string kMusic = std::string(PELAGOR_SOURCE_DIR) + "/Resources/Music/";

struct Moment {
    const char* name;
    const char* effect;
    int count;      // started this many times,
    int spacingMs;  // this far apart
    int loopMs;     // > 0: looping, stopped after this long
    int tailMs;     // then left to ring out
};

// As the game plays them (frames apart, at 60 a second).
const Moment kMoments[] = {
    {"bomb", "enemyBoom.mp3", 23, 22, 0, 2500},
    {"coins", "eatProp.mp3", 5, 100, 0, 1500},
    {"warning", "warning.mp3", 1, 0, 3000, 500},
};
constexpr int kMusicAloneMs = 4000;

struct Span {
    std::string name;
    double from, to;
};

// How far the recording has come: the disk driver writes as it plays, so the file's size is its
// clock, which a slow build keeps in step with the moments where a wall clock would not.
double recordedSeconds(const std::string& raw, int bytesPerSecond) {
    std::error_code ignored;
    return double(std::filesystem::file_size(raw, ignored)) / bytesPerSecond;
}

TEST(MixRecording, TheLoudestMomentsNeitherClipNorJumpOutOfTheMusic) {
    testsupport::TempDir dir;
    const std::string raw = dir.file("mix.raw");
    SoundTable::install();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    std::vector<Span> spans;
    loudness::RawFormat format = loudness::RawFormat::S16;
    int rate = 0, channels = 0;
    {
        engine::SdlAudioBackend audio;
        ASSERT_TRUE(audio.hasDevice());
        Uint16 deviceFormat = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &deviceFormat, &channels), 0);
        format = deviceFormat == AUDIO_F32SYS ? loudness::RawFormat::F32 : loudness::RawFormat::S16;
        const int bytesPerSecond = rate * channels * (format == loudness::RawFormat::F32 ? 4 : 2);
        const auto now = [&] { return recordedSeconds(raw, bytesPerSecond); };
        audio.playMusic("Music/game1.mp3", kMusic + "game1.mp3", true);
        SDL_Delay(kMusicAloneMs);
        spans.push_back({"music", 1.0, now()});
        for (const Moment& m : kMoments) {
            const double from = now();
            const std::string name = std::string("Music/") + m.effect;
            unsigned id = 0;
            for (int i = 0; i < m.count; ++i) {
                id = audio.playEffect(name, kMusic + m.effect, m.loopMs > 0);
                SDL_Delay(Uint32(m.spacingMs));
            }
            if (m.loopMs > 0) {
                SDL_Delay(Uint32(m.loopMs));
                audio.stopEffect(id);
            }
            SDL_Delay(Uint32(m.tailMs));
            spans.push_back({m.name, from, now()});
        }
    }
    unsetenv("SDL_DISKAUDIOFILE");
    if (const char* keep = std::getenv("PELAGOR_KEEP_MIX"))
        std::filesystem::copy_file(raw, keep, std::filesystem::copy_options::overwrite_existing);

    loudness::Signal recording;
    std::string error;
    ASSERT_TRUE(loudness::readRaw(raw, format, channels, rate, recording, error)) << error;
    const loudness::Measurement whole = loudness::measure(recording);
    EXPECT_EQ(whole.clippedSamples, 0);
    EXPECT_LE(whole.truePeakDbtp, -1.0);

    // The music alone opens quietly (its intro builds up); the moments over it must stay near
    // the music's own level (-16 LUFS): heard, but not jumping out.
    for (const Span& span : spans) {
        const loudness::Measurement m = loudness::measure(recording.slice(span.from, span.to));
        std::printf("%-8s %6.1f LUFS, loudest 400 ms %6.1f LUFS, true peak %5.1f dBTP\n", span.name.c_str(),
                    m.integratedLufs, m.maxMomentaryLufs, m.truePeakDbtp);
        EXPECT_GE(m.integratedLufs, -23.0) << span.name;
        EXPECT_LE(m.integratedLufs, -12.0) << span.name;
        EXPECT_LE(m.maxMomentaryLufs, -9.0) << span.name;
    }
}

}  // namespace
