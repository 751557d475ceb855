// Fixed steps from real time: the same game speed whatever the display's refresh, and no spiral.
#include <gtest/gtest.h>

#include "sdl/FixedStepClock.h"

namespace {

// Feeds FixedStepClock invented frame times and checks how many 1/60 s steps each advance call
// says are due, so no test waits on real time. Leftover time carries from one call to the next, so
// the order of calls matters and each case starts with a fresh clock.
constexpr double kStep = 1.0 / 60;
constexpr int kCap = 5;

TEST(FixedStepClockTest, OneSecondIsSixtyStepsAtEveryRefreshRate) {
    const struct {
        const char* name;
        double refreshHz;
    } displays[] = {{"60 Hz", 60}, {"75 Hz", 75}, {"144 Hz", 144}, {"no vsync, 1 kHz", 1000}, {"30 Hz", 30}};
    for (const auto& display : displays) {
        engine::FixedStepClock clock(kStep, kCap);
        int steps = 0;
        // Two simulated seconds, hence 120 steps; at 30 Hz each frame owes two, well under the
        // cap.
        const int frames = int(display.refreshHz) * 2;
        for (int i = 0; i < frames; ++i) steps += clock.advance(1.0 / display.refreshHz);
        EXPECT_EQ(steps, 120) << display.name;
    }
}

TEST(FixedStepClockTest, StepsAreDueOnlyOnceTheirTimeHasPassed) {
    engine::FixedStepClock clock(kStep, kCap);
    EXPECT_EQ(clock.advance(0.010), 0);
    EXPECT_NEAR(clock.untilNextStep(), kStep - 0.010, 1e-9);
    // 0.010 + 0.007 = 0.017 s, just past one step of about 0.0167 s.
    EXPECT_EQ(clock.advance(0.007), 1);
    EXPECT_EQ(clock.advance(2 * kStep), 2);
    EXPECT_EQ(clock.advance(-1.0), 0) << "time never runs backwards";
}

TEST(FixedStepClockTest, ALongStallRunsAtMostTheCapAndDropsTheRest) {
    engine::FixedStepClock clock(kStep, kCap);
    EXPECT_EQ(clock.advance(3.0), kCap);
    EXPECT_EQ(clock.advance(0.0), 0) << "the backlog was dropped";
    EXPECT_EQ(clock.advance(kCap * kStep), kCap) << "exactly the cap is still run in full";
}

TEST(FixedStepClockTest, ResetForgetsAccumulatedTime) {
    engine::FixedStepClock clock(kStep, kCap);
    clock.advance(kStep * 0.9);
    clock.reset();
    // Without the reset, 0.9 + 0.5 steps would make one due.
    EXPECT_EQ(clock.advance(kStep * 0.5), 0);
}

}  // namespace
