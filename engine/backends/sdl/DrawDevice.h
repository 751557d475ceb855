#pragma once
// What the desktop renderer draws with: pictures held for it, runs of triangles in window
// pixels, and the frame shown. Two kinds: a GL context of our own (GlDrawDevice), and SDL's
// renderer (SdlDrawDevice) where there is no GL or the host brings its own.
#include <SDL.h>

#include "sdl/PictureDecoder.h"

namespace engine {

// A picture held by a device, drawn only by the device that made it.
struct DeviceTexture {
    virtual ~DeviceTexture() = default;
};

class DrawDevice {
  public:
    virtual ~DrawDevice() = default;

    // For the log: "opengl" for our own context, SDL's driver name otherwise.
    virtual const char* name() const = 0;
    // The drawing surface's size in pixels; false when it cannot be told.
    virtual bool outputSize(int& width, int& height) const = 0;
    // The largest side of a picture the device holds; 0 when it names no limit.
    virtual int maxTextureSide() const = 0;

    // The format pictures are converted into when they cannot go up as they are.
    virtual Uint32 pixelFormat() const = 0;
    // True when createTexture takes the surface's pixels without a converted copy of them.
    virtual bool takesAsItIs(const SDL_Surface* surface) const = 0;
    // A picture of the surface's pixels, filtered linearly or not; null with SDL_GetError
    // saying why. The surface is left as it was.
    virtual DeviceTexture* createTexture(SDL_Surface* surface, bool linear) = 0;
    virtual void destroyTexture(DeviceTexture* texture) = 0;

    // Starts drawing into the back buffer; the window's size may have changed since the last.
    virtual void beginDrawing() = 0;
    // Fills the whole back buffer, or only these rectangles, with opaque black.
    virtual void clear() = 0;
    virtual void fillBlack(const SDL_Rect* rects, int count) = 0;
    // Triangles of the texture (null: the vertices' colours alone), through the clip, blended
    // as the mode says (none, blend or add).
    virtual void drawTriangles(DeviceTexture* texture, SDL_BlendMode blend, const SDL_Rect& clip,
                               const SDL_Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // What the back buffer holds, as RGB; null with SDL_GetError saying why.
    virtual SurfacePtr readPixels() = 0;
    virtual void present() = 0;
};

}  // namespace engine
