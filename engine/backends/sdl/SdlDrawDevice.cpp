/*
 * Draws on an SDL_Renderer that the caller keeps alive. createTexture wraps an SDL_Texture in a
 * DeviceTexture handle, drawTriangles unwraps it again, and destroyTexture frees both, so handles
 * must come from this class. Calls that depend on clip, colour or blend mode set them first, since
 * the renderer keeps whatever the last call left.
 */
#include "sdl/SdlDrawDevice.h"

namespace engine {
namespace {

struct SdlTexture : DeviceTexture {
    SDL_Texture* texture = nullptr;
};

// The cast is unchecked, so the pointer must have come from createTexture. Null passes through and
// means untextured drawing.
SDL_Texture* sdlTextureOf(DeviceTexture* texture) {
    return texture ? static_cast<SdlTexture*>(texture)->texture : nullptr;
}

}  // namespace

const char* SdlDrawDevice::name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

bool SdlDrawDevice::outputSize(int& width, int& height) const {
    return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
}

int SdlDrawDevice::maxTextureSide() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0)
        return 0;
    // With both sides reported the smaller one counts, as 8192 x 4096 gives 4096. If one is 0 the
    // maximum picks the other, and 0 x 0 gives 0, which maxPictureSide takes as no known limit.
    if (info.max_texture_width > 0 && info.max_texture_height > 0)
        return SDL_min(info.max_texture_width, info.max_texture_height);
    return SDL_max(info.max_texture_width, info.max_texture_height);
}

bool SdlDrawDevice::takesAsItIs(const SDL_Surface* surface) const {
    return surface->format->format == SDL_PIXELFORMAT_RGBA32;
}

DeviceTexture* SdlDrawDevice::createTexture(SDL_Surface* surface, bool linear) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture)
        return nullptr;
    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto* held = new SdlTexture;
    held->texture = texture;
    return held;
}

void SdlDrawDevice::destroyTexture(DeviceTexture* texture) {
    if (!texture)
        return;
    SDL_DestroyTexture(sdlTextureOf(texture));
    delete texture;
}

// SDL follows the window's size where the window system reports it; not every one does.
void SdlDrawDevice::beginDrawing() {
    int width = 0;
    int height = 0;
    // The remembered size starts at 0 x 0, so the first successful query sets the viewport. A
    // failed query leaves it as it was.
    if (!outputSize(width, height) || (width == drawnWidth_ && height == drawnHeight_))
        return;
    drawnWidth_ = width;
    drawnHeight_ = height;
    SDL_RenderSetViewport(renderer_, nullptr);
}

void SdlDrawDevice::clear() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void SdlDrawDevice::fillBlack(const SDL_Rect* rects, int count) {
    // The clip left by the last batch would cut off bars that lie outside it.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRects(renderer_, rects, count);
}

void SdlDrawDevice::drawTriangles(DeviceTexture* texture, SDL_BlendMode blend, const SDL_Rect& clip,
                                  const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                  int indexCount) {
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_Texture* sdlTexture = sdlTextureOf(texture);
    // Untextured geometry takes the renderer's draw blend mode, textured geometry the texture's.
    if (sdlTexture) {
        // The mode stays on the texture, and one picture may be drawn both blended and unblended
        // in a frame, so it is set for each draw.
        SDL_SetTextureBlendMode(sdlTexture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    }
    SDL_RenderGeometry(renderer_, sdlTexture, vertices, vertexCount, indices, indexCount);
}

SurfacePtr SdlDrawDevice::readPixels() {
    int width = 0;
    int height = 0;
    if (!outputSize(width, height))
        return nullptr;
    // Three bytes a pixel and no alpha. If reading fails the surface is dropped, so the caller
    // gets null rather than blank pixels.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    if (surface &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) != 0)
        surface.reset();
    return surface;
}

void SdlDrawDevice::present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace engine
