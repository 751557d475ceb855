// Interval timers and per-frame updates driven through the director's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scheduler.h"

namespace {

using namespace engine;

// Frames last this long unless a test passes another length. The expected frame numbers follow
// from it: 0.1 s is 6 frames and 0.5 s is 30.
constexpr float kDt = 1.0f / 60;

// Counts its per-frame updates.
class CountingNode : public Node {
  public:
    // The node comes back autoreleased, so the caller has to put it in a parent or in a RefPtr to
    // keep it.
    static CountingNode* create() {
        auto* node = new CountingNode();
        node->autorelease();
        return node;
    }
    void update(float dt) override {
        // The count and the step are stored before the hook runs, so a hook that reads them sees
        // the current frame already included.
        ++updates;
        lastDt = dt;
        if (onUpdate)
            onUpdate();
    }
    int updates = 0;
    float lastDt = 0;
    // Stays empty unless a test sets it, hence the check in update().
    std::function<void()> onUpdate;
};

class SchedulerTest : public testsupport::RunningSceneTest {
  protected:
    // The scene holds the only lasting reference: the returned pointer is good until the node is
    // removed from the scene.
    static CountingNode* addNode() {
        CountingNode* node = CountingNode::create();
        scene()->addChild(node);
        return node;
    }

    // Run frames; frame_ counts them from 1, so a callback sees the number of its own frame.
    void runFrames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            Director::instance().mainLoop(dt);
        }
    }

    // A timer callback that notes the frame it fired on.
    TimerCallback recordInto(std::vector<int>& frames) {
        // The frame number is read when the timer fires, not when it is scheduled. The vector is
        // captured by reference and has to outlive the timer's last fire.
        return [this, &frames](float) { frames.push_back(frame_); };
    }

    // Goes on counting across calls of runFrames(), also through frames in which the director is
    // paused or a node is out of the scene.
    int frame_ = 0;
};

// Periods -------------------------------------------------------------------------------

struct PeriodCase {
    // In seconds; 0 fires on every frame.
    float interval;
    int period;  // frames between fires at 1/60 s
};

// A timer fires on the first frame at which its sum reaches the interval. 0.24 s is 14.4 frames
// and so takes 15, 0.16 s is 9.6 and takes 10, and 0.01 s is less than one frame and takes 1.
// Whole multiples such as 0.1 s must come out at exactly 6, not 7, whatever the rounding of the
// summed floats.
const PeriodCase kPeriods[] = {
    {1.0f, 60}, {0.5f, 30}, {0.24f, 15}, {0.2f, 12}, {0.16f, 10},
    {0.15f, 9}, {0.1f, 6},  {0.05f, 3},  {0.01f, 1}, {0.0f, 1},
};

// GoogleTest finds this by its name and argument type and uses it to print the case when a test
// fails.
void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << c.interval << " s every " << c.period << " frames";
}

// The parameter pairs a period with a frame length, so each period is run with both lengths given
// to the suite below.
class TimerPeriodTest : public SchedulerTest,
                        public ::testing::WithParamInterface<std::tuple<PeriodCase, float>> {};

// What is left over after a fire must not carry into the next period. With 0.24 s the sum stands
// at 0.25 s on frame 15; carrying the extra 0.01 s would bring the second fire to frame 29 instead
// of 30. Twenty periods are run so that a small drift has time to show.
TEST_P(TimerPeriodTest, FiresOnItsFrameAndNeverTwiceInOneFrame) {
    const auto& [c, dt] = GetParam();
    std::vector<int> fires;
    std::vector<float> times;
    addNode()->schedule(
        "fire",
        [&](float elapsed) {
            fires.push_back(frame_);
            times.push_back(elapsed);
        },
        c.interval);
    const int frames = 20 * c.period;
    runFrames(frames, dt);

    ASSERT_EQ(fires.size(), size_t(frames / c.period));
    for (size_t k = 0; k < fires.size(); ++k) {
        EXPECT_EQ(fires[k], int(k + 1) * c.period) << "fire " << k;
        // The callback is given the time that really passed, not the interval: about 0.25 s for a
        // 0.24 s timer.
        EXPECT_NEAR(times[k], c.period * dt, 1e-5) << "fire " << k;
    }
}

// Test names must be unique and may hold only letters, digits and underscores, so the interval is
// written in whole milliseconds and the suffix tells the two frame lengths apart: Every240ms and
// Every240msShortFrames.
std::string periodName(const ::testing::TestParamInfo<std::tuple<PeriodCase, float>>& info) {
    const auto& [c, dt] = info.param;
    return "Every" + std::to_string(int(std::lround(c.interval * 1000))) + "ms" +
           (dt == kDt ? "" : "ShortFrames");
}

// Short frames: a clock that rounds 1/60 s down must not push fires a frame later.
INSTANTIATE_TEST_SUITE_P(Intervals, TimerPeriodTest,
                         ::testing::Combine(::testing::ValuesIn(kPeriods),
                                            ::testing::Values(kDt, std::nextafter(kDt, 0.0f))),
                         periodName);

// Each frame of 0.5 s covers five intervals of 0.1 s. The missed ones are not made up for: one
// call per frame reports the whole 0.5 s.
TEST_F(SchedulerTest, LongFrameFiresATimerOnlyOnce) {
    std::vector<int> fires;
    float elapsed = 0;
    addNode()->schedule(
        "fire",
        [&](float dt) {
            fires.push_back(frame_);
            elapsed = dt;
        },
        0.1f);
    runFrames(3, 0.5f);
    EXPECT_EQ(fires, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(elapsed, 0.5f);
}

TEST_F(SchedulerTest, RepeatCountLimitsTheFires) {
    std::vector<int> fires;
    // The last argument counts the repeats after the first fire, so 2 gives three fires. The timer
    // then removes itself, which the timer count of 0 confirms.
    Scheduler::instance().schedule(addNode(), "burst", recordInto(fires), 0.1f, 2);
    runFrames(60);
    EXPECT_EQ(fires, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(Scheduler::instance().timerCount(), 0u);
}

// Scheduling and unscheduling ---------------------------------------------------------

TEST_F(SchedulerTest, ReschedulingKeepsTheSumAndOnlyChangesTheInterval) {
    CountingNode* node = addNode();
    std::vector<int> fires;
    int replacementCalls = 0;
    node->schedule("fire", recordInto(fires), 1.0f);
    runFrames(30);
    // The name is already taken on this node, so the running timer keeps its first callback and
    // its sum and takes over only the interval, now 45 frames. The new lambda must never run.
    node->schedule(
        "fire", [&](float) { ++replacementCalls; }, 0.75f);
    EXPECT_EQ(Scheduler::instance().timerCount(), 1u);
    runFrames(105);
    // 30 frames were already summed: the first fire comes 15 frames later, then every 45.
    EXPECT_EQ(fires, (std::vector<int>{45, 90, 135}));
    EXPECT_EQ(replacementCalls, 0);
}

// The timer is removed while its own callback is still running. Left in place, it would fire ten
// times in these 60 frames.
TEST_F(SchedulerTest, TimerCanUnscheduleItselfInItsCallback) {
    CountingNode* node = addNode();
    int calls = 0;
    node->schedule(
        "once",
        [&](float) {
            ++calls;
            node->unschedule("once");
        },
        0.1f);
    runFrames(60);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    EXPECT_EQ(Scheduler::instance().timerCount(), 0u);
}

// Timers fire in the order they were scheduled, so on frame 30 the killer runs ahead of its
// victim. The victim has fired on frames 1 to 29 and must lose frame 30 too.
TEST_F(SchedulerTest, UnschedulingALaterTimerInACallbackStopsItThatFrame) {
    CountingNode* node = addNode();
    std::vector<int> victim;
    node->schedule(
        "killer", [&](float) { node->unschedule("victim"); }, 0.5f);
    node->schedule("victim", recordInto(victim), 0);
    runFrames(40);
    EXPECT_EQ(victim.size(), 29u);
    EXPECT_EQ(victim.back(), 29);
}

TEST_F(SchedulerTest, TimerScheduledInACallbackStartsCountingNextFrame) {
    CountingNode* node = addNode();
    std::vector<int> late;
    // The starter fires on frame 5. The new timer has interval 0 and would fire in that same frame
    // if the running tick picked it up.
    node->scheduleOnce(
        "starter", [&](float) { node->schedule("late", recordInto(late), 0); }, 5 * kDt);
    runFrames(8);
    EXPECT_EQ(late, (std::vector<int>{6, 7, 8}));
}

TEST_F(SchedulerTest, TimerScheduledInAnUpdateStartsCountingNextFrame) {
    // Updates run before the timers of the same frame: one made there must still wait.
    CountingNode* node = addNode();
    std::vector<int> late;
    node->onUpdate = [&] {
        // Schedules on one frame only; the first fire is then due on frame 4.
        if (frame_ == 3)
            node->schedule("late", recordInto(late), 0);
    };
    node->scheduleUpdate();
    runFrames(5);
    EXPECT_EQ(late, (std::vector<int>{4, 5}));
}

// In 120 frames a repeating timer of 0.5 s would fire four times; this one is gone after frame 30.
TEST_F(SchedulerTest, ScheduleOnceFiresOnceAfterItsDelay) {
    CountingNode* node = addNode();
    std::vector<int> fires;
    float elapsed = 0;
    node->scheduleOnce(
        "later",
        [&](float dt) {
            fires.push_back(frame_);
            elapsed = dt;
        },
        0.5f);
    runFrames(120);
    EXPECT_EQ(fires, (std::vector<int>{30}));
    EXPECT_NEAR(elapsed, 0.5f, 1e-5);
    EXPECT_FALSE(node->isScheduled("later"));
}

// Updates ------------------------------------------------------------------------------

TEST_F(SchedulerTest, UpdateRunsEveryFrameBeforeTimersUntilUnscheduled) {
    CountingNode* node = addNode();
    std::vector<std::string> order;
    node->onUpdate = [&] { order.push_back("update"); };
    node->scheduleUpdate();
    // Interval 0 makes the timer fire on both frames, so the list shows the order within each
    // frame.
    node->schedule(
        "timer", [&](float) { order.push_back("timer"); }, 0);
    runFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "timer", "update", "timer"}));
    EXPECT_FLOAT_EQ(node->lastDt, kDt);
    node->unscheduleUpdate();
    runFrames(5);
    EXPECT_EQ(node->updates, 2);
}

// Pause and lifecycle -------------------------------------------------------------------

TEST_F(SchedulerTest, PausedDirectorFreezesTimersAndUpdates) {
    CountingNode* node = addNode();
    node->scheduleUpdate();
    std::vector<int> fires;
    node->schedule("clock", recordInto(fires), 1.0f);
    runFrames(30);
    Director::instance().pause();
    // frame_ still advances here, so the fire due after 60 live frames lands on 30 + 50 + 30 =
    // 110.
    runFrames(50);
    EXPECT_EQ(node->updates, 30);
    EXPECT_TRUE(fires.empty());
    Director::instance().resume();
    runFrames(30);
    // The paused frames added nothing to the sum.
    EXPECT_EQ(fires, (std::vector<int>{110}));
    EXPECT_EQ(node->updates, 60);
}

// Only frames spent in the running scene count. The first 120 add nothing, the next 30 add half a
// second, 100 more pass outside, and the last 30 complete the second on frame 120 + 30 + 100 + 30
// = 280.
TEST_F(SchedulerTest, TimersOfANodeThatIsNotRunningWait) {
    RefPtr<CountingNode> node(CountingNode::create());
    std::vector<int> fires;
    node->scheduleUpdate();
    node->schedule("clock", recordInto(fires), 1.0f);
    runFrames(120);
    EXPECT_TRUE(fires.empty());
    EXPECT_EQ(node->updates, 0);

    scene()->addChild(node.get());
    runFrames(30);
    node->removeFromParent(false);  // leaves without clean-up: timers wait with their sum
    runFrames(100);
    EXPECT_TRUE(fires.empty());
    scene()->addChild(node.get());
    runFrames(30);
    EXPECT_EQ(fires, (std::vector<int>{280}));
    EXPECT_EQ(node->updates, 60);
}

TEST_F(SchedulerTest, RemovalWithCleanupDropsTimers) {
    // The extra reference keeps the node alive through the removal, so it is the clean-up that
    // drops the timers and not the node's deletion.
    RefPtr<CountingNode> node(addNode());
    std::vector<int> fires;
    node->schedule("clock", recordInto(fires), 0);
    node->scheduleUpdate();
    node->removeFromParent(true);
    EXPECT_FALSE(node->isScheduled("clock"));
    scene()->addChild(node.get());
    runFrames(10);
    EXPECT_TRUE(fires.empty());
    EXPECT_EQ(node->updates, 0);
}

TEST_F(SchedulerTest, DeletedNodeTakesItsTimersAlong) {
    {
        RefPtr<CountingNode> node(CountingNode::create());
        node->schedule(
            "a", [](float) {}, 0.1f);
        node->schedule(
            "b", [](float) {}, 0.2f);
        node->scheduleUpdate();
        scene()->addChild(node.get());
        runFrames(3);
        node->removeFromParent(false);
        // The node is out of the scene but alive, so both timers are still registered. The
        // per-frame update is not part of this count.
        EXPECT_EQ(Scheduler::instance().timerCount(), 2u);
    }
    EXPECT_EQ(Scheduler::instance().timerCount(), 0u);
    // Long enough for both intervals to come due, so an entry still pointing at the deleted node
    // would be used here.
    runFrames(30);
}

TEST_F(SchedulerTest, NodeDeletedByItsOwnTimerStopsItsOtherTimers) {
    // Held by the scene only: removing it frees it in the middle of the tick.
    CountingNode* node = addNode();
    std::vector<int> other;
    // Scheduled ahead of the other timer, so on frame 30 the node is already gone when the other
    // one's turn comes; that one stops at 29 fires.
    node->schedule(
        "remover", [node](float) { node->removeFromParent(); }, 0.5f);
    node->schedule("other", recordInto(other), 0);
    runFrames(60);
    EXPECT_EQ(other.size(), 29u);
    EXPECT_EQ(Scheduler::instance().timerCount(), 0u);
    EXPECT_TRUE(scene()->children().empty());
}

}  // namespace
