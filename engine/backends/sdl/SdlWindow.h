#pragma once
// The desktop window and what draws into it.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "sdl/DrawDevice.h"

namespace engine {

// The largest size with the design area's proportions that fits into the available area.
Size fitToDisplay(Size design, Size available);

// A resizable window sized to the design area, drawn into through a GL context of its own, or
// through SDL's renderer where the window's GL cannot give one.
class SdlWindow {
  public:
    // How the window starts.
    struct Options {
        bool vsync = true;
        bool fullscreen = false;
        Size size;                 // the window's size; empty: the largest fit of the design on the display
        bool sdlRenderer = false;  // draw through SDL's renderer even where our own GL would do
    };

    // Open the window; null with the reason in error when there is no display or no renderer.
    static std::unique_ptr<SdlWindow> open(const std::string& title, Size design, const Options& options,
                                           std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The SDL window, for events and flags.
    SDL_Window* window() const { return window_; }
    // What draws into the window.
    DrawDevice& renderer() const { return *device_; }
    // The drawing surface's size in pixels.
    Size pixelSize() const;
    // Switch between a window and fullscreen on the desktop's resolution.
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's size when not fullscreen, in screen units.
    Size windowSize() const;
    // The largest window: the display's usable area, within what the renderer can draw into.
    Size sizeLimit() const;
    // Shrink a window made larger than sizeLimit (by a window manager, a script, a resize storm)
    // back into it; true when it had to.
    bool keepWithinLimit();
    // Give the window its own icon from a picture file's bytes; false when they are no picture.
    bool setIcon(const unsigned char* bytes, size_t size);

  private:
    SdlWindow(SDL_Window* window, SDL_Renderer* sdlRenderer, std::unique_ptr<DrawDevice> device)
        : window_(window), sdlRenderer_(sdlRenderer), device_(std::move(device)) {}
    static SDL_Window* createWindow(const std::string& title, Size size, const Options& options,
                                    Uint32 flags);

    SDL_Window* window_;
    SDL_Renderer* sdlRenderer_;  // null when the window has a GL context of its own
    std::unique_ptr<DrawDevice> device_;
    Size windowedSize_;  // the size to have when not fullscreen
    bool limitReported_ = false;
};

}  // namespace engine
