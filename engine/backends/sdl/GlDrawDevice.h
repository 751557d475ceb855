#pragma once
// Drawing through a GL 2.1 context of our own on an SDL window. The desktop's GL is usually
// Mesa's software rasterizer (llvmpipe), which draws screen-aligned rectangles of B8G8R8A8
// textures on an 8-bit linear path at a fraction of its per-fragment cost; textures are made
// so that it stores them that way, which SDL's renderer, asking for sized RGBA8, never gets.
#include <SDL.h>

#include <memory>
#include <string>

#include "sdl/DrawDevice.h"

namespace engine {

struct GlFunctions;

class GlDrawDevice : public DrawDevice {
  public:
    // A context on a window made with SDL_WINDOW_OPENGL, made current; null with the reason
    // in why when the window's GL cannot give one with what this device needs.
    static std::unique_ptr<GlDrawDevice> create(SDL_Window* window, bool vsync, std::string& why);
    ~GlDrawDevice() override;
    GlDrawDevice(const GlDrawDevice&) = delete;
    GlDrawDevice& operator=(const GlDrawDevice&) = delete;

    const char* name() const override { return "opengl, own context"; }
    bool outputSize(int& width, int& height) const override;
    int maxTextureSide() const override { return maxTextureSide_; }

    Uint32 pixelFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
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
    GlDrawDevice(SDL_Window* window, SDL_GLContext context);
    bool setUp(std::string& why);
    unsigned buildProgram(const char* fragmentSource, std::string& why);
    DeviceTexture* upload(SDL_Surface* surface, bool linear);
    void useProgram(unsigned program);
    void bindTexture(unsigned name);
    void setBlend(SDL_BlendMode blend);
    void setScissor(const SDL_Rect& rect);

    SDL_Window* window_;
    SDL_GLContext context_;
    std::unique_ptr<GlFunctions> gl_;
    unsigned textured_ = 0;  // programs: texture times the vertex colour, and the colour alone
    unsigned solid_ = 0;
    int maxTextureSide_ = 0;
    int width_ = 0;  // the drawable's size when drawing began
    int height_ = 0;
    // State as last set, so that runs of the same change nothing.
    unsigned program_ = 0;
    unsigned boundTexture_ = 0;
    SDL_BlendMode blend_ = SDL_BLENDMODE_INVALID;
    bool scissoring_ = false;
    SDL_Rect scissor_{};
};

}  // namespace engine
