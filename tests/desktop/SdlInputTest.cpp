// Mouse, fingers and keys become touch 0 in design points and the Back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "sdl/GameControls.h"
#include "sdl/SdlInput.h"

namespace {

using engine::Vec2;

// Writes down every touch phase it receives, with the location.
class TouchRecorder : public engine::TouchDelegate {
  public:
    // Accepts the touch, since note returns true for every phase; the other three handlers return
    // nothing and drop that result.
    bool onTouchBegan(const engine::Touch& touch) override { return note("began", touch); }
    void onTouchMoved(const engine::Touch& touch) override { note("moved", touch); }
    void onTouchEnded(const engine::Touch& touch) override { note("ended", touch); }
    void onTouchCancelled(const engine::Touch& touch) override { note("cancelled", touch); }

    struct Entry {
        std::string phase;
        int id;
        Vec2 location;
    };
    std::vector<Entry> entries;

  private:
    bool note(const char* phase, const engine::Touch& touch) {
        // The id and location are copied here, so an entry keeps the values of its own moment even
        // if the touch object is updated for the next phase.
        entries.push_back({phase, touch.id, touch.location});
        return true;
    }
};

class BackCounter : public engine::KeyDelegate {
  public:
    void onBackPressed() override { ++presses; }
    int presses = 0;
};

// Positions are whole window pixels counted from the top left. The default which of 0 stands for a
// real mouse, as SDL marks mouse events it makes from fingers with SDL_TOUCH_MOUSEID instead.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Takes a mask of the buttons held during the motion, not a button number as mouseButton does; 0
// means that none is held.
SDL_Event mouseMotion(int x, int y, Uint32 buttons = SDL_BUTTON_LMASK) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.state = buttons;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards, so
// no pixel size enters here.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A repeat other than 0 marks the further key-down events that SDL sends while a key stays held.
SDL_Event key(SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.repeat = repeat;
    return event;
}

// The window is half the design size, so one pixel is two design points.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        engine::View::shared().setDesignResolution({480, 854}, engine::ResolutionPolicy::ExactFit);
        engine::View::shared().setFrameSize({240, 427});
        // The dispatchers receive the addresses of members of this fixture, which gtest destroys
        // after TearDown, so the reset there runs while both still exist.
        engine::TouchDispatcher::instance().addTargetedDelegate(&touches, 0, true);
        engine::KeyDispatcher::instance().addDelegate(&back);
    }
    void TearDown() override {
        engine::Director::instance().resetForTests();
        // The view is shared by the whole process, so the halved frame must not carry over into
        // the next test.
        engine::View::shared().setFrameSize({480, 854});
    }

    // Each phase is followed by a space, hence the trailing space in the expected strings; with no
    // entries the result is empty.
    std::string phases() const {
        std::string text;
        for (const auto& entry : touches.entries) text += entry.phase + " ";
        return text;
    }

    engine::SdlInput input;
    TouchRecorder touches;
    BackCounter back;
};

TEST_F(SdlInputTest, LeftMouseDragIsTouchZeroInDesignPoints) {
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)));
    EXPECT_TRUE(input.handleEvent(mouseMotion(120, 200)));
    EXPECT_TRUE(input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 240, 427)));
    ASSERT_EQ(phases(), "began moved ended ");
    // Pixels are doubled and y is turned over: pixel (120, 200) gives x = 240 and y = 854 - 400 =
    // 454.
    const Vec2 expected[] = {{0, 854}, {240, 454}, {480, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(touches.entries[i].id, 0);
        EXPECT_FLOAT_EQ(touches.entries[i].location.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(touches.entries[i].location.y, expected[i].y) << i;
    }
}

TEST_F(SdlInputTest, FingerPositionsAreFractionsOfTheWindow) {
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)));
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f)));
    EXPECT_TRUE(input.handleEvent(finger(SDL_FINGERUP, 7, 1.0f, 1.0f)));
    ASSERT_EQ(phases(), "began moved ended ");
    EXPECT_FLOAT_EQ(touches.entries[0].location.x, 240);
    // A quarter of the way down is 0.25 * 854 = 213.5 points from the top, so 640.5 from the
    // bottom.
    EXPECT_FLOAT_EQ(touches.entries[0].location.y, 640.5f);
    EXPECT_FLOAT_EQ(touches.entries[1].location.x, 360);
    EXPECT_FLOAT_EQ(touches.entries[1].location.y, 427);
    EXPECT_FLOAT_EQ(touches.entries[2].location.y, 0);
}

TEST_F(SdlInputTest, EventsThatAreNotTheSingleTouchAreIgnored) {
    const struct {
        const char* name;
        std::vector<SDL_Event> events;
        const char* expectedPhases;
    } cases[] = {
        {"motion with no button down", {mouseMotion(10, 10, 0)}, ""},
        {"right button", {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}, ""},
        {"mouse made up from a finger",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         ""},
        {"second finger while the first is down",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.2f, 0.2f),
          finger(SDL_FINGERMOTION, 2, 0.3f, 0.3f), finger(SDL_FINGERUP, 2, 0.3f, 0.3f),
          finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
         "began ended "},
        {"mouse while a finger is down",
         {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5),
          mouseButton(SDL_MOUSEBUTTONUP, 5, 5), finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
         "began ended "},
        {"button released outside the window",
         {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), mouseMotion(8, 8, 0)},
         "began ended "},
    };
    for (const auto& c : cases) {
        touches.entries.clear();
        for (const SDL_Event& event : c.events) input.handleEvent(event);
        EXPECT_EQ(phases(), c.expectedPhases) << c.name;
        // All cases share one input, so a touch left down by one would make the next ignore its
        // events. If this records a cancelled phase, the clear at the start of the next case
        // removes it.
        input.cancelTouch();
    }
}

TEST_F(SdlInputTest, CancelEndsATouchInProgressOnce) {
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.cancelTouch();
    input.cancelTouch();
    EXPECT_EQ(phases(), "began cancelled ");
    // The cancelled phase carries the place of the press: pixel 100 is design x 200.
    EXPECT_FLOAT_EQ(touches.entries[1].location.x, 200);
}

TEST_F(SdlInputTest, EscapeBackspaceAndTheBackKeyAreTheBackKeyWhereNoScreenUsesEscape) {
    // As the host feeds keys: the game controls first, then the touch and Back input.
    engine::GameControls controls;
    const struct {
        SDL_Keycode code;
        Uint8 repeat;
        int expectedPresses;
    } cases[] = {
        {SDLK_ESCAPE, 0, 1},  {SDLK_BACKSPACE, 0, 1},
        {SDLK_AC_BACK, 0, 1}, {SDLK_ESCAPE, 1, 0},  // held down: one press only
        {SDLK_SPACE, 0, 0},   {SDLK_RETURN, 0, 0},
    };
    for (const auto& c : cases) {
        back.presses = 0;
        const SDL_Event event = key(c.code, c.repeat);
        // The || stops at the first taker, so a key used by the controls never reaches the Back
        // input. Escape counts as a press only because these newly made controls let it pass.
        const bool used = controls.handleEvent(event) || input.handleEvent(event);
        // Space and Return are used without a Back press, while the repeated Escape is used by
        // neither.
        EXPECT_EQ(used, c.repeat == 0) << SDL_GetKeyName(c.code);
        EXPECT_EQ(back.presses, c.expectedPresses) << SDL_GetKeyName(c.code);
    }
}

TEST_F(SdlInputTest, ALetterboxedWindowMapsThroughItsBars) {
    // 1920 x 1080: the design area is 607 wide, from x 656.
    engine::View::shared().setFrameSize({1920, 1080});
    engine::View::shared().setLetterbox(true);
    // The scale is 1080 / 854, about 1.265, so the left bar is (1920 - 607.03) / 2 = 656.48 pixels
    // wide. Pressing at 656 can miss the edge by about 0.4 design points, which the tolerance of
    // 0.5 allows.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 656, 0));
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 960, 540));
    // Switched off before the ASSERT, which leaves the test at once when it fails; TearDown
    // restores the frame size but not this setting.
    engine::View::shared().setLetterbox(false);
    ASSERT_EQ(touches.entries.size(), 2u);
    EXPECT_NEAR(touches.entries[0].location.x, 0, 0.5);
    EXPECT_NEAR(touches.entries[0].location.y, 854, 0.5);
    EXPECT_NEAR(touches.entries[1].location.x, 240, 0.5);
    EXPECT_NEAR(touches.entries[1].location.y, 427, 0.5);
}

}  // namespace
