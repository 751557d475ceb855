#include "sdl/PictureDecoder.h"

#include <SDL_image.h>

#include <string>

#include "engine/ImageInfo.h"

namespace engine {

SurfacePtr decodePicture(const std::string& bytes, int maxSide, std::string& why) {
    int width = 0;
    int height = 0;
    if (!readImageSizeFromMemory(bytes, width, height)) {
        why = "not a PNG or JPEG picture";
        return nullptr;
    }
    if (width > maxSide || height > maxSide) {
        why = "it declares " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, more than the " + std::to_string(maxSide) + " x " + std::to_string(maxSide) +
              " this renderer takes";
        return nullptr;
    }
    if (bytes.size() > size_t(SDL_MAX_SINT32)) {
        why = "the file is too large";
        return nullptr;
    }
    const char* type = bytes.starts_with("\x89PNG") ? "PNG" : "JPG";
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SurfacePtr surface(source ? IMG_LoadTyped_RW(source, 1, type) : nullptr);
    if (!surface) {
        why = SDL_GetError();
        return nullptr;
    }
    // The header read above and the decoder must agree, or the size check proved nothing.
    if (surface->w != width || surface->h != height) {
        why = "its header and its pixels disagree on its size";
        return nullptr;
    }
    return surface;
}

}  // namespace engine
