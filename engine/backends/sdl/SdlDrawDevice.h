#pragma once
// Drawing through SDL's own renderer: in the browser, and on a desktop without GL 2.1.
#include <SDL.h>

#include "sdl/DrawDevice.h"

namespace engine {

class SdlDrawDevice : public DrawDevice {
  public:
    // Draws with this renderer (not owned; it must outlive this object).
    explicit SdlDrawDevice(SDL_Renderer* renderer) : renderer_(renderer) {}

    const char* name() const override;
    bool outputSize(int& width, int& height) const override;
    int maxTextureSide() const override;

    Uint32 pixelFormat() const override { return SDL_PIXELFORMAT_RGBA32; }
    bool takesAsItIs(const SDL_Surface* surface) const override;
    DeviceTexture* createTexture(SDL_Surface* surface, bool linear) override;
    void destroyTexture(DeviceTexture* texture) override;

    void beginDrawing() override;
    void clear() override;
    void fillBlack(const SDL_Rect* rects, int count) override;
    void drawTriangles(DeviceTexture* texture, SDL_BlendMode blend, const SDL_Rect& clip,
                       const SDL_Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    SurfacePtr readPixels() override;
    void present() override;

  private:
    SDL_Renderer* renderer_;
    int drawnWidth_ = 0;  // the output size SDL's viewport was last given
    int drawnHeight_ = 0;
};

}  // namespace engine
