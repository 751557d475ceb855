#pragma once
// The application class: launch, background and foreground.
#include "engine/Application.h"

// Sets up the director, loads the saved progress and opens the start menu.
class GameApp : public engine::Application {
  public:
    // Load progress, set the 480 x 854 design resolution at 60 frames a second, show the menu.
    bool applicationDidFinishLaunching() override;
    // Stop the frame loop and pause all audio.
    void applicationDidEnterBackground() override;
    // Restart the frame loop and the effects at once, the music two seconds later.
    void applicationWillEnterForeground() override;
};
