#include "sdl/ScreenFit.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {
namespace {

// Float error in a scale that is meant to give whole pixels.
constexpr float kPixelSlack = 0.01f;
// How far (in design points) a quad may be off its picture's design size or the axes.
constexpr float kDesignSlack = 1e-2f;

// Pixels a picture side is stretched to: at least what it covers, so two copies placed one
// design size apart on rounded pixels meet without a gap (they may share a row).
int stretchedSide(float pixels) {
    return int(std::ceil(pixels - kPixelSlack));
}

bool near(float a, float b) {
    return std::fabs(a - b) <= kDesignSlack;
}

}  // namespace

ScreenFit ScreenFit::of(const View& view) {
    ScreenFit fit;
    const Size design = view.designSize();
    const Rect area = view.viewport();
    fit.designWidth_ = design.width;
    fit.designHeight_ = design.height;
    fit.scaleX_ = view.scaleX();
    fit.scaleY_ = view.scaleY();
    fit.originX_ = area.origin.x;
    fit.originY_ = area.origin.y + area.size.height;
    const int width = stretchedSide(design.width * fit.scaleX_);
    const int height = stretchedSide(design.height * fit.scaleY_);
    if (width > 0 && height > 0 && (float(width) != design.width || float(height) != design.height)) {
        fit.width_ = width;
        fit.height_ = height;
    }
    return fit;
}

bool ScreenFit::screenSized(const SDL_Surface* surface) const {
    return float(surface->w) == designWidth_ && float(surface->h) == designHeight_;
}

SurfacePtr ScreenFit::fitted(SurfacePtr surface) const {
    if (!surface || !stretches() || !screenSized(surface.get()))
        return surface;
    SurfacePtr stretched(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, surface->format->format));
    // Linear filtering, as the scaled picture was sampled on the screen.
    if (!stretched || SDL_SoftStretchLinear(surface.get(), nullptr, stretched.get(), nullptr) != 0) {
        log("renderer: cannot stretch a screen picture to %d x %d (%s); drawing it scaled", width_, height_,
            SDL_GetError());
        return surface;
    }
    return stretched;
}

bool ScreenFit::snap(Quad& quad) const {
    if (!stretches())
        return false;
    float left = quad.corners[0].position.x, right = left, bottom = quad.corners[0].position.y, top = bottom;
    float uLow = quad.corners[0].u, uHigh = uLow, vLow = quad.corners[0].v, vHigh = vLow;
    for (const Vertex& corner : quad.corners) {
        left = std::min(left, corner.position.x);
        right = std::max(right, corner.position.x);
        bottom = std::min(bottom, corner.position.y);
        top = std::max(top, corner.position.y);
        uLow = std::min(uLow, corner.u);
        uHigh = std::max(uHigh, corner.u);
        vLow = std::min(vLow, corner.v);
        vHigh = std::max(vHigh, corner.v);
    }
    const auto onEdge = [&](const Vertex& corner) {
        return (near(corner.position.x, left) || near(corner.position.x, right)) &&
               (near(corner.position.y, bottom) || near(corner.position.y, top));
    };
    const bool whole = uLow == 0 && uHigh == 1 && vLow == 0 && vHigh == 1;
    const bool designSize = near(right - left, designWidth_) && near(top - bottom, designHeight_);
    if (!whole || !designSize || !std::all_of(std::begin(quad.corners), std::end(quad.corners), onEdge))
        return false;
    // The top left corner on the nearest whole pixel; the picture's pixels from there.
    const float pixelLeft = std::floor(originX_ + left * scaleX_ + 0.5f);
    const float pixelTop = std::floor(originY_ - top * scaleY_ + 0.5f);
    const float newLeft = (pixelLeft - originX_) / scaleX_;
    const float newRight = (pixelLeft + float(width_) - originX_) / scaleX_;
    const float newTop = (originY_ - pixelTop) / scaleY_;
    const float newBottom = (originY_ - pixelTop - float(height_)) / scaleY_;
    const float middleX = (left + right) / 2;
    const float middleY = (bottom + top) / 2;
    for (Vertex& corner : quad.corners) {
        corner.position.x = corner.position.x < middleX ? newLeft : newRight;
        corner.position.y = corner.position.y < middleY ? newBottom : newTop;
    }
    return true;
}

}  // namespace engine
