#pragma once
// Script lines that act as a player's devices: keys, a virtual game controller, focus loss.
#include <SDL.h>

#include <string>

#include "InputScript.h"

// Turns "key", "pad" and "unfocus" script lines into real SDL events, which then take the
// same road as the hardware's: the event queue, the host and the game controls.
class ScriptedDevices {
  public:
    ScriptedDevices() = default;
    ~ScriptedDevices();
    ScriptedDevices(const ScriptedDevices&) = delete;
    ScriptedDevices& operator=(const ScriptedDevices&) = delete;

    // Apply one line; false after logging what was wrong with it.
    bool apply(const ScriptEvent& event, SDL_Window* window);

  private:
    bool key(const std::string& words, SDL_Window* window);
    bool pad(const std::string& words);
    bool attachPad();
    void detachPad();

    SDL_Joystick* pad_ = nullptr;
    int padDevice_ = -1;
};
