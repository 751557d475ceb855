/*
 * Turns a cairo picture into PNG bytes built chunk by chunk and writes them to disk from a
 * background thread. The calling thread copies the pixels with straight alpha; everything after
 * that happens in encode. There layoutOf scans the pixels once, and its Layout then steers the row
 * bytes, the filter distance, the header and the palette chunks, which must all agree on it. Rows
 * are filtered against the raw row above, joined and compressed as a single stream. The only state
 * jobs share is the semaphore that limits how many encode at once.
 */
#include "PngWriter.h"

#include <zlib.h>
#include <zopfli/zopfli.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <semaphore>
#include <vector>

#include "Canvas.h"

namespace assetgen {
namespace {

constexpr size_t kMaxPaletteColours = 256;
// More iterations find a little more and cost minutes on a full run of the generator.
constexpr int kZopfliIterations = 5;
// Pictures compressed at once by writeLeanPngLater.
constexpr int kEncoderThreads = 6;

using Byte = unsigned char;

// PNG colour types.
constexpr int kGrey = 0;
constexpr int kRgb = 2;
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
constexpr int kRgbAlpha = 6;

// The key holds red in the top byte and alpha in the lowest, so opaque 1, 2, 3 gives 0x010203FF;
// layoutOf and appendPalette take it apart by the same positions.
struct Rgba8 {
    uint8_t r, g, b, a;
    uint32_t key() const { return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a; }
};

// cairo keeps premultiplied ARGB; PNG wants straight alpha (as cairo's own PNG writer does it).
std::vector<Rgba8> straightPixels(cairo_surface_t* picture) {
    // Pending drawing has to reach the image before its memory is read directly.
    cairo_surface_flush(picture);
    const int w = widthOf(picture), h = heightOf(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    std::vector<Rgba8> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The shifts below work on a native-endian 32-bit pixel; rows lie stride bytes apart,
            // which can be more than w * 4.
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            const uint32_t a = px >> 24;
            // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            // Alpha 0 cannot be divided by, so such pixels become 0, 0, 0, 0; they count as grey
            // and share one palette entry.
            const auto unpremultiply = [a](uint32_t c) {
                return static_cast<uint8_t>(a == 0 ? 0 : (c * 255 + a / 2) / a);
            };
            pixels[static_cast<size_t>(y) * w + x] = {unpremultiply((px >> 16) & 0xFF),
                                                      unpremultiply((px >> 8) & 0xFF),
                                                      unpremultiply(px & 0xFF), static_cast<uint8_t>(a)};
        }
    return pixels;
}

// What the pixels need: the smallest colour type that keeps every one of them exactly.
struct Layout {
    // The flags start true and a pixel can only clear them, so one pass settles them.
    bool grey = true;
    bool opaque = true;
    std::map<uint32_t, uint8_t> palette;  // colour -> index, when there are few enough
    bool paletted = true;
};

Layout layoutOf(const std::vector<Rgba8>& pixels) {
    Layout layout;
    for (const Rgba8& p : pixels) {
        layout.grey &= p.r == p.g && p.g == p.b;
        layout.opaque &= p.a == 255;
        if (layout.paletted && !layout.palette.count(p.key())) {
            // The 257th distinct colour rules the palette out; the map then stops growing and its
            // contents no longer matter.
            if (layout.palette.size() == kMaxPaletteColours)
                layout.paletted = false;
            else
                layout.palette.emplace(p.key(), 0);
        }
    }
    // A grey picture is smaller as grey bytes than as palette indices with a big palette.
    if (layout.grey)
        layout.paletted = false;
    if (layout.paletted) {
        uint8_t index = 0;
        // Opaque entries last, so the transparency chunk stays as short as it can be.
        std::vector<uint32_t> order;
        // Two passes number the translucent colours from 0 and the opaque ones after them: 2
        // translucent and 3 opaque colours get 0 to 1 and 2 to 4. appendPalette relies on this
        // split.
        for (const auto& [key, unused] : layout.palette)
            if ((key & 0xFF) != 255)
                order.push_back(key);
        for (const auto& [key, unused] : layout.palette)
            if ((key & 0xFF) == 255)
                order.push_back(key);
        for (uint32_t key : order) layout.palette[key] = index++;
    }
    return layout;
}

int colourTypeOf(const Layout& layout) {
    if (layout.paletted)
        return kPalette;
    if (layout.grey)
        return layout.opaque ? kGrey : kGreyAlpha;
    return layout.opaque ? kRgb : kRgbAlpha;
}

// One row of pixels in the chosen colour type.
std::vector<Byte> rowBytes(const Rgba8* row, int width, const Layout& layout) {
    std::vector<Byte> out;
    out.reserve(static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) {
        const Rgba8& p = row[x];
        if (layout.paletted) {
            // at() finds every key because the layout was built from these same pixels.
            out.push_back(layout.palette.at(p.key()));
            continue;
        }
        if (layout.grey) {
            out.push_back(p.r);
        } else {
            out.insert(out.end(), {p.r, p.g, p.b});
        }
        if (!layout.opaque)
            out.push_back(p.a);
    }
    return out;
}

// PNG's five row filters: none, sub, up, average, Paeth.
Byte filtered(int filter, const std::vector<Byte>& row, const std::vector<Byte>& above, size_t i,
              size_t bpp) {
    // Neighbours left of the first pixel count as 0. The distance is one whole pixel, so red is
    // compared with red and alpha with alpha.
    const int left = i >= bpp ? row[i - bpp] : 0;
    const int up = above[i];
    const int upLeft = i >= bpp ? above[i - bpp] : 0;
    switch (filter) {
        case 1:
            // Differences wrap modulo 256 and a decoder undoes them by adding: 5 - 250 is stored
            // as 11, and 250 + 11 wraps back to 5.
            return Byte(row[i] - left);
        case 2:
            return Byte(row[i] - up);
        case 3:
            return Byte(row[i] - (left + up) / 2);
        case 4: {
            // Picks the neighbour nearest to the guess: left 10, up 20, upLeft 12 give 18, at
            // distances 8, 2 and 6, so up wins. Ties go to left, then up; decoders use the same
            // order, so it must not change.
            const int guess = left + up - upLeft;
            const int dl = std::abs(guess - left), du = std::abs(guess - up), dul = std::abs(guess - upLeft);
            const int predictor = dl <= du && dl <= dul ? left : du <= dul ? up : upLeft;
            return Byte(row[i] - predictor);
        }
        default:
            return row[i];
    }
}

// The filter whose bytes sum smallest as signed values (libpng's heuristic); palette indices
// are not numbers, so they stay unfiltered.
void appendFilteredRow(std::vector<Byte>& out, const std::vector<Byte>& row, const std::vector<Byte>& above,
                       size_t bpp, bool paletted) {
    int best = 0;
    long bestCost = -1;
    for (int filter = 0; filter <= (paletted ? 0 : 4); ++filter) {
        long cost = 0;
        // As a signed value 255 is -1 and costs 1; widening to int before abs lets -128 cost 128.
        for (size_t i = 0; i < row.size(); ++i)
            cost += std::abs(int(int8_t(filtered(filter, row, above, i, bpp))));
        // A negative bestCost means nothing was tried yet. The strict comparison keeps the lower
        // filter number on a tie.
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            best = filter;
        }
    }
    // Each row starts with its filter number, so it takes row.size() + 1 bytes in the stream.
    out.push_back(Byte(best));
    for (size_t i = 0; i < row.size(); ++i) out.push_back(filtered(best, row, above, i, bpp));
}

void appendBigEndian(std::vector<Byte>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(Byte(value >> shift));
}

void appendChunk(std::vector<Byte>& file, const char* type, const std::vector<Byte>& body) {
    // The length counts the body alone, while the checksum covers the type and the body. typeAt is
    // an index because the inserts may move the buffer.
    appendBigEndian(file, uint32_t(body.size()));
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), body.begin(), body.end());
    appendBigEndian(file, uint32_t(crc32(0, file.data() + typeAt, uInt(file.size() - typeAt))));
}

std::vector<Byte> headerChunk(int width, int height, int colourType) {
    std::vector<Byte> body;
    appendBigEndian(body, uint32_t(width));
    appendBigEndian(body, uint32_t(height));
    body.insert(body.end(), {8, Byte(colourType), 0, 0, 0});  // 8 bits, deflate, adaptive, progressive
    return body;
}

void appendPalette(std::vector<Byte>& file, const Layout& layout) {
    std::vector<Byte> colours(layout.palette.size() * 3);
    std::vector<Byte> alphas(layout.palette.size());
    size_t translucent = 0;
    for (const auto& [key, index] : layout.palette) {
        colours[index * 3] = Byte(key >> 24);
        colours[index * 3 + 1] = Byte(key >> 16);
        colours[index * 3 + 2] = Byte(key >> 8);
        alphas[index] = Byte(key);
        if ((key & 0xFF) != 255)
            ++translucent;
    }
    appendChunk(file, "PLTE", colours);
    // Translucent colours hold the first indices, so cutting the list here drops only alphas of
    // 255, which PNG assumes for entries without one. With 5 colours, 2 of them translucent, PLTE
    // has 15 bytes and tRNS 2.
    alphas.resize(translucent);
    if (translucent > 0)
        appendChunk(file, "tRNS", alphas);
}

// Zopfli's deflate: slower than zlib's, some percent smaller, and still plain zlib data.
std::vector<Byte> compressed(const std::vector<Byte>& data) {
    ZopfliOptions options;
    ZopfliInitOptions(&options);
    options.numiterations = kZopfliIterations;
    // ZopfliCompress appends to this buffer and grows it with malloc, so it must start null with
    // size 0 and be released with free.
    unsigned char* out = nullptr;
    size_t outSize = 0;
    ZopfliCompress(&options, ZOPFLI_FORMAT_ZLIB, data.data(), data.size(), &out, &outSize);
    std::vector<Byte> result(out, out + outSize);
    std::free(out);
    return result;
}

// A picture's pixels, kept apart from cairo so they can be encoded on another thread.
struct LeanPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
};

LeanPicture leanPictureOf(cairo_surface_t* picture) {
    return {widthOf(picture), heightOf(picture), straightPixels(picture)};
}

bool encode(const std::filesystem::path& path, const LeanPicture& picture) {
    const int w = picture.width, h = picture.height;
    const Layout layout = layoutOf(picture.pixels);
    // Bytes per pixel, which must match what rowBytes emits: 1 for palette or grey, 2 for grey
    // with alpha, 3 for colour, 4 for colour with alpha.
    const size_t bpp = layout.paletted ? 1 : (layout.grey ? 1 : 3) + (layout.opaque ? 0 : 1);

    std::vector<Byte> rows;
    // The first row has no predecessor, so the filters see zeros above it.
    std::vector<Byte> above(static_cast<size_t>(w) * bpp, 0);
    for (int y = 0; y < h; ++y) {
        const std::vector<Byte> row = rowBytes(&picture.pixels[static_cast<size_t>(y) * w], w, layout);
        appendFilteredRow(rows, row, above, bpp, layout.paletted);
        // Keep the unfiltered bytes: the filters predict from original values, not from filtered
        // ones.
        above = row;
    }

    std::vector<Byte> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", headerChunk(w, h, colourTypeOf(layout)));
    // PNG wants the palette before the image data, and tRNS after PLTE.
    if (layout.paletted)
        appendPalette(file, layout);
    appendChunk(file, "IDAT", compressed(rows));
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // A file that could not be opened or a failed write leaves the stream in an error state, so
    // the result is false.
    return bool(out.flush());
}

}  // namespace

// The capture calls leanPictureOf before the thread starts, so cairo is touched only on the
// calling thread. Keep the returned future: the destructor of one from std::async waits for the
// job, so dropping it makes the call block.
std::future<bool> writeLeanPngLater(const std::filesystem::path& path, cairo_surface_t* picture) {
    // Being static, it is shared by all calls. Each call gets its own thread, which waits here
    // with its copy of the pixels until one of the six places is free.
    static std::counting_semaphore<kEncoderThreads> freeEncoders(kEncoderThreads);
    return std::async(std::launch::async, [path, lean = leanPictureOf(picture)] {
        freeEncoders.acquire();
        const bool written = encode(path, lean);
        freeEncoders.release();
        return written;
    });
}

}  // namespace assetgen
