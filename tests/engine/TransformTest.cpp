// The box of a transformed rectangle: the game and the autopilot read these floats, so every way
// of working it out must give the box of the four corners bit for bit, signed zeros included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/Geometry.h"

namespace {

using engine::Rect;
using engine::Transform;
using engine::Vec2;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The box of the four corners, the smallest and largest taken in corner order.
Rect boxOfCorners(const Transform& t, const Rect& r) {
    const Vec2 corners[4] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                             t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& p : corners) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

std::array<uint32_t, 4> bitsOf(const Rect& r) {
    return {std::bit_cast<uint32_t>(r.origin.x), std::bit_cast<uint32_t>(r.origin.y),
            std::bit_cast<uint32_t>(r.size.width), std::bit_cast<uint32_t>(r.size.height)};
}

TEST(TransformTest, TheBoxOfARectIsTheBoxOfItsCornersBitForBit) {
    const Transform transforms[] = {
        {},
        {2, 0, -0.f, 3, 100, 200},      // a node's scale and position: c = -sin(0) * scale
        {-1, -0.f, 0, -1, -0.f, -0.f},  // mirrored both ways at -0: -0 + -0 alone would stay -0
        {-1, -0.f, 0, -1, 0, -0.f},     // turned half round by its scales
        {0, 0, 0, 0, 5, -0.f},          // scaled to nothing
        {1, -0.f, -0.f, 1, 1e-45f, -1e-45f},
        {0.f, 1, -1, 0.f, 10, 10},  // a quarter turn
        {0.8f, 0.6f, -0.6f, 0.8f, 3, 4},
        {kInf, 0, 0, 1, 0, 0},
        {1, 0, 0, kNaN, 0, 0},
        {1, kNaN, 0, 1, 0, 0},
    };
    const Rect rects[] = {
        {0, 0, 10, 20},     {0, 0, 0, 0},       {-0.f, -0.f, 0, 0}, {-0.f, 0, 10, 10},
        {-5, -5, 10, 10},   {-10, -20, 10, 20}, {3, 4, -8, -9},     {0, 0, kInf, 5},
        {0, 0, 5, kNaN},    {kNaN, 0, 1, 1},    {-kInf, 0, 1, 1},   {1e38f, 1e38f, 3e38f, 1},
        {0, 0, -0.f, -0.f},
    };
    for (const Transform& t : transforms) {
        for (const Rect& r : rects) {
            EXPECT_EQ(bitsOf(t.applyToRect(r)), bitsOf(boxOfCorners(t, r)))
                << "transform " << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty
                << ", rect " << r.origin.x << " " << r.origin.y << " " << r.size.width << " "
                << r.size.height;
        }
    }
}

}  // namespace
