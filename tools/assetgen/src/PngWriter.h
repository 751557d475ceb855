#pragma once

#include <cairo.h>

#include <filesystem>

namespace assetgen {

// Writes a cairo picture as the smallest lossless PNG of the same pixels: grey when every pixel
// is grey, no alpha channel when every pixel is opaque, a palette when at most 256 colours
// occur, each row with the filter that suits it best and the whole compressed by zopfli. False
// when the file cannot be written.
bool writeLeanPng(const std::filesystem::path& path, cairo_surface_t* picture);

}  // namespace assetgen
