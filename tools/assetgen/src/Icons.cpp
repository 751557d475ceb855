#include "Icons.h"

#include <string>

#include "AssetStore.h"
#include "Motifs.h"

namespace assetgen {
namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};
// The web app's maskable icon: the launcher crops it to its own shape.
constexpr int kMaskableSize = 512;

// A few faint stars on the 100-unit square, away from the ship.
constexpr Pt kStars[] = {{20, 22}, {78, 18}, {84, 62}, {16, 70}, {30, 46}};

// The first player ship climbing out of a rounded patch of deep space. Drawn afresh at every
// size instead of scaled, so the small icons keep crisp edges.
// A maskable one fills the whole square and keeps the ship inside the middle 80 %, which every
// launcher's crop leaves.
Surface icon(int size, bool maskable = false) {
    return paint(size, size, [&](cairo_t* cr) {
        const double unit = size / 100.0;
        cairo_save(cr);
        cairo_scale(cr, unit, unit);
        if (maskable)
            cairo_rectangle(cr, 0, 0, 100, 100);
        else
            roundRect(cr, 3, 3, 94, 94, 20);
        setRadial(cr, 50, 38, 4, 72, {{0, palette::kNavy.mix(palette::kTeal, 0.3)}, {1, palette::kSpace}});
        cairo_fill_preserve(cr);
        setColor(cr, palette::kCyan.withAlpha(0.9));
        cairo_set_line_width(cr, size < 32 ? 5 : 3);
        if (maskable)
            cairo_new_path(cr);
        else
            cairo_stroke(cr);
        for (const Pt& star : kStars) glowSpot(cr, star.x, star.y, 2.5, palette::kWhite.withAlpha(0.7));
        glowSpot(cr, 50, 84, 14, flameColor(0));
        cairo_restore(cr);
        const double shipHeight = maskable ? 0.56 : 0.74;
        drawShip(cr, 0, 0, size * 0.5, size * 0.47, size * shipHeight / kShipHeight);
    });
}

}  // namespace

void writeIcons(const std::filesystem::path& folder) {
    AssetStore icons(folder);
    for (int size : kSizes) {
        Surface picture = icon(size);
        icons.writePng("pelagor-" + std::to_string(size) + ".png", picture.get(), false);
    }
    Surface maskable = icon(kMaskableSize, true);
    icons.writePng("pelagor-maskable-" + std::to_string(kMaskableSize) + ".png", maskable.get(), false);
    icons.finishPngs();
}

}  // namespace assetgen
