#pragma once
// The window's own icon: the 64-pixel application icon as PNG bytes, compiled in.
#include <cstddef>

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;
