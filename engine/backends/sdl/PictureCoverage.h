#pragma once
// Which parts of a picture show when drawn: lets the renderer skip blending where the picture
// is opaque and skip filling where it is fully transparent. Software GL pays for every pixel.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/Renderer.h"

namespace engine {

// The alpha of a picture summarised in square cells: whether all of it is opaque, and which
// cells would leave the screen unchanged (every texel a linear-filtered sample can reach is
// fully transparent).
class PictureCoverage {
  public:
    static constexpr int kCell = 16;  // texels on a cell's side

    // An opaque picture of this size (for pictures without an alpha channel).
    static PictureCoverage opaqueOf(int width, int height);
    // Read the alpha of a surface of any format.
    static PictureCoverage of(SDL_Surface* surface);

    // True when every texel is fully opaque.
    bool opaque() const { return opaque_; }
    // True when some cells could be skipped.
    bool hasEmptyCells() const { return emptyCells_ > 0; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // True when drawing the cell can change the screen.
    bool shows(int column, int row) const {
        return shows_[size_t(row) * size_t(columns_) + size_t(column)] != 0;
    }

    // The parts of an axis-aligned quad of this picture that can change the screen, as quads
    // with the same mapping. False (and `parts` untouched) when the quad is best drawn whole.
    bool visibleParts(const Quad& quad, std::vector<Quad>& parts) const;

  private:
    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    bool opaque_ = true;
    int emptyCells_ = 0;
    std::vector<uint8_t> shows_;
};

}  // namespace engine
