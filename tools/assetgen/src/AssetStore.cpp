/*
 * Writes pictures and texts below one root folder and collects a manifest line for each file it
 * writes. The write methods first ask takesWrite(), which lets everything through in the normal
 * pass and, after beginEnglishPass(), just the pictures that drew a translated text. PNGs are
 * finished in the background through futures, so writeManifest() waits for them before it sorts
 * and writes the list. A failed write ends the program.
 */
#include "AssetStore.h"

#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <fstream>

#include "PngWriter.h"

namespace assetgen {
namespace {

// Ends the process at once, so callers need no error path after it. Local objects are not
// destroyed on the way out.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    std::exit(1);
}

// Starts with a space because it is appended to a manifest line: "file hit.png" becomes "file
// hit.png 48 48".
std::string sizeSuffix(cairo_surface_t* picture) {
    return " " + std::to_string(widthOf(picture)) + " " + std::to_string(heightOf(picture));
}

Surface copyOf(cairo_surface_t* picture) {
    return paint(widthOf(picture), heightOf(picture), [&](cairo_t* cr) {
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
    });
}

// JPEG has no alpha: the picture is flattened onto black, which is what additive blending shows.
std::vector<unsigned char> rgbRows(cairo_surface_t* picture) {
    const int w = widthOf(picture), h = heightOf(picture);
    Surface flat = paint(w, h, [&](cairo_t* cr) {
        // The opaque black comes first, so all pixels end with full alpha and the premultiplied
        // values equal the plain colours.
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
    });
    const unsigned char* data = cairo_image_surface_get_data(flat.get());
    // Rows can be padded, so they are stepped by the stride and not by the width.
    const int stride = cairo_image_surface_get_stride(flat.get());
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cairo stores a pixel as one 32 bit word in the machine's own byte order, and
            // shifting the word works for either order: 0xFF3366CC gives 0x33, 0x66, 0xCC.
            const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            out[0] = (px >> 16) & 0xFF;
            out[1] = (px >> 8) & 0xFF;
            out[2] = px & 0xFF;
        }
    return rgb;
}

}  // namespace

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetStore::pathOf(const std::string& relPath) const {
    // relPath has to be relative; an absolute path would replace the root in this join.
    return root_ / relPath;
}

void AssetStore::prepareFolder(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
}

void AssetStore::beginEnglishPass() {
    englishPass_ = true;
    // Takes the current count as the baseline, so texts drawn before the pass are not credited to
    // its first picture.
    textsAtLastWrite_ = textsDrawn();
}

bool AssetStore::takesWrite(bool picture) {
    const bool drewText = textsDrawn() != textsAtLastWrite_;
    // Updated even when the write is refused, so a text counts for the next write call and no
    // later one. With 5 at the last write and 7 now, a picture goes ahead; if the following one
    // still finds 7, it is skipped. Each write method must therefore call this exactly once.
    textsAtLastWrite_ = textsDrawn();
    return !englishPass_ || (picture && drewText);
}

void AssetStore::writePng(const std::string& name, cairo_surface_t* picture, bool preview) {
    // Sheet textures (no preview) hold no text.
    if (!takesWrite(preview))
        return;
    const std::string relPath = englishPass_ ? "en/" + name : name;
    const auto path = pathOf(relPath);
    prepareFolder(path);
    // The write may still be running on return. Its path is stored with the future so that
    // finishPngs() can name the file that failed.
    pendingPngs_.emplace_back(path, writeLeanPngLater(path, picture));
    manifest_.push_back("file " + relPath + sizeSuffix(picture));
    if (preview)
        keepPreview(relPath, picture);
}

void AssetStore::writeJpeg(const std::string& relPath, cairo_surface_t* picture, int quality) {
    if (!takesWrite(false))
        return;
    const auto path = pathOf(relPath);
    prepareFolder(path);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        fail("cannot write " + path.string());
    const int w = widthOf(picture), h = heightOf(picture);
    std::vector<unsigned char> rgb = rgbRows(picture);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be set before the compressor is created. The standard one prints a
    // message and exits, which is why the calls below check no results.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; the quality adjusts
    // the defaults, so it comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * w * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing has to wait for jpeg_finish_compress(), which still writes the end of the picture to
    // the file.
    std::fclose(out);
    manifest_.push_back("file " + relPath + sizeSuffix(picture));
    keepPreview(relPath, picture);
}

void AssetStore::writeText(const std::string& relPath, const std::string& content) {
    if (!takesWrite(false))
        return;
    const auto path = pathOf(relPath);
    prepareFolder(path);
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A file that could not be opened is caught here too, because its stream stays in a failed
    // state.
    if (!out)
        fail("cannot write " + path.string());
    manifest_.push_back("file " + relPath);
}

void AssetStore::listFile(const std::string& relPath) {
    manifest_.push_back("file " + relPath);
}

void AssetStore::listFrame(const std::string& sheet, const std::string& frame, int width, int height) {
    if (englishPass_)
        return;
    manifest_.push_back("frame " + sheet + " " + frame + " " + std::to_string(width) + " " +
                        std::to_string(height));
}

void AssetStore::keepPreview(const std::string& label, cairo_surface_t* picture) {
    // rfind() from position 0 tests whether the label starts with "en/", so the English pass keeps
    // no second copy of other pictures.
    if (englishPass_ && label.rfind("en/", 0) != 0)
        return;
    // Copied because the caller keeps ownership of the surface and may release it after the call.
    previews_.push_back({label, copyOf(picture)});
}

void AssetStore::finishPngs() {
    for (auto& [path, written] : pendingPngs_)
        if (!written.get())
            fail("cannot write " + path.string());
    pendingPngs_.clear();
}

void AssetStore::writeManifest() {
    // Waiting first means that no manifest is written when a PNG failed.
    finishPngs();
    std::vector<std::string> lines = manifest_;
    // unique() removes neighbouring duplicates alone, so the sort has to come first. It also makes
    // the text independent of the order of the writes.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const auto path = pathOf("manifest.txt");
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        fail("cannot write " + path.string());
}

}  // namespace assetgen
