// What the renderer may leave out of a picture: opacity, the cells that can show, and the parts
// of a quad that are drawn, which must keep the quad's mapping of texels to design points.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sdl/PictureCoverage.h"

namespace {

using engine::PictureCoverage;
using engine::Quad;

constexpr int kCell = PictureCoverage::kCell;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Texel {
    int x, y;
    Uint8 alpha;
};

// A transparent RGBA picture with a few texels set.
Surface picture(int width, int height, std::vector<Texel> texels, Uint8 background = 0) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, background));
    for (const Texel& t : texels) {
        auto* row = static_cast<Uint8*>(surface->pixels) + t.y * surface->pitch;
        row[t.x * 4 + 3] = t.alpha;
    }
    return surface;
}

// A quad with the sprite's corner order: bottom left, bottom right, top left, top right.
Quad quadOver(float x, float y, float w, float h, float u0 = 0, float u1 = 1, float v0 = 0, float v1 = 1) {
    Quad quad;
    quad.corners[0] = {{x, y}, u0, v1, {255, 255, 255, 255}};
    quad.corners[1] = {{x + w, y}, u1, v1, {255, 255, 255, 255}};
    quad.corners[2] = {{x, y + h}, u0, v0, {255, 255, 255, 255}};
    quad.corners[3] = {{x + w, y + h}, u1, v0, {255, 255, 255, 255}};
    return quad;
}

TEST(PictureCoverage, OpacityComesFromTheAlphaOfEveryTexel) {
    Surface rgb(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_RGB24));
    Surface keyed(SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(keyed.get(), nullptr, 0);
    SDL_SetColorKey(keyed.get(), SDL_TRUE, 0);
    const struct {
        const char* name;
        SDL_Surface* surface;
        bool opaque;
    } cases[] = {
        {"no alpha channel", rgb.get(), true},
        {"colour key", keyed.get(), false},
        {"alpha all 255", picture(32, 32, {}, 255).release(), true},
        {"one texel at 254", picture(32, 32, {{5, 5, 254}}, 255).release(), false},
        {"all transparent", picture(32, 32, {}).release(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureCoverage::of(c.surface).opaque(), c.opaque) << c.name;
        if (c.surface != rgb.get() && c.surface != keyed.get())
            SDL_FreeSurface(c.surface);
    }
}

// A visible texel shows its own cell and the cells a filtered sample one texel away reaches.
TEST(PictureCoverage, CellsShowAroundVisibleTexelsWithTheFilterReach) {
    const struct {
        const char* name;
        Texel texel;
        std::vector<std::pair<int, int>> showing;  // column, row
    } cases[] = {
        {"inside a cell", {40, 40, 1}, {{2, 2}}},
        {"last texel of a cell", {47, 40, 255}, {{2, 2}, {3, 2}}},
        {"first texel of a cell", {32, 32, 255}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"picture corner", {0, 0, 255}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        Surface surface = picture(64, 64, {c.texel});
        const PictureCoverage coverage = PictureCoverage::of(surface.get());
        ASSERT_EQ(coverage.columns(), 4);
        ASSERT_EQ(coverage.rows(), 4);
        EXPECT_TRUE(coverage.hasEmptyCells()) << c.name;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const bool expected = std::find(c.showing.begin(), c.showing.end(),
                                                std::make_pair(column, row)) != c.showing.end();
                EXPECT_EQ(coverage.shows(column, row), expected)
                    << c.name << " cell " << column << "," << row;
            }
        }
    }
}

// The texel a design point of the whole quad shows, for checking that parts keep the mapping.
struct Mapping {
    Quad whole;
    float texelX(const engine::Vertex& v) const {
        const auto& c = whole.corners;
        return c[0].u +
               (v.position.x - c[0].position.x) / (c[1].position.x - c[0].position.x) * (c[1].u - c[0].u);
    }
    float texelY(const engine::Vertex& v) const {
        const auto& c = whole.corners;
        return c[0].v +
               (v.position.y - c[0].position.y) / (c[2].position.y - c[0].position.y) * (c[2].v - c[0].v);
    }
};

TEST(PictureCoverage, PartsCoverTheShowingCellsWithTheQuadsMapping) {
    // Two visible spots far apart in a 256 x 256 picture drawn at twice its size.
    Surface surface = picture(256, 256, {{40, 40, 255}, {200, 150, 128}});
    const PictureCoverage coverage = PictureCoverage::of(surface.get());
    const struct {
        const char* name;
        Quad quad;
    } cases[] = {
        {"upright", quadOver(10, 20, 512, 512)},
        {"flipped across", quadOver(10, 20, 512, 512, 1, 0, 0, 1)},
        {"flipped down", quadOver(10, 20, 512, 512, 0, 1, 1, 0)},
        {"part of a sheet", quadOver(0, 0, 192, 160, 32 / 256.0f, 224 / 256.0f, 32 / 256.0f, 192 / 256.0f)},
    };
    for (const auto& c : cases) {
        std::vector<Quad> parts;
        ASSERT_TRUE(coverage.visibleParts(c.quad, parts)) << c.name;
        ASSERT_EQ(parts.size(), 2u) << c.name;
        const Mapping mapping{c.quad};
        float area = 0;
        for (const Quad& part : parts) {
            for (const engine::Vertex& v : part.corners) {
                EXPECT_NEAR(v.u, mapping.texelX(v), 1e-5) << c.name;
                EXPECT_NEAR(v.v, mapping.texelY(v), 1e-5) << c.name;
            }
            // Corner order is kept: bottom right is right of bottom left, top left above it.
            EXPECT_GT(part.corners[1].position.x, part.corners[0].position.x) << c.name;
            EXPECT_GT(part.corners[2].position.y, part.corners[0].position.y) << c.name;
            area +=
                std::fabs((part.corners[1].u - part.corners[0].u) * (part.corners[2].v - part.corners[0].v));
        }
        // Each spot lies inside one cell: two cells' worth of texels at most.
        EXPECT_LE(area * 256 * 256, 2.0f * kCell * kCell + 1) << c.name;
    }
}

TEST(PictureCoverage, SomeQuadsAreDrawnWhole) {
    Surface sparse = picture(256, 256, {{40, 40, 255}});
    Surface dense = picture(256, 256, {}, 255);
    for (int y = 0; y < 256; y += 2) {
        auto* row = static_cast<Uint8*>(dense->pixels) + y * dense->pitch;
        for (int x = 0; x < 256; ++x) row[x * 4 + 3] = 0;  // transparent stripes: every cell still shows
    }
    const PictureCoverage sparseCoverage = PictureCoverage::of(sparse.get());
    const PictureCoverage denseCoverage = PictureCoverage::of(dense.get());
    Quad rotated = quadOver(0, 0, 256, 256);
    rotated.corners[1].position.y += 10;
    rotated.corners[3].position.y += 10;
    Quad twoColours = quadOver(0, 0, 256, 256);
    twoColours.corners[3].color.a = 10;
    const struct {
        const char* name;
        const PictureCoverage& coverage;
        Quad quad;
    } cases[] = {
        {"small on screen and in texels", sparseCoverage, quadOver(0, 0, 32, 32, 0, 0.125f, 0, 0.125f)},
        {"not axis-aligned", sparseCoverage, rotated},
        {"corners of different colours", sparseCoverage, twoColours},
        {"most cells show", denseCoverage, quadOver(0, 0, 256, 256)},
    };
    for (const auto& c : cases) {
        std::vector<Quad> parts;
        EXPECT_FALSE(c.coverage.visibleParts(c.quad, parts)) << c.name;
        EXPECT_TRUE(parts.empty()) << c.name;
    }
}

TEST(PictureCoverage, AQuadOverEmptyCellsOnlyHasNoParts) {
    Surface surface = picture(256, 256, {{250, 250, 255}});
    const PictureCoverage coverage = PictureCoverage::of(surface.get());
    std::vector<Quad> parts;
    EXPECT_TRUE(coverage.visibleParts(quadOver(0, 0, 128, 128, 0, 0.5f, 0, 0.5f), parts));
    EXPECT_TRUE(parts.empty());
}

}  // namespace
