// The window's size: the design area's proportions, as large as the display allows.
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "sdl/SdlWindow.h"

namespace {

// The tighter side decides and the other is cut down to whole pixels. With a 480 x 854 design,
// 1024 of height gives 1024 * 480 / 854 = 575.6, so 575, and 400 of width gives 400 * 854 / 480 =
// 711.7, so 711. On a 1 x 1 display the width works out at 0.56, which must come out as 1.
TEST(FitToDisplayTest, KeepsTheDesignProportionsAtTheLargestFittingSize) {
    const struct {
        engine::Size available;
        engine::Size expected;
    } cases[] = {
        {{1280, 1024}, {575, 1024}},                            // height limits
        {{1920, 1080}, {607, 1080}}, {{480, 854}, {480, 854}},  // exactly the design
        {{400, 2000}, {400, 711}},                              // width limits
        {{640, 480}, {269, 480}},    {{1, 1}, {1, 1}},          // never zero
    };
    for (const auto& c : cases) {
        const engine::Size fitted = engine::fitToDisplay(desktoptest::kDesign, c.available);
        EXPECT_EQ(fitted, c.expected) << c.available.width << " x " << c.available.height << " gave "
                                      << fitted.width << " x " << fitted.height;
    }
}

class SdlWindowTest : public desktoptest::WindowTest {};

TEST_F(SdlWindowTest, OpensResizableAtTheFittedSize) {
    SDL_Rect usable;
    // Asserted rather than expected, because usable holds no value if the call fails. Usable
    // bounds leave out areas the desktop reserves, such as panels.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const engine::Size expected =
        engine::fitToDisplay(desktoptest::kDesign, {float(usable.w), float(usable.h)});
    EXPECT_EQ(window->pixelSize(), expected);
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(SdlWindowTest, FullscreenTogglesBackAndForth) {
    window->toggleFullscreen();
    // SDL's desktop fullscreen flag contains this bit too, so the check holds for either kind of
    // fullscreen.
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN);
    window->toggleFullscreen();
    EXPECT_FALSE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN);
}

// A window manager that ignores the size hints, or a resize storm, may make the window any size;
// the window goes back within the display and the renderer's limit, once said.
TEST_F(SdlWindowTest, ASizePastTheLimitIsBroughtBackWithinIt) {
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    const engine::Size limit = window->sizeLimit();
    EXPECT_LE(limit.width, float(usable.w));
    EXPECT_LE(limit.height, float(usable.h));
    int maxWidth = 0, maxHeight = 0;
    SDL_GetWindowMaximumSize(window->window(), &maxWidth, &maxHeight);
    EXPECT_EQ(engine::Size(float(maxWidth), float(maxHeight)), limit)
        << "the window manager is told the limit";

    testsupport::LogCapture log;
    for (const int side : {16000, 9000, 1}) {
        SDL_SetWindowMaximumSize(window->window(), 20000, 20000);
        SDL_SetWindowSize(window->window(), side, side);
        SDL_PumpEvents();
        window->keepWithinLimit();
        const engine::Size size = window->windowSize();
        EXPECT_LE(size.width, limit.width) << side;
        EXPECT_LE(size.height, limit.height) << side;
    }
    EXPECT_EQ(log.linesWith("larger than the"), 1u);
}

TEST(SdlWindowOpenTest, WithoutADisplayOpeningFailsWithAReason) {
    // The dummy driver is not a display; only a bad driver name makes SDL refuse everywhere.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    const std::unique_ptr<engine::SdlWindow> window =
        engine::SdlWindow::open("pelagor test", desktoptest::kDesign, {}, error);
    // The variable belongs to the whole process, so it is removed before the checks and cannot
    // affect a window opened by a later test.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
