#include "sdl/SdlWindow.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "sdl/GlDrawDevice.h"
#include "sdl/SdlDrawDevice.h"

namespace engine {
namespace {

Size usableDisplaySize(Size fallback) {
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        return fallback;
    return {float(bounds.w), float(bounds.h)};
}

// A window or screenshot past the renderer's texture limit could not be drawn or read whole.
Size withinTextureLimit(Size size, const DrawDevice& device) {
    const int limit = device.maxTextureSide();
    const auto cap = [limit](float side) { return limit > 0 ? std::min(side, float(limit)) : side; };
    return {cap(size.width), cap(size.height)};
}

// Drivers that open no visible window: without a display SDL falls back to them silently.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

bool drawsNowhere(const char* driver) {
    for (const char* invisible : kInvisibleDrivers) {
        if (driver && SDL_strcasecmp(driver, invisible) == 0)
            return true;
    }
    return false;
}

}  // namespace

Size fitToDisplay(Size design, Size available) {
    const float scale = std::min(available.width / design.width, available.height / design.height);
    // The limiting side should come out exactly, not a pixel short through rounding.
    constexpr float kSlack = 0.001f;
    return {std::max(1.0f, std::floor(design.width * scale + kSlack)),
            std::max(1.0f, std::floor(design.height * scale + kSlack))};
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, Size design, const Options& options,
                                           std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver())) {
        error = std::string("no display; the only video driver is \"") + SDL_GetCurrentVideoDriver() +
                "\", which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    const Size available = usableDisplaySize(design);
    // A remembered size is kept unless the display has shrunk since.
    const bool sizeFits = options.size.width > 0 && options.size.height > 0 &&
                          options.size.width <= available.width && options.size.height <= available.height;
    const Size size = sizeFits ? options.size : fitToDisplay(design, available);
    // A 2D renderer never tests depth, and a depth buffer keeps Mesa's software rasterizer
    // off its fast path for screen-aligned rectangles; SDL asks for one by default.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_Window* window = nullptr;
    std::unique_ptr<DrawDevice> device;
    if (!options.sdlRenderer) {
        std::string why;
        window = createWindow(title, size, options, SDL_WINDOW_OPENGL);
        device = window ? GlDrawDevice::create(window, options.vsync, why) : nullptr;
        if (!device)
            log("window: no GL context of its own (%s); drawing through SDL's renderer",
                window ? why.c_str() : SDL_GetError());
    }
    SDL_Renderer* sdlRenderer = nullptr;
    if (!device) {
        if (!window)
            window = createWindow(title, size, options, 0);
        sdlRenderer =
            window ? SDL_CreateRenderer(window, -1, options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0) : nullptr;
        if (!sdlRenderer) {
            error = SDL_GetError();
            if (window)
                SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
        device = std::make_unique<SdlDrawDevice>(sdlRenderer);
    }
    log("window: %d x %d, renderer \"%s\"%s", int(size.width), int(size.height), device->name(),
        options.vsync ? " with vsync" : "");
    auto opened = std::unique_ptr<SdlWindow>(new SdlWindow(window, sdlRenderer, std::move(device)));
    opened->windowedSize_ = size;
    const Size limit = opened->sizeLimit();
    SDL_SetWindowMaximumSize(window, int(limit.width), int(limit.height));
    opened->keepWithinLimit();
    return opened;
}

// A fullscreen window is made at the display's size, so it covers the screen even where no
// window manager acts on the fullscreen request; it goes back to size when windowed.
SDL_Window* SdlWindow::createWindow(const std::string& title, Size size, const Options& options,
                                    Uint32 flags) {
    flags |= SDL_WINDOW_RESIZABLE;
    if (!options.fullscreen)
        return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                int(size.width), int(size.height), flags);
    SDL_Rect display{0, 0, int(size.width), int(size.height)};
    if (SDL_GetDisplayBounds(0, &display) != 0)
        display = {0, 0, int(size.width), int(size.height)};
    return SDL_CreateWindow(title.c_str(), display.x, display.y, display.w, display.h,
                            flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
}

SdlWindow::~SdlWindow() {
    device_.reset();
    if (sdlRenderer_)
        SDL_DestroyRenderer(sdlRenderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::pixelSize() const {
    int width = 0;
    int height = 0;
    device_->outputSize(width, height);
    return {float(width), float(height)};
}

bool SdlWindow::isFullscreen() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

Size SdlWindow::windowSize() const {
    if (isFullscreen())
        return windowedSize_;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {float(width), float(height)};
}

Size SdlWindow::sizeLimit() const {
    return withinTextureLimit(usableDisplaySize({16384, 16384}), *device_);
}

bool SdlWindow::keepWithinLimit() {
    if (isFullscreen())
        return false;
    const Size limit = sizeLimit();
    const Size size = windowSize();
    if (size.width <= limit.width && size.height <= limit.height)
        return false;
    const Size kept{std::min(size.width, limit.width), std::min(size.height, limit.height)};
    // A resize storm would say it at every step.
    if (!limitReported_)
        log("window: %d x %d is larger than the %d x %d the display and renderer allow; kept at %d x %d",
            int(size.width), int(size.height), int(limit.width), int(limit.height), int(kept.width),
            int(kept.height));
    limitReported_ = true;
    SDL_SetWindowSize(window_, int(kept.width), int(kept.height));
    windowedSize_ = kept;
    return true;
}

bool SdlWindow::setIcon(const unsigned char* bytes, size_t size) {
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(bytes, int(size)), 1);
    if (!icon) {
        log("window: cannot read the icon (%s)", IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

void SdlWindow::toggleFullscreen() {
    const bool fullscreen = isFullscreen();
    if (!fullscreen)
        windowedSize_ = windowSize();
    if (SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log("window: cannot switch fullscreen (%s)", SDL_GetError());
        return;
    }
    // A window that started fullscreen was made at the screen's size: give it its own back.
    if (fullscreen) {
        SDL_SetWindowSize(window_, int(windowedSize_.width), int(windowedSize_.height));
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

}  // namespace engine
