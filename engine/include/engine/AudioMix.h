#pragma once
// The mix with headroom: how each sound takes part (gain, priority, most at once), which voice
// a new effect takes, how far the music ducks under busy effects, and the master limiter.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

// One row of the sound table.
struct SoundRule {
    std::string_view name;   // resource name, "" for the row every unnamed sound gets
    float gainDb = 0;        // trim on top of the level the file was made at
    int priority = 1;        // a busy mix gives channels to higher ones first
    int mostAtOnce = 4;      // one more replaces the oldest of the same sound
    bool ducksMusic = true;  // counts toward lowering the music while it sounds
};

// The game's sound table; the names must outlive the mix (string literals do).
void setSoundRules(std::span<const SoundRule> table);
// The table's row for a resource name, or the default row.
const SoundRule& soundRuleFor(std::string_view name);

// Linear gain of a level in dB.
float gainOfDb(float db);

// What a channel is sounding, as the voice choice sees it.
struct Voice {
    const SoundRule* rule = nullptr;
    uint64_t startedAt = 0;  // milliseconds on any steady clock
    bool looping = false;
};

// Where a new effect goes: a channel (free, or one whose voice it replaces), or none.
struct VoiceChoice {
    int channel = -1;  // -1: not played
    bool replaces = false;
};

// Picks the channel for a new effect at `now` (ms); empty entries are free channels. Past its
// most-at-once it replaces the oldest of its own, unless even that one has only just begun (then
// the new one would add nothing but noise and is dropped); with every channel busy it replaces
// the oldest voice of the lowest priority not above its own. Looping voices are never replaced.
VoiceChoice chooseVoice(const std::vector<std::optional<Voice>>& channels, const SoundRule& rule,
                        uint64_t now);

// How young a voice is kept from being replaced by another of its own sound.
inline constexpr uint64_t kFreshVoiceMs = 100;

// How far the music falls under the effects sounding now, smoothed: quick down, slow back up.
class MusicDucker {
  public:
    explicit MusicDucker(int rate) : rate_(rate) {}

    // The music gain after `frames` more frames with `voices` ducking effects sounding.
    float step(int voices, size_t frames);

    // The target of a number of ducking voices, in dB (0 or less).
    static float targetDb(int voices);

  private:
    int rate_;
    float db_ = 0;
};

// A look-ahead peak limiter for interleaved float samples: the gain reaches what a peak needs
// before the peak arrives (the output is `lookAheadFrames() - 1` frames late), so no sample
// leaves above the ceiling, and comes back slowly after it.
class Limiter {
  public:
    Limiter(int rate, int channels, float ceilingDb = kCeilingDb);

    // Limit in place.
    void process(float* samples, size_t frames);

    // The gain applied to the last frame out, in dB (0 or less).
    float gainDb() const;

    size_t lookAheadFrames() const { return lookAhead_; }

    static constexpr float kCeilingDb = -2.0f;

  private:
    float need(const float* frame) const;

    int channels_;
    float ceiling_;
    float releasePerFrame_;
    size_t lookAhead_;
    size_t pos_ = 0;
    std::vector<float> delayed_;   // lookAhead_ frames of samples
    std::vector<float> needs_;     // the gain each of those frames needs
    std::vector<float> smoothed_;  // the released minimum over the look-ahead, per frame
    double smoothedSum_;
    float held_ = 1.0f;
    float lastGain_ = 1.0f;
};

}  // namespace engine
