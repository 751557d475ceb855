#pragma once
// Pixel size of PNG and JPEG pictures, read from their headers without decoding.
#include <string>

namespace engine {

// The largest side a picture may declare. Larger ones are refused before any pixel is decoded,
// so a hostile header cannot make the game allocate gigabytes.
inline constexpr int kMaxPictureSide = 4096;

// Read the size of the PNG or JPEG file at fullPath; false (no log) when it is neither or is cut short.
bool readImageSize(const std::string& fullPath, int& width, int& height);

// Read the size of PNG or JPEG bytes held in memory; false when they are neither or are cut short.
bool readImageSizeFromMemory(const std::string& bytes, int& width, int& height);

}  // namespace engine
