#include "sdl/PictureCoverage.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

// Quads smaller than this many texels are drawn whole: splitting them saves too little.
constexpr float kMinSplitTexels = 64 * 64;
// A quad with more than this share of its cells showing is drawn whole.
constexpr float kMaxShownShare = 0.75f;
// How far from axis-aligned (in design points) a quad may be and still be split.
constexpr float kAlignSlack = 1e-3f;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

bool hasTransparency(const SDL_Surface* surface) {
    return surface->format->Amask != 0 || surface->format->palette != nullptr ||
           SDL_HasColorKey(const_cast<SDL_Surface*>(surface));
}

// Where in a 32-bit pixel's bytes its alpha is, or -1 if it has no alpha byte of its own.
int alphaByte(const SDL_PixelFormat* format) {
    if (format->BytesPerPixel != 4 || format->Amask != (Uint32(0xff) << format->Ashift) ||
        format->Ashift % 8 != 0)
        return -1;
    const int fromLow = format->Ashift / 8;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? fromLow : 3 - fromLow;
}

// The quad's corners as the renderer receives them: bottom left, bottom right, top left, top right.
struct Corners {
    const Vertex& origin;  // bottom left
    const Vertex& alongS;  // bottom right
    const Vertex& alongT;  // top left
};

// The vertex at parameters (s, t) of the parallelogram, with texture coordinates given exactly.
Vertex vertexAt(const Corners& c, float s, float t, float u, float v) {
    const Vec2 position = c.origin.position + (c.alongS.position - c.origin.position) * s +
                          (c.alongT.position - c.origin.position) * t;
    return {position, u, v, c.origin.color};
}

}  // namespace

PictureCoverage PictureCoverage::opaqueOf(int width, int height) {
    PictureCoverage coverage;
    coverage.width_ = width;
    coverage.height_ = height;
    return coverage;
}

PictureCoverage PictureCoverage::of(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return opaqueOf(0, 0);
    if (!hasTransparency(surface))
        return opaqueOf(surface->w, surface->h);
    // Pictures the renderer loads are 32-bit with a byte of alpha already (RGBA32 or ARGB8888);
    // only other formats are converted.
    const int ownAlphaByte = alphaByte(surface->format);
    const bool direct = ownAlphaByte >= 0 && !SDL_MUSTLOCK(surface);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> converted(
        direct ? nullptr : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_Surface* rgba = direct ? surface : converted.get();
    PictureCoverage coverage;
    coverage.width_ = surface->w;
    coverage.height_ = surface->h;
    if (!rgba) {
        // Unknown alpha: draw everything, blended.
        coverage.opaque_ = false;
        return coverage;
    }
    const int width = rgba->w;
    const int height = rgba->h;
    const int alphaAt = direct ? ownAlphaByte : alphaByte(rgba->format);
    coverage.columns_ = (width + kCell - 1) / kCell;
    coverage.rows_ = (height + kCell - 1) / kCell;
    coverage.shows_.assign(size_t(coverage.columns_) * coverage.rows_, 0);
    // One pass over the texels and no copy of them: the pictures read here are the largest
    // things the game holds in memory.
    for (int y = 0; y < height; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + size_t(y) * rgba->pitch;
        // A linear-filtered sample mixes the 2 x 2 texels around it, so a visible texel shows
        // in the cells of its neighbours one texel away too.
        const int rowA = std::max(y - 1, 0) / kCell;
        const int rowB = std::min(y + 1, height - 1) / kCell;
        for (int x = 0; x < width; ++x) {
            const Uint8 alpha = row[x * 4 + alphaAt];
            coverage.opaque_ = coverage.opaque_ && alpha == 255;
            if (alpha == 0)
                continue;
            const int columnA = std::max(x - 1, 0) / kCell;
            const int columnB = std::min(x + 1, width - 1) / kCell;
            for (int r = rowA; r <= rowB; ++r)
                for (int c = columnA; c <= columnB; ++c)
                    coverage.shows_[size_t(r) * coverage.columns_ + c] = 1;
        }
    }
    if (coverage.opaque_) {
        coverage.columns_ = coverage.rows_ = 0;
        coverage.shows_.clear();
        return coverage;
    }
    coverage.emptyCells_ = int(std::count(coverage.shows_.begin(), coverage.shows_.end(), 0));
    return coverage;
}

bool PictureCoverage::visibleParts(const Quad& quad, std::vector<Quad>& parts) const {
    if (!hasEmptyCells())
        return false;
    const Corners c{quad.corners[0], quad.corners[1], quad.corners[2]};
    const Vertex& far = quad.corners[3];
    // Only quads whose rows and columns stay straight on screen, with one colour, are split,
    // so the parts meet exactly along their shared edges.
    const bool aligned = std::fabs(c.alongS.position.y - c.origin.position.y) <= kAlignSlack &&
                         std::fabs(c.alongT.position.x - c.origin.position.x) <= kAlignSlack &&
                         std::fabs(far.position.x - c.alongS.position.x) <= kAlignSlack &&
                         std::fabs(far.position.y - c.alongT.position.y) <= kAlignSlack;
    const bool mapped = c.alongS.v == c.origin.v && c.alongT.u == c.origin.u && c.alongS.u != c.origin.u &&
                        c.alongT.v != c.origin.v && far.u == c.alongS.u && far.v == c.alongT.v;
    const bool oneColour =
        c.origin.color == c.alongS.color && c.origin.color == c.alongT.color && c.origin.color == far.color;
    if (!aligned || !mapped || !oneColour)
        return false;

    // The quad's texel rectangle and the cells it touches.
    const float x0 = std::min(c.origin.u, c.alongS.u) * float(width_);
    const float x1 = std::max(c.origin.u, c.alongS.u) * float(width_);
    const float y0 = std::min(c.origin.v, c.alongT.v) * float(height_);
    const float y1 = std::max(c.origin.v, c.alongT.v) * float(height_);
    if ((x1 - x0) * (y1 - y0) < kMinSplitTexels)
        return false;
    const int column0 = std::clamp(int(std::floor(x0 / kCell)), 0, columns_);
    const int column1 = std::clamp(int(std::ceil(x1 / kCell)), column0, columns_);
    const int row0 = std::clamp(int(std::floor(y0 / kCell)), 0, rows_);
    const int row1 = std::clamp(int(std::ceil(y1 / kCell)), row0, rows_);
    int shown = 0;
    for (int row = row0; row < row1; ++row)
        for (int column = column0; column < column1; ++column) shown += shows(column, row);
    if (shown > kMaxShownShare * float((column1 - column0) * (row1 - row0)))
        return false;

    // Texel coordinates to the quad's parameters; the quad's own edges map exactly.
    const bool uRises = c.alongS.u > c.origin.u;
    const bool vRises = c.alongT.v > c.origin.v;
    auto sOf = [&](float x) {
        if (x <= x0)
            return uRises ? 0.0f : 1.0f;
        if (x >= x1)
            return uRises ? 1.0f : 0.0f;
        return (x / float(width_) - c.origin.u) / (c.alongS.u - c.origin.u);
    };
    auto tOf = [&](float y) {
        if (y <= y0)
            return vRises ? 0.0f : 1.0f;
        if (y >= y1)
            return vRises ? 1.0f : 0.0f;
        return (y / float(height_) - c.origin.v) / (c.alongT.v - c.origin.v);
    };
    auto emit = [&](int columnA, int columnB, int rowA, int rowB) {
        const float ax = std::max(x0, float(columnA * kCell));
        const float bx = std::min(x1, float(columnB * kCell));
        const float ay = std::max(y0, float(rowA * kCell));
        const float by = std::min(y1, float(rowB * kCell));
        const float ua = ax <= x0 ? std::min(c.origin.u, c.alongS.u) : ax / float(width_);
        const float ub = bx >= x1 ? std::max(c.origin.u, c.alongS.u) : bx / float(width_);
        const float va = ay <= y0 ? std::min(c.origin.v, c.alongT.v) : ay / float(height_);
        const float vb = by >= y1 ? std::max(c.origin.v, c.alongT.v) : by / float(height_);
        // Corner order follows the parameters, so each part keeps the quad's orientation.
        const float sa = sOf(ax), sb = sOf(bx), ta = tOf(ay), tb = tOf(by);
        const bool sSwap = sa > sb, tSwap = ta > tb;
        const float sLow = sSwap ? sb : sa, sHigh = sSwap ? sa : sb;
        const float tLow = tSwap ? tb : ta, tHigh = tSwap ? ta : tb;
        const float uLow = sSwap ? ub : ua, uHigh = sSwap ? ua : ub;
        const float vLow = tSwap ? vb : va, vHigh = tSwap ? va : vb;
        parts.push_back({{vertexAt(c, sLow, tLow, uLow, vLow), vertexAt(c, sHigh, tLow, uHigh, vLow),
                          vertexAt(c, sLow, tHigh, uLow, vHigh), vertexAt(c, sHigh, tHigh, uHigh, vHigh)}});
    };

    // Runs of showing cells per row; a run with the same columns as one in the row above
    // extends it downwards.
    struct Run {
        int columnA, columnB, rowA;
    };
    std::vector<Run> open, next;
    for (int row = row0; row <= row1; ++row) {
        next.clear();
        for (int column = column0; row < row1 && column < column1;) {
            if (!shows(column, row)) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < column1 && shows(column, row)) ++column;
            auto same = std::find_if(open.begin(), open.end(), [&](const Run& run) {
                return run.columnA == start && run.columnB == column;
            });
            if (same != open.end()) {
                next.push_back(*same);
                open.erase(same);
            } else {
                next.push_back({start, column, row});
            }
        }
        for (const Run& run : open) emit(run.columnA, run.columnB, run.rowA, row);
        open.swap(next);
    }
    return true;
}

}  // namespace engine
