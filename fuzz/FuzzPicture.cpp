// libFuzzer target for whole pictures: PNG and JPEG bytes decoded by the same function the
// window's renderer loads its pictures with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ImageInfo.h"
#include "sdl/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    engine::decodePicture(std::string(reinterpret_cast<const char*>(data), size), engine::kMaxPictureSide,
                          why);
    return 0;
}
