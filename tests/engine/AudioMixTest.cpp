// The mix's rules on their own: which channel a new effect takes, how the music ducks, and the
// limiter's promise that nothing leaves above the ceiling while quiet sound passes untouched.
#include "engine/AudioMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using engine::SoundRule;
using engine::Voice;

// The third field is the priority and the fourth is how many voices of that sound may play at
// once: four booms at priority 2, two shots at priority 0, one alarm at priority 6. The cases
// below rely on these numbers.
const SoundRule kBoom{"boom", 0, 2, 4, true};
const SoundRule kShot{"shot", 0, 0, 2, false};
const SoundRule kAlarm{"alarm", 0, 6, 1, false};

using Channels = std::vector<std::optional<Voice>>;

// Voices started some seconds ago, by their order.
Voice voice(const SoundRule& rule, uint64_t order, bool looping = false) {
    // Order 2 starts at 2000 ms, so a lower order means an older voice. The voice keeps a pointer
    // to the rule, so the rule must outlive it; pass the constants above, not a temporary.
    return {&rule, 1000 * order, looping};
}
// Later than any start the cases make through voice(), the latest being order 5 at 5000 ms.
constexpr uint64_t kNow = 10000;

// Each case names the channel expected, by index, and whether a playing voice is cut off for it;
// channel -1 means the new effect is dropped. In the explosion case the shot at 1000 ms is older,
// but only booms count towards the boom's limit, so the one at 2000 ms on channel 1 goes.
TEST(AudioMix, ChooseVoice) {
    const struct {
        const char* name;
        Channels channels;
        const SoundRule* rule;
        engine::VoiceChoice expected;
    } cases[] = {
        {"a free channel", {voice(kBoom, 1), std::nullopt, std::nullopt}, &kBoom, {1, false}},
        {"a fifth explosion replaces the oldest one though channels are free",
         {voice(kBoom, 5), voice(kBoom, 2), voice(kShot, 1), voice(kBoom, 3), voice(kBoom, 4), std::nullopt},
         &kBoom,
         {1, true}},
        {"all busy: the oldest of the lowest priority gives way",
         {voice(kBoom, 1), voice(kShot, 3), voice(kShot, 2), voice(kBoom, 4)},
         &kBoom,
         {2, true}},
        {"all busy with higher priorities: not played",
         {voice(kBoom, 1), voice(kBoom, 2)},
         &kShot,
         {-1, false}},
        {"all busy with the same priority: the oldest",
         {voice(kShot, 2), voice(kShot, 1)},
         &kShot,
         {1, true}},
        {"the oldest of its own has only just begun: dropped",
         {Voice{&kShot, kNow - engine::kFreshVoiceMs + 1, false}, Voice{&kShot, kNow, false}, std::nullopt},
         &kShot,
         {-1, false}},
        {"a looping voice is never replaced", {voice(kAlarm, 1, true), std::nullopt}, &kAlarm, {-1, false}},
        {"loops hold every channel", {voice(kShot, 1, true), voice(kShot, 2, true)}, &kBoom, {-1, false}},
    };
    for (const auto& c : cases) {
        const engine::VoiceChoice got = engine::chooseVoice(c.channels, *c.rule, kNow);
        EXPECT_EQ(got.channel, c.expected.channel) << c.name;
        EXPECT_EQ(got.replaces, c.expected.replaces) << c.name;
    }
}

// The rules are set for the whole engine, not per object, so the test ends with an empty table and
// leaves no rows behind for later tests.
TEST(AudioMix, SoundRulesAreLookedUpByNameWithADefaultRow) {
    constexpr engine::SoundRule kTable[] = {{"a.mp3", -3.0f, 2, 1, false}, {"b.mp3", 0.0f, 5, 3, true}};
    engine::setSoundRules(kTable);
    EXPECT_EQ(engine::soundRuleFor("b.mp3").priority, 5);
    EXPECT_FALSE(engine::soundRuleFor("a.mp3").ducksMusic);
    EXPECT_EQ(engine::soundRuleFor("c.mp3").name, "") << "an unnamed sound gets the default row";
    engine::setSoundRules({});
    EXPECT_EQ(engine::soundRuleFor("a.mp3").name, "") << "a new table replaces the old one";
    // Decibels turn into an amplitude factor: 10^(-6.0206 / 20) is about 0.5.
    EXPECT_NEAR(engine::gainOfDb(-6.0206f), 0.5f, 1e-4f);
}

TEST(AudioMix, MusicDucksQuicklyAndComesBackSlowly) {
    EXPECT_EQ(engine::MusicDucker::targetDb(0), 0.0f);
    EXPECT_EQ(engine::MusicDucker::targetDb(1), 0.0f) << "one effect alone leaves the music";
    EXPECT_LT(engine::MusicDucker::targetDb(3), engine::MusicDucker::targetDb(2));
    EXPECT_GE(engine::MusicDucker::targetDb(30), -6.0f) << "a few dB at most";

    // At 1000 frames a second a block of kRate / 100 is 10 frames, or 10 ms, so 20 blocks make 0.2
    // s and 400 blocks make 4 s.
    constexpr int kRate = 1000;
    engine::MusicDucker ducker(kRate);
    const float busy = engine::gainOfDb(engine::MusicDucker::targetDb(8));
    float gain = 1;
    for (int block = 0; block < 20; ++block) gain = ducker.step(8, kRate / 100);  // 0.2 s
    EXPECT_NEAR(gain, busy, 0.02f);
    for (int block = 0; block < 20; ++block) gain = ducker.step(0, kRate / 100);
    EXPECT_LT(gain, engine::gainOfDb(-1.0f)) << "0.2 s after the effects it is still on its way back";
    for (int block = 0; block < 400; ++block) gain = ducker.step(0, kRate / 100);
    EXPECT_NEAR(gain, 1.0f, 0.01f);
}

// A stereo tone at a level, with a burst far over full scale in its middle.
std::vector<float> toneWithBurst(int rate, double seconds, float level, float burst) {
    // Samples are interleaved, and the right channel is the left one negated, so peaks of both
    // signs occur in every frame pair.
    std::vector<float> out;
    const int frames = int(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        // At 44100 Hz over 2 s the burst starts just after frame 44100 and lasts about 50 ms.
        const bool inBurst = i > frames / 2 && i < frames / 2 + rate / 20;
        const float v = (inBurst ? burst : level) * float(std::sin(2 * M_PI * 440.0 * i / rate));
        out.push_back(v);
        out.push_back(-v);
    }
    return out;
}

TEST(AudioMix, LimiterHoldsTheCeilingAndLeavesQuietSoundAlone) {
    constexpr int kRate = 44100;
    const float ceiling = engine::gainOfDb(engine::Limiter::kCeilingDb);
    const std::vector<float> input = toneWithBurst(kRate, 2.0, 0.3f, 4.0f);
    std::vector<float> output = input;
    // One limiter serves every block, since its delay and gain must carry over between calls. The
    // block lengths run 1, 8, 57, 400, 739 and so on, never above 1031 frames.
    engine::Limiter limiter(kRate, 2);
    // In uneven blocks, as an audio device asks for them.
    for (size_t at = 0, block = 1; at < output.size() / 2; at += block, block = block * 7 % 1031 + 1)
        limiter.process(output.data() + at * 2, std::min(block, output.size() / 2 - at));

    // The comparison ignores sign, so a negative peak counts as much as a positive one.
    const float loudest = std::abs(*std::max_element(
        output.begin(), output.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
    EXPECT_LE(loudest, ceiling);
    EXPECT_GT(loudest, ceiling * 0.95f) << "the burst is held at the ceiling, not far under it";

    // The limiter delays the sound: input frame n comes out at frame n + delay, and every
    // comparison with the input has to shift by that much.
    const size_t delay = limiter.lookAheadFrames() - 1;
    for (size_t frame = 0; frame < size_t(kRate) / 2; ++frame)
        ASSERT_FLOAT_EQ(output[(frame + delay) * 2], input[frame * 2]) << "before the burst, frame " << frame;
    // This is frame 83790, about 0.85 s after the burst ends. The release nears full gain
    // gradually, hence a tolerance here and not the strict match used before the burst.
    const size_t afterRelease = output.size() / 2 - size_t(kRate) / 10;
    EXPECT_NEAR(output[afterRelease * 2], input[(afterRelease - delay) * 2], 1e-3f) << "the gain came back";
    EXPECT_NEAR(limiter.gainDb(), 0.0f, 0.05f);
}

TEST(AudioMix, LimiterNeverStepsTheGain) {
    constexpr int kRate = 44100;
    std::vector<float> input(size_t(kRate) * 2, 0.2f);
    // Sample index 44100 is even, so the two values filled are the left and right of frame 22050.
    std::fill(input.begin() + kRate, input.begin() + kRate + 2, 8.0f);  // one frame's spike
    std::vector<float> output = input;
    engine::Limiter limiter(kRate, 2);
    limiter.process(output.data(), output.size() / 2);
    // On a steady level only the gain changes: it glides down over the look-ahead, no jump.
    const size_t delay = limiter.lookAheadFrames() - 1;
    float largestStep = 0;
    // Starting at delay + 1 keeps in - 1 from going below zero.
    for (size_t frame = delay + 1; frame < output.size() / 2; ++frame) {
        const size_t in = frame - delay;
        // Steps into and out of the spike are left out, because there the input itself jumps.
        // Exact comparison works, as these samples are copies of the same literal.
        if (input[in * 2] == 0.2f && input[(in - 1) * 2] == 0.2f)
            largestStep = std::max(largestStep, std::abs(output[frame * 2] - output[(frame - 1) * 2]));
    }
    // An even glide from 0.2 down to silence over the look-ahead would move 0.2 / lookAheadFrames
    // per frame; the factor 1.5 allows for an uneven curve. A sudden cut would take most of the
    // 0.2 in one frame.
    EXPECT_LT(largestStep, 0.2f / float(limiter.lookAheadFrames()) * 1.5f);
}

}  // namespace
