/*
 * Composes two looping pieces from tables of chords, notes and sections. render adds up the length
 * of a song's sections, makes a track of that length and lets Renderer add the notes bar by bar,
 * then puts an echo over the whole mix. A section's layer bits decide which instruments sound,
 * while its indices pick the chords and the tune. One seeded generator serves all the noise in a
 * song, so the order of the calls is part of the result.
 */
#include "SoundMusic.h"

#include <array>
#include <cmath>
#include <vector>

namespace assetgen {
namespace {

using Chord = std::array<int, 3>;

// What plays in a section.
enum Layer : unsigned {
    // Each layer is one bit, so a section combines them with |.
    kPad = 1,
    kArp = 2,      // eighths
    kFastArp = 4,  // sixteenths instead
    kBass = 8,
    kKick = 16,
    kSnare = 32,
    kHats = 64,
    kMelody = 128,
    kHighMelody = 256,  // the melody an octave up, softer, every other note
    kFill = 512,        // kicks on every eighth in the last bar
};

// Both indices are used unchecked and must exist in the song. A section without a melody layer
// still needs a valid melody, because bar looks it up anyway.
struct Section {
    int bars;
    int progression;  // index into the song's progressions
    unsigned layers;
    int melody;  // index into the song's melodies
};

// Chords and melodies hold note numbers as noteFrequency takes them, 12 to the octave. Each
// progression and melody needs at least one entry, since bar takes a remainder by its size.
struct Song {
    double bpm;
    std::vector<std::vector<Chord>> progressions;  // one chord a bar, cycled
    std::vector<std::vector<int>> melodies;        // one note a beat, 0 = rest, cycled
    std::vector<Section> sections;
    bool driving;
};

// Calm A minor for the menu: the theme, a variation over a second progression, an airy middle
// without drums, the theme again.
const Song kMenu{84,
                 {{{57, 60, 64},
                   {53, 57, 60},
                   {48, 52, 55},
                   {55, 59, 62},
                   {57, 60, 64},
                   {53, 57, 60},
                   {50, 53, 57},
                   {52, 56, 59}},
                  {{53, 57, 60},
                   {55, 59, 62},
                   {52, 55, 59},
                   {57, 60, 64},
                   {50, 53, 57},
                   {52, 55, 59},
                   {53, 57, 60},
                   {52, 56, 59}}},
                 {{76, 0, 72, 74, 76, 0, 0,  0,  72, 0, 69, 72, 67, 0, 0, 0,
                   76, 0, 79, 77, 76, 0, 74, 72, 74, 0, 71, 0,  68, 0, 0, 0},
                  {72, 0, 74, 76, 77, 0, 76, 74, 71, 0, 0,  0, 72, 74, 76, 0,
                   74, 0, 72, 71, 69, 0, 0,  0,  71, 0, 72, 0, 68, 0,  0,  0}},
                 {{4, 0, kPad | kHats, 0},
                  {8, 0, kPad | kArp | kKick | kHats | kMelody, 0},
                  {8, 1, kPad | kArp | kKick | kHats | kMelody, 1},
                  {8, 1, kPad | kHighMelody, 1},
                  {4, 0, kPad | kArp | kKick | kHats | kMelody, 0}},
                 false};

// Driving D minor for the battle: an intro that builds, two themes over two progressions, a
// breakdown, the themes again fuller, and a bridge with a fill that leads back to the intro.
const Song kBattle{132,
                   {{{50, 53, 57},
                     {46, 50, 53},
                     {53, 57, 60},
                     {48, 52, 55},
                     {50, 53, 57},
                     {46, 50, 53},
                     {48, 52, 55},
                     {45, 49, 52}},
                    {{43, 46, 50},
                     {46, 50, 53},
                     {50, 53, 57},
                     {45, 49, 52},
                     {43, 46, 50},
                     {46, 50, 53},
                     {48, 52, 55},
                     {45, 49, 52}},
                    {{46, 50, 53},
                     {48, 52, 55},
                     {50, 53, 57},
                     {50, 53, 57},
                     {43, 46, 50},
                     {45, 49, 52},
                     {46, 50, 53},
                     {45, 49, 52}}},
                   {{74, 0, 77, 76, 74, 0, 72, 0,  77, 0, 76, 74, 72, 0, 0, 0,
                     74, 0, 77, 79, 81, 0, 79, 77, 76, 0, 73, 0,  76, 0, 0, 0},
                    {70, 0, 74, 72, 70, 0, 69, 0,  74, 0, 77, 76, 73, 0, 0, 0,
                     70, 0, 74, 77, 79, 0, 77, 76, 73, 0, 76, 0,  81, 0, 0, 0},
                    {81, 0, 0,  79, 77, 0, 0,  0, 76, 0, 77, 79, 81, 0, 0, 0,
                     82, 0, 81, 79, 77, 0, 76, 0, 74, 0, 0,  0,  73, 0, 0, 0}},
                   {{4, 0, kPad | kBass | kHats, 0},
                    {8, 0, kPad | kArp | kBass | kKick | kSnare | kHats | kMelody, 0},
                    {8, 1, kPad | kArp | kBass | kKick | kSnare | kHats | kMelody, 1},
                    {8, 2, kPad | kArp | kKick | kHighMelody, 2},
                    {8, 0, kPad | kFastArp | kBass | kKick | kSnare | kHats | kMelody, 0},
                    {8, 1, kPad | kFastArp | kBass | kKick | kSnare | kHats | kMelody, 1},
                    {8, 2, kPad | kArp | kBass | kKick | kSnare | kHats | kMelody | kFill, 2}},
                   true};

// Holds references only, so the song, track and generator must outlive it. beat is the length of a
// beat in seconds.
struct Renderer {
    const Song& song;
    Track& t;
    Rng& rng;
    double beat;

    // Turns a position in beats from the start of the song into a frame. Rounding the absolute
    // position keeps errors from adding up over the bars.
    long at(double beats) const { return std::lround(beats * beat * kRate); }

    // Adds one bar of four beats to the track; b0 is its first beat counted from the start of the
    // song.
    void bar(const Section& s, int barInSection, double b0) {
        // Counting from the section's start makes every section begin on its first chord; a 4-bar
        // section plays the first half of an 8-chord progression.
        const Chord& chord =
            song.progressions[s.progression][barInSection % song.progressions[s.progression].size()];
        const bool drive = song.driving;
        if (s.layers & kPad)
            for (int k = 0; k < 3; ++k)
                pad(t, at(b0), noteFrequency(chord[k]), 4 * beat - 0.1, drive ? 0.05 : 0.08, k - 1.0);
        if (s.layers & (kArp | kFastArp)) {
            // kFastArp wins if both bits are set. Either way the steps fill the four beats, at
            // half or quarter beats.
            const int used = (s.layers & kFastArp) ? 16 : 8;
            for (int step = 0; step < used; ++step) {
                // Every fourth step takes the middle note, the others cycle through the chord, and
                // each second group of four lies an octave higher. The chord 57, 60, 64 gives 69,
                // 72, 76, 72, 84, 88, 81, 84.
                const int note = chord[(step % 4 == 3) ? 1 : step % 3] + 12 * (1 + (step / 4) % 2);
                pluck(t, at(b0 + step * 4.0 / used), noteFrequency(note), beat * 1.5, drive ? 0.09 : 0.11,
                      step % 2 ? 0.5 : -0.5);
            }
        }
        // Eighths on the root an octave down, jumping up an octave on the fourth and eighth: root
        // 50 plays 38, 38, 38, 50, twice.
        if (s.layers & kBass)
            for (int e = 0; e < 8; ++e)
                bass(t, at(b0 + e * 0.5), noteFrequency(chord[0] - 12 + (e % 4 == 3 ? 12 : 0)), beat * 0.45,
                     0.22);
        const bool lastBar = barInSection == s.bars - 1;
        if (s.layers & kKick) {
            // The fill replaces the normal kicks and grows from 0.35 to 0.63. It sits inside the
            // kick branch, so kFill does nothing without kKick.
            if ((s.layers & kFill) && lastBar)
                for (int e = 0; e < 8; ++e) kick(t, at(b0 + e * 0.5), 0.35 + 0.04 * e);
            else if (drive)
                for (int q = 0; q < 4; ++q) kick(t, at(b0 + q), 0.6);
            else
                for (int q : {0, 2}) kick(t, at(b0 + q), 0.22);
        }
        // Beats count from 0, so these are the second and fourth of the bar.
        if (s.layers & kSnare)
            for (int q : {1, 3}) noiseHit(t, at(b0 + q), 0.25, 16, 190, 0.32, 0.35, rng, 0.1);
        if (s.layers & kHats) {
            if (drive)
                for (int h = 0; h < 16; ++h)
                    noiseHit(t, at(b0 + h * 0.25), 0.06, 60, 0, h % 2 ? 0.05 : 0.09, 0.8, rng, 0.3);
            else
                for (int h = 0; h < 8; ++h)
                    noiseHit(t, at(b0 + h * 0.5 + 0.5), 0.05, 70, 0, 0.035, 0.8, rng, -0.3);
        }
        const std::vector<int>& tune = song.melodies[s.melody];
        for (int q = 0; q < 4; ++q) {
            // The tune also restarts with each section: bar 2, beat 1 reads entry 9. With 32 notes
            // it lasts 8 bars.
            const int note = tune[(barInSection * 4 + q) % tune.size()];
            if (note <= 0)
                continue;
            if (s.layers & kMelody)
                bell(t, at(b0 + q), noteFrequency(note), drive ? 0.13 : 0.16, 0.15);
            // Only beats 0 and 2 sound here, so notes written on the other two are dropped.
            if ((s.layers & kHighMelody) && q % 2 == 0)
                bell(t, at(b0 + q), noteFrequency(note + 12), drive ? 0.08 : 0.1, -0.3, 2.4);
        }
    }
};

Track render(const Song& song, uint64_t seed) {
    const double beat = 60.0 / song.bpm;
    int bars = 0;
    for (const Section& s : song.sections) bars += s.bars;
    // The track is exactly as long as its bars: the menu has 32, so 128 beats at 84 a minute make
    // about 91.4 seconds.
    Track t(bars * 4 * beat, true);
    Rng rng(seed);
    Renderer r{song, t, rng, beat};
    // Runs on across sections, unlike i, which restarts; it places each bar in the song.
    int bar = 0;
    for (const Section& s : song.sections)
        for (int i = 0; i < s.bars; ++i, ++bar) r.bar(s, i, bar * 4.0);
    // Comes last so that it covers every note; the delay of three quarters of a beat follows the
    // tempo.
    echo(t, beat * 0.75, 0.35, 0.4);
    return t;
}

}  // namespace

// The fixed seed makes each run draw the same noise.
Track menuMusic() {
    return render(kMenu, 1);
}
Track battleMusic() {
    return render(kBattle, 2);
}

}  // namespace assetgen
