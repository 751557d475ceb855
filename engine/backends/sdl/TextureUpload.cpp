#include "sdl/TextureUpload.h"

#include <SDL_opengl.h>

#include <cstring>
#include <utility>

namespace engine {

namespace {

// RGBA32 and ARGB8888 differ only in where red and blue lie; swapping them twice restores a
// picture exactly.
void swapRedAndBlue(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        Uint8* pixel = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x, pixel += 4) std::swap(pixel[0], pixel[2]);
    }
}

bool reorderable(SDL_Surface* surface) {
    return surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_HasColorKey(surface) && !SDL_MUSTLOCK(surface);
}

}  // namespace

TextureUpload::TextureUpload(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0)
        return;
    texImage2D_ = reinterpret_cast<TexImage2D>(SDL_GL_GetProcAddress("glTexImage2D"));
    getError_ = reinterpret_cast<GetError>(SDL_GL_GetProcAddress("glGetError"));
    active_ = texImage2D_ && getError_;
}

bool TextureUpload::takesAsItIs(SDL_Surface* surface) const {
    if (!active_)
        return surface->format->format == SDL_PIXELFORMAT_RGBA32;
    return surface->format->format == SDL_PIXELFORMAT_ARGB8888 || reorderable(surface);
}

// An RGBA32 picture is turned into ARGB8888 where it lies for the upload and back after it,
// rather than copied: the biggest pictures would otherwise be in memory three times at once.
SDL_Texture* TextureUpload::create(SDL_Surface* surface) const {
    if (!active_ || !takesAsItIs(surface))
        return SDL_CreateTextureFromSurface(renderer_, surface);
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        return createBgra(surface);
    swapRedAndBlue(surface);
    SDL_Texture* texture = createBgra(surface);
    swapRedAndBlue(surface);
    return texture;
}

// A texture for a surface whose pixels lie as ARGB8888's, whatever format it names.
SDL_Texture* TextureUpload::createBgra(SDL_Surface* surface) const {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture)
        return nullptr;
    // Where the storage cannot be replaced, SDL's own takes the pixels just the same.
    replaceStorage(texture, surface->w, surface->h);
    if (SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// Replaces the texture's storage with unsized RGBA of the same size; SDL's later uploads into
// it (GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV) then copy straight through.
bool TextureUpload::replaceStorage(SDL_Texture* texture, int width, int height) const {
    float texW = 0;
    float texH = 0;
    if (SDL_GL_BindTexture(texture, &texW, &texH) != 0)
        return false;
    // A rectangle texture or one padded to a power of two is not the plain 2D texture replaced here.
    const bool plain = texW == 1.0f && texH == 1.0f;
    if (plain) {
        // Errors left from earlier calls would read as this one's.
        for (int stale = 0; stale < 8 && getError_() != GL_NO_ERROR; ++stale) {
        }
        texImage2D_(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
    const bool replaced = plain && getError_() == GL_NO_ERROR;
    SDL_GL_UnbindTexture(texture);
    return replaced;
}

}  // namespace engine
