/*
 * Decides how sounds share the output: which channel a new effect takes, how far several effects
 * push the music down, and how the samples are held under a ceiling. chooseVoice only reads the
 * channels and returns its choice, leaving the change to the caller. MusicDucker and Limiter carry
 * state from call to call, so each needs its audio blocks in playing order.
 */
#include "engine/AudioMix.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kDuckPerVoiceDb = 1.5f;  // each ducking effect beyond the first
constexpr float kMostDuckDb = 4.5f;
constexpr float kDuckAttackSeconds = 0.05f;
constexpr float kDuckReleaseSeconds = 0.6f;
constexpr float kLookAheadSeconds = 0.002f;
constexpr float kReleaseSeconds = 0.15f;

// The oldest replaceable voice among the channels `wanted` accepts; -1 when there is none.
template <typename Wanted>
int oldestVoice(const std::vector<std::optional<Voice>>& channels, Wanted wanted) {
    int found = -1;
    for (size_t i = 0; i < channels.size(); ++i) {
        const auto& v = channels[i];
        if (v && !v->looping && wanted(*v) &&
            (found < 0 || v->startedAt < channels[size_t(found)]->startedAt))
            found = int(i);
    }
    return found;
}

}  // namespace

float gainOfDb(float db) {
    return std::pow(10.0f, db / 20.0f);
}

VoiceChoice chooseVoice(const std::vector<std::optional<Voice>>& channels, const SoundRule& rule,
                        uint64_t now) {
    // Rules are compared by address, so the sounds that soundRuleFor gives the default row count
    // together against one limit.
    const auto same = [&](const Voice& v) { return v.rule == &rule; };
    const long playing =
        std::count_if(channels.begin(), channels.end(), [&](const auto& v) { return v && same(*v); });
    if (playing >= rule.mostAtOnce) {
        const int oldest = oldestVoice(channels, same);
        // At its limit a sound may only replace its own oldest voice that does not loop, and not
        // within kFreshVoiceMs of that voice's start; otherwise it is dropped, even when channels
        // are free.
        if (oldest < 0 || now < channels[size_t(oldest)]->startedAt + kFreshVoiceMs)
            return {};
        return {oldest, true};
    }
    const auto free =
        std::find_if(channels.begin(), channels.end(), [](const auto& v) { return !v.has_value(); });
    if (free != channels.end())
        return {int(free - channels.begin()), false};
    // Starts one above the rule's own priority, so equals can be replaced but higher ones cannot.
    // With priority 2 it starts at 3: voices of 3 and 4 leave it there and the sound is refused,
    // while a voice of 2 lowers it and the oldest such voice gives way.
    int lowest = rule.priority + 1;
    for (const auto& v : channels)
        if (v && !v->looping)
            lowest = std::min(lowest, v->rule->priority);
    if (lowest > rule.priority)
        return {};
    return {oldestVoice(channels, [&](const Voice& v) { return v.rule->priority == lowest; }), true};
}

float MusicDucker::targetDb(int voices) {
    // One voice gives 0 dB, three give -3 dB, and four or more stay at -4.5 dB.
    return -std::min(kMostDuckDb, kDuckPerVoiceDb * float(std::max(0, voices - 1)));
}

float MusicDucker::step(int voices, size_t frames) {
    const float target = targetDb(voices);
    const float seconds = target < db_ ? kDuckAttackSeconds : kDuckReleaseSeconds;
    // Covers about 63% of the remaining distance per time constant. The exponential makes the
    // glide independent of block size: two blocks of 100 frames end where one of 200 does.
    db_ += (target - db_) * (1.0f - std::exp(-float(frames) / (seconds * float(rate_))));
    return gainOfDb(db_);
}

// At 48000 frames a second the look-ahead is 96 frames. smoothedSum_ must start as the sum of
// smoothed_, here one per slot.
Limiter::Limiter(int rate, int channels, float ceilingDb)
    : channels_(std::max(1, channels)),
      ceiling_(gainOfDb(ceilingDb)),
      releasePerFrame_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(rate)))),
      lookAhead_(std::max<size_t>(1, size_t(kLookAheadSeconds * float(rate)))),
      delayed_(lookAhead_ * size_t(channels_), 0.0f),
      needs_(lookAhead_, 1.0f),
      smoothed_(lookAhead_, 1.0f),
      smoothedSum_(double(lookAhead_)) {}

// One gain for all channels, taken from the loudest, keeps their balance. A peak of 1.0 under a
// ceiling of 0.5 needs 0.5.
float Limiter::need(const float* frame) const {
    float peak = 0;
    for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::abs(frame[c]));
    return peak > ceiling_ ? ceiling_ / peak : 1.0f;
}

// Each frame's gain is the mean, over the look-ahead, of the least gain any frame in reach needs:
// every term is at most what the frame itself needs, so the mean is too, and the gain glides.
void Limiter::process(float* samples, size_t frames) {
    const size_t width = size_t(channels_);
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * width;
        std::copy(frame, frame + width, delayed_.begin() + long(pos_ * width));
        needs_[pos_] = need(frame);
        const float least = *std::min_element(needs_.begin(), needs_.end());
        // Drops to a lower gain at once but climbs back gradually.
        held_ = std::min(least, held_ + (1.0f - held_) * releasePerFrame_);
        // Takes the oldest term out of the sum, so it has to run before the slot is overwritten.
        smoothedSum_ += double(held_) - double(smoothed_[pos_]);
        smoothed_[pos_] = held_;
        pos_ = (pos_ + 1) % lookAhead_;
        if (pos_ == 0)  // no drift from the running sum
            smoothedSum_ = [&] {
                double s = 0;
                for (float v : smoothed_) s += v;
                return s;
            }();
        lastGain_ = float(smoothedSum_ / double(lookAhead_));
        // pos_ has already moved on, so it names the oldest stored frame, lookAhead_ - 1 frames
        // back.
        const float* out = delayed_.data() + pos_ * width;
        for (size_t c = 0; c < width; ++c) frame[c] = std::clamp(out[c] * lastGain_, -ceiling_, ceiling_);
    }
}

float Limiter::gainDb() const {
    // The floor keeps the logarithm finite, at -120 dB.
    return 20.0f * std::log10(std::max(lastGain_, 1e-6f));
}

}  // namespace engine
