// Keys and game controller events become steering and key commands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Steering.h"
#include "engine/Touch.h"
#include "sdl/GameControls.h"

namespace {

using engine::KeyCommand;
using engine::Vec2;

// Notes each command it is offered and answers, by way of `uses`, whether it takes it. That answer
// lets a test play a screen that has no use for some commands.
class CommandRecorder : public engine::KeyDelegate {
  public:
    void onBackPressed() override { ++backs; }
    bool onKeyCommand(KeyCommand command) override {
        // Recorded before the answer is worked out, so a refused command shows in `seen` too.
        seen.push_back(command);
        return uses.empty() || std::find(uses.begin(), uses.end(), command) != uses.end();
    }
    std::vector<KeyCommand> uses;  // empty: every command
    std::vector<KeyCommand> seen;
    int backs = 0;
};

// Collects where the steering drag goes.
class DragRecorder : public engine::TouchDelegate {
  public:
    // Returning true claims the touch, so its later moves and its end come here as well.
    bool onTouchBegan(const engine::Touch& touch) override {
        began = touch.location;
        return true;
    }
    // Measured from where the touch began, so `moved` holds the whole drag so far and not the last
    // step. A new drag starts the measure afresh.
    void onTouchMoved(const engine::Touch& touch) override { moved = touch.location - began; }
    void onTouchEnded(const engine::Touch&) override { ++ended; }
    Vec2 began;
    Vec2 moved;
    int ended = 0;
};

// The rest of the event stays zero, so it counts as a first press and not a repeat unless the test
// sets `key.repeat` itself.
SDL_Event keyEvent(SDL_Keycode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = code;
    return event;
}

// Carries one axis only, as SDL reports them; a diagonal push takes two events.
SDL_Event axisEvent(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = Uint8(axis);
    event.caxis.value = value;
    return event;
}

class GameControlsTest : public ::testing::Test {
  protected:
    // Both delegates are registered after the reset, so clearing what an earlier test left cannot
    // touch them.
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::KeyDispatcher::instance().addDelegate(&commands);
        engine::TouchDispatcher::instance().addTargetedDelegate(&drag, 0, true);
    }
    // The dispatchers were given the addresses of fixture members. GoogleTest runs this before it
    // destroys the fixture, so the reset happens while both recorders still exist.
    void TearDown() override { engine::Director::instance().resetForTests(); }

    engine::GameControls controls;
    CommandRecorder commands;
    DragRecorder drag;
};

TEST_F(GameControlsTest, KeysMapToCommandsAndUnusedSkillsConfirm) {
    const struct {
        SDL_Keycode key;
        KeyCommand command;
    } cases[] = {
        {SDLK_1, KeyCommand::Skill1},      {SDLK_x, KeyCommand::Skill2},
        {SDLK_3, KeyCommand::Skill3},      {SDLK_p, KeyCommand::Pause},
        {SDLK_PAUSE, KeyCommand::Pause},   {SDLK_RETURN, KeyCommand::Confirm},
        {SDLK_SPACE, KeyCommand::Confirm}, {SDLK_ESCAPE, KeyCommand::Escape},
    };
    for (const auto& c : cases) {
        commands.seen.clear();
        EXPECT_TRUE(controls.handleEvent(keyEvent(c.key, true)));
        // Stops the test on a wrong count, since the next line reads element 0.
        ASSERT_EQ(commands.seen.size(), 1u) << SDL_GetKeyName(c.key);
        EXPECT_EQ(commands.seen[0], c.command) << SDL_GetKeyName(c.key);
    }
    // A screen without skills: the skill key is a confirm.
    commands.uses = {KeyCommand::Confirm};
    // With only Confirm in `uses`, Skill1 is offered first and refused, then Confirm is offered
    // and taken, so `seen` holds both in that order.
    commands.seen.clear();
    controls.handleEvent(keyEvent(SDLK_z, true));
    EXPECT_EQ(commands.seen, (std::vector<KeyCommand>{KeyCommand::Skill1, KeyCommand::Confirm}));
    // Q is bound to nothing, so the event is reported as not handled.
    EXPECT_FALSE(controls.handleEvent(keyEvent(SDLK_q, true)));
}

// Holding Shift is told once as it starts and once as it ends, however many repeats come
// between, whichever Shift key, and when the window lets every key go.
TEST_F(GameControlsTest, ShiftIsToldAsTheStartAndTheEndOfSlowFlight) {
    SDL_Event repeat = keyEvent(SDLK_LSHIFT, true);
    repeat.key.repeat = 1;
    controls.handleEvent(keyEvent(SDLK_LSHIFT, true));
    controls.handleEvent(repeat);
    controls.handleEvent(keyEvent(SDLK_RSHIFT, true));
    EXPECT_TRUE(controls.slow());
    controls.handleEvent(keyEvent(SDLK_LSHIFT, false));
    controls.handleEvent(keyEvent(SDLK_RSHIFT, false));
    controls.handleEvent(keyEvent(SDLK_RSHIFT, true));
    controls.releaseAll();
    // By now no Shift is held, so this second call must not add another SlowFlightEnd.
    controls.releaseAll();
    EXPECT_FALSE(controls.slow());
    EXPECT_EQ(commands.seen,
              (std::vector<KeyCommand>{KeyCommand::SlowFlightBegin, KeyCommand::SlowFlightEnd,
                                       KeyCommand::SlowFlightBegin, KeyCommand::SlowFlightEnd}));
}

TEST_F(GameControlsTest, SteeringDragsAtTheSpeedForEachStepOnlyWhenOfferedAndNotPaused) {
    constexpr float kStep = 1.0f / 60;
    // The key goes down before steering is offered and stays down, so the drag later starts
    // without a new press.
    controls.handleEvent(keyEvent(SDLK_RIGHT, true));
    controls.step(kStep);
    EXPECT_EQ(drag.began, Vec2{}) << "nothing offered steering: no drag";
    engine::Steering::instance().offer({240, 427});
    // Sixty steps of 1/60 s make one second, so the distance equals the speed per second. The step
    // that starts the drag must move it too, or the total would be short by `kSpeed` / 60.
    for (int i = 0; i < 60; ++i) controls.step(kStep);
    EXPECT_EQ(drag.began, (Vec2{240, 427}));
    EXPECT_NEAR(drag.moved.x, engine::GameControls::kSpeed, 0.01);
    controls.handleEvent(keyEvent(SDLK_RIGHT, false));
    controls.step(kStep);
    EXPECT_EQ(drag.ended, 1) << "letting go lifts the virtual finger";

    // Shift and a diagonal: slow, and no faster along the diagonal.
    controls.handleEvent(keyEvent(SDLK_LSHIFT, true));
    controls.handleEvent(keyEvent(SDLK_w, true));
    controls.handleEvent(keyEvent(SDLK_a, true));
    // Each axis gets the slow speed divided by the square root of 2, about 0.71 of it, so the
    // combined length is the slow speed itself. A is negative x and W is positive y, as design
    // points count upwards.
    for (int i = 0; i < 60; ++i) controls.step(kStep);
    const float slow = engine::GameControls::kSlowSpeed;
    EXPECT_NEAR(drag.moved.x, -slow / std::sqrt(2.0f), 0.01);
    EXPECT_NEAR(drag.moved.y, slow / std::sqrt(2.0f), 0.01);

    // W and A are still held here, so only the pause can end the drag.
    engine::Director::instance().pause();
    controls.step(kStep);
    EXPECT_EQ(drag.ended, 2) << "a paused game lets go";
    engine::Director::instance().resume();
}

// The last row shows that the travel beyond the dead zone is rescaled: 0.625 of full deflection
// gives 0.5, which fits a dead zone of a quarter, (0.625 - 0.25) / 0.75.
TEST_F(GameControlsTest, TheStickHasADeadZoneAndPointsUp) {
    const struct {
        Sint16 x, y;
        Vec2 expected;
    } cases[] = {
        {0, 0, {0, 0}},
        {6000, -6000, {0, 0}},  // inside the dead zone
        {32767, 0, {1, 0}},
        {0, -32768, {0, 1}},  // SDL's up is negative
        {int16_t(32767 * 0.625), 0, {0.5f, 0}},
    };
    for (const auto& c : cases) {
        // Both axes are sent for each case because the controls remember the last value of each;
        // otherwise x from one row would leak into the next.
        controls.handleEvent(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, c.x));
        controls.handleEvent(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, c.y));
        EXPECT_NEAR(controls.direction().x, c.expected.x, 0.01) << c.x << "," << c.y;
        EXPECT_NEAR(controls.direction().y, c.expected.y, 0.01) << c.x << "," << c.y;
    }
    // The last case left the stick half pushed to the right, so there is a direction to clear.
    controls.releaseAll();
    EXPECT_EQ(controls.direction(), Vec2{});
}

}  // namespace

// The rows are one continuous movement, so their order matters. Going back to 16000 does not arm
// the axis again, so the next 30000 adds nothing; going back to 0 does. The axes are armed
// separately: FocusLeft comes while the stick is still held down.
TEST_F(GameControlsTest, TheStickMovesTheMenuFocusOncePerPush) {
    const struct {
        SDL_GameControllerAxis axis;
        Sint16 value;
        std::vector<KeyCommand> moves;  // focus moves this event adds
    } steps[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 12000, {}},                       // a small push: not yet
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {KeyCommand::FocusDown}},  // SDL's down is positive
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, {}},                       // held: no repeat
        {SDL_CONTROLLER_AXIS_LEFTY, 16000, {}},                       // resting near the middle
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, 30000, {KeyCommand::FocusDown}},  // pushed again
        {SDL_CONTROLLER_AXIS_LEFTX, -30000, {KeyCommand::FocusLeft}},
        {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
        {SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
        {SDL_CONTROLLER_AXIS_LEFTY, -30000, {KeyCommand::FocusUp}},
    };
    for (const auto& step : steps) {
        // Cleared for each event, so `moves` lists what that event alone adds, while the stick's
        // state carries on.
        commands.seen.clear();
        controls.handleEvent(axisEvent(step.axis, step.value));
        EXPECT_EQ(commands.seen, step.moves) << int(step.axis) << " " << step.value;
    }
}
