/*
 * Encodes a surface as PNG wholly in memory and only then writes the file, so a failed encode
 * leaves the path untouched.
 */
#include "sdl/PngFile.h"

#include <SDL_image.h>

#include "engine/FileUtils.h"

namespace engine {
namespace {

// An SDL stream that only appends to a string.
size_t appendToString(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(stream->hidden.unknown.data1);
    out->append(static_cast<const char*>(bytes), size * count);
    // Counted in objects, not bytes; SDL takes fewer than count as a failed write.
    return count;
}

int closeStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

bool savePngFile(SDL_Surface* surface, const std::string& path) {
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return false;
    stream->write = appendToString;
    stream->close = closeStream;
    stream->hidden.unknown.data1 = &bytes;
    // The 1 makes this call close the stream, even on failure, so closing it again would free it
    // twice.
    if (IMG_SavePNG_RW(surface, stream, 1) != 0)
        return false;
    std::string failure;
    if (FileUtils::instance().writeFileAtomically(path, bytes, &failure))
        return true;
    // Passed through "%s" so that a percent sign in the message isn't read as a format.
    SDL_SetError("%s", failure.c_str());
    return false;
}

}  // namespace engine
