/*
 * Reduces pictures to a few luminance figures and ranks bullet and backdrop pairs by contrast.
 * loadInputs gathers the pictures through loadFrame and loadPng, stopping at the first failure and
 * passing its reason up in `error`. contrastTable then measures each picture once, from its sorted
 * opaque pixels, and crosses the two lists. The measuring steps report no errors: a picture
 * without opaque pixels yields tones of zero.
 */
#include "ContrastTable.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace contrast {
namespace {

// Pixels at least this opaque count as the picture's body; softer ones are glow.
constexpr uint8_t kOpaque = 230;
// The share of a bullet's opaque pixels that make its core, and its rim.
constexpr double kToneShare = 0.2;
// The share of a backdrop's pixels that make its brightest details (its stars and sparkles).
constexpr double kBrightestShare = 0.001;

// Luminances of the picture's opaque pixels, sorted from dark to bright.
std::vector<double> opaqueLuminances(const Picture& p) {
    std::vector<double> out;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        if (p.rgba[i + 3] >= kOpaque)
            out.push_back(relativeLuminance(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]));
    }
    // Callers rely on this order: they take the darkest share from the front and the brightest
    // from the back.
    std::sort(out.begin(), out.end());
    return out;
}

double meanOf(std::vector<double>::const_iterator first, std::vector<double>::const_iterator last) {
    // An empty range would otherwise divide by zero.
    if (first == last)
        return 0;
    double sum = 0;
    for (auto it = first; it != last; ++it) sum += *it;
    return sum / double(last - first);
}

// Rounds to the nearest count but gives at least one: 12 pixels at 0.2 give 2, and 2 pixels give
// 0.4, raised to 1. For a total of zero it still returns 1, so callers must rule out an empty list
// first.
size_t shareCount(size_t total, double share) {
    return std::max<size_t>(1, size_t(std::lround(double(total) * share)));
}

int opaqueWidth(const Picture& p) {
    // Starts with the bounds crossed, so a picture without opaque pixels is recognised and gives
    // 0. Both columns are inclusive: 3 to 7 is a width of 5.
    int left = p.width, right = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(size_t(y) * p.width + x) * 4 + 3] >= kOpaque) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

}  // namespace

bool loadPng(const std::filesystem::path& file, Picture& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.string().c_str())) {
        error = file.string() + ": " + image.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGBA. It has to be set between the
    // two read calls and before PNG_IMAGE_SIZE, which depends on the format.
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = file.string() + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Stops at the first matching frame, so the texture line must stand above it in the sheet. A sheet
// that cannot be opened yields no lines and ends in the same "no frame" error. Each call decodes
// the whole texture again.
bool loadFrame(const std::filesystem::path& sheetFile, const std::string& frame, Picture& out,
               std::string& error) {
    std::ifstream in(sheetFile);
    std::string line, texture;
    int x = 0, y = 0, w = 0, h = 0;
    bool found = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string verb, name;
        words >> verb;
        if (verb == "texture")
            words >> texture;
        if (verb == "frame" && (words >> name >> x >> y >> w >> h) && name == frame)
            found = true;
        if (found)
            break;
    }
    if (!found || texture.empty()) {
        error = sheetFile.string() + ": no frame " + frame;
        return false;
    }
    Picture sheet;
    if (!loadPng(sheetFile.parent_path() / texture, sheet, error))
        return false;
    // The row copy below does no checks of its own and relies on the rectangle lying inside the
    // texture.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > sheet.width || y + h > sheet.height) {
        error = sheetFile.string() + ": frame " + frame + " lies outside its texture";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.clear();
    for (int row = 0; row < h; ++row) {
        // Four bytes per pixel: in a sheet 100 wide, row 2 of a frame at x 10, y 5 starts at (7 *
        // 100 + 10) * 4 = 2840.
        const auto start = sheet.rgba.begin() + (ptrdiff_t(y + row) * sheet.width + x) * 4;
        out.rgba.insert(out.rgba.end(), start, start + ptrdiff_t(w) * 4);
    }
    return true;
}

double relativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    // Undoes the sRGB curve, which is a straight line near black and a power above it; the weights
    // below apply to linear light. They sum to 1, so white gives 1 and black 0.
    auto linear = [](uint8_t c) {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double contrastRatio(double a, double b) {
    // Sorting the two makes the argument order irrelevant. White against black gives 1.05 / 0.05 =
    // 21, and the added 0.05 keeps black from dividing by zero.
    const double hi = std::max(a, b), lo = std::min(a, b);
    return (hi + 0.05) / (lo + 0.05);
}

BulletTone bulletTone(const Picture& bullet) {
    const std::vector<double> l = opaqueLuminances(bullet);
    BulletTone tone;
    if (l.empty())
        return tone;
    // Of 50 opaque pixels the 10 darkest make the rim and the 10 brightest the core. With a single
    // pixel both tones are the same.
    const size_t n = shareCount(l.size(), kToneShare);
    tone.rim = meanOf(l.begin(), l.begin() + ptrdiff_t(n));
    tone.core = meanOf(l.end() - ptrdiff_t(n), l.end());
    tone.opaqueWidth = opaqueWidth(bullet);
    return tone;
}

BackdropTone backdropTone(const Picture& backdrop) {
    const std::vector<double> l = opaqueLuminances(backdrop);
    BackdropTone tone;
    if (l.empty())
        return tone;
    tone.mean = meanOf(l.begin(), l.end());
    // Of 100,000 opaque pixels this averages the top 100; below 1,500 it is the single brightest
    // one.
    tone.brightest = meanOf(l.end() - ptrdiff_t(shareCount(l.size(), kBrightestShare)), l.end());
    return tone;
}

// Appends to `out` without clearing it, and after a failure the pictures loaded so far remain, so
// use the result only on true.
bool loadInputs(const std::filesystem::path& resources, Inputs& out, std::string& error) {
    char name[32];
    for (int i = 1; i <= 13; ++i) {
        std::snprintf(name, sizeof name, "W%d.png", i);
        Picture p;
        if (!loadFrame(resources / "packer1.plist", name, p, error))
            return false;
        out.bullets.emplace_back(name, std::move(p));
    }
    for (int i = 1; i <= 7; ++i) {
        std::snprintf(name, sizeof name, "levelBg%d.png", i);
        Picture p;
        if (!loadPng(resources / name, p, error))
            return false;
        out.backdrops.emplace_back(name, std::move(p));
    }
    for (int i = 1; i <= 12; ++i) {
        // Hull names are padded to two digits, dj01, unlike the bullets and backgrounds above.
        std::snprintf(name, sizeof name, "dj%02d.png", i);
        Picture p;
        if (!loadFrame(resources / "enemies.plist", name, p, error))
            return false;
        out.backdrops.emplace_back(name, std::move(p));
    }
    return true;
}

std::vector<Pair> contrastTable(const Inputs& inputs) {
    // Kept in the same order as the bullets, since index `i` below picks both the tone and the
    // name.
    std::vector<BulletTone> tones;
    for (const auto& bullet : inputs.bullets) tones.push_back(bulletTone(bullet.second));
    std::vector<Pair> table;
    for (const auto& [backdropName, backdrop] : inputs.backdrops) {
        const BackdropTone back = backdropTone(backdrop);
        for (size_t i = 0; i < tones.size(); ++i) {
            table.push_back({inputs.bullets[i].first, backdropName, contrastRatio(tones[i].core, back.mean),
                             contrastRatio(tones[i].rim, back.brightest)});
        }
    }
    // Pairs with equal scores keep the order they were built in, backdrop by backdrop, so the same
    // inputs give the same table.
    std::stable_sort(table.begin(), table.end(),
                     [](const Pair& a, const Pair& b) { return a.score() < b.score(); });
    return table;
}

}  // namespace contrast
