#pragma once
// Pictures the size of the design screen (backgrounds, full-screen layers) are drawn over the
// whole window, scaled. llvmpipe filters a scaled picture texel by texel, but takes a picture
// drawn 1:1 at whole pixels with a plain texel fetch, at about half the cost. Such pictures are
// stretched once to the window's pixels and their quads put on whole pixels; they look the same.
#include <SDL.h>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "sdl/PictureDecoder.h"

namespace engine {

class ScreenFit {
  public:
    // The fit for the view's design area as it now lands on the window.
    static ScreenFit of(const View& view);

    // True when pictures of the design size are stretched (the window does not show them 1:1).
    bool stretches() const { return width_ > 0; }
    // The stretched pictures' size in pixels (0 x 0 when not stretched).
    int width() const { return width_; }
    int height() const { return height_; }

    // True for a picture whose size is the design area's: its texture depends on the fit.
    bool screenSized(const SDL_Surface* surface) const;
    // A screen-sized picture stretched to the window's pixels when the fit stretches; any other
    // as it is, and this one too (logged) when it cannot be stretched. Pictures are 32-bit, as
    // the renderer decodes them.
    SurfacePtr fitted(SurfacePtr surface) const;
    // True for a surface of the stretched size: quads showing it can be snapped.
    bool stretched(const SDL_Surface* surface) const {
        return stretches() && surface->w == width_ && surface->h == height_;
    }
    // Puts a quad that shows a whole stretched picture at its design size on whole pixels,
    // exactly the stretched picture's size; false, and the quad untouched, for any other quad.
    bool snap(Quad& quad) const;

  private:
    float designWidth_ = 0;
    float designHeight_ = 0;
    int width_ = 0;  // pixels a design-size picture is stretched to; 0 when not stretched
    int height_ = 0;
    // Design points to pixels, as the renderer maps them: originX_ + x * scaleX_, originY_ - y * scaleY_.
    float originX_ = 0;
    float originY_ = 0;
    float scaleX_ = 1;
    float scaleY_ = 1;
};

}  // namespace engine
