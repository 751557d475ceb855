#pragma once
// Helpers for tests that draw into a real window: a fixture with a window and the SDL
// renderer installed, picture files made on the fly, and screenshots read back as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../engine/DrawTestSupport.h"
#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"

namespace desktoptest {

inline constexpr engine::Size kDesign{480, 854};

inline bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A PNG whose header declares the size, followed by a few bytes of pixel data.
inline std::string hugePng(uint32_t width, uint32_t height) {
    const std::string ihdr = testsupport::bigEndian(width, 4) + testsupport::bigEndian(height, 4) +
                             std::string("\x08\x06\x00\x00\x00", 5);
    const std::string idat("\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 10);
    return std::string("\x89PNG\r\n\x1a\n", 8) + testsupport::pngChunk("IHDR", ihdr) +
           testsupport::pngChunk("IDAT", idat) + testsupport::pngChunk("IEND", "");
}

// A baseline JPEG frame header declaring the size, with nothing decodable behind it.
inline std::string hugeJpeg(uint32_t width, uint32_t height) {
    return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08", 7) + testsupport::bigEndian(height, 2) +
           testsupport::bigEndian(width, 2) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xFF\xD9", 12);
}

// A quad covering a design rectangle in one colour, with the whole texture mapped onto it.
inline engine::Quad rectQuad(const engine::Rect& r, engine::Color4B color) {
    engine::Quad quad;
    const engine::Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) quad.corners[i] = {corners[i], us[i], vs[i], color};
    return quad;
}

// Pixels of a picture file, as RGBA.
class Picture {
  public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded)
            return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba)
            return;
        width_ = rgba->w;
        height_ = rgba->h;
        for (int y = 0; y < height_; ++y) {
            const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < width_; ++x) {
                pixels_.push_back({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
            }
        }
        SDL_FreeSurface(rgba);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel at x, y (origin top left); transparent black outside the picture.
    engine::Color4B at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return {0, 0, 0, 0};
        return pixels_[size_t(y) * size_t(width_) + size_t(x)];
    }
    // How many different colours the picture holds.
    size_t distinctColours() const {
        std::vector<uint32_t> seen;
        for (const engine::Color4B& c : pixels_) {
            const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            if (std::find(seen.begin(), seen.end(), key) == seen.end())
                seen.push_back(key);
            if (seen.size() > 16)
                break;
        }
        return seen.size();
    }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<engine::Color4B> pixels_;
};

// True when the two colours' RGB differ by at most the tolerance per channel.
inline bool near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

inline std::string describe(engine::Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A window with the SDL renderer installed in the director, a design area of 480 x 854 points
// stretched over it, and a scratch folder. Skips without a display.
class WindowTest : public ::testing::Test {
  protected:
    // True to draw through SDL's renderer (as the browser does) instead of the window's own GL.
    virtual bool throughSdlRenderer() const { return false; }

    void SetUp() override {
        if (!hasDisplay())
            GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
        std::string error;
        window = engine::SdlWindow::open(
            "pelagor test", kDesign,
            {.vsync = false, .fullscreen = false, .size = {}, .sdlRenderer = throughSdlRenderer()}, error);
        ASSERT_NE(window, nullptr) << error;
        engine::View::shared().setDesignResolution(kDesign, engine::ResolutionPolicy::ExactFit);
        engine::View::shared().setFrameSize(window->pixelSize());
        renderer = std::make_unique<engine::SdlRenderer>(window->renderer());
        engine::Director::instance().setRenderer(renderer.get());
    }

    void TearDown() override {
        engine::Director::instance().resetForTests();
        engine::Director::instance().setRenderer(nullptr);
        renderer.reset();
        engine::TextureCache::instance().removeAll();
        window.reset();
    }

    // Write a picture file of one colour into the scratch folder; returns its path.
    std::string writePicture(const std::string& name, int width, int height, engine::Color4B color) {
        const std::string path = scratch.file(name);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        return path;
    }

    // Save what the renderer drew into the frame so far and read it back.
    Picture capture() {
        const std::string path = scratch.file("capture.png");
        EXPECT_TRUE(renderer->saveScreenshot(path));
        return Picture(path);
    }

    // The window pixel (origin top left) at the centre of the design point's pixel.
    SDL_Point pixelOf(engine::Vec2 design) const {
        const engine::View& view = engine::View::shared();
        return {int(design.x * view.scaleX()), int((kDesign.height - design.y) * view.scaleY())};
    }

    engine::Color4B colourAt(const Picture& picture, engine::Vec2 design) const {
        const SDL_Point p = pixelOf(design);
        return picture.at(p.x, p.y);
    }

    testsupport::TempDir scratch;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::SdlRenderer> renderer;
};

}  // namespace desktoptest
