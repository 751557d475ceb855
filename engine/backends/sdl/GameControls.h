#pragma once
// Keyboard and game controller: flight, skills, pause, confirm and escape. Only SDL's portable
// keyboard and game controller API, so every SDL host (desktop, web) shares the mapping.
#include <SDL.h>

#include <vector>

#include "engine/Geometry.h"

namespace engine {

// Turns keys and controllers into steering (a virtual drag at a steady speed) and key
// commands. Arrows, WASD, the d-pad and the left stick fly; Shift flies slowly, and its press
// and release are sent as the slow-flight commands; 1/2/3 or Z/X/C and the A/X/Y buttons use
// the skills; P, Pause and Start pause; Enter, Space and the A button confirm; Esc, Backspace
// and the B button escape.
class GameControls {
  public:
    GameControls();
    ~GameControls();
    GameControls(const GameControls&) = delete;
    GameControls& operator=(const GameControls&) = delete;

    // Feed one event; true when it was a control this class used.
    bool handleEvent(const SDL_Event& event);
    // Steer by one game step of this many seconds.
    void step(float seconds);
    // Forget every held key and stick (the window lost the keyboard).
    void releaseAll();

    // Where the controls point now, each axis in [-1, 1] (y up), before the speed.
    Vec2 direction() const;
    bool slow() const;
    size_t controllerCount() const { return controllers_.size(); }

    // Design points per second at full deflection, normal and slow.
    static constexpr float kSpeed = 420;
    static constexpr float kSlowSpeed = 140;
    // Stick deflection, as a fraction of the full range, that still counts as centred.
    static constexpr float kDeadZone = 0.25f;

  private:
    bool handleKey(const SDL_KeyboardEvent& key);
    bool handleButton(const SDL_ControllerButtonEvent& button);
    bool handleAxis(const SDL_ControllerAxisEvent& axis);
    void openController(int deviceIndex);
    bool closeController(SDL_JoystickID instance);

    unsigned keysHeld_ = 0;
    unsigned padHeld_ = 0;
    bool shiftHeld_ = false;
    Vec2 stick_;              // left stick, y up, dead zone applied
    unsigned stickHeld_ = 0;  // directions the stick holds for the menu focus
    std::vector<SDL_GameController*> controllers_;
};

}  // namespace engine
