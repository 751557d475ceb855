#include "engine/ImageInfo.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/FileUtils.h"

namespace engine {
namespace {

struct PixelSize {
    int width;
    int height;
};

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

uint32_t bigEndian(std::string_view bytes, size_t offset, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

std::optional<PixelSize> validSize(uint32_t width, uint32_t height) {
    constexpr uint32_t kMaxSide = 0x7fffffff;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return std::nullopt;
    return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

// The first chunk of a PNG is always IHDR, whose data starts with width and height.
std::optional<PixelSize> pngSize(std::string_view bytes) {
    constexpr size_t kIhdrEnd = 8 + 4 + 4 + 8;
    if (bytes.size() < kIhdrEnd || bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    return validSize(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

// Start-of-frame markers C0..CF, except DHT (C4), JPG (C8) and DAC (CC) which share the range.
bool isStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that carry no length field.
bool isStandalone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

// Walks the marker segments up to the frame header; scan data never comes before it.
std::optional<PixelSize> jpegSize(std::string_view bytes) {
    size_t pos = 2;
    while (pos + 1 < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) != 0xFF)
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[pos + 1]);
        pos += 2;
        if (marker == 0xFF) {  // Fill byte: the marker follows.
            --pos;
            continue;
        }
        if (isStandalone(marker))
            continue;
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > bytes.size())
            return std::nullopt;
        const uint32_t length = bigEndian(bytes, pos, 2);
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || pos + 7 > bytes.size())
                return std::nullopt;
            return validSize(bigEndian(bytes, pos + 5, 2), bigEndian(bytes, pos + 3, 2));
        }
        pos += length;
    }
    return std::nullopt;
}

std::optional<PixelSize> imageSize(std::string_view bytes) {
    if (bytes.starts_with(kPngSignature))
        return pngSize(bytes);
    if (bytes.starts_with("\xFF\xD8"))
        return jpegSize(bytes);
    return std::nullopt;
}

}  // namespace

bool readImageSizeFromMemory(const std::string& bytes, int& width, int& height) {
    const std::optional<PixelSize> size = imageSize(bytes);
    if (!size)
        return false;
    width = size->width;
    height = size->height;
    return true;
}

bool readImageSize(const std::string& fullPath, int& width, int& height) {
    // A PNG's size is in its first bytes, and most JPEGs' soon after; a screen asks for dozens of
    // pictures, so the whole file is read only when its headers run past the start.
    constexpr size_t kStartBytes = 4096;
    const std::optional<std::string> start = FileUtils::instance().readFileStart(fullPath, kStartBytes);
    if (!start)
        return false;
    if (readImageSizeFromMemory(*start, width, height))
        return true;
    if (start->size() < kStartBytes)
        return false;
    const std::optional<std::string> bytes = FileUtils::instance().readFile(fullPath);
    return bytes && readImageSizeFromMemory(*bytes, width, height);
}

}  // namespace engine
