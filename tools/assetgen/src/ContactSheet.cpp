/*
 * Lays the store's previews out on a grid, eight to a row, and writes the sheet as one PNG. The
 * filter is split into parts first, then the matching previews are collected, because their number
 * sets the sheet height that paint needs before drawing starts. Each cell gets a checkerboard, the
 * scaled picture and a caption. A failed PNG write ends the program with status 1.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Motifs.h"

namespace assetgen {
namespace {

constexpr int kColumns = 8;
constexpr int kCell = 200;
constexpr int kLabel = 24;

// A checkerboard behind each picture shows its transparent parts.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    // The clip cuts the last squares where w or h is no multiple of 10; the restore at the end
    // lifts it again for the caller.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int row = 0; row * 10 < h; ++row)
        for (int col = 0; col * 10 < w; ++col) {
            cairo_rectangle(cr, x + col * 10, y + row * 10, 10, 10);
            setColor(cr, (row + col) % 2 ? rgb255(40, 40, 48) : rgb255(56, 56, 66));
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

}  // namespace

void writeContactSheet(const AssetStore& store, const std::filesystem::path& file,
                       const std::string& filter) {
    std::vector<std::string> parts;
    for (size_t start = 0; start <= filter.size();) {
        // With no further bar, find returns npos and min turns it into the filter's length, so the
        // last part ends there. Empty parts are dropped: "a||b" gives "a" and "b", while "|" gives
        // none and so keeps each preview.
        const size_t bar = std::min(filter.find('|', start), filter.size());
        if (bar > start)
            parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    auto wanted = [&](const std::string& label) {
        if (parts.empty())
            return true;
        for (const std::string& p : parts)
            if (label.find(p) != std::string::npos)
                return true;
        return false;
    };
    std::vector<const Preview*> shown;
    for (const Preview& p : store.previews())
        if (wanted(p.label))
            shown.push_back(&p);
    // Rounds up: 9 pictures give (9 + 7) / 8 = 2 rows. An empty selection still gets one row, so
    // the sheet never has zero height.
    const int rows = std::max<int>(1, (static_cast<int>(shown.size()) + kColumns - 1) / kColumns);
    Surface sheet = paint(kColumns * kCell, rows * (kCell + kLabel), [&](cairo_t* cr) {
        setColor(cr, rgb255(20, 20, 26));
        cairo_paint(cr);
        for (size_t i = 0; i < shown.size(); ++i) {
            const double x = static_cast<double>(i % kColumns) * kCell,
                         y = static_cast<double>(i / kColumns) * (kCell + kLabel);
            cairo_surface_t* pic = shown[i]->picture.get();
            const double w = widthOf(pic), h = heightOf(pic);
            // Fits the picture into 188 pixels, enlarging at most twice: 376x100 is drawn at 0.5,
            // 40x40 at 2.
            const double s = std::min({(kCell - 12) / w, (kCell - 12) / h, 2.0});
            checker(cr, x + (kCell - w * s) / 2, y + (kCell - h * s) / 2, w * s, h * s);
            drawCentered(cr, pic, x + kCell / 2.0, y + kCell / 2.0, s);
            char size[32];
            std::snprintf(size, sizeof size, " %dx%d", static_cast<int>(w), static_cast<int>(h));
            drawText(cr, shown[i]->label + size, x + kCell / 2.0, y + kCell + 16, Align::Center,
                     labelStyle(12));
        }
    });
    std::filesystem::create_directories(file.parent_path().empty() ? "." : file.parent_path());
    if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
        std::exit(1);
    }
}

}  // namespace assetgen
