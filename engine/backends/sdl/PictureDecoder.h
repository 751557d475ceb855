#pragma once
// Decoding picture files into SDL surfaces, refusing oversized or disguised pictures first.
#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decode PNG or JPEG bytes. The header's size is checked against maxSide before any pixel is
// decoded, and the decoder is told the format the header names, so nothing else is tried.
// Null with the reason in why when the bytes are neither, too large or cannot be decoded.
SurfacePtr decodePicture(const std::string& bytes, int maxSide, std::string& why);

}  // namespace engine
