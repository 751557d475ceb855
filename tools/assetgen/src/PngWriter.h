#pragma once

#include <cairo.h>

#include <filesystem>
#include <future>

namespace assetgen {

// Writes a cairo picture as the smallest lossless PNG of the same pixels: grey when every pixel
// is grey, no alpha channel when every pixel is opaque, a palette when at most 256 colours
// occur, each row with the filter that suits it best and the whole compressed by zopfli.
// The work runs on a few background threads; the pixels are copied at once, so the picture may
// go. The result says whether the file was written.
std::future<bool> writeLeanPngLater(const std::filesystem::path& path, cairo_surface_t* picture);

}  // namespace assetgen
