// The SDL renderer in a real window: placement, blending, batching, clipping, textures, screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace {

using desktoptest::describe;
using desktoptest::near;
using desktoptest::rectQuad;
using engine::BlendMode;
using engine::Color4B;
using engine::Quad;
using engine::Rect;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kMagenta{255, 0, 255, 255};
const Rect kWholeScreen{0, 0, 480, 854};

// A region of a test picture and its colour.
struct Patch {
    SDL_Rect area;
    Color4B colour;
};

// Saves a width x height PNG filled with the base colour, the patches painted over it in order.
void savePicture(const std::string& path, int width, int height, Color4B base,
                 std::initializer_list<Patch> patches) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, base.r, base.g, base.b, base.a));
    for (const Patch& patch : patches) {
        const Color4B c = patch.colour;
        SDL_FillRect(surface, &patch.area, SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a));
    }
    IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
}

// Every case is drawn twice: through the window's own GL context, and through SDL's renderer.
enum class Drawing { OwnGl, SdlRenderer };

class SdlRendererTest : public desktoptest::WindowTest, public ::testing::WithParamInterface<Drawing> {
  protected:
    bool throughSdlRenderer() const override { return GetParam() == Drawing::SdlRenderer; }

    void draw(const Rect& rect, Color4B colour, BlendMode blend = BlendMode::Normal,
              engine::Texture* texture = nullptr) {
        const Quad quad = rectQuad(rect, colour);
        renderer->drawQuads(texture, &quad, 1, blend);
    }

    // Draw the running scene into a fresh frame, as the desktop host does for a screenshot.
    desktoptest::Picture captureScene() {
        renderer->beginFrame();
        engine::Director::instance().runningScene()->visit(*renderer, engine::Transform{});
        return capture();
    }

    // Run a scene holding this node and capture it.
    desktoptest::Picture showNode(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        engine::Director::instance().runWithScene(scene);
        engine::Director::instance().mainLoop(1.0f / 60);
        return captureScene();
    }
};

INSTANTIATE_TEST_SUITE_P(Devices, SdlRendererTest, ::testing::Values(Drawing::OwnGl, Drawing::SdlRenderer),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             return info.param == Drawing::OwnGl ? "OwnGl" : "SdlRenderer";
                         });

TEST_P(SdlRendererTest, ScreenshotHasTheWindowSizeAndWhatWasDrawn) {
    renderer->beginFrame();
    draw({0, 0, 240, 427}, kRed);
    const desktoptest::Picture picture = capture();
    const engine::Size pixels = window->pixelSize();
    EXPECT_EQ(picture.width(), int(pixels.width));
    EXPECT_EQ(picture.height(), int(pixels.height));
    EXPECT_GT(picture.distinctColours(), 1u) << "the screenshot is one flat colour";
}

// Design points have their origin at the bottom left, window pixels at the top left, and the
// design area is stretched over the whole window.
// The window changes size under the game (dragged by its edge, say): what is drawn fills it at once.
TEST_P(SdlRendererTest, DrawingFollowsTheWindowToItsNewSize) {
    renderer->beginFrame();
    draw(kWholeScreen, kGreen);
    renderer->endFrame();
    const engine::Size before = window->pixelSize();
    SDL_SetWindowSize(window->window(), 400, 700);
    for (int wait = 0; wait < 200 && window->pixelSize() == before; ++wait) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    const engine::Size after = window->pixelSize();
    ASSERT_NE(after, before) << "the window kept its size";
    engine::View::shared().setFrameSize(after);
    renderer->beginFrame();
    draw(kWholeScreen, kRed);
    draw({0, 0, 240, 427}, kGreen);
    const desktoptest::Picture picture = capture();
    ASSERT_EQ(picture.width(), int(after.width));
    ASSERT_EQ(picture.height(), int(after.height));
    const int right = picture.width() - 2;
    const int bottom = picture.height() - 2;
    EXPECT_TRUE(near(picture.at(1, 1), kRed)) << describe(picture.at(1, 1));
    EXPECT_TRUE(near(picture.at(right, 1), kRed)) << describe(picture.at(right, 1));
    EXPECT_TRUE(near(picture.at(1, bottom), kGreen)) << describe(picture.at(1, bottom));
    EXPECT_TRUE(near(picture.at(right, bottom), kRed)) << describe(picture.at(right, bottom));
}

TEST_P(SdlRendererTest, QuadsLandWhereTheirDesignPointsSay) {
    renderer->beginFrame();
    draw({0, 0, 240, 427}, kRed);        // bottom-left quarter
    draw({240, 427, 240, 427}, kGreen);  // top-right quarter
    const desktoptest::Picture picture = capture();
    const struct {
        engine::Vec2 point;
        Color4B expected;
    } probes[] = {
        {{5, 5}, kRed},       {{235, 422}, kRed}, {{245, 432}, kGreen},
        {{475, 849}, kGreen}, {{5, 849}, kBlack}, {{475, 5}, kBlack},
    };
    for (const auto& probe : probes) {
        const Color4B actual = colourAt(picture, probe.point);
        EXPECT_TRUE(near(actual, probe.expected))
            << "at (" << probe.point.x << ", " << probe.point.y << "): " << describe(actual);
    }
}

TEST_P(SdlRendererTest, BlendModesCombineWithWhatIsDrawn) {
    const struct {
        const char* name;
        BlendMode blend;
        Color4B expected;  // half-transparent (200, 0, 0) over grey 100
    } cases[] = {
        {"normal", BlendMode::Normal, {150, 50, 50, 255}},
        {"additive", BlendMode::Additive, {200, 100, 100, 255}},
    };
    for (const auto& c : cases) {
        renderer->beginFrame();
        draw(kWholeScreen, {100, 100, 100, 255});
        draw({100, 100, 200, 200}, {200, 0, 0, 128}, c.blend);
        const desktoptest::Picture picture = capture();
        const Color4B actual = colourAt(picture, {200, 200});
        EXPECT_TRUE(near(actual, c.expected)) << c.name << ": " << describe(actual);
    }
}

TEST_P(SdlRendererTest, OneDrawCallPerRunOfSharedTextureAndBlend) {
    engine::Texture* a = engine::TextureCache::instance().addImage(writePicture("a.png", 8, 8, kWhite));
    engine::Texture* b = engine::TextureCache::instance().addImage(writePicture("b.png", 8, 8, kWhite));
    engine::Texture* missing1 = engine::TextureCache::instance().addImage("missing1.png");
    engine::Texture* missing2 = engine::TextureCache::instance().addImage("missing2.png");
    struct Pick {
        engine::Texture* texture;
        BlendMode blend;
    };
    const struct {
        const char* name;
        Pick even, odd;  // what quads 0, 2, 4… and 1, 3, 5… use
        size_t expectedCalls;
    } cases[] = {
        {"one texture", {a, BlendMode::Normal}, {a, BlendMode::Normal}, 1},
        {"blend alternates", {a, BlendMode::Normal}, {a, BlendMode::Additive}, 10},
        {"texture alternates", {a, BlendMode::Normal}, {b, BlendMode::Normal}, 10},
        {"solid and textured", {nullptr, BlendMode::Normal}, {a, BlendMode::Normal}, 10},
        {"solid only", {nullptr, BlendMode::Additive}, {nullptr, BlendMode::Additive}, 1},
        {"placeholders share the checker", {missing1, BlendMode::Normal}, {missing2, BlendMode::Normal}, 1},
    };
    for (const auto& c : cases) {
        renderer->beginFrame();
        for (int i = 0; i < 10; ++i) {
            const Pick& pick = i % 2 == 0 ? c.even : c.odd;
            draw({float(i * 10), 0, 10, 10}, kWhite, pick.blend, pick.texture);
        }
        renderer->flush();
        EXPECT_EQ(renderer->drawCallsThisFrame(), c.expectedCalls) << c.name;
    }
}

TEST_P(SdlRendererTest, ClipsRestrictDrawingAndNest) {
    renderer->beginFrame();
    renderer->pushClip({0, 0, 240, 854});    // left half
    renderer->pushClip({0, 427, 480, 427});  // and top half: the top-left quarter remains
    draw(kWholeScreen, kWhite);
    renderer->popClip();
    draw(kWholeScreen, kRed, BlendMode::Additive);  // left half only: white stays white, black turns red
    renderer->popClip();
    draw({470, 0, 10, 10}, kGreen);  // no clip any more
    const desktoptest::Picture picture = capture();
    EXPECT_TRUE(near(colourAt(picture, {100, 700}), kWhite)) << describe(colourAt(picture, {100, 700}));
    EXPECT_TRUE(near(colourAt(picture, {100, 100}), kRed)) << describe(colourAt(picture, {100, 100}));
    EXPECT_TRUE(near(colourAt(picture, {300, 700}), kBlack)) << describe(colourAt(picture, {300, 700}));
    EXPECT_TRUE(near(colourAt(picture, {475, 5}), kGreen)) << describe(colourAt(picture, {475, 5}));
}

TEST_P(SdlRendererTest, EmptyClipDrawsNothingAndUnmatchedPopIsLogged) {
    testsupport::LogCapture log;
    renderer->beginFrame();
    renderer->pushClip({0, 0, 100, 100});
    renderer->pushClip({200, 200, 100, 100});  // no overlap with the outer clip
    draw(kWholeScreen, kWhite);
    renderer->popClip();
    renderer->popClip();
    renderer->popClip();
    const desktoptest::Picture picture = capture();
    EXPECT_TRUE(near(colourAt(picture, {50, 50}), kBlack));
    EXPECT_TRUE(near(colourAt(picture, {250, 250}), kBlack));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("popClip"), std::string::npos) << log.lines()[0];
}

TEST_P(SdlRendererTest, SpriteOfAPictureIsDrawnWithItsPixels) {
    engine::Sprite* sprite = engine::Sprite::create(writePicture("green.png", 64, 64, kGreen));
    sprite->setPosition({240, 427});
    const desktoptest::Picture picture = showNode(sprite);
    EXPECT_TRUE(near(colourAt(picture, {240, 427}), kGreen)) << describe(colourAt(picture, {240, 427}));
    EXPECT_TRUE(near(colourAt(picture, {240, 427 + 40}), kBlack));
    EXPECT_TRUE(near(colourAt(picture, {240 - 40, 427}), kBlack));
}

// Pictures go up in whatever byte order the renderer stores fastest; red, green and blue must
// stay where they were, opaque, translucent and without alpha alike.
TEST_P(SdlRendererTest, PictureChannelsKeepTheirPlacesInEveryPixelFormat) {
    const Color4B grey{100, 100, 100, 255};
    const struct {
        const char* name;
        Uint32 format;
        Uint8 alpha;
        Color4B expected;  // over the grey
    } cases[] = {{"opaque.png", SDL_PIXELFORMAT_RGBA32, 255, {200, 120, 30, 255}},
                 {"rgb.png", SDL_PIXELFORMAT_RGB24, 255, {200, 120, 30, 255}},
                 {"translucent.png", SDL_PIXELFORMAT_RGBA32, 128, {150, 110, 65, 255}}};
    for (const auto& c : cases) {
        const std::string path = scratch.file(c.name);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 30, c.alpha));
        SDL_Surface* saved = SDL_ConvertSurfaceFormat(surface, c.format, 0);
        IMG_SavePNG(saved, path.c_str());
        SDL_FreeSurface(saved);
        SDL_FreeSurface(surface);
        renderer->beginFrame();
        draw(kWholeScreen, grey);
        draw({100, 100, 200, 200}, kWhite, BlendMode::Normal,
             engine::TextureCache::instance().addImage(path));
        const Color4B actual = colourAt(capture(), {200, 200});
        EXPECT_TRUE(near(actual, c.expected)) << c.name << ": " << describe(actual);
    }
}

// A decoded RGBA picture goes up as it lies, without a converted copy; its pixels must read as
// they did after it.
TEST_P(SdlRendererTest, PictureUploadLeavesTheDecodedPixelsAsTheyWere) {
    engine::DrawDevice& device = window->renderer();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 61, 33, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            row[x] = SDL_MapRGBA(surface->format, Uint8(4 * x), Uint8(7 * y), 90, 200);
    }
    const std::vector<Uint8> before(static_cast<Uint8*>(surface->pixels),
                                    static_cast<Uint8*>(surface->pixels) + surface->pitch * surface->h);
    EXPECT_TRUE(device.takesAsItIs(surface));
    engine::DeviceTexture* texture = device.createTexture(surface, true);
    EXPECT_NE(texture, nullptr) << SDL_GetError();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), static_cast<Uint8*>(surface->pixels)));
    device.destroyTexture(texture);
    SDL_FreeSurface(surface);
}

TEST_P(SdlRendererTest, TintAndOpacityModulateTheTexture) {
    engine::Sprite* sprite = engine::Sprite::create(writePicture("white.png", 64, 64, kWhite));
    sprite->setPosition({240, 427});
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    const desktoptest::Picture picture = showNode(sprite);
    const Color4B actual = colourAt(picture, {240, 427});
    EXPECT_TRUE(near(actual, {128, 0, 0, 255})) << describe(actual);
}

// Large pictures are drawn only where they can show; what shows must not change.
TEST_P(SdlRendererTest, LargeMostlyTransparentPictureShowsOnlyItsVisiblePart) {
    const std::string path = scratch.file("spot.png");
    savePicture(path, 256, 256, {0, 255, 0, 0}, {{{96, 96, 64, 64}, kRed}});
    engine::Texture* texture = engine::TextureCache::instance().addImage(path);
    for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive}) {
        renderer->beginFrame();
        draw(kWholeScreen, {100, 100, 100, 255});
        draw({0, 0, 256, 256}, kWhite, blend, texture);  // the spot covers points 96 to 160
        const desktoptest::Picture picture = capture();
        const Color4B spot = blend == BlendMode::Normal ? kRed : Color4B{255, 100, 100, 255};
        const struct {
            engine::Vec2 point;
            Color4B expected;
        } probes[] = {{{128, 128}, spot},
                      {{100, 100}, spot},
                      {{20, 20}, {100, 100, 100, 255}},
                      {{200, 230}, {100, 100, 100, 255}},
                      {{300, 300}, {100, 100, 100, 255}}};
        for (const auto& probe : probes) {
            const Color4B actual = colourAt(picture, probe.point);
            EXPECT_TRUE(near(actual, probe.expected)) << int(blend) << " at (" << probe.point.x << ", "
                                                      << probe.point.y << "): " << describe(actual);
        }
    }
}

// Quads reaching far past the window are cut to it before GL sees them; what shows of the
// picture must stay where it was.
TEST_P(SdlRendererTest, QuadsReachingFarPastTheWindowShowTheSamePartOfTheirPicture) {
    const std::string path = scratch.file("halves.png");
    savePicture(path, 64, 64, kRed, {{{32, 0, 32, 64}, {0, 0, 255, 255}}});
    engine::Texture* texture = engine::TextureCache::instance().addImage(path);
    const Color4B blue{0, 0, 255, 255};
    const Color4B grey{100, 100, 100, 255};
    renderer->beginFrame();
    draw(kWholeScreen, grey);
    // Over six window widths wide and three tall; the halves meet at x = 120.
    draw({-1380, -854, 3000, 2562}, kWhite, BlendMode::Normal, texture);
    const desktoptest::Picture picture = capture();
    const struct {
        engine::Vec2 point;
        Color4B expected;
    } probes[] = {{{5, 400}, kRed}, {{70, 10}, kRed}, {{170, 840}, blue}, {{475, 400}, blue}};
    for (const auto& probe : probes) {
        const Color4B actual = colourAt(picture, probe.point);
        EXPECT_TRUE(near(actual, probe.expected))
            << probe.point.x << ", " << probe.point.y << ": " << describe(actual);
    }
}

// Pictures the size of the design area are stretched to the window's pixels and drawn on whole
// pixels. Two copies scrolling one above the other (the upper one turned, as the meteorites
// are) must still meet without a row of the clear between them at any offset, in a window
// whose fit leaves the design height a fraction of a pixel, and show their picture upright.
TEST_P(SdlRendererTest, ScrollingScreenPicturesMeetWithoutAGapInAFractionalFit) {
    const std::string path = scratch.file("halves.png");
    savePicture(path, 480, 854, kGreen, {{{0, 0, 480, 427}, kRed}});
    engine::View& view = engine::View::shared();
    // 854 points come out 770.38 pixels high, from row 14.
    view.setLetterbox(true);
    view.setFrameSize({433, 800});
    const engine::Rect area = view.viewport();
    engine::Texture* texture = engine::TextureCache::instance().addImage(path);
    for (int step = 0; step < 12; ++step) {
        const float bottom = -71.3f * float(step);  // of the lower copy, in design points
        renderer->beginFrame();
        draw({0, bottom, 480, 854}, kWhite, BlendMode::Normal, texture);
        Quad upper = rectQuad({0, bottom + 854, 480, 854}, kWhite);
        if (step % 2 == 1) {
            for (engine::Vertex& corner : upper.corners) {
                corner.u = 1 - corner.u;
                corner.v = 1 - corner.v;
            }
        }
        renderer->drawQuads(texture, &upper, 1, BlendMode::Normal);
        const desktoptest::Picture picture = capture();
        const int x = int(area.midX());
        int gaps = 0;
        for (int y = int(std::ceil(area.minY())); y < int(area.maxY()); ++y) {
            const Color4B c = picture.at(x, y);
            gaps += c.r + c.g < 200;
        }
        EXPECT_EQ(gaps, 0) << "offset " << bottom;
        // A quarter of the lower copy down from its top lies in the red half.
        const float redY = area.maxY() - (bottom + 854 * 0.75f) * view.scaleY();
        if (redY > area.minY() + 1 && redY < area.maxY() - 1) {
            EXPECT_TRUE(near(picture.at(x, int(redY)), kRed))
                << "offset " << bottom << ": " << describe(picture.at(x, int(redY)));
        }
    }
    view.setLetterbox(false);
    view.setFrameSize(window->pixelSize());
}

// A small picture drawn turned (a hit's flash): each part must show where the turned quad puts
// it, and what lies just beside the quad must show what is beneath, whichever way it is turned
// and however it blends.
TEST_P(SdlRendererTest, TurnedSmallPictureShowsWhereTheTurnedQuadPutsIt) {
    const std::string path = scratch.file("turned.png");
    savePicture(path, 40, 20, {0, 0, 255, 255}, {{{0, 0, 20, 20}, kRed}, {{0, 0, 20, 10}, kGreen}});
    engine::Texture* texture = engine::TextureCache::instance().addImage(path);
    const Color4B grey{100, 100, 100, 255};
    const engine::Vec2 centre{240, 427};
    // The picture: blue on the right, red at the bottom left, green at the top left.
    const struct {
        float degrees;
        BlendMode blend;
        Color4B topLeft, bottomLeft, right;
    } cases[] = {
        {30, BlendMode::Normal, kGreen, kRed, {0, 0, 255, 255}},
        {135, BlendMode::Normal, kGreen, kRed, {0, 0, 255, 255}},
        {250, BlendMode::Additive, {100, 255, 100, 255}, {255, 100, 100, 255}, {100, 100, 255, 255}}};
    for (const auto& c : cases) {
        const float radians = c.degrees * 3.14159265f / 180;
        // Picture points (80 x 40 design points, centred) to design points, turned counter-clockwise.
        const auto at = [&](float x, float y) {
            return engine::Vec2{centre.x + x * std::cos(radians) - y * std::sin(radians),
                                centre.y + x * std::sin(radians) + y * std::cos(radians)};
        };
        Quad quad;
        const float us[4] = {0, 1, 0, 1};
        const float vs[4] = {1, 1, 0, 0};
        const engine::Vec2 corners[4] = {at(-40, -20), at(40, -20), at(-40, 20), at(40, 20)};
        for (int i = 0; i < 4; ++i) quad.corners[i] = {corners[i], us[i], vs[i], kWhite};
        renderer->beginFrame();
        draw(kWholeScreen, grey);
        renderer->drawQuads(texture, &quad, 1, c.blend);
        const desktoptest::Picture picture = capture();
        const struct {
            engine::Vec2 point;
            Color4B expected;
        } probes[] = {{at(-30, 12), c.topLeft}, {at(-30, -12), c.bottomLeft}, {at(30, -12), c.right},
                      {at(0, 28), grey},        {at(-48, 0), grey},           {at(44, 24), grey}};
        for (const auto& probe : probes) {
            const Color4B actual = colourAt(picture, probe.point);
            EXPECT_TRUE(near(actual, probe.expected, 8)) << c.degrees << " degrees, at " << probe.point.x
                                                         << ", " << probe.point.y << ": " << describe(actual);
        }
    }
}

// A frame that begins with opaque quads over the whole design area is not cleared beneath
// them; the bars of a letterboxed window, and any gap the quads leave, still are.
TEST_P(SdlRendererTest, WhatAFrameLeavesUncoveredIsClearedWhateverWasThereBefore) {
    const Color4B grey{100, 100, 100, 255};
    const struct {
        float gap;  // design points between the lower and the upper quad
        bool blended;
    } cases[] = {{0, false}, {0, true}, {20, false}};
    engine::View& view = engine::View::shared();
    for (const auto& c : cases) {
        // Red everywhere first, bars included.
        view.setLetterbox(false);
        view.setFrameSize(window->pixelSize());
        renderer->beginFrame();
        draw(kWholeScreen, kRed);
        capture();
        view.setLetterbox(true);
        view.setFrameSize({430, 854});  // bars above and below
        renderer->beginFrame();
        const Color4B colour = c.blended ? Color4B{100, 100, 100, 254} : grey;
        draw({0, 0, 480, 400}, colour);
        draw({0, 400 + c.gap, 480, 454 - c.gap}, colour);
        const desktoptest::Picture picture = capture();
        const engine::Rect area = view.viewport();
        const int x = int(area.midX());
        const struct {
            int x, y;
            Color4B expected;
        } probes[] = {{x, 2, kBlack},
                      {x, int(area.maxY()) + 2, kBlack},
                      {x, int(area.maxY() - 100 * view.scaleY()), grey},
                      {x, int(area.maxY() - 410 * view.scaleY()), c.gap > 0 ? kBlack : grey},
                      {x, int(area.minY()) + 2, grey}};
        for (const auto& probe : probes) {
            const Color4B actual = picture.at(probe.x, probe.y);
            EXPECT_TRUE(near(actual, probe.expected))
                << "gap " << c.gap << (c.blended ? ", blended" : "") << ", at " << probe.x << ", " << probe.y
                << ": " << describe(actual);
        }
    }
    view.setLetterbox(false);
    view.setFrameSize(window->pixelSize());
}

// A still screen is drawn once; a change in the scene or an event on the window draws again.
TEST_P(SdlRendererTest, FrameLikeTheOneShownIsNotDrawnAgain) {
    engine::Sprite* sprite = engine::Sprite::create(writePicture("green.png", 64, 64, kGreen));
    sprite->setPosition({240, 427});
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sprite);
    engine::Director& director = engine::Director::instance();
    director.runWithScene(scene);
    const long before = renderer->framesSkipped();
    const auto frameSkipped = [&] {
        const long skipped = renderer->framesSkipped();
        director.mainLoop(1.0f / 60);
        return renderer->framesSkipped() > skipped;
    };
    EXPECT_FALSE(frameSkipped()) << "the first frame";
    EXPECT_TRUE(frameSkipped()) << "nothing changed";
    EXPECT_EQ(renderer->drawCallsThisFrame(), 1u) << "a skipped frame still counts what it is made of";
    sprite->setPosition({241, 427});
    EXPECT_FALSE(frameSkipped()) << "the sprite moved";
    EXPECT_TRUE(frameSkipped()) << "still again";
    sprite->setOpacity(200);
    EXPECT_FALSE(frameSkipped()) << "the sprite faded";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    EXPECT_FALSE(frameSkipped()) << "the window was exposed";
    engine::Director::instance().reloadDrawingResources();
    EXPECT_FALSE(frameSkipped()) << "the textures were reloaded";
    EXPECT_EQ(renderer->framesSkipped() - before, 2);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_P(SdlRendererTest, MissingPictureDrawsAMagentaAndBlackChecker) {
    testsupport::LogCapture log;
    engine::Sprite* sprite = engine::Sprite::create("no/such/picture.png");
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition({100, 100});
    sprite->setScale(4);  // cells of 8 texels become 32 design points
    const desktoptest::Picture picture = showNode(sprite);
    // Cell (0, 0) is the top-left one of the picture, which ends up at the sprite's top.
    const float top = 100 + 64 * 4;
    const struct {
        int column, row;
        Color4B expected;
    } cells[] = {{0, 0, kMagenta}, {1, 0, kBlack}, {0, 1, kBlack}, {1, 1, kMagenta}, {7, 7, kMagenta}};
    for (const auto& cell : cells) {
        const engine::Vec2 centre{100 + cell.column * 32 + 16.0f, top - cell.row * 32 - 16.0f};
        const Color4B actual = colourAt(picture, centre);
        EXPECT_TRUE(near(actual, cell.expected))
            << "cell " << cell.column << "," << cell.row << ": " << describe(actual);
    }
}

TEST_P(SdlRendererTest, UnreadablePictureIsLoggedOnceAndDrawnAsTheChecker) {
    // A PNG header with nothing behind it: the cache accepts its size, the decoder cannot read it.
    const std::string path = scratch.file("broken.png");
    {
        std::ofstream file(path, std::ios::binary);
        file << drawtest::pngHeader(16, 16);
    }
    testsupport::LogCapture log;
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setAnchorPoint({0, 0});
    sprite->setScale(4);  // 64 points: the whole checker, cells of 8 points
    const desktoptest::Picture first = showNode(sprite);
    captureScene();
    size_t rendererLines = 0;
    for (const std::string& line : log.lines()) rendererLines += line.find("renderer:") != std::string::npos;
    EXPECT_EQ(rendererLines, 1u);
    EXPECT_TRUE(near(colourAt(first, {4, 60}), kMagenta)) << describe(colourAt(first, {4, 60}));
    EXPECT_TRUE(near(colourAt(first, {12, 60}), kBlack)) << describe(colourAt(first, {12, 60}));
}

TEST_P(SdlRendererTest, InvalidatedTexturesReloadOnNextUse) {
    engine::Sprite* sprite = engine::Sprite::create(writePicture("green.png", 64, 64, kGreen));
    sprite->setPosition({240, 427});
    showNode(sprite);
    ASSERT_NE(sprite->texture()->backendHandle, nullptr);
    engine::Director::instance().reloadDrawingResources();
    EXPECT_EQ(sprite->texture()->backendHandle, nullptr);
    const desktoptest::Picture picture = captureScene();
    EXPECT_NE(sprite->texture()->backendHandle, nullptr);
    EXPECT_TRUE(near(colourAt(picture, {240, 427}), kGreen)) << describe(colourAt(picture, {240, 427}));
}

TEST_P(SdlRendererTest, PictureOfAnEndedScreenIsFreedAndLoadsAgainWhenDrawn) {
    const std::string path = writePicture("green.png", 64, 64, kGreen);
    engine::Sprite* sprite = engine::Sprite::create(path);
    sprite->setPosition({240, 427});
    showNode(sprite);
    engine::Director& director = engine::Director::instance();
    director.replaceScene(engine::Scene::create());
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(engine::TextureCache::instance().textureForName(path), nullptr);

    engine::Sprite* again = engine::Sprite::create(path);
    again->setPosition({240, 427});
    const desktoptest::Picture picture = showNode(again);
    EXPECT_TRUE(near(colourAt(picture, {240, 427}), kGreen)) << describe(colourAt(picture, {240, 427}));
}

TEST_P(SdlRendererTest, ScreenshotToAnUnwritablePlaceFailsWithALogLine) {
    testsupport::LogCapture log;
    renderer->beginFrame();
    EXPECT_FALSE(renderer->saveScreenshot(scratch.file("no/such/folder/shot.png")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("screenshot"), std::string::npos) << log.lines()[0];
}

TEST_P(SdlRendererTest, AScreenshotReplacesALinkPlantedAtItsNameInsteadOfFollowingIt) {
    const std::string victim = scratch.file("victim");
    testsupport::writeFile(victim, "someone else's");
    const std::string shot = scratch.file("shot.png");
    std::filesystem::create_symlink(victim, shot);
    renderer->beginFrame();
    ASSERT_TRUE(renderer->saveScreenshot(shot));
    EXPECT_FALSE(std::filesystem::is_symlink(shot));
    EXPECT_EQ(testsupport::readFile(victim), "someone else's");
    EXPECT_EQ(desktoptest::Picture(shot).width(), int(window->pixelSize().width));
}

TEST_P(SdlRendererTest, DirectorFramesPresentWithoutErrors) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::ColorLayer::create({0, 0, 255, 255}));
    engine::Director::instance().runWithScene(scene);
    for (int i = 0; i < 3; ++i) engine::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(renderer->drawCallsThisFrame(), 1u);
    EXPECT_EQ(engine::Director::instance().frameCount(), 3u);
}

}  // namespace
