/*
 * Builds sound by summing computed samples into a stereo float buffer, then stores that buffer as
 * a 16-bit WAV file. The instruments work out one sample per frame and hand it to Track::add,
 * which wraps or drops the frame and splits the value between the sides, so no instrument checks
 * bounds itself. Overlapping notes simply add up with no limit until writeWav clamps them. The
 * echo works on what the buffer already holds, so notes added after it stay dry.
 */
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace assetgen {

// The initialisers run in the order the members are declared: frames_ has to stay ahead of left_
// and right_, which take their size from it.
Track::Track(double seconds, bool circular)
    : frames_(static_cast<int>(std::lround(seconds * kRate))),
      circular_(circular),
      left_(frames_),
      right_(frames_) {}

void Track::add(long i, double value, double pan) {
    // The remainder of a negative number is negative in C++, hence the second step: with 100
    // frames, -1 gives -1, then 99, while 250 gives 50. A straight track drops such frames
    // instead.
    if (circular_)
        i = ((i % frames_) + frames_) % frames_;
    else if (i < 0 || i >= frames_)
        return;
    // The squares of the two gains sum to 1, so loudness holds steady across the pan: 0 gives
    // about 0.707 on each side, -1 gives 1 and 0. A pan outside [-1, 1] would take the root of a
    // negative number.
    left_[i] += static_cast<float>(value * std::sqrt(0.5 * (1 - pan)));
    right_[i] += static_cast<float>(value * std::sqrt(0.5 * (1 + pan)));
}

void Track::scale(double gain) {
    for (auto* side : {&left_, &right_})
        for (float& v : *side) v = static_cast<float>(v * gain);
}

// Rounds just as the Track constructor does, so the position of a circular track's full length
// wraps exactly to frame 0.
long framesOf(double seconds) {
    return std::lround(seconds * kRate);
}

// Twelve semitones double the frequency, counted from note 69 at 440 Hz: note 57 gives 2^-1 * 440
// = 220 Hz.
double noteFrequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// --- Instruments: each renders one note into the track starting at frame `at` --------------------

// Band-limited enough for our pitches: a few harmonics of a saw.
static double softSaw(double phase, int harmonics) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * M_PI * phase * h) / h;
    return v * 0.6;
}

void pluck(Track& t, long at, double freq, double seconds, double amp, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // The ramp reaches 1 after 2.5 ms; starting at full level would click.
        const double env = std::exp(-time * 7) * std::min(1.0, time * 400);
        // The tone dulls as it fades: 7 harmonics at the start, 3 at 0.2 s (6 * e^-1 = 2.2, cut to
        // 2, plus 1), and a plain sine from about 0.36 s on.
        const int harmonics = std::max(1, static_cast<int>(6 * std::exp(-time * 5)) + 1);
        t.add(at + i, amp * env * softSaw(freq * time, harmonics), pan);
    }
}

void pad(Track& t, long at, double freq, double seconds, double amp, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    const double attack = 0.6, release = 0.8;
    // The release comes after the requested length, so a pad sounds 0.8 s longer than `seconds`
    // and overlaps whatever follows it.
    for (int i = 0; i < n + static_cast<int>(release * kRate); ++i) {
        const double time = static_cast<double>(i) / kRate;
        double env = std::min(1.0, time / attack);
        if (time > seconds)
            env *= std::max(0.0, 1 - (time - seconds) / release);
        double v = 0;
        // Three slightly mistuned copies beat against each other: 220 Hz becomes 219.12, 220 and
        // 221.1 Hz. The uneven offsets keep the two beats from lining up, and the division by 3
        // below restores the level.
        for (double detune : {-0.004, 0.0, 0.005}) v += softSaw(freq * (1 + detune) * time, 4);
        t.add(at + i, amp * env * v / 3, pan);
    }
}

void bass(Track& t, long at, double freq, double seconds, double amp) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // The level settles at 0.7 rather than dying away, so the last 5 ms need their own fade to
        // end without a click.
        const double env = std::min(1.0, time * 300) * std::min(1.0, (seconds - time) * 200) *
                           (0.7 + 0.3 * std::exp(-time * 8));
        t.add(at + i, amp * env * (softSaw(freq * time, 5) + 0.5 * std::sin(2 * M_PI * freq * time)));
    }
}

void bell(Track& t, long at, double freq, double amp, double pan, double seconds) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double env = std::exp(-time * 3) * std::min(1.0, time * 600);
        // Phase modulation at 3.5 times the note adds partials that are not all whole multiples of
        // it, which sounds metallic. It decays faster than the volume, leaving a purer tone at the
        // end.
        const double mod = 1.5 * std::exp(-time * 6) * std::sin(2 * M_PI * freq * 3.5 * time);
        t.add(at + i, amp * env * std::sin(2 * M_PI * freq * time + mod), pan);
    }
}

void kick(Track& t, long at, double amp, double seconds, double low) {
    const int n = static_cast<int>(seconds * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // A changing pitch has to be summed frame by frame; frequency times time would give the
        // wrong pitch. With `low` at 45 it starts at 155 Hz and is near 50 Hz after 0.1 s.
        phase += (low + 110 * std::exp(-time * 30)) / kRate;
        t.add(at + i, amp * std::exp(-time * 9) * std::min(1.0, time * 2000) * std::sin(2 * M_PI * phase));
    }
}

void noiseHit(Track& t, long at, double seconds, double decay, double tone, double amp, double brightness,
              Rng& rng, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // One draw per frame, even for frames the track drops, so changing a hit's length shifts
        // the random values of whatever uses `rng` next.
        const double white = rng.range(-1, 1);
        low += brightness * (white - low);
        // Below 0.5 the low-passed noise is used, from there on what the filter leaves over. That
        // remainder shrinks as brightness nears 1, where it is zero.
        const double hiss = brightness < 0.5 ? low : white - low;
        const double body = tone > 0 ? 0.5 * std::sin(2 * M_PI * tone * time) : 0;
        t.add(at + i, amp * std::exp(-time * decay) * std::min(1.0, time * 3000) * (hiss + body), pan);
    }
}

void glide(Track& t, long at, double seconds, double fromHz, double toHz, double decay, double amp,
           double softness) {
    const int n = static_cast<int>(seconds * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // Equal times cover equal musical intervals: from 200 to 800 Hz the halfway point is 400,
        // not 500. Both frequencies must be above zero.
        const double hz = fromHz * std::pow(toHz / fromHz, time / seconds);
        phase += hz / kRate;
        const double env = std::exp(-time * decay) * std::min({1.0, time * 800, (seconds - time) * 200});
        const double tone = std::sin(2 * M_PI * phase) + softness * std::sin(4 * M_PI * phase) * 0.5;
        t.add(at + i, amp * env * tone);
    }
}

void sweep(Track& t, long at, double seconds, double fromBrightness, double toBrightness, double amp,
           Rng& rng) {
    const int n = static_cast<int>(seconds * kRate);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        low += (fromBrightness + (toBrightness - fromBrightness) * time / seconds) * (rng.range(-1, 1) - low);
        // The half sine is zero at both ends, so no separate fades are needed.
        t.add(at + i, amp * std::sin(M_PI * time / seconds) * low);
    }
}

// Ping-pong echo; on a circular track it runs the loop twice so the echoes wrap like the notes.
void echo(Track& t, double seconds, double feedback, double mix) {
    // Must come to at least one frame, as the position below wraps by this length.
    const int delay = static_cast<int>(seconds * kRate);
    const int n = t.frames();
    std::vector<float> dl(delay, 0), dr(delay, 0);
    std::vector<float> outL(n), outR(n);
    // The first pass leaves the loop's tail in the delay lines; the second overwrites the output
    // with those echoes included. Both read the same dry input, because the track is replaced only
    // after the loop.
    const int passes = t.circular() ? 2 : 1;
    int pos = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < n; ++i) {
            const float inL = t.left()[i], inR = t.right()[i];
            const float echoL = dl[pos], echoR = dr[pos];
            // Each side feeds the other's line: a hit on the left returns on the right after one
            // delay, then on the left after two, weaker by `feedback`. The old value must be read
            // before this write.
            dl[pos] = static_cast<float>(inR + echoR * feedback);
            dr[pos] = static_cast<float>(inL + echoL * feedback);
            pos = (pos + 1) % delay;
            outL[i] = static_cast<float>(inL + mix * echoL);
            outR[i] = static_cast<float>(inR + mix * echoR);
        }
    t.left() = outL;
    t.right() = outR;
}

void writeWav(const Track& t, const std::filesystem::path& path, bool stereo) {
    const int channels = stereo ? 2 : 1;
    const auto pcm16 = [](double v) {
        // The upper limit lies one step below 1.0, since 1.0 * 32768 does not fit in 16 bits; -1.0
        // maps to -32768 exactly.
        return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 32767.0 / 32768.0) * 32768));
    };
    std::vector<int16_t> pcm;
    for (int i = 0; i < t.frames(); ++i) {
        const double l = t.left()[i], r = t.right()[i];
        if (stereo) {
            pcm.push_back(pcm16(l));
            pcm.push_back(pcm16(r));
        } else {
            pcm.push_back(pcm16((l + r) * 0.5));
        }
    }
    std::ofstream out(path, std::ios::binary);
    // Writes the value's bytes as they lie in memory, which matches WAV's byte order on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(kRate);
    u32(kRate * channels * 2);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

}  // namespace assetgen
