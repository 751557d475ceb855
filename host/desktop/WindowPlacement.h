#pragma once
// The window's size and fullscreen state, kept in the data folder between runs.
#include <optional>
#include <string>

// How the player left the window.
struct WindowPlacement {
    int width = 0;
    int height = 0;
    bool fullscreen = false;
};

// The placement saved in the folder, or nothing when there is none or it makes no sense.
std::optional<WindowPlacement> loadWindowPlacement(const std::string& dataDir);
// Keep the placement; logs once and goes on when the folder cannot be written.
void saveWindowPlacement(const std::string& dataDir, const WindowPlacement& placement);
