#include "sdl/FixedStepClock.h"

#include <algorithm>

namespace engine {
namespace {
// Sums of display intervals land a hair short of whole steps (144 x 1/144 < 1); round those up.
constexpr double kStepTolerance = 1e-6;
}  // namespace

FixedStepClock::FixedStepClock(double stepSeconds, int maxSteps) : step_(stepSeconds), maxSteps_(maxSteps) {}

int FixedStepClock::advance(double seconds) {
    lag_ += std::max(0.0, seconds);
    const int due = int(lag_ / step_ + kStepTolerance);
    if (due > maxSteps_) {
        // A stall (a dragged window, a debugger): catching up in full would only stall again.
        lag_ = 0;
        return maxSteps_;
    }
    lag_ = std::max(0.0, lag_ - due * step_);
    return due;
}

double FixedStepClock::untilNextStep() const {
    return std::max(0.0, step_ - lag_);
}

}  // namespace engine
