/*
 * Narrows mouse and finger events to a single touch and passes it to TouchDispatcher, while Back
 * presses go to KeyDispatcher. handleEvent sorts events by type, and the mouse and finger handlers
 * use holder_ to decide whether an event belongs to the touch in progress. Accepted positions go
 * through feed, which converts them to design coordinates and remembers the last one for
 * cancelTouch.
 */
#include "sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// The phone's Back key; Esc and Backspace are the game controls' escape.
constexpr SDL_Keycode kBackKeys[] = {SDLK_AC_BACK};

enum class Phase { Began, Moved, Ended };

// Both release types fall to the default, so a caller must pass only mouse or finger events: any
// other type would end the touch.
Phase phaseOf(Uint32 type) {
    switch (type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_FINGERDOWN:
            return Phase::Began;
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
            return Phase::Moved;
        default:
            return Phase::Ended;
    }
}

}  // namespace

bool SdlInput::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return handleMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            return handleFinger(event);
        case SDL_KEYDOWN:
            return handleKey(event.key);
        default:
            return false;
    }
}

bool SdlInput::handleMouse(const SDL_Event& event) {
    const bool motion = event.type == SDL_MOUSEMOTION;
    // Mouse events that SDL makes up from fingers: the fingers themselves are handled.
    if ((motion ? event.motion.which : event.button.which) == SDL_TOUCH_MOUSEID)
        return false;
    if (motion) {
        if (holder_ != Holder::Mouse)
            return false;
        const Vec2 pixel{float(event.motion.x), float(event.motion.y)};
        // The button went up where the window could not see it: end the touch here.
        const bool released = !(event.motion.state & SDL_BUTTON_LMASK);
        // Feeding this motion as a button-up ends the touch once; a late real button-up then finds
        // no holder and is dropped.
        if (released)
            holder_ = Holder::None;
        feed(released ? SDL_MOUSEBUTTONUP : SDL_MOUSEMOTION, pixel);
        return true;
    }
    if (event.button.button != SDL_BUTTON_LEFT)
        return false;
    const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
    // A press needs a free holder and a release needs the mouse as holder. If a finger is down, a
    // click fails both tests, so neither half of it reaches the game.
    if (holder_ != (pressed ? Holder::None : Holder::Mouse))
        return false;
    holder_ = pressed ? Holder::Mouse : Holder::None;
    feed(event.type, {float(event.button.x), float(event.button.y)});
    return true;
}

bool SdlInput::handleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    const Phase phase = phaseOf(event.type);
    if (phase == Phase::Began) {
        if (holder_ != Holder::None)
            return false;
        holder_ = Holder::Finger;
        // Later events must match this id, so a second finger can neither move nor end the touch.
        finger_ = finger.fingerId;
    } else if (holder_ != Holder::Finger || finger.fingerId != finger_) {
        return false;
    }
    if (phase == Phase::Ended)
        holder_ = Holder::None;
    // Finger positions are fractions of the window.
    const Size frame = View::shared().frameSize();
    // With a frame 800 wide, x = 0.25 becomes pixel 200.
    feed(event.type, {finger.x * frame.width, finger.y * frame.height});
    return true;
}

bool SdlInput::handleKey(const SDL_KeyboardEvent& key) {
    // Holding the key down counts as one press.
    if (key.repeat)
        return false;
    for (SDL_Keycode back : kBackKeys) {
        if (key.keysym.sym == back) {
            KeyDispatcher::instance().backPressed();
            return true;
        }
    }
    return false;
}

void SdlInput::feed(Uint32 type, Vec2 pixel) {
    TouchDispatcher& touches = TouchDispatcher::instance();
    // Stored before dispatch because a cancel arrives without a position of its own.
    lastLocation_ = View::shared().pixelToDesign(pixel);
    switch (phaseOf(type)) {
        case Phase::Began:
            touches.touchBegan(kTouchId, lastLocation_);
            break;
        case Phase::Moved:
            touches.touchMoved(kTouchId, lastLocation_);
            break;
        case Phase::Ended:
            touches.touchEnded(kTouchId, lastLocation_);
            break;
    }
}

void SdlInput::cancelTouch() {
    if (holder_ == Holder::None)
        return;
    // With the holder cleared, the release that may still follow is ignored, so a cancelled touch
    // is not also ended.
    holder_ = Holder::None;
    TouchDispatcher::instance().touchCancelled(kTouchId, lastLocation_);
}

}  // namespace engine
