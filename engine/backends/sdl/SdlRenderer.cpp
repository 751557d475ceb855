#include "sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <cmath>
#include <memory>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {
namespace {

constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;
// Corners come bottom left, bottom right, top left, top right: two triangles sharing an edge.
constexpr int kQuadIndexPattern[kIndicesPerQuad] = {0, 1, 2, 2, 1, 3};

constexpr int kCheckerSize = 64;
constexpr int kCheckerCell = 8;
constexpr SDL_Color kCheckerLight{255, 0, 255, 255};
constexpr SDL_Color kCheckerDark{0, 0, 0, 255};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SDL_BlendMode sdlBlendMode(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SurfacePtr makeCheckerSurface() {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kCheckerSize, kCheckerSize, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        return nullptr;
    for (int y = 0; y < kCheckerSize; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < kCheckerSize; ++x) {
            const SDL_Color c =
                ((x / kCheckerCell + y / kCheckerCell) % 2 == 0) ? kCheckerLight : kCheckerDark;
            row[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        }
    }
    return surface;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlRenderer::~SdlRenderer() {
    invalidateTextures();
}

void SdlRenderer::beginFrame() {
    const View& view = View::shared();
    scaleX_ = view.scaleX();
    scaleY_ = view.scaleY();
    const Rect area = view.viewport();
    originX_ = area.origin.x;
    originY_ = area.origin.y + area.size.height;
    vertices_.clear();
    batchTexture_ = nullptr;
    clips_.clear();
    clippedAway_ = false;
    drawCalls_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // The whole window is cleared: the bars around a letterboxed area stay black.
    SDL_RenderClear(renderer_);
    // Nothing the game draws past its edges shows in the bars.
    viewportClip_ = {int(std::lround(area.minX())), int(std::lround(area.minY())),
                     int(std::lround(area.size.width)), int(std::lround(area.size.height))};
    applyClip();
}

void SdlRenderer::drawQuads(Texture* texture, const Quad* quads, size_t count, BlendMode blend) {
    if (count == 0 || clippedAway_)
        return;
    SDL_Texture* sdlTexture = texture ? textureFor(*texture) : nullptr;
    if (sdlTexture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = sdlTexture;
        batchBlend_ = blend;
    }
    appendQuads(quads, count);
}

void SdlRenderer::appendQuads(const Quad* quads, size_t count) {
    const size_t quadsAfter = vertices_.size() / kVerticesPerQuad + count;
    for (size_t q = indices_.size() / kIndicesPerQuad; q < quadsAfter; ++q) {
        for (int index : kQuadIndexPattern) indices_.push_back(int(q) * kVerticesPerQuad + index);
    }
    for (size_t q = 0; q < count; ++q) {
        for (const Vertex& corner : quads[q].corners) {
            vertices_.push_back({{originX_ + corner.position.x * scaleX_, originY_ - corner.position.y * scaleY_},
                                 {corner.color.r, corner.color.g, corner.color.b, corner.color.a},
                                 {corner.u, corner.v}});
        }
    }
}

void SdlRenderer::flush() {
    if (vertices_.empty())
        return;
    const SDL_BlendMode mode = sdlBlendMode(batchBlend_);
    // Untextured geometry takes the renderer's draw blend mode, textured geometry the texture's.
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const int quadCount = int(vertices_.size()) / kVerticesPerQuad;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       quadCount * kIndicesPerQuad);
    ++drawCalls_;
    vertices_.clear();
}

void SdlRenderer::pushClip(const Rect& rect) {
    flush();
    const int left = int(std::lround(originX_ + rect.minX() * scaleX_));
    const int right = int(std::lround(originX_ + rect.maxX() * scaleX_));
    const int top = int(std::lround(originY_ - rect.maxY() * scaleY_));
    const int bottom = int(std::lround(originY_ - rect.minY() * scaleY_));
    SDL_Rect pixels{left, top, right - left, bottom - top};
    const SDL_Rect& outer = clips_.empty() ? viewportClip_ : clips_.back();
    if (!SDL_IntersectRect(&outer, &pixels, &pixels))
        pixels = {0, 0, 0, 0};
    clips_.push_back(pixels);
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        log("renderer: popClip without a matching pushClip; ignored");
        return;
    }
    flush();
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    const SDL_Rect& clip = clips_.empty() ? viewportClip_ : clips_.back();
    clippedAway_ = clip.w <= 0 || clip.h <= 0;
    if (!clippedAway_)
        SDL_RenderSetClipRect(renderer_, &clip);
}

void SdlRenderer::endFrame() {
    flush();
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::invalidateTextures() {
    vertices_.clear();
    batchTexture_ = nullptr;
    for (SDL_Texture* texture : ownedTextures_) SDL_DestroyTexture(texture);
    ownedTextures_.clear();
    if (checker_)
        SDL_DestroyTexture(checker_);
    checker_ = nullptr;
    // The handles point at what was just destroyed.
    TextureCache::instance().invalidateBackendHandles();
}

SDL_Texture* SdlRenderer::textureFor(Texture& texture) {
    if (!texture.backendHandle) {
        SDL_Texture* loaded = texture.isPlaceholder() ? nullptr : loadTexture(texture.fullPath());
        texture.backendHandle = loaded ? loaded : checkerTexture();
    }
    return static_cast<SDL_Texture*>(texture.backendHandle);
}

SDL_Texture* SdlRenderer::loadTexture(const std::string& path) {
    SurfacePtr surface(IMG_Load(path.c_str()));
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr;
    if (!texture) {
        // Logged once: the checker now stands in until the textures are invalidated.
        log("renderer: cannot load picture \"%s\" (%s); drawing a checker", path.c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ownedTextures_.push_back(texture);
    return texture;
}

SDL_Texture* SdlRenderer::checkerTexture() {
    if (checker_)
        return checker_;
    SurfacePtr surface = makeCheckerSurface();
    checker_ = surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr;
    if (!checker_) {
        log("renderer: cannot make the placeholder checker (%s); missing pictures draw as solid quads",
            SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(checker_, SDL_ScaleModeNearest);
    return checker_;
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    flush();
    int width = 0;
    int height = 0;
    SurfacePtr surface;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) == 0) {
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    }
    const bool saved = surface &&
                       SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels,
                                            surface->pitch) == 0 &&
                       IMG_SavePNG(surface.get(), path.c_str()) == 0;
    if (!saved)
        log("screenshot: cannot save \"%s\" (%s)", path.c_str(), SDL_GetError());
    return saved;
}

}  // namespace engine
