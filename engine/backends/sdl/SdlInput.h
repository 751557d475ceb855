#pragma once
// Desktop input: the mouse or a finger as the game's single touch, and keys as the Back key.
#include <SDL.h>

#include "engine/Geometry.h"

namespace engine {

// Turns SDL mouse, finger and key events into touch 0 and Back key presses for the engine's dispatchers.
class SdlInput {
  public:
    // Feed one event; returns true when it was input that reached the engine.
    bool handleEvent(const SDL_Event& event);
    // End a touch in progress as cancelled (the window went away under the finger).
    void cancelTouch();

    // The touch id the game sees for the mouse and the first finger.
    static constexpr int kTouchId = 0;

  private:
    // Which device holds the touch now; a second one is ignored until it ends.
    enum class Holder { None, Mouse, Finger };

    bool handleMouse(const SDL_Event& event);
    bool handleFinger(const SDL_Event& event);
    bool handleKey(const SDL_KeyboardEvent& key);
    // Start, move or end touch 0 at a window pixel.
    void feed(Uint32 type, Vec2 pixel);

    Holder holder_ = Holder::None;
    SDL_FingerID finger_ = 0;
    Vec2 lastLocation_;
};

}  // namespace engine
