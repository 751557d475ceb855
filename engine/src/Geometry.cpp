#include "engine/Geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Both ends finite and on one side of zero, signed zeros included.
bool finiteOfOneSign(float from, float to) {
    return std::isfinite(from) && std::isfinite(to) && std::signbit(from) == std::signbit(to);
}

}  // namespace

Rect Transform::applyToRect(const Rect& r) const {
    // Without rotation or skew the corners share two x and two y values, bit for bit: with b and c
    // zero, b*x and c*y are one and the same signed zero at every corner when each axis's ends are
    // finite and of one sign. Two corners then give all four, and min and max below pick what the
    // loop over the four picks.
    if (b == 0 && c == 0 && finiteOfOneSign(r.minX(), r.maxX()) && finiteOfOneSign(r.minY(), r.maxY())) {
        const Vec2 low = apply({r.minX(), r.minY()});
        const Vec2 high = apply({r.maxX(), r.maxY()});
        const float minX = std::min(low.x, high.x), maxX = std::max(low.x, high.x);
        const float minY = std::min(low.y, high.y), maxY = std::max(low.y, high.y);
        return {minX, minY, maxX - minX, maxY - minY};
    }
    const Vec2 corners[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                             apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
