/*
 * Synthesizes the game's music and sound effects from formulas and stores them as MP3 files.
 * Instrument functions add notes into a stereo Track; renderSong or an effect function arranges
 * them, and encode normalizes the result to a WAV file and has lame convert it. Notes are summed,
 * so levels matter relative to each other within a track, not in absolute terms. Noise comes from
 * generators with fixed seeds, so the order of noise calls is part of the sound.
 */
#include "Sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Rng.h"

namespace assetgen {
namespace {

constexpr int kRate = 44100;

// A stereo buffer that can wrap: music is rendered as a circle, so a note ringing past the end
// of the loop continues at its start and the loop point has no seam.
class Track {
public:
    // frames_ is declared before the buffers and so is ready when they are sized from it; keep
    // that order.
    Track(double seconds, bool circular) : frames_(static_cast<int>(std::lround(seconds * kRate))), circular_(circular),
                                           left_(frames_), right_(frames_) {}

    int frames() const { return frames_; }
    // Adds a sample at frame i with a pan in [-1, 1].
    void add(long i, double value, double pan = 0) {
        // The double modulo also wraps negative positions: -1 becomes frames_ - 1. On a plain
        // track, samples outside the buffer are dropped, so instruments may ring past the end.
        if (circular_) i = ((i % frames_) + frames_) % frames_;
        else if (i < 0 || i >= frames_) return;
        // Equal-power panning: the squares of the two gains add up to 1. Centre gives about 0.707
        // on each side, and pan -1 puts everything on the left.
        left_[i] += static_cast<float>(value * std::sqrt(0.5 * (1 - pan)));
        right_[i] += static_cast<float>(value * std::sqrt(0.5 * (1 + pan)));
    }
    std::vector<float>& left() { return left_; }
    std::vector<float>& right() { return right_; }
    bool circular() const { return circular_; }

private:
    int frames_;
    bool circular_;
    std::vector<float> left_, right_;
};

// Note 69 is 440 Hz and 12 steps double the frequency, so note 57 gives 220 Hz.
double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// --- Instruments: each renders one note into the track starting at frame `at` --------------------

// Band-limited enough for our pitches: a few harmonics of a saw.
double softSaw(double phase, int harmonics) {
    // phase counts cycles, not radians. Harmonic h has strength 1 / h, which approaches a saw as
    // more are added.
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * M_PI * phase * h) / h;
    return v * 0.6;
}

void pluck(Track& t, long at, double freq, double seconds, double amp, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // The second factor ramps up over 2.5 ms, so the note does not start with a click.
        const double env = std::exp(-time * 7) * std::min(1.0, time * 400);
        // The tone dulls as it fades: 7 harmonics at the start, 3 after 0.2 s and finally 1.
        const int harmonics = std::max(1, static_cast<int>(6 * std::exp(-time * 5)) + 1);
        t.add(at + i, amp * env * softSaw(freq * time, harmonics), pan);
    }
}

void pad(Track& t, long at, double freq, double seconds, double amp, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    const double attack = 0.6, release = 0.8;
    // The release runs 0.8 s beyond the given length, so successive chords overlap, and on a
    // circular track the last one fades into the start.
    for (int i = 0; i < n + static_cast<int>(release * kRate); ++i) {
        const double time = static_cast<double>(i) / kRate;
        double env = std::min(1.0, time / attack);
        if (time > seconds) env *= std::max(0.0, 1 - (time - seconds) / release);
        double v = 0;
        // Three slightly detuned copies drift against each other and thicken the sound; dividing
        // by 3 below restores the level of one.
        for (double detune : {-0.004, 0.0, 0.005}) v += softSaw(freq * (1 + detune) * time, 4);
        t.add(at + i, amp * env * v / 3, pan);
    }
}

void bass(Track& t, long at, double freq, double seconds, double amp) {
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // Ramps of about 3 ms at the start and 5 ms at the end avoid clicks, while the level
        // settles from 1 towards 0.7.
        const double env = std::min(1.0, time * 300) * std::min(1.0, (seconds - time) * 200) * (0.7 + 0.3 * std::exp(-time * 8));
        t.add(at + i, amp * env * (softSaw(freq * time, 5) + 0.5 * std::sin(2 * M_PI * freq * time)));
    }
}

void bell(Track& t, long at, double freq, double amp, double pan) {
    const int n = static_cast<int>(1.6 * kRate);
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double env = std::exp(-time * 3) * std::min(1.0, time * 600);
        // Frequency modulation at 3.5 times the pitch gives a metallic strike. It decays twice as
        // fast as the note, leaving nearly a pure sine.
        const double mod = 1.5 * std::exp(-time * 6) * std::sin(2 * M_PI * freq * 3.5 * time);
        t.add(at + i, amp * env * std::sin(2 * M_PI * freq * time + mod), pan);
    }
}

void kick(Track& t, long at, double amp) {
    const int n = static_cast<int>(0.4 * kRate);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        // The pitch falls from 155 Hz towards 45 Hz, so phase is summed sample by sample;
        // multiplying the changing frequency by time would give a different sweep.
        phase += (45 + 110 * std::exp(-time * 30)) / kRate;
        t.add(at + i, amp * std::exp(-time * 9) * std::min(1.0, time * 2000) * std::sin(2 * M_PI * phase));
    }
}

void noiseHit(Track& t, long at, double seconds, double decay, double tone, double amp, double brightness, Rng& rng, double pan) {
    const int n = static_cast<int>(seconds * kRate);
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double white = rng.range(-1, 1);
        // A one-pole low-pass follows the noise, faster with higher brightness. Below 0.5 the
        // smoothed noise is used, a dull hit; from 0.5 up, what the filter removed, a thin hiss. A
        // tone of 0 leaves out the pitched part.
        low += brightness * (white - low);
        const double hiss = brightness < 0.5 ? low : white - low;
        const double body = tone > 0 ? 0.5 * std::sin(2 * M_PI * tone * time) : 0;
        t.add(at + i, amp * std::exp(-time * decay) * std::min(1.0, time * 3000) * (hiss + body), pan);
    }
}

// Ping-pong echo; on a circular track it runs the loop twice so the echoes wrap like the notes.
void echo(Track& t, double seconds, double feedback, double mix) {
    const int delay = static_cast<int>(seconds * kRate);
    const int n = t.frames();
    std::vector<float> dl(delay, 0), dr(delay, 0);
    // The output goes to separate buffers because a second pass must read the dry input again.
    std::vector<float> outL(n), outR(n);
    // The first pass leaves the loop's last echoes in the delay lines; the second starts with them
    // and overwrites the output, so they sound at the loop's beginning.
    const int passes = t.circular() ? 2 : 1;
    int pos = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int i = 0; i < n; ++i) {
            const float inL = t.left()[i], inR = t.right()[i];
            const float echoL = dl[pos], echoR = dr[pos];
            // Each side feeds the opposite delay line. With mix 0.4 and feedback 0.35, a hit of 1
            // on the left returns as 0.4 on the right, then 0.14 on the left.
            dl[pos] = static_cast<float>(inR + echoR * feedback);
            dr[pos] = static_cast<float>(inL + echoL * feedback);
            pos = (pos + 1) % delay;
            outL[i] = static_cast<float>(inL + mix * echoL);
            outR[i] = static_cast<float>(inR + mix * echoR);
        }
    t.left() = outL;
    t.right() = outR;
}

void writeWav(Track& t, const std::filesystem::path& path, bool stereo) {
    // The small floor keeps a silent track from dividing by zero.
    float peak = 1e-6f;
    for (int i = 0; i < t.frames(); ++i) peak = std::max({peak, std::abs(t.left()[i]), std::abs(t.right()[i])});
    // Both channels share one gain, which keeps the stereo balance. The loudest sample lands near
    // 0.89 * 32767 = 29163, so rounding to 16 bits cannot overflow, nor can the mono average.
    const double gain = 0.89 / peak;
    const int channels = stereo ? 2 : 1;
    std::vector<int16_t> pcm;
    for (int i = 0; i < t.frames(); ++i) {
        const double l = t.left()[i] * gain, r = t.right()[i] * gain;
        if (stereo) {
            pcm.push_back(static_cast<int16_t>(std::lround(l * 32767)));
            pcm.push_back(static_cast<int16_t>(std::lround(r * 32767)));
        } else {
            pcm.push_back(static_cast<int16_t>(std::lround((l + r) * 0.5 * 32767)));
        }
    }
    std::ofstream out(path, std::ios::binary);
    // Values go out in the machine's own byte order, which matches WAV on little-endian hosts.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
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

// --- Music ------------------------------------------------------------------------------------------

struct Song {
    double bpm;
    std::vector<std::array<int, 3>> chords;  // one chord (MIDI notes) per bar
    // renderSong spreads the list evenly over the song, so it is one note per beat only while it
    // holds four entries per chord.
    std::vector<int> melody;                 // one note per beat, 0 = rest
    bool driving;
};

// Calm A minor for the menu, one bar per chord.
const Song kMenuSong{84,
                     {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}},
                     {76, 0, 72, 74, 76, 0, 0, 0, 72, 0, 69, 72, 67, 0, 0, 0, 76, 0, 79, 77, 76, 0, 74, 72, 74, 0, 71, 0, 68, 0, 0, 0},
                     false};

// Driving D minor for the battle.
const Song kBattleSong{132,
                       {{50, 53, 57}, {46, 50, 53}, {53, 57, 60}, {48, 52, 55}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52},
                        {43, 46, 50}, {46, 50, 53}, {50, 53, 57}, {45, 49, 52}, {43, 46, 50}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}},
                       {74, 0, 77, 76, 74, 0, 72, 0, 77, 0, 76, 74, 72, 0, 0, 0, 74, 0, 77, 79, 81, 0, 79, 77, 76, 0, 73, 0, 76, 0, 0, 0,
                        70, 0, 74, 72, 70, 0, 69, 0, 74, 0, 77, 76, 73, 0, 0, 0, 70, 0, 74, 77, 79, 0, 77, 76, 73, 0, 76, 0, 81, 0, 0, 0},
                       true};

Track renderSong(const Song& s, uint64_t seed) {
    const double beat = 60.0 / s.bpm;
    const int bars = static_cast<int>(s.chords.size());
    // The circle is exactly the song's bars long: 8 bars at 84 bpm take about 22.9 s.
    Track t(bars * 4 * beat, true);
    Rng rng(seed);
    // Rounds from the absolute beat position, so rounding errors do not add up over the song.
    auto at = [&](double beats) { return static_cast<long>(std::lround(beats * beat * kRate)); };
    for (int bar = 0; bar < bars; ++bar) {
        const auto& chord = s.chords[bar];
        const double b0 = bar * 4.0;
        for (int k = 0; k < 3; ++k) pad(t, at(b0), noteFrequency(chord[k]), 4 * beat - 0.1, s.driving ? 0.05 : 0.08, k - 1.0);
        const int arpSteps = s.driving ? 16 : 8;
        for (int step = 0; step < arpSteps; ++step) {
            // Steps 0 to 3 play an octave above the chord and 4 to 7 two octaves above. For 57,
            // 60, 64 that gives 69, 72, 76, 72, 84, 88, 81, 84.
            const int note = chord[(step % 4 == 3) ? 1 : step % 3] + 12 * (1 + (step / 4) % 2);
            pluck(t, at(b0 + step * 4.0 / arpSteps), noteFrequency(note), beat * 1.5, s.driving ? 0.09 : 0.11, step % 2 ? 0.5 : -0.5);
        }
        if (s.driving) {
            // Eighth notes on the root an octave down, with the fourth and eighth jumping up to
            // the chord's own root.
            for (int e = 0; e < 8; ++e) bass(t, at(b0 + e * 0.5), noteFrequency(chord[0] - 12 + (e % 4 == 3 ? 12 : 0)), beat * 0.45, 0.22);
            for (int q = 0; q < 4; ++q) kick(t, at(b0 + q), 0.6);
            for (int q : {1, 3}) noiseHit(t, at(b0 + q), 0.25, 16, 190, 0.32, 0.35, rng, 0.1);
            for (int h = 0; h < 16; ++h) noiseHit(t, at(b0 + h * 0.25), 0.06, 60, 0, h % 2 ? 0.05 : 0.09, 0.8, rng, 0.3);
        } else {
            for (int q : {0, 2}) kick(t, at(b0 + q), 0.22);
            // The half-beat offset puts the eighth hit on the next bar's first beat; in the last
            // bar it wraps to the start of the loop.
            for (int h = 0; h < 8; ++h) noiseHit(t, at(b0 + h * 0.5 + 0.5), 0.05, 70, 0, 0.035, 0.8, rng, -0.3);
        }
    }
    for (size_t i = 0; i < s.melody.size(); ++i)
        if (s.melody[i] > 0) bell(t, at(static_cast<double>(i) * bars * 4 / s.melody.size()), noteFrequency(s.melody[i]), s.driving ? 0.13 : 0.16, 0.15);
    // Must come last, since the echo works on the finished mix.
    echo(t, beat * 0.75, 0.35, 0.4);
    return t;
}

// --- Effects ------------------------------------------------------------------------------------

Track buttonSound() {
    Track t(0.12, false);
    for (int i = 0; i < t.frames(); ++i) {
        const double time = static_cast<double>(i) / kRate;
        // A short 880 Hz blip steps up a fifth to 1320 Hz after 35 ms.
        const double f = time < 0.035 ? 880 : 1320;
        t.add(i, 0.8 * std::exp(-time * 40) * std::min(1.0, time * 2000) * std::sin(2 * M_PI * f * time));
    }
    return t;
}

Track startSound() {
    Track t(1.3, false);
    Rng rng(3);
    const int n = t.frames();
    double low = 0;
    for (int i = 0; i < n; ++i) {  // rising whoosh: noise through a brightening filter
        const double time = static_cast<double>(i) / kRate;
        // The filter coefficient climbs from 0.01 to 0.26, letting more high noise through as the
        // sound goes on.
        low += (0.01 + 0.25 * time / 1.3) * (rng.range(-1, 1) - low);
        t.add(i, 0.7 * std::sin(M_PI * std::min(1.0, time / 1.1)) * low);
    }
    // A rising major arpeggio, one bell every 80 ms. The bells last 1.6 s, so the track's end cuts
    // them off.
    for (int k = 0; k < 5; ++k) bell(t, static_cast<long>((0.45 + k * 0.08) * kRate), noteFrequency(72 + std::array{0, 4, 7, 12, 16}[k]), 0.25, 0);
    return t;
}

Track boomSound() {
    Track t(0.8, false);
    // Both hits draw from one generator, so the sharp crack gets different noise from the long
    // rumble.
    Rng rng(9);
    noiseHit(t, 0, 0.8, 6, 0, 0.9, 0.08, rng, 0);
    noiseHit(t, 0, 0.25, 18, 0, 0.35, 0.4, rng, 0);
    kick(t, 0, 0.9);
    return t;
}

Track pickupSound() {
    Track t(0.45, false);
    bell(t, 0, noteFrequency(88), 0.5, 0);
    bell(t, static_cast<long>(0.07 * kRate), noteFrequency(95), 0.45, 0);
    return t;
}

// Two tones with silence around each: the loop point falls in the silence, so the alarm repeats
// cleanly whether or not a decoder trims the encoder's padding.
Track alarmSound() {
    Track t(1.0, false);
    for (const auto& [start, freq] : {std::pair{0.02, 880.0}, std::pair{0.52, 660.0}}) {
        const int n = static_cast<int>(0.42 * kRate);
        for (int i = 0; i < n; ++i) {
            const double time = static_cast<double>(i) / kRate;
            // Fades in over 10 ms and out over 15 ms. The tones span 0.02 to 0.44 s and 0.52 to
            // 0.94 s, which leaves 80 ms of silence between them and also across the loop point.
            const double env = std::min({1.0, time / 0.01, (0.42 - time) / 0.015});
            const double wobble = 1 + 0.03 * std::sin(2 * M_PI * 7 * time);
            // The wobble multiplies elapsed time, so the pitch swing deepens as the tone goes on.
            const double phase = freq * wobble * time;
            t.add(static_cast<long>(start * kRate) + i, 0.6 * env * (std::sin(2 * M_PI * phase) + 0.35 * std::sin(6 * M_PI * phase)));
        }
    }
    return t;
}

void encode(AssetStore& store, Track track, const std::string& name, bool stereo, int kbps, const std::filesystem::path& work) {
    std::filesystem::create_directories(work);
    // Built from the last path component alone, so Music/menu.mp3 passes through menu.mp3.wav in
    // the work directory; names must differ in that part to keep separate WAV files.
    const auto wav = work / (std::filesystem::path(name).filename().string() + ".wav");
    writeWav(track, wav, stereo);
    const auto mp3 = store.pathOf(name);
    std::filesystem::create_directories(mp3.parent_path());
    // No ID3 tag and no replay-gain analysis: the output depends only on the samples.
    const std::string command = "lame --quiet --noreplaygain --cbr -b " + std::to_string(kbps) + " -q 2 --resample 44.1 -m " +
                                (stereo ? "j" : "m") + " '" + wav.string() + "' '" + mp3.string() + "'";
    // A failed conversion ends the whole program, so listFile below is reached only after lame
    // reports success.
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "assetgen: lame failed for %s\n", name.c_str());
        std::exit(1);
    }
    store.listFile(name);
}

}  // namespace

void writeSounds(AssetStore& store, const std::filesystem::path& workDir) {
    // The songs are stereo and loop as circles; the short effects are mixed to mono at a lower bit
    // rate.
    encode(store, renderSong(kMenuSong, 1), "Music/menu.mp3", true, 96, workDir);
    encode(store, renderSong(kBattleSong, 2), "Music/game1.mp3", true, 112, workDir);
    encode(store, buttonSound(), "Music/button.mp3", false, 64, workDir);
    encode(store, startSound(), "Music/start.mp3", false, 64, workDir);
    encode(store, boomSound(), "Music/enemyBoom.mp3", false, 64, workDir);
    encode(store, pickupSound(), "Music/eatProp.mp3", false, 64, workDir);
    encode(store, alarmSound(), "Music/warning.mp3", false, 64, workDir);
}

}  // namespace assetgen
