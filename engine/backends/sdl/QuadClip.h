#pragma once
// Quads in window pixels made ready for llvmpipe's rectangle path: nearly axis-aligned ones put
// exactly on the axes, and axis-aligned ones cut to the clip. Corners come bottom left, bottom
// right, top left, top right.
#include <SDL.h>

namespace engine {

constexpr int kQuadCorners = 4;

bool cutToClip(SDL_Vertex (&c)[kQuadCorners], const SDL_Rect& clip);

}  // namespace engine
