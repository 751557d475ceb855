#pragma once
// Small pictures drawn turned (a hit's flash at a random angle): llvmpipe draws every screen
// tile a turned quad touches on its per-fragment path, every layer below included, instead of
// its rectangle path. Such a picture is turned once on the CPU into a texture of its own, drawn
// as an axis-aligned quad over the same pixels; it looks the same.
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/Renderer.h"
#include "sdl/PictureDecoder.h"
#include "sdl/DrawDevice.h"

namespace engine {

class TurnedPictures {
  public:
    // Decodes a picture's file into a surface in the device's format, or null.
    using Decode = std::function<SurfacePtr(const std::string& path)>;
    TurnedPictures(DrawDevice& device, Decode decode) : device_(device), decode_(std::move(decode)) {}
    ~TurnedPictures();
    TurnedPictures(const TurnedPictures&) = delete;
    TurnedPictures& operator=(const TurnedPictures&) = delete;

    // A quad in window pixels (corners bottom left, bottom right, top left, top right) showing
    // the whole of the picture in path (width x height texels), turned: the texture of the
    // picture turned as the quad is, and the axis-aligned quad to draw it with. Null for a quad
    // that is not a turned, unmirrored, evenly scaled rectangle of one colour, or when too many
    // angles are held already.
    DeviceTexture* turned(const std::string& path, int width, int height, SDL_Vertex (&quad)[4]);
    // Frees the textures no frame drew since the last call; true when some went.
    bool dropUnused();
    void clear();

  private:
    struct Entry {
        DeviceTexture* texture;
        int width;
        int height;
        bool used;
    };
    DeviceTexture* make(const std::string& path, float cosine, float sine, int& width, int& height);

    DrawDevice& device_;
    Decode decode_;
    std::map<std::tuple<std::string, int>, Entry> entries_;  // by picture and angle in 1/100 degree
    std::map<std::string, SurfacePtr> sources_;              // the pictures' texels, decoded once
};

}  // namespace engine
