#pragma once
// Textures for SDL's OpenGL renderer, stored so that Mesa's software rasterizer (llvmpipe) can
// draw screen-aligned rectangles of them on its 8-bit linear path instead of its per-fragment
// float shader: that path takes only B8G8R8A8 textures, and SDL asks GL for sized GL_RGBA8,
// which Mesa stores as R8G8B8A8 whatever the upload format. Storage asked for as unsized
// GL_RGBA and uploaded as BGRA comes out B8G8R8A8. Other renderers get SDL's textures as usual.
#include <SDL.h>

namespace engine {

class TextureUpload {
public:
    explicit TextureUpload(SDL_Renderer* renderer);

    // The format pictures are converted into when they cannot go up as they are.
    Uint32 pixelFormat() const { return active_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32; }
    bool active() const { return active_; }
    // True when create takes the surface's pixels without a converted copy of them.
    bool takesAsItIs(SDL_Surface* surface) const;
    // A static texture with the surface's pixels, or nullptr (SDL_GetError says why). The
    // surface reads the same after as before.
    SDL_Texture* create(SDL_Surface* surface) const;

private:
    SDL_Texture* createBgra(SDL_Surface* surface) const;
    bool replaceStorage(SDL_Texture* texture, int width, int height) const;

    using TexImage2D = void(SDLCALL*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    using GetError = unsigned(SDLCALL*)();
    SDL_Renderer* renderer_;
    TexImage2D texImage2D_ = nullptr;
    GetError getError_ = nullptr;
    bool active_ = false;
};

}  // namespace engine
