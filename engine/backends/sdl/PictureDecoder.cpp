#include "sdl/PictureDecoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/ImageInfo.h"

namespace engine {
namespace {

// Bytes in memory as an SDL stream that reads zeros past its end. The PNG loader ignores short
// reads and would go on parsing what its buffer held before, forever on a cut-off file; zeros
// make it meet an invalid chunk and stop.
struct MemorySource {
    const std::string* bytes;
    Sint64 position;
};

MemorySource& sourceOf(SDL_RWops* stream) {
    return *static_cast<MemorySource*>(stream->hidden.unknown.data1);
}

Sint64 SDLCALL sourceSize(SDL_RWops* stream) {
    return Sint64(sourceOf(stream).bytes->size());
}

Sint64 SDLCALL sourceSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    MemorySource& source = sourceOf(stream);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? source.position
                                                : sourceSize(stream);
    const Sint64 target = base + offset;
    if (target < 0 || target > sourceSize(stream))
        return SDL_SetError("seek outside the picture");
    source.position = target;
    return target;
}

size_t SDLCALL sourceRead(SDL_RWops* stream, void* into, size_t size, size_t count) {
    MemorySource& source = sourceOf(stream);
    if (size == 0 || count > SIZE_MAX / size)
        return 0;
    const size_t wanted = size * count;
    const size_t left = size_t(sourceSize(stream) - source.position);
    const size_t taken = std::min(wanted, left);
    std::memcpy(into, source.bytes->data() + source.position, taken);
    std::memset(static_cast<char*>(into) + taken, 0, wanted - taken);
    source.position += Sint64(taken);
    return taken / size;
}

size_t SDLCALL refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int SDLCALL closeSource(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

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
    MemorySource source{&bytes, 0};
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        why = SDL_GetError();
        return nullptr;
    }
    stream->size = sourceSize;
    stream->seek = sourceSeek;
    stream->read = sourceRead;
    stream->write = refuseWrite;
    stream->close = closeSource;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &source;
    // Straight to the loader the header names: no other format's reader sees the bytes.
    const bool png = bytes.starts_with("\x89PNG");
    SurfacePtr surface(png ? IMG_LoadPNG_RW(stream) : IMG_LoadJPG_RW(stream));
    SDL_RWclose(stream);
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
