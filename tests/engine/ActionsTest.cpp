// Actions driven through the director's frame loop at 1/60 s: exact ends on the right frame,
// composition, easing, frame animation and the lifecycle cases the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60;
constexpr double kPi = 3.14159265358979;

// Adds a frame counter to the running scene, so that tests can state on which frame something
// happened. Time passes only through runFrames, which makes every result repeatable.
class ActionsTest : public testsupport::RunningSceneTest {
  protected:
    // The scene holds the node after addChild, and the returned pointer is a plain one. A test
    // that removes the node and goes on using it must hold its own RefPtr.
    static Node* addNode(Vec2 at = {}) {
        Node* node = Node::create();
        node->setPosition(at);
        scene()->addChild(node);
        return node;
    }

    // Run frames; frame_ counts them from 1, so a step sees the number of its own frame.
    void runFrames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) {
            ++frame_;
            Director::instance().mainLoop(dt);
        }
    }

    // Starts at 0 for each test, since gtest builds a new fixture every time. It also counts
    // frames run while the director is paused.
    int frame_ = 0;
};

// Exact ends ----------------------------------------------------------------------------

struct EndCase {
    const char* name;
    // A factory instead of an action, because the table is a global built before any test has set
    // up the engine. Each run of a case also gets an action of its own this way.
    std::function<FiniteTimeAction*()> make;
    int frames;  // the frame the action must end on
    // Reads the property under test as a Vec2, so one test body can serve positions, scales,
    // angles and opacities. Properties with a single number leave y at 0, and their expected
    // values do the same.
    std::function<Vec2(const Node&)> probe;
    Vec2 expected;
};

Vec2 positionOf(const Node& n) {
    return n.position();
}
Vec2 scaleOf(const Node& n) {
    return {n.scaleX(), n.scaleY()};
}
Vec2 rotationOf(const Node& n) {
    return {n.rotation(), 0};
}
Vec2 opacityOf(const Node& n) {
    return {float(n.opacity()), 0};
}

// Every case starts on a node at (100, 200), scale 0.5, rotation 10, opacity 40.
const EndCase kEndCases[] = {
    {"MoveBy3s",
     [] {
         // The frame count of a case is its duration times 60: 3 s gives 180 frames here, and the
         // 0.7 s cases give 42.
         return MoveBy::create(3, {50, 0});
     },
     180,
     positionOf,
     {150, 200}},
    {"MoveByDown",
     [] {
         return MoveBy::create(0.5f, {0, -854.0f / 3});
     },
     30,
     positionOf,
     {100, 200 - 854.0f / 3}},
    {"MoveTo30s",
     [] {
         return MoveTo::create(30, {240, -427});
     },
     1800,
     positionOf,
     {240, -427}},
    {"MoveToOdd",
     [] {
         return MoveTo::create(0.7f, {-13.3f, 77.7f});
     },
     42,
     positionOf,
     {-13.3f, 77.7f}},
    {"BezierTo",
     [] {
         // The points are the two control points and then the end, all absolute for BezierTo, so
         // the expected value is simply the last one.
         return BezierTo::create(7, {{100, 200}, {320, 240}, {240, -61.5f}});
     },
     420,
     positionOf,
     {240, -61.5f}},
    {"BezierBy",
     [] {
         // For BezierBy the points are offsets from where the node starts, so the end is (100,
         // 200) plus the last point.
         return BezierBy::create(4, {{0, 0}, {140, 442.5f}, {240, 495.3f}});
     },
     240,
     positionOf,
     {100 + 240, 200 + 495.3f}},
    {"ScaleToUniform", [] { return ScaleTo::create(0.7f, 2.5f); }, 42, scaleOf, {2.5f, 2.5f}},
    {"ScaleToXY", [] { return ScaleTo::create(1, 0.3f, 4); }, 60, scaleOf, {0.3f, 4}},
    {"ScaleBy", [] { return ScaleBy::create(0.7f, 1.2f); }, 42, scaleOf, {0.5f * 1.2f, 0.5f * 1.2f}},
    {"ScaleBySineOut",
     [] { return EaseSineOut::create(ScaleBy::create(0.7f, 1.2f)); },
     42,
     scaleOf,
     {0.5f * 1.2f, 0.5f * 1.2f}},
    {"RotateBy", [] { return RotateBy::create(2.5f, 90); }, 150, rotationOf, {100, 0}},
    {"RotateByExpOut",
     [] { return EaseExponentialOut::create(RotateBy::create(2.5f, 90)); },
     150,
     rotationOf,
     {100, 0}},
    {"RotateTo", [] { return RotateTo::create(1, -45); }, 60, rotationOf, {-45, 0}},
    {"FadeTo", [] { return FadeTo::create(0.5f, 255); }, 30, opacityOf, {255, 0}},
    {"FadeOut", [] { return FadeOut::create(1); }, 60, opacityOf, {0, 0}},
    {"FadeIn", [] { return FadeIn::create(0.8f); }, 48, opacityOf, {255, 0}},
    {"MoveBySineOut",
     [] {
         // The ease bends only the path in time; the end is still the full offset, 100 + 328 =
         // 428.
         return EaseSineOut::create(MoveBy::create(0.5f, {328, 0}));
     },
     30,
     positionOf,
     {428, 200}},
    {"SequenceOfMoves",
     [] {
         // The second move starts from where the first ended: 200 + 300 - 150 = 350.
         return Sequence::create(MoveBy::create(1, {0, 300}), MoveBy::create(1, {0, -150}));
     },
     120,
     positionOf,
     {100, 350}},
};

class ActionEndTest : public ActionsTest, public ::testing::WithParamInterface<EndCase> {};

// Stops one frame before the nominal end to show that the action is still running and short of its
// target, then runs the last frame. MoveBy3s, for instance, is looked at after frames 179, 180 and
// 185.
TEST_P(ActionEndTest, EndsExactlyOnTargetOnItsFrame) {
    const EndCase& c = GetParam();
    Node* node = addNode({100, 200});
    node->setScale(0.5f);
    node->setRotation(10);
    node->setOpacity(40);
    node->runAction(c.make());

    runFrames(c.frames - 1);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "ended a frame early";
    const Vec2 before = c.probe(*node);
    // The test fails only if both parts already match, since a part that the action does not
    // change, such as y in a sideways move, is on target from the start.
    EXPECT_FALSE(before.x == c.expected.x && before.y == c.expected.y) << "already on target a frame early";

    runFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "did not end on frame " << c.frames;
    // Exact comparison is intended: the last step has to land on the end value itself, not on a
    // sum of 1/60 s steps with their rounding. For the exponential ease this needs more than its
    // formula, which gives only 1 - 2^-10 = 0.999 at the end.
    EXPECT_EQ(c.probe(*node).x, c.expected.x);
    EXPECT_EQ(c.probe(*node).y, c.expected.y);

    // Further frames must change nothing once the action has ended.
    runFrames(5);
    EXPECT_EQ(c.probe(*node).x, c.expected.x);
    EXPECT_EQ(c.probe(*node).y, c.expected.y);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ActionEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, FrameTimesAHairShortStillEndOnTheNominalFrame) {
    // A clock that rounds 1/60 s down sums to just under 3 s after 180 frames.
    const float shortDt = std::nextafter(kDt, 0.0f);
    Node* mover = addNode({100, 0});
    mover->runAction(MoveBy::create(3, {50, 0}));
    Node* blinker = addNode();
    blinker->runAction(Blink::create(3, 9));
    std::vector<int> toggles;
    for (int i = 0; i < 180; ++i) {
        // Visibility is compared before and after a single frame, so a toggle is booked under the
        // frame that caused it.
        const bool wasVisible = blinker->isVisible();
        runFrames(1, shortDt);
        if (blinker->isVisible() != wasVisible)
            toggles.push_back(frame_);
    }
    EXPECT_EQ(mover->position().x, 150);
    EXPECT_EQ(mover->numberOfRunningActions(), 0u);
    ASSERT_EQ(toggles.size(), 18u);
    // Nine blinks in 3 s make 18 half blinks of 10 frames. The first toggle comes with the first
    // step, on frame 1, so the rule of k * 10 holds only from index 1: 10, 20, up to 170.
    for (size_t k = 1; k < toggles.size(); ++k) EXPECT_EQ(toggles[k], int(k) * 10) << "toggle " << k;
}

// Frame 90 is half of 3 s, so half of the offset is due: 100 + 30 = 130 and 200 - 15 = 185. A
// small tolerance is allowed because only the end is exact.
TEST_F(ActionsTest, LinearMovesPassThroughTheirMiddle) {
    Node* node = addNode({100, 200});
    node->runAction(MoveBy::create(3, {60, -30}));
    runFrames(90);
    EXPECT_NEAR(node->position().x, 130, 1e-3);
    EXPECT_NEAR(node->position().y, 185, 1e-3);
}

// Composition -------------------------------------------------------------------------

TEST_F(ActionsTest, SequenceRunsPartsBackToBack) {
    Node* node = addNode({0, 0});
    std::vector<int> doneOn;
    // The callbacks record the frame on which the part before them ended. The waiting time of a
    // callback is zero, so it shares that frame: 60 for the first move, 60 + 30 = 90 for the
    // second.
    node->runAction(
        Sequence::create(MoveBy::create(1, {10, 0}), CallFunc::create([&] { doneOn.push_back(frame_); }),
                         MoveBy::create(0.5f, {0, 10}), CallFunc::create([&] { doneOn.push_back(frame_); })));
    runFrames(60);
    EXPECT_EQ(node->position(), Vec2(10, 0));
    runFrames(29);
    // Frame 89, one short of the end of the second move.
    EXPECT_NE(node->position().y, 10);
    runFrames(1);
    EXPECT_EQ(node->position(), Vec2(10, 10));
    EXPECT_EQ(doneOn, (std::vector<int>{60, 90}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ZeroLengthPartsRunInOrderWithinOneStep) {
    Node* node = addNode({5, 5});
    std::vector<std::string> log;
    // Builds a callback that logs its name, the frame, + or - for visible or hidden, and x. So
    // "b@1+40" means that b ran on frame 1 with the node visible at x = 40.
    auto note = [&](const char* what) {
        // The name is captured by value because the parameter is gone when the callback runs; the
        // log and the fixture outlive it and are captured by reference.
        return CallFuncN::create([&, what](Node* n) {
            log.push_back(std::string(what) + "@" + std::to_string(frame_) + (n->isVisible() ? "+" : "-") +
                          std::to_string(int(n->position().x)));
        });
    };
    // Zero-length parts stand on both sides of a real wait, to show that a step runs on through
    // them until it meets a part that takes time. The closing nullptr adds no part.
    node->runAction(Sequence::create(note("a"), Place::create({40, 0}), note("b"), Hide::create(), note("c"),
                                     DelayTime::create(0.5f), Show::create(), note("d"),
                                     ToggleVisibility::create(), note("e"), nullptr));
    runFrames(1);
    // The log proves the order: b already sees the new place, and c already sees the node hidden.
    EXPECT_EQ(log, (std::vector<std::string>{"a@1+5", "b@1+40", "c@1-40"}));
    // The wait starts within frame 1 and uses that frame's time, so its 30 frames end on frame 30,
    // not 31. Show, d, the toggle and e then all run in that one step.
    runFrames(29);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[3], "d@30+40");
    EXPECT_EQ(log[4], "e@30-40");
}

// Three ways to have nothing to do: no parts, only a null part, and zero repeats. Each must end in
// its first step, and the repeated move must not be applied even once.
TEST_F(ActionsTest, EmptyCompositesEndAtOnce) {
    Node* node = addNode();
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Spawn::create(std::vector<FiniteTimeAction*>{nullptr}));
    node->runAction(Repeat::create(MoveBy::create(1, {5, 0}), 0));
    runFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->position(), Vec2(0, 0));
}

TEST_F(ActionsTest, SpawnRunsPartsTogetherAndLastsAsLongAsTheLongest) {
    Node* node = addNode({0, 0});
    Spawn* spawn =
        Spawn::create(MoveBy::create(1, {60, 0}), RotateBy::create(2, 90), FadeTo::create(0.5f, 0));
    // The duration is already known before the action runs, and is that of the longest part, the 2
    // s turn.
    EXPECT_FLOAT_EQ(spawn->duration(), 2);
    node->runAction(spawn);
    // The checks follow the parts as they end: the fade at frame 30, the move at 60 and the turn
    // at 120. The spawn itself must still be running on frame 119.
    runFrames(30);
    EXPECT_EQ(node->opacity(), 0);
    runFrames(30);
    EXPECT_EQ(node->position().x, 60);
    runFrames(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    runFrames(1);
    EXPECT_EQ(node->rotation(), 90);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Each relative action may only add its own change since its last step. If it wrote start plus
// offset instead, the three would overwrite one another and the nudge would be lost. The sums are
// x = 100 + 30 + 40 = 170 and y = 100 - 30 + 0 + 7 = 77.
TEST_F(ActionsTest, RelativeMovesComposeWithOtherMoves) {
    Node* node = addNode({100, 100});
    node->runAction(MoveBy::create(1, {30, 0}));
    node->runAction(MoveBy::create(0.5f, {0, -30}));
    node->runAction(BezierBy::create(1, {{10, 20}, {20, 20}, {40, 0}}));
    runFrames(20);
    // Frame 20 lies inside all three moves, so each of them has to carry on from the changed
    // position.
    node->setPosition(node->position() + Vec2(0, 7));  // game code nudging the node meanwhile
    runFrames(40);
    EXPECT_NEAR(node->position().x, 170, 1e-3);
    EXPECT_NEAR(node->position().y, 77, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatRunsTheActionTheGivenNumberOfTimes) {
    Node* node = addNode({0, 0});
    int calls = 0;
    Repeat* repeat = Repeat::create(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; })), 3);
    // Three rounds of 0.5 s, the callback adding nothing.
    EXPECT_FLOAT_EQ(repeat->duration(), 1.5f);
    node->runAction(repeat);
    // Frame 89 is one short of the third round's end, so two calls have been made. The third call
    // and the end of the whole repeat share frame 90.
    runFrames(89);
    EXPECT_EQ(calls, 2);
    runFrames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->position(), Vec2(30, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeSoCyclesDoNotDrift) {
    // 0.11 s is 6.6 frames: dropping the leftover at each cycle end would stretch every cycle to 7.
    // The inner repeat of two 3.3-frame waits must pass its leftover on as well.
    Node* node = addNode();
    std::vector<int> fires;
    node->runAction(RepeatForever::create(Sequence::create(
        Repeat::create(DelayTime::create(0.055f), 2), CallFunc::create([&] { fires.push_back(frame_); }))));
    // 660 frames are 11 s, exactly 100 cycles of 0.11 s.
    runFrames(660);
    ASSERT_EQ(fires.size(), 100u);
    for (size_t k = 1; k <= fires.size(); ++k) {
        // A cycle fires on the first frame at or after its end: cycle 1 ends at 6.6 and fires on
        // 7, cycle 2 ends at 13.2 and fires on 14, cycle 5 ends at 33. The small subtraction keeps
        // rounding noise from lifting such a whole number to 34.
        EXPECT_EQ(fires[k - 1], int(std::ceil(k * 0.11 * 60 - 1e-3))) << "cycle " << k;
    }
}

// A body of zero length would use up no time, so carrying on while time is left would never
// finish. It has to give up after one round per step.
TEST_F(ActionsTest, RepeatForeverOfAnInstantActionRunsOncePerFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    runFrames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionsTest, ScrollingBackgroundsStayExactOverManyCycles) {
    // The battle background: two copies scroll down together and jump back up, forever.
    const float w = 480, h = 854;
    // The first copy starts at y = 427 and the second at 1281, one screen height apart. Both loops
    // last 60 s, but their jumps from -427 back to 1281 come half a loop apart.
    Node* bgA = addNode({w / 2, h / 2});
    Node* bgB = addNode({w / 2, 3 * h / 2});
    bgA->runAction(RepeatForever::create(Sequence::create(MoveTo::create(30, {w / 2, -h / 2}),
                                                          Place::create({w / 2, 3 * h / 2}),
                                                          MoveTo::create(30, {w / 2, h / 2}))));
    bgB->runAction(RepeatForever::create(Sequence::create(MoveTo::create(30, {w / 2, h / 2}),
                                                          MoveTo::create(30, {w / 2, -h / 2}),
                                                          Place::create({w / 2, 3 * h / 2}))));
    // One half cycle is 30 s, or 1800 frames, so 40 of them cover 20 full loops.
    for (int half = 1; half <= 40; ++half) {
        for (int i = 0; i < 1800; ++i) {
            runFrames(1);
            const float gap = std::fabs(bgA->position().y - bgB->position().y);
            // The gap must hold even on the frame of a jump, which works only if the Place runs in
            // the same step as the end of the move before it. Asserting stops at the first bad
            // frame instead of reporting up to 72,000 of them.
            ASSERT_NEAR(gap, h, 1e-3) << "frame " << frame_;
        }
        // After an odd half the first copy has just jumped to 1281 while the second has reached
        // 427; after an even half they have changed places. Exact equality shows that no error
        // builds up from loop to loop.
        const bool aOnTop = half % 2 == 1;
        ASSERT_EQ(bgA->position(), Vec2(w / 2, aOnTop ? 3 * h / 2 : h / 2)) << "half cycle " << half;
        ASSERT_EQ(bgB->position(), Vec2(w / 2, aOnTop ? h / 2 : 3 * h / 2)) << "half cycle " << half;
    }
}

// Reverse --------------------------------------------------------------------------------

TEST_F(ActionsTest, ReversedActionsUndoTheOriginal) {
    Node* node = addNode({100, 200});
    node->setScale(0.5f);
    node->setRotation(10);
    // Each of these takes 1 s, which the frame count further down relies on.
    const std::vector<FiniteTimeAction*> actions = {MoveBy::create(1, {50, -25}),
                                                    ScaleBy::create(1, 2, 4),
                                                    RotateBy::create(1, 45),
                                                    BezierBy::create(1, {{10, 40}, {30, 40}, {40, 0}}),
                                                    DelayTime::create(1),
                                                    EaseSineOut::create(MoveBy::create(1, {8, 8})),
                                                    EaseExponentialOut::create(MoveBy::create(1, {-8, 4}))};
    std::vector<FiniteTimeAction*> forthAndBack;
    for (FiniteTimeAction* action : actions) {
        // The original goes into the list as well, so reverse() has to hand back a separate action
        // and leave this one usable.
        FiniteTimeAction* back = action->reverse();
        // Stops here on null, since the next line reads the result's duration.
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->duration(), action->duration());
        forthAndBack.push_back(action);
        forthAndBack.push_back(back);
    }
    node->runAction(Sequence::create(forthAndBack));
    // Seven actions, each followed by its reverse, make 14 parts of 60 frames, 840 in all.
    runFrames(60 * int(forthAndBack.size()));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Positions get a tolerance because relative moves add up many small steps. The scale has to
    // be undone by the inverse factors: y goes from 0.5 to 2 and back by a quarter.
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    EXPECT_NEAR(node->position().y, 200, 1e-3);
    EXPECT_FLOAT_EQ(node->scaleX(), 0.5f);
    EXPECT_FLOAT_EQ(node->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->rotation(), 10);
}

TEST_F(ActionsTest, ReversedSequencePlaysReversedPartsInOppositeOrder) {
    Node* node = addNode({0, 0});
    // The sequence becomes a move by (0, -10) followed by one by (-10, 0). The position after the
    // first second tells this order from the other one, which would give (-10, 0).
    node->runAction(Sequence::create(MoveBy::create(1, {10, 0}), MoveBy::create(1, {0, 10}))->reverse());
    runFrames(60);
    EXPECT_EQ(node->position(), Vec2(0, -10));
    runFrames(60);
    EXPECT_EQ(node->position(), Vec2(-10, -10));
}

// Played forwards, the 1 s part moves first and then idles for a second. Played backwards, the
// idle second has to come first, so after 60 frames x has not moved while y is halfway to -60.
TEST_F(ActionsTest, ReversedSpawnStartsShorterPartsLate) {
    Node* node = addNode({0, 0});
    node->runAction(Spawn::create(MoveBy::create(1, {30, 0}), MoveBy::create(2, {0, 60}))->reverse());
    runFrames(60);
    EXPECT_NEAR(node->position().x, 0, 1e-4);
    EXPECT_NEAR(node->position().y, -30, 1e-3);
    runFrames(60);
    EXPECT_EQ(node->position(), Vec2(-30, -60));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Playing a sine-out backwards means starting slowly, which is the sine-in curve. Halfway it gives
// -100 * (1 - cos(pi / 4)) = -29.3, whereas keeping the sine-out would give -70.7.
TEST_F(ActionsTest, ReversedEaseUsesTheMirroredCurve) {
    Node* node = addNode({0, 0});
    node->runAction(EaseSineOut::create(MoveBy::create(1, {100, 0}))->reverse());
    runFrames(30);
    EXPECT_NEAR(node->position().x, -100 * (1 - std::cos(0.5 * kPi / 2)), 1e-3);
}

// MoveTo has no offset to turn round, so its reverse is null, and a single such part makes the
// whole sequence's reverse null. The repeats and the blink can be reversed.
TEST_F(ActionsTest, ActionsWithoutAnInverseHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), Place::create({0, 0}))->reverse(), nullptr);
    EXPECT_NE(Repeat::create(MoveBy::create(1, {1, 1}), 2)->reverse(), nullptr);
    EXPECT_NE(RepeatForever::create(MoveBy::create(1, {1, 1}))->reverse(), nullptr);
    EXPECT_NE(Blink::create(1, 3)->reverse(), nullptr);
}

TEST_F(ActionsTest, ClonesRunLikeTheOriginal) {
    Node* a = addNode({0, 0});
    Node* b = addNode({0, 0});
    Sequence* original = Sequence::create(MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 30));
    // The clone is taken before the original starts. Both then run at the same time on different
    // nodes, so they must not share any progress.
    a->runAction(original->clone());
    b->runAction(original);
    // Frame 45 lies in the middle of the second part, so the clone must match both in the finished
    // move and in a half-done turn.
    runFrames(45);
    EXPECT_EQ(a->position(), b->position());
    EXPECT_EQ(a->rotation(), b->rotation());
}

// Easing -------------------------------------------------------------------------------

struct EaseCase {
    const char* name;
    Easing curve;
    // The reference curve in double precision. The lambdas in the table capture nothing, so they
    // convert to a plain function pointer.
    double (*formula)(double);
};

// The exponential formulas miss one end each: the out curve gives 0.99902 at 1 and the in curve
// 0.00098 at 0. The test therefore checks the ends apart from the formula and samples it only
// between them.
const EaseCase kEaseCases[] = {
    {"SineOut", Easing::SineOut, [](double t) { return std::sin(t * kPi / 2); }},
    {"SineIn", Easing::SineIn, [](double t) { return 1 - std::cos(t * kPi / 2); }},
    {"ExponentialOut", Easing::ExponentialOut, [](double t) { return 1 - std::pow(2, -10 * t); }},
    {"ExponentialIn", Easing::ExponentialIn, [](double t) { return std::pow(2, 10 * (t - 1)); }},
};

class EaseTest : public ActionsTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTest, FollowsItsFormulaAndEndsExactly) {
    const EaseCase& c = GetParam();
    // Both ends have to be exact, or an eased move would start with a small jump or stop short of
    // its target.
    EXPECT_EQ(ease(c.curve, 0), 0);
    EXPECT_EQ(ease(c.curve, 1), 1);
    Node* node = addNode({20, 0});
    node->runAction(EaseAction::create(MoveBy::create(1, {100, 0}), c.curve));
    for (int frame : {6, 15, 30, 45, 54}) {
        // The list holds absolute frames, so only the difference is run: 6 frames, then 9, 15, 15
        // and 9.
        runFrames(frame - frame_);
        // Checked twice, once through a running move and once on the bare curve, so a failure
        // shows whether the curve or the action is at fault. The move scales curve errors by 100
        // and gets the wider tolerance.
        EXPECT_NEAR(node->position().x, 20 + 100 * c.formula(frame / 60.0), 2e-3) << "frame " << frame;
        EXPECT_NEAR(ease(c.curve, frame / 60.0f), c.formula(frame / 60.0), 1e-5);
    }
    runFrames(59 - frame_);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    runFrames(1);
    EXPECT_EQ(node->position().x, 120);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTest, ::testing::ValuesIn(kEaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, EasedSequenceReachesEachPartAtTheEasedTime) {
    Node* node = addNode({0, 0});
    int calls = 0;
    // The ease wraps the whole sequence, so the parts are reached by eased progress and not by the
    // clock. Without it the first part would end on frame 30.
    node->runAction(EaseSineOut::create(Sequence::create(
        MoveBy::create(0.5f, {10, 0}), CallFunc::create([&] { ++calls; }), MoveBy::create(0.5f, {10, 0}))));
    // sin(t * pi / 2) = 1/2 at t = 1/3: the first part ends on frame 20.
    runFrames(19);
    EXPECT_EQ(calls, 0);
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->position().x, 10, 1e-3);
    runFrames(40);
    EXPECT_EQ(node->position().x, 20);
}

// Bezier and blink ------------------------------------------------------------------------

TEST_F(ActionsTest, BezierFollowsTheCubicAndPassesThroughItsEndPoint) {
    // With the first control point on the start, the curve leaves towards the second one.
    const Vec2 start{30, 854}, c1 = start, c2{320, 240}, end{240, -47};
    Node* node = addNode(start);
    node->runAction(BezierTo::create(7, {c1, c2, end}));
    runFrames(210);
    const float t = 0.5f, u = 1 - t;
    // The cubic Bezier formula at t = 0.5 has weights 1/8, 3/8, 3/8 and 1/8, which gives about
    // (165, 511.1).
    const Vec2 middle = start * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + end * (t * t * t);
    EXPECT_NEAR(node->position().x, middle.x, 1e-2);
    EXPECT_NEAR(node->position().y, middle.y, 1e-2);
    runFrames(210);
    EXPECT_EQ(node->position(), end);
}

struct BlinkCase {
    float duration;
    int blinks;
    int frames;
    // Equals duration * 60 / (2 * blinks): 180 / 18 = 10, 30 / 4 = 7.5 and 60 / 10 = 6.
    double halfSliceFrames;  // frames per half blink
};

class BlinkTest : public ActionsTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, TogglesTwicePerBlinkAndRestoresVisibility) {
    const BlinkCase& c = GetParam();
    // Blinking must work from both states: a hidden node shows first and ends hidden again.
    for (bool startVisible : {true, false}) {
        Node* node = addNode();
        node->setVisible(startVisible);
        node->runAction(Blink::create(c.duration, c.blinks));
        int toggles = 0;
        std::vector<int> toggleFrames;
        bool last = startVisible;
        for (int i = 0; i < c.frames; ++i) {
            runFrames(1);
            if (node->isVisible() != last) {
                ++toggles;
                // Counted from the start of this pass, because frame_ runs on from the first pass
                // into the second.
                toggleFrames.push_back(i + 1);
                last = node->isVisible();
            }
        }
        EXPECT_EQ(toggles, 2 * c.blinks);
        ASSERT_FALSE(toggleFrames.empty());
        for (size_t k = 0; k < toggleFrames.size(); ++k) {
            // The first toggle comes with the first step, and toggle k on the first frame at or
            // after k half blinks. For 7.5 frames that is 1, 8, 15 and 23. The small subtraction
            // keeps whole results from being rounded up by noise.
            const int expected = k == 0 ? 1 : int(std::ceil(double(k) * c.halfSliceFrames - 1e-6));
            EXPECT_EQ(toggleFrames[k], expected) << "toggle " << k;
        }
        EXPECT_EQ(node->isVisible(), startVisible);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BlinkTest,
                         ::testing::Values(BlinkCase{3, 9, 180, 10}, BlinkCase{0.5f, 2, 30, 7.5},
                                           BlinkCase{1, 5, 60, 6}));

// A blink stopped halfway could leave its node hidden for good, so stopping has to put the
// visibility back. The wrappers show that every kind of composite passes the stop on to the blink
// inside it.
TEST_F(ActionsTest, StoppedBlinkRestoresVisibilityWhereverItRuns) {
    const std::vector<std::function<Action*(FiniteTimeAction*)>> wrappers = {
        [](FiniteTimeAction* blink) { return blink; },
        [](FiniteTimeAction* blink) { return Sequence::create(blink, DelayTime::create(1)); },
        [](FiniteTimeAction* blink) { return Spawn::create(blink, DelayTime::create(1)); },
        [](FiniteTimeAction* blink) { return Repeat::create(blink, 2); },
        [](FiniteTimeAction* blink) { return RepeatForever::create(blink); },
        [](FiniteTimeAction* blink) { return EaseSineOut::create(blink); },
    };
    for (size_t i = 0; i < wrappers.size(); ++i) {
        Node* node = addNode();
        node->runAction(wrappers[i](Blink::create(3, 9)));
        // The first half blink lasts 10 frames, so the node is hidden on frame 3. This also holds
        // under the ease, where eased progress is sin(pi / 120) = 0.026, below the 1/18 = 0.056 at
        // which the next toggle is due.
        runFrames(3);
        // If the node were visible at this point, the check after the stop would prove nothing.
        ASSERT_FALSE(node->isVisible()) << "wrapper " << i;
        node->stopAllActions();
        EXPECT_TRUE(node->isVisible()) << "wrapper " << i;
    }
}

// Tags and lifecycle --------------------------------------------------------------------

TEST_F(ActionsTest, TaggedActionsCanBeFoundAndStopped) {
    Node* node = addNode();
    Action* move = MoveBy::create(1, {60, 0});
    move->setTag(101);
    // runAction hands back the action it was given, so a tag can also be set once the action is
    // running.
    Action* turn = node->runAction(RotateBy::create(1, 60));
    turn->setTag(7);
    node->runAction(move);
    EXPECT_EQ(node->getActionByTag(101), move);
    EXPECT_EQ(node->getActionByTag(7), turn);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);

    runFrames(30);
    // Stopping by tag ends the move only and leaves the node where it was, at x = 30. The turn
    // goes on to 40 degrees after 40 frames at 60 degrees per second.
    node->stopActionByTag(101);
    EXPECT_EQ(node->getActionByTag(101), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    runFrames(10);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_NEAR(node->rotation(), 40, 1e-3);

    // At this point the node has a new move and the unfinished turn; both must end without
    // changing it any further.
    node->runAction(MoveBy::create(1, {60, 0}));
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    runFrames(10);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    EXPECT_NEAR(node->rotation(), 40, 1e-3);
}

TEST_F(ActionsTest, PausedDirectorFreezesActions) {
    Node* node = addNode({0, 0});
    node->runAction(MoveBy::create(3, {50, 0}));
    runFrames(60);
    const Vec2 at = node->position();
    Director::instance().pause();
    // The main loop keeps being called while paused, and its time must be dropped, not saved up
    // for later.
    runFrames(100);
    EXPECT_EQ(node->position(), at);
    Director::instance().resume();
    // 60 + 119 = 179 unpaused frames, one short of the 3 s, so the 100 paused frames have left no
    // trace.
    runFrames(119);
    EXPECT_NE(node->position().x, 50);
    runFrames(1);
    EXPECT_EQ(node->position().x, 50);
}

TEST_F(ActionsTest, NodeRemovedWithCleanupStopsItsActions) {
    Node* node = addNode({0, 0});
    // The scene's reference goes away with the removal, so the test needs one of its own to look
    // at the node afterwards.
    RefPtr<Node> keep(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    runFrames(30);
    // Cleanup discards the actions, so adding the node again resumes nothing and it stays halfway.
    node->removeFromParent(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    scene()->addChild(node);
    runFrames(30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
}

TEST_F(ActionsTest, NodeRemovedWithoutCleanupPausesItsActions) {
    Node* node = addNode({0, 0});
    RefPtr<Node> keep(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    runFrames(30);
    // Without cleanup the move is kept but stands still while the node is out of the scene. Once
    // the node is back, the remaining 30 frames complete it.
    node->removeFromParent(false);
    runFrames(30);
    EXPECT_NEAR(node->position().x, 30, 1e-3);
    scene()->addChild(node);
    runFrames(30);
    EXPECT_EQ(node->position().x, 60);
}

TEST_F(ActionsTest, CallbacksThatRemoveTheirOwnNodeDoNotCrash) {
    // Each node is held by the scene only, so removing it frees it inside the step.
    Node* byCallback = addNode();
    // The node is freed in the middle of a sequence that still has a move to come, inside an
    // endless loop. Neither of them may touch the node after the callback returns.
    byCallback->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.1f, {1, 0}), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
        MoveBy::create(0.1f, {1, 0}))));
    Node* bySelf = addNode();
    // The removal happens inside two composites at once, with a Hide right behind it and another
    // part of the spawn still running.
    bySelf->runAction(
        Spawn::create(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create(), Hide::create()),
                      MoveBy::create(1, {5, 5})));
    Node* byStop = addNode();
    // Here the node survives and only its actions are stopped, from within an eased sequence, so a
    // Hide that still ran would be seen on it.
    byStop->runAction(EaseSineOut::create(
        Sequence::create(MoveBy::create(0.1f, {1, 0}),
                         CallFuncN::create([](Node* n) { n->stopAllActions(); }), Hide::create())));
    runFrames(30);
    // Only the last of the three nodes is left. The size is asserted because the next lines read
    // the first child.
    ASSERT_EQ(scene()->children().size(), 1u);
    EXPECT_TRUE(scene()->children()[0]->isVisible()) << "nothing after the stop may run";
    EXPECT_EQ(scene()->children()[0]->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RemovalsInsideAStepStopExactlyTheRemovedNodesActions) {
    Node* other = addNode({0, 0});
    RefPtr<Node> keepOther(other);
    other->runAction(MoveBy::create(1, {60, 0}));
    Node* self = addNode();
    RefPtr<Node> keepSelf(self);
    // On frame 6 this callback removes a node whose move started earlier, and then its own node.
    // Both removals change the set of running actions while it is being stepped.
    self->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([other](Node* n) {
                                         other->removeFromParent();
                                         n->removeFromParent();
                                     })));
    Node* twice = addNode();
    RefPtr<Node> keepTwice(twice);
    // The node has a second action, which must go as well when the first one removes the node.
    twice->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    twice->runAction(MoveBy::create(1, {5, 0}));
    Node* bystander = addNode({0, 0});
    bystander->runAction(MoveBy::create(1, {0, 60}));
    runFrames(6);
    for (Node* removed : {other, self, twice}) {
        EXPECT_EQ(removed->parent(), nullptr);
        EXPECT_EQ(removed->numberOfRunningActions(), 0u);
    }
    scene()->addChild(other);
    runFrames(60);
    // The move had done 6 of its 60 frames when the node was removed. A paused move would have
    // carried on to 60 after the node came back.
    EXPECT_NEAR(other->position().x, 6, 1e-3) << "its move was stopped, not paused";
    EXPECT_EQ(bystander->position().y, 60);
    EXPECT_EQ(bystander->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackCanStartANewActionOnItsNode) {
    Node* node = addNode({0, 0});
    // The new move is started while the sequence that starts it is still being stepped.
    node->runAction(Sequence::create(MoveBy::create(0.5f, {10, 0}), CallFuncN::create([](Node* n) {
                                         n->runAction(MoveBy::create(0.5f, {0, 10}));
                                     })));
    runFrames(30);
    // y is still exactly 0 here, so the new action makes no progress in the frame in which it was
    // started.
    EXPECT_EQ(node->position(), Vec2(10, 0));
    runFrames(30);
    EXPECT_NEAR(node->position().y, 10, 1e-3);
}

TEST_F(ActionsTest, NullActionsAreReportedAndIgnored) {
    std::vector<std::string> lines;
    // The sink refers to a local vector, so it has to be removed before the vector goes away.
    const int sink = addLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // Removed before the null action is run, so the count covers the four factories alone, one
    // line each.
    removeLogSink(sink);
    EXPECT_EQ(lines.size(), 4u);
    Node* node = addNode();
    node->runAction(nullptr);
    runFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Frame animation ---------------------------------------------------------------------

class AnimateTest : public ActionsTest {
  protected:
    static SpriteFrame* frame(const char* name) { return SpriteFrame::create(nullptr, {0, 0, 10, 20}, name); }

    Sprite* sprite_ = nullptr;
    // Held by the fixture, so tests can compare with it and count its references even after the
    // sprite shows something else.
    RefPtr<SpriteFrame> original_ = SpriteFrame::create(nullptr, {0, 0, 50, 60}, "original.png");

    void SetUp() override {
        // The base class goes first, because the scene it sets up is needed two lines further
        // down.
        ActionsTest::SetUp();
        sprite_ = Sprite::createWithSpriteFrame(original_.get());
        scene()->addChild(sprite_);
    }

    // The frame names shown after each of the given number of frames.
    std::vector<std::string> shownFrames(int count, float dt = kDt) {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            runFrames(1, dt);
            // Sampled after each frame, so the image set by runAction itself, before any frame, is
            // not in the list.
            shown.push_back(sprite_->displayFrame() ? sprite_->displayFrame()->name() : "none");
        }
        return shown;
    }

    // Writes out runs of equal names: {"a", 2}, {"b", 3} becomes a, a, b, b, b.
    static std::vector<std::string> repeated(std::initializer_list<std::pair<const char*, int>> runs) {
        std::vector<std::string> names;
        for (const auto& [name, times] : runs) names.insert(names.end(), times, name);
        return names;
    }
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayThenRestoresTheOriginal) {
    Animation* animation = Animation::create({frame("a"), frame("b"), frame("c")}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite_->runAction(Animate::create(animation));
    EXPECT_EQ(sprite_->displayFrame()->name(), "a") << "the first frame shows at once";
    // A delay of 0.1 s is 6 frames, but a is seen only 5 times, because it was already showing
    // before frame 1. So b starts on frame 6, c on 12, and the original returns on 18.
    EXPECT_EQ(shownFrames(19), repeated({{"a", 5}, {"b", 6}, {"c", 6}, {"original.png", 2}}));
    EXPECT_EQ(sprite_->contentSize(), Size(50, 60));
}

TEST_F(AnimateTest, FrameSwitchesDoNotSlipWhenFrameTimesRunAHairShort) {
    sprite_->runAction(Animate::create(Animation::create({frame("a"), frame("b"), frame("c")}, 0.1f)));
    // Without restoring, c stays after the end on frame 18, which makes 7. Slightly short frame
    // times must not push a switch to the following frame.
    EXPECT_EQ(shownFrames(18, std::nextafter(kDt, 0.0f)), repeated({{"a", 5}, {"b", 6}, {"c", 7}}));
    EXPECT_EQ(sprite_->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, KeepsTheLastFrameAndLoopsWhenAsked) {
    sprite_->runAction(Animate::create(Animation::create({frame("a"), frame("b")}, 0.05f, 2)));
    // 0.05 s is 3 frames, so the two loops switch on frames 3, 6 and 9 and end on 12. The last b
    // then stays, which gives it 3 + 3 = 6 frames.
    EXPECT_EQ(shownFrames(14), repeated({{"a", 2}, {"b", 3}, {"a", 3}, {"b", 6}}));
}

// A null entry still takes up its time: the sprite is empty from frame 6 to 11 and c appears on
// 12.
TEST_F(AnimateTest, NullFrameShowsNothing) {
    sprite_->runAction(Animate::create(Animation::create({frame("a"), nullptr, frame("c")}, 0.1f)));
    EXPECT_EQ(shownFrames(8), repeated({{"a", 5}, {"none", 3}}));
    EXPECT_EQ(sprite_->texture(), nullptr);
    EXPECT_EQ(sprite_->contentSize(), Size(0, 0));
    EXPECT_EQ(shownFrames(4), repeated({{"none", 3}, {"c", 1}}));
}

TEST_F(AnimateTest, EndlessLoopKeepsToRealTime) {
    // 0.04 s a frame is 2.4 frames: the loop must not round each cycle up.
    std::vector<SpriteFrame*> frames = {frame("f1"), frame("f2"), frame("f3"), frame("f4")};
    sprite_->runAction(RepeatForever::create(Animate::create(Animation::create(frames, 0.04f))));
    // 240 frames are 4 s, or 25 loops of 0.16 s.
    const std::vector<std::string> shown = shownFrames(240);
    for (int k = 1; k <= 240; ++k) {
        // Works out the image from the total time. Frame 3 is 0.05 / 0.04 = 1.25, so f2. Frame 12
        // is exactly 5, which is f2 again, and the small addition keeps rounding from making it 4.
        const int index = int(std::floor(k / 60.0 / 0.04 + 1e-6)) % 4;
        ASSERT_EQ(shown[k - 1], frames[index]->name()) << "frame " << k;
    }
}

TEST_F(AnimateTest, ReverseShowsFramesBackwards) {
    Animate* forward = Animate::create(Animation::create({frame("a"), frame("b"), frame("c")}, 0.1f));
    sprite_->runAction(forward->reverse());
    // The same timing as forwards: c is already showing before frame 1, b starts on frame 6 and a
    // on frame 12.
    EXPECT_EQ(shownFrames(12), repeated({{"c", 5}, {"b", 6}, {"a", 1}}));
}

TEST_F(AnimateTest, SpriteFreedWhileAnimatingIsLeftAlone) {
    Animation* animation = Animation::create({frame("a"), frame("b")}, 0.1f);
    animation->setRestoreOriginalFrame(true);
    Sprite* loose = Sprite::createWithSpriteFrame(original_.get());
    loose->runAction(Animate::create(animation));
    // Taken while the sprite still shows the original frame, or at least holds its animation's
    // state, so the later difference is measured from a running animation.
    const int references = original_->referenceCount();
    runFrames(1);  // the auto-release pool frees the sprite, which was never added
    // Exactly one reference may go with the sprite. Restoring the original on the way out would
    // act on a sprite that is already being destroyed.
    EXPECT_EQ(original_->referenceCount(), references - 1) << "a freed sprite must not take the frame back";
}

// The wrong kind of target is reported once, not on each of the 10 frames, and the action still
// ends after its 0.1 s.
TEST_F(AnimateTest, NonSpriteTargetIsReportedAndLeftAlone) {
    std::vector<std::string> lines;
    const int sink = addLogSink([&](const std::string& line) { lines.push_back(line); });
    Node* node = addNode();
    node->runAction(Animate::create(Animation::create({frame("a")}, 0.1f)));
    runFrames(10);
    removeLogSink(sink);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, OneAnimateRunAgainOnANodeOfAnotherClassAsksItsClassAgain) {
    // The same action object ends on one target and then runs on the other, in both orders.
    for (const bool spriteFirst : {true, false}) {
        SCOPED_TRACE(spriteFirst ? "sprite, then plain node" : "plain node, then sprite");
        sprite_->setDisplayFrame(original_.get());
        // Held by the test because the same object is run a second time after it has ended on the
        // first target.
        RefPtr<Animate> animate = Animate::create(Animation::create({frame("a"), frame("b")}, 0.05f));
        std::vector<std::string> lines;
        const int sink = addLogSink([&](const std::string& line) { lines.push_back(line); });
        Node* node = addNode();
        Node* targets[] = {spriteFirst ? static_cast<Node*>(sprite_) : node, spriteFirst ? node : sprite_};
        for (Node* target : targets) {
            target->runAction(animate.get());
            if (target == sprite_) {
                EXPECT_EQ(sprite_->displayFrame()->name(), "a");
            }
            // Two images of 0.05 s take 6 frames, so the action has ended before the next target
            // gets it.
            runFrames(10);
            EXPECT_EQ(target->numberOfRunningActions(), 0u);
        }
        removeLogSink(sink);
        // An answer kept from the first target would go wrong on the second: the plain node would
        // go unreported, or the sprite would be treated as a plain node and never reach b.
        EXPECT_EQ(lines.size(), 1u) << "only the plain node is reported";
        EXPECT_EQ(sprite_->displayFrame()->name(), "b");
    }
}

}  // namespace
