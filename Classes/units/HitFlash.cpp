#include "units/HitFlash.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scheduler.h"

namespace {

constexpr double kTolerance = engine::Scheduler::kFireTolerance;

float nonNegative(float seconds) {
    return seconds > 0 ? seconds : 0;
}

// The float steps of the engine's timed actions, kept in the same order so results match bit
// for bit: progress from the double clock, then a straight blend that lands exactly at 1.
float progressOf(double elapsed, float duration) {
    return static_cast<float>(std::max(elapsed, 0.0) / duration);
}

float blend(float from, float to, float progress) {
    return progress >= 1 ? to : from + (to - from) * progress;
}

// std::lround without the library call, for the finite opacities a fade passes through: a
// float's fraction below 2^24 is exact, so halves round away from zero as lround does.
long roundHalfAway(float value) {
    if (value < 0)
        return -roundHalfAway(-value);
    const long whole = static_cast<long>(value);
    return value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// Whether a part of the given length ends at this time.
bool endsAt(double elapsed, float duration) {
    return elapsed + kTolerance >= duration;
}

}  // namespace

HitFlash* HitFlash::create(float scaleSeconds, float factor, float fadeSeconds) {
    auto* flash = new HitFlash(scaleSeconds, factor, fadeSeconds);
    flash->autorelease();
    return flash;
}

HitFlash::HitFlash(float scaleSeconds, float factor, float fadeSeconds)
    : FiniteTimeAction(std::max(nonNegative(scaleSeconds), nonNegative(fadeSeconds))),
      scaleSeconds_(nonNegative(scaleSeconds)),
      fadeSeconds_(nonNegative(fadeSeconds)),
      factor_(factor) {}

HitFlash* HitFlash::clone() const {
    return create(scaleSeconds_, factor_, fadeSeconds_);
}

void HitFlash::startWithTarget(engine::Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    startScaleX_ = target->scaleX();
    startScaleY_ = target->scaleY();
    endScaleX_ = startScaleX_ * factor_;
    endScaleY_ = startScaleY_ * factor_;
    startOpacity_ = target->opacity();
    scaling_ = true;
    fading_ = true;
}

inline void HitFlash::scaleAt(float progress) {
    target_->setScaleX(blend(startScaleX_, endScaleX_, progress));
    target_->setScaleY(blend(startScaleY_, endScaleY_, progress));
}

inline void HitFlash::fadeAt(float progress) {
    const float opacity = blend(startOpacity_, 0, progress);
    target_->setOpacity(static_cast<uint8_t>(roundHalfAway(opacity)));
}

void HitFlash::advance(double dt) {
    elapsed_ += dt;
    if (scaling_) {
        scaling_ = !endsAt(elapsed_, scaleSeconds_);
        scaleAt(scaling_ ? progressOf(elapsed_, scaleSeconds_) : 1.0f);
    }
    if (fading_) {
        fading_ = !endsAt(elapsed_, fadeSeconds_);
        fadeAt(fading_ ? progressOf(elapsed_, fadeSeconds_) : 1.0f);
        if (!fading_) {
            // Removal stops this action (and may free the target) unless the flash has no parent.
            target_->removeFromParent();
            if (!target_)
                return;
        }
    }
    if (!scaling_ && !fading_)
        finish(elapsed_ - duration_);
}
