#include "sdl/QuadClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Cuts one side of an axis-aligned quad to [low, high], moving the texture coordinate along:
// a and b are the two values the side's corners take, ta and tb their texture coordinates.
// False when nothing of the side is left.
bool cutSide(float& a, float& b, float& ta, float& tb, float low, float high) {
    const float lo = std::min(a, b);
    const float hi = std::max(a, b);
    if (hi <= low || lo >= high)
        return false;
    const float newLo = std::max(lo, low);
    const float newHi = std::min(hi, high);
    if (newLo == lo && newHi == hi)
        return true;
    const float a0 = a;
    const float ta0 = ta;
    const float perUnit = (tb - ta) / (b - a0);
    const auto moved = [&](float value) { return value == lo ? newLo : newHi; };
    a = moved(a0);
    b = moved(b);
    ta = ta0 + (a - a0) * perUnit;
    tb = ta0 + (b - a0) * perUnit;
    return true;
}

bool outside(const SDL_Vertex (&c)[kQuadCorners], const SDL_Rect& clip) {
    float left = c[0].position.x, right = left, top = c[0].position.y, bottom = top;
    for (const SDL_Vertex& corner : c) {
        left = std::min(left, corner.position.x);
        right = std::max(right, corner.position.x);
        top = std::min(top, corner.position.y);
        bottom = std::max(bottom, corner.position.y);
    }
    return right <= float(clip.x) || left >= float(clip.x + clip.w) || bottom <= float(clip.y) ||
           top >= float(clip.y + clip.h);
}

// True, with the corners put exactly on the axes, for a quad that is axis-aligned up to float
// error (a sprite turned by 180 degrees is off by a few millionths of a pixel), of one colour
// and with its texture coordinates along the axes. Corners bottom left, bottom right, top left,
// top right, in window pixels.
bool snapToAxes(SDL_Vertex (&c)[kQuadCorners]) {
    constexpr float kSlack = 1e-3f;
    const auto close = [](float a, float b) { return std::fabs(a - b) <= kSlack; };
    const auto sameColour = [](const SDL_Color& x, const SDL_Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    if (!(close(c[0].position.x, c[2].position.x) && close(c[1].position.x, c[3].position.x) &&
          close(c[0].position.y, c[1].position.y) && close(c[2].position.y, c[3].position.y)))
        return false;
    c[2].position.x = c[0].position.x;
    c[3].position.x = c[1].position.x;
    c[1].position.y = c[0].position.y;
    c[3].position.y = c[2].position.y;
    return c[0].tex_coord.x == c[2].tex_coord.x && c[1].tex_coord.x == c[3].tex_coord.x &&
           c[0].tex_coord.y == c[1].tex_coord.y && c[2].tex_coord.y == c[3].tex_coord.y &&
           sameColour(c[0].color, c[1].color) && sameColour(c[0].color, c[2].color) &&
           sameColour(c[0].color, c[3].color);
}

}  // namespace

// An axis-aligned quad is cut to the clip here rather than by GL, and any quad wholly outside
// it is left out: a corner beyond llvmpipe's guard band (twice the viewport) makes GL clip the
// draw call's triangles, and then none of its quads is drawn on the rectangle fast path. The
// same pixels show either way. False when nothing of the quad is inside.
bool cutToClip(SDL_Vertex (&c)[kQuadCorners], const SDL_Rect& clip) {
    if (!snapToAxes(c))
        return !outside(c, clip);
    float left = c[0].position.x, right = c[1].position.x, bottom = c[0].position.y, top = c[2].position.y;
    float uLeft = c[0].tex_coord.x, uRight = c[1].tex_coord.x, vBottom = c[0].tex_coord.y,
          vTop = c[2].tex_coord.y;
    if (!cutSide(left, right, uLeft, uRight, float(clip.x), float(clip.x + clip.w)) ||
        !cutSide(bottom, top, vBottom, vTop, float(clip.y), float(clip.y + clip.h)))
        return false;
    c[0].position = {left, bottom};
    c[1].position = {right, bottom};
    c[2].position = {left, top};
    c[3].position = {right, top};
    c[0].tex_coord = {uLeft, vBottom};
    c[1].tex_coord = {uRight, vBottom};
    c[2].tex_coord = {uLeft, vTop};
    c[3].tex_coord = {uRight, vTop};
    return true;
}

}  // namespace engine
