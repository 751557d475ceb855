/*
 * Carries out the device lines of a script through SDL. Focus loss and keys are pushed onto SDL's
 * event queue, while pad lines attach a virtual joystick and set its axes and buttons. The pad has
 * to be attached before an axis or button line can work, and it stays until a detach line or the
 * destructor removes it. Helpers return false on failure, and apply turns that into one log line.
 */
#include "ScriptedDevices.h"

#include <sstream>

#include "engine/Log.h"

namespace {

bool fail(const ScriptEvent& event, const std::string& why) {
    engine::log("script line %d: %s", event.line, why.c_str());
    return false;
}

}  // namespace

// SDL must still be running here, since an attached pad is closed and detached through it.
ScriptedDevices::~ScriptedDevices() {
    detachPad();
}

bool ScriptedDevices::apply(const ScriptEvent& event, SDL_Window* window) {
    bool applied = false;
    if (event.verb == ScriptVerb::Unfocus) {
        SDL_Event lost{};
        lost.type = SDL_WINDOWEVENT;
        lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        lost.window.windowID = SDL_GetWindowID(window);
        // SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped
        // it and a negative value is an error.
        applied = SDL_PushEvent(&lost) == 1;
    } else if (event.verb == ScriptVerb::Key) {
        applied = key(event.path, window);
    } else {
        applied = pad(event.path);
    }
    return applied || fail(event, "cannot apply \"" + event.path + "\" (" + SDL_GetError() + ")");
}

// From "down Left Shift" the action is "down" and the name "Left Shift". SDL_SetError carries the
// reason back to apply, which puts it in the log line.
bool ScriptedDevices::key(const std::string& words, SDL_Window* window) {
    std::istringstream fields(words);
    std::string action;
    std::string name;
    fields >> action;
    std::getline(fields >> std::ws, name);  // key names may have spaces: "Left Shift"
    const SDL_Keycode code = SDL_GetKeyFromName(name.c_str());
    if ((action != "down" && action != "up") || code == SDLK_UNKNOWN) {
        SDL_SetError("expected key down|up KEYNAME");
        return false;
    }
    SDL_Event event{};
    event.type = action == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = action == "down" ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.keysym.sym = code;
    // Both codes are filled in, so a handler may read the key by its symbol or by its position.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    return SDL_PushEvent(&event) == 1;
}

bool ScriptedDevices::pad(const std::string& words) {
    std::istringstream fields(words);
    std::string action;
    std::string name;
    fields >> action >> name;
    if (action == "attach")
        return attachPad();
    // Detaching without a pad also counts as success, just as attaching twice does.
    if (action == "detach") {
        detachPad();
        return true;
    }
    if (!pad_) {
        SDL_SetError("no virtual pad attached");
        return false;
    }
    if (action == "axis") {
        int value = 0;
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        // "axis leftx 16000" sets the left stick's x; the value belongs in the Sint16 range,
        // -32768 to 32767. A missing number or unknown axis name fails before the joystick is
        // touched.
        return fields >> value && axis != SDL_CONTROLLER_AXIS_INVALID &&
               SDL_JoystickSetVirtualAxis(pad_, axis, Sint16(value)) == 0;
    }
    if (action == "button") {
        std::string state;
        fields >> state;
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        return button != SDL_CONTROLLER_BUTTON_INVALID && (state == "down" || state == "up") &&
               SDL_JoystickSetVirtualButton(pad_, button, state == "down" ? SDL_PRESSED : SDL_RELEASED) == 0;
    }
    SDL_SetError("expected pad attach|detach|axis|button");
    return false;
}

bool ScriptedDevices::attachPad() {
    if (pad_)
        return true;
    // A virtual joystick of the game controller type: its axes and buttons come in the
    // controller API's order, so the standard mapping fits it.
    padDevice_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    if (padDevice_ < 0)
        return false;
    pad_ = SDL_JoystickOpen(padDevice_);
    return pad_ != nullptr;
}

void ScriptedDevices::detachPad() {
    if (!pad_)
        return;
    // The open handle is closed before its device goes away. Clearing pad_ makes a second call do
    // nothing.
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    SDL_JoystickDetachVirtual(padDevice_);
    padDevice_ = -1;
}
