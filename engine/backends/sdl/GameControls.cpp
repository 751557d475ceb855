/*
 * Turns SDL keyboard and controller events into held directions and one-shot key commands. Events
 * update the held state as they arrive; step() reads that state once per game step and steers by
 * direction times speed, so flight follows game time and not the rate of events. A newly pressed
 * direction also goes through sendFocus, which moves the menu focus while nothing flies. Commands
 * go to KeyDispatcher first and some fall back to the menu focus when it does not take them. Held
 * state lasts until a release arrives, so releaseAll() has to run when releases may be missed.
 */
#include "sdl/GameControls.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuFocus.h"
#include "engine/Steering.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// Serves keys and d-pad buttons alike; for the d-pad, key holds an SDL button number.
struct KeyDirection {
    SDL_Keycode key;
    unsigned held;
};

struct KeyCommandBinding {
    SDL_Keycode key;
    KeyCommand command;
};

struct ButtonCommandBinding {
    Uint8 button;
    KeyCommand command;
};

// One bit each, so directions held together combine: left and up is 1 | 4 = 5.
constexpr unsigned kLeft = 1, kRight = 2, kUp = 4, kDown = 8;

constexpr KeyDirection kKeyDirections[] = {
    {SDLK_LEFT, kLeft}, {SDLK_a, kLeft}, {SDLK_RIGHT, kRight}, {SDLK_d, kRight},
    {SDLK_UP, kUp},     {SDLK_w, kUp},   {SDLK_DOWN, kDown},   {SDLK_s, kDown},
};

constexpr KeyCommandBinding kKeyCommands[] = {
    {SDLK_1, KeyCommand::Skill1},         {SDLK_z, KeyCommand::Skill1},
    {SDLK_2, KeyCommand::Skill2},         {SDLK_x, KeyCommand::Skill2},
    {SDLK_3, KeyCommand::Skill3},         {SDLK_c, KeyCommand::Skill3},
    {SDLK_p, KeyCommand::Pause},          {SDLK_PAUSE, KeyCommand::Pause},
    {SDLK_RETURN, KeyCommand::Confirm},   {SDLK_KP_ENTER, KeyCommand::Confirm},
    {SDLK_SPACE, KeyCommand::Confirm},    {SDLK_ESCAPE, KeyCommand::Escape},
    {SDLK_BACKSPACE, KeyCommand::Escape},
};

constexpr KeyDirection kPadDirections[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
};

constexpr ButtonCommandBinding kButtonCommands[] = {
    {SDL_CONTROLLER_BUTTON_A, KeyCommand::Skill1},    {SDL_CONTROLLER_BUTTON_X, KeyCommand::Skill2},
    {SDL_CONTROLLER_BUTTON_Y, KeyCommand::Skill3},    {SDL_CONTROLLER_BUTTON_B, KeyCommand::Escape},
    {SDL_CONTROLLER_BUTTON_START, KeyCommand::Pause},
};

// A fight is on: the ship takes the directions.
bool flying() {
    return Steering::instance().isOffered() && !Director::instance().isPaused();
}

// A skill key where no skill can be used (menus, dialogs) confirms instead: one button,
// the one under the thumb, does both. A confirm or a focus move no screen uses goes to the
// menu focus; an escape no screen uses taps the screen's back button, or else is the Back key.
void sendCommand(KeyCommand command) {
    KeyDispatcher& keys = KeyDispatcher::instance();
    // The dispatcher gets first refusal; the fallbacks below run for commands it reports as not
    // taken.
    if (keys.command(command))
        return;
    switch (command) {
        case KeyCommand::Skill1:
        case KeyCommand::Skill2:
        case KeyCommand::Skill3:
            // Goes through the dispatcher again as a confirm, so a screen that takes confirms gets
            // it before the menu focus. The recursion ends there, since Confirm is not sent on.
            sendCommand(KeyCommand::Confirm);
            break;
        case KeyCommand::Confirm:
            // Mid-fight Enter presses nothing it was not pointed at (the pause button is a button too).
            if (!flying() || MenuFocus::instance().focused())
                MenuFocus::instance().press();
            break;
        case KeyCommand::Escape:
            if (!MenuFocus::instance().pressBack())
                keys.backPressed();
            break;
        case KeyCommand::FocusUp:
            MenuFocus::instance().move(MenuFocus::Direction::Up);
            break;
        case KeyCommand::FocusDown:
            MenuFocus::instance().move(MenuFocus::Direction::Down);
            break;
        case KeyCommand::FocusLeft:
            MenuFocus::instance().move(MenuFocus::Direction::Left);
            break;
        case KeyCommand::FocusRight:
            MenuFocus::instance().move(MenuFocus::Direction::Right);
            break;
        case KeyCommand::Pause:
        case KeyCommand::SlowFlightBegin:
        case KeyCommand::SlowFlightEnd:
            break;
    }
}

// A direction pressed where nothing flies moves the menu focus instead.
void sendFocus(unsigned held) {
    if (flying())
        return;
    // One focus move per call, left and right before up and down: up and right pushed at once (4 |
    // 2) moves right.
    if (held & kLeft)
        sendCommand(KeyCommand::FocusLeft);
    else if (held & kRight)
        sendCommand(KeyCommand::FocusRight);
    else if (held & kUp)
        sendCommand(KeyCommand::FocusUp);
    else if (held & kDown)
        sendCommand(KeyCommand::FocusDown);
}

Vec2 heldDirection(unsigned held) {
    // Opposite directions held together cancel: 1 - 1 = 0.
    return {float(bool(held & kRight)) - float(bool(held & kLeft)),
            float(bool(held & kUp)) - float(bool(held & kDown))};
}

// The directions the stick points in for the menu focus: a direction counts once pushed past
// kPush and until it falls back under kLetGo, so a thumb resting near the edge does not repeat.
unsigned stickDirections(Vec2 stick, unsigned before) {
    // From rest, a stick at 0.4 gives no direction. Pushed to 0.7 it counts, back at 0.4 it still
    // counts (0.4 > 0.3), and at 0.2 it is let go.
    constexpr float kPush = 0.6f, kLetGo = 0.3f;
    const auto past = [before](float value, unsigned direction) {
        return value > ((before & direction) ? kLetGo : kPush) ? direction : 0u;
    };
    return past(-stick.x, kLeft) | past(stick.x, kRight) | past(stick.y, kUp) | past(-stick.y, kDown);
}

float stickValue(Sint16 raw) {
    // The raw range is -32768 to 32767, so without the clamp the lowest value would come out just
    // under -1.
    const float value = std::max(-1.0f, float(raw) / 32767.0f);
    if (std::fabs(value) < GameControls::kDeadZone)
        return 0;
    // Rescaled past the dead zone, so a small push past it is a slow move, not a jump.
    const float sign = value < 0 ? -1.0f : 1.0f;
    // With a dead zone of 0.25, a deflection of 0.625 gives 0.375 / 0.75 = 0.5, and full
    // deflection still gives 1.
    return sign * (std::fabs(value) - GameControls::kDeadZone) / (1 - GameControls::kDeadZone);
}

}  // namespace

GameControls::GameControls() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log("controls: no game controller support (%s); keyboard and mouse only", SDL_GetError());
}

GameControls::~GameControls() {
    for (SDL_GameController* controller : controllers_) SDL_GameControllerClose(controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameControls::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return handleKey(event.key);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return handleButton(event.cbutton);
        case SDL_CONTROLLERAXISMOTION:
            return handleAxis(event.caxis);
        // SDL passes a device index when a controller is added but an instance id when one is
        // removed, so the two values cannot be matched directly.
        case SDL_CONTROLLERDEVICEADDED:
            openController(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A controller pulled out mid-battle must not leave the ship to die.
            if (closeController(event.cdevice.which))
                KeyDispatcher::instance().command(KeyCommand::Pause);
            return true;
        default:
            return false;
    }
}

bool GameControls::handleKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_LSHIFT || code == SDLK_RSHIFT) {
        // A held key repeats its down event, so the stored state decides: one press sends one
        // begin.
        if (down != shiftHeld_)
            sendCommand(down ? KeyCommand::SlowFlightBegin : KeyCommand::SlowFlightEnd);
        shiftHeld_ = down;
        return true;
    }
    for (const KeyDirection& binding : kKeyDirections) {
        if (binding.key != code)
            continue;
        // Held bits follow presses and releases whether or not the ship flies, while the focus
        // moves on the first press alone.
        keysHeld_ = down ? keysHeld_ | binding.held : keysHeld_ & ~binding.held;
        if (down && !key.repeat)
            sendFocus(binding.held);
        return true;
    }
    // Commands fire on the first press, so holding Enter does not press a button again and again.
    if (!down || key.repeat)
        return false;
    for (const KeyCommandBinding& binding : kKeyCommands) {
        if (binding.key == code) {
            sendCommand(binding.command);
            return true;
        }
    }
    return false;
}

bool GameControls::handleButton(const SDL_ControllerButtonEvent& button) {
    const bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
    for (const KeyDirection& binding : kPadDirections) {
        if (Uint8(binding.key) != button.button)
            continue;
        padHeld_ = down ? padHeld_ | binding.held : padHeld_ & ~binding.held;
        if (down)
            sendFocus(binding.held);
        return true;
    }
    if (!down)
        return false;
    for (const ButtonCommandBinding& binding : kButtonCommands) {
        if (binding.button == button.button) {
            sendCommand(binding.command);
            return true;
        }
    }
    return false;
}

bool GameControls::handleAxis(const SDL_ControllerAxisEvent& axis) {
    if (axis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stick_.x = stickValue(axis.value);
    } else if (axis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stick_.y = -stickValue(axis.value);  // SDL's y points down
    } else {
        return false;
    }
    // Directions new since the last event move the focus: going from right (2) to right and up (6)
    // leaves 6 & ~2 = 4, up.
    const unsigned held = stickDirections(stick_, stickHeld_);
    const unsigned pushed = held & ~stickHeld_;
    stickHeld_ = held;
    if (pushed)
        sendFocus(pushed);
    return true;
}

void GameControls::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("controls: cannot open game controller %d (%s)", deviceIndex, SDL_GetError());
        return;
    }
    // Device indices shift as controllers come and go; the instance id stays put while one is
    // connected, so it tells duplicates.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    for (SDL_GameController* open : controllers_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open)) == id) {
            // SDL counts opens of the same controller, so this gives back the extra one and the
            // first stays open.
            SDL_GameControllerClose(controller);  // already open: a second report of the same one
            return;
        }
    }
    controllers_.push_back(controller);
    const char* name = SDL_GameControllerName(controller);
    log("controls: game controller \"%s\" connected", name ? name : "unnamed");
}

bool GameControls::closeController(SDL_JoystickID instance) {
    const auto found =
        std::find_if(controllers_.begin(), controllers_.end(), [instance](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instance;
        });
    if (found == controllers_.end())
        return false;
    SDL_GameControllerClose(*found);
    controllers_.erase(found);
    // A controller that is gone sends no releases, so its last input would keep steering the ship.
    // Controllers share this state, so input held on another one is cleared too; keys stay held.
    padHeld_ = 0;
    stick_ = {};
    stickHeld_ = 0;
    log("controls: game controller disconnected");
    return true;
}

Vec2 GameControls::direction() const {
    // Keys and stick add up and are cut to 1 per axis, so pushing right on both is no faster than
    // on one.
    const Vec2 digital = heldDirection(keysHeld_ | padHeld_);
    const Vec2 sum{std::clamp(digital.x + stick_.x, -1.0f, 1.0f),
                   std::clamp(digital.y + stick_.y, -1.0f, 1.0f)};
    // Diagonals are no faster than straight lines.
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    // Right and up give (1, 1) of length 1.41, scaled to about (0.71, 0.71). Shorter vectors keep
    // their length, so a half-pushed stick flies slower, and a zero length is not divided by.
    return length > 1 ? Vec2{sum.x / length, sum.y / length} : sum;
}

bool GameControls::slow() const {
    return shiftHeld_;
}

void GameControls::step(float seconds) {
    // At 420 points per second, a step of 1/60 s moves 7 points.
    const float speed = (slow() ? kSlowSpeed : kSpeed) * seconds;
    const Vec2 heading = direction();
    Steering::instance().step({heading.x * speed, heading.y * speed});
}

void GameControls::releaseAll() {
    keysHeld_ = 0;
    padHeld_ = 0;
    // The end is sent only if a begin was. With shiftHeld_ cleared below, a release of Shift that
    // arrives later sends no second end.
    if (shiftHeld_)
        sendCommand(KeyCommand::SlowFlightEnd);
    shiftHeld_ = false;
    stick_ = {};
    stickHeld_ = 0;
    Steering::instance().release();
}

}  // namespace engine
