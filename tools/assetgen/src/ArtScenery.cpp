/*
 * Paints the game's large pictures with cairo and stores them as PNG files: scrolling skies, a
 * meteorite layer, the menu and its title glint, portraits, message panels, the launch scene and
 * the help page. Control enters at writeScenery, which calls one builder per picture and hands the
 * finished surface to the AssetStore. A builder passes a drawing lambda to paint, and later
 * strokes cover earlier ones, so the order of the calls is the order of the layers. Random
 * pictures start an Rng from a fixed seed and share it by reference, so adding or removing a draw
 * shifts everything taken from it afterwards. Pictures that the game stretches are drawn in screen
 * proportions under an inverse scale.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Motifs.h"
#include "Rng.h"

namespace assetgen {
namespace {

constexpr int kScreenW = 480;
constexpr int kScreenH = 854;

// --- Scrolling backgrounds ---------------------------------------------------------------------

struct SkyTheme {
    // Painted over the whole surface first, which leaves a sky without transparent pixels.
    Rgba base;
    // Indexed with rng.below(3) and i % 3 in nebula(), so the length has to stay three.
    std::array<Rgba, 3> nebula;
    // The value is a row of the colour table in planet(), so it may not exceed 4; row 0 is out of
    // reach from here because 0 means no planet.
    int planet;  // 0 none, else a planet's style
};

// Entry i becomes levelBg(i+1).png. Entry 0 also serves the menu and entry 1 background.png, so a
// change to either shows in two pictures. The loop in writeScenery counts to 7 by itself and has
// to follow the size of this table.
const std::array<SkyTheme, 7> kSkies{{
    {rgb255(5, 9, 28), {rgb255(40, 90, 210), rgb255(30, 170, 210), rgb255(90, 60, 190)}, 0},
    {rgb255(11, 6, 28), {rgb255(120, 50, 210), rgb255(200, 70, 180), rgb255(60, 80, 210)}, 1},
    {rgb255(4, 17, 22), {rgb255(30, 160, 130), rgb255(70, 210, 170), rgb255(40, 100, 190)}, 0},
    {rgb255(20, 6, 8), {rgb255(210, 60, 40), rgb255(230, 130, 40), rgb255(130, 30, 90)}, 2},
    {rgb255(18, 13, 6), {rgb255(210, 150, 60), rgb255(230, 200, 90), rgb255(150, 80, 40)}, 0},
    {rgb255(15, 4, 22), {rgb255(190, 40, 170), rgb255(100, 40, 210), rgb255(230, 80, 120)}, 3},
    {rgb255(4, 2, 7), {rgb255(130, 10, 40), rgb255(70, 0, 70), rgb255(210, 30, 50)}, 4},
}};

// Draws at y and one screen height above and below, so the picture tiles vertically.
template <typename Draw>
void wrapped(double y, double reach, Draw draw) {
    // Example with y = 10 and reach = 30: the copy at -844 is skipped, the one at 10 is drawn, and
    // the one at 864 is drawn too, because its top reaches up to 834. It supplies at the bottom
    // edge the part that the top edge cuts off.
    for (double offset : {-static_cast<double>(kScreenH), 0.0, static_cast<double>(kScreenH)}) {
        const double yy = y + offset;
        // The reach must cover the shape's full half height, or a copy that should peek in at the
        // other edge is dropped and the seam shows. As draw may run more than once, callers take
        // their random numbers beforehand; a draw inside the lambda would make the copies differ.
        if (yy + reach >= 0 && yy - reach <= kScreenH)
            draw(yy);
    }
}

// Builds the clouds from overlapping faint spots: first wandering filaments, then a few broad
// patches. The strength scales the opacity of both and leaves the shapes alone.
void nebula(cairo_t* cr, const SkyTheme& sky, Rng& rng, int filaments, double strength) {
    for (int f = 0; f < filaments; ++f) {
        double x = rng.range(-40, kScreenW + 40), y = rng.range(0, kScreenH);
        // The heading stays fixed for the whole filament; the jitter of up to 14 against a stride
        // of 22 makes it waver without turning back into a blob.
        const double heading = rng.range(0, 2 * M_PI);
        const Rgba color = sky.nebula[rng.below(3)];
        for (int step = 0; step < 26; ++step) {
            const double r = rng.range(30, 120);
            const double a = rng.range(0.03, 0.09) * strength;
            wrapped(y, r, [&](double yy) { glowSpot(cr, x, yy, r, color.withAlpha(a)); });
            x += std::cos(heading) * 22 + rng.range(-14, 14);
            y += std::sin(heading) * 22 + rng.range(-14, 14);
            // A step moves y by at most 36, so adding one height keeps the fmod argument positive:
            // -20 becomes 834 and 860 becomes 6. wrapped() looks just one screen height up and
            // down, so y has to stay within the picture. x is left to drift, as the picture
            // doesn't tile sideways.
            y = std::fmod(y + kScreenH, static_cast<double>(kScreenH));
        }
    }
    // Five wide patches take the colours in the order 0, 1, 2, 0, 1, so all three appear in the
    // sky whatever the filaments picked.
    for (int i = 0; i < 5; ++i) {
        const double x = rng.range(0, kScreenW), y = rng.range(0, kScreenH), r = rng.range(150, 280);
        const Rgba color = sky.nebula[i % 3];
        wrapped(y, r, [&](double yy) { glowSpot(cr, x, yy, r, color.withAlpha(0.09 * strength)); });
    }
}

// Stars and sparkles stay small and dimmer than any bullet's core, and none is a bright cross, so a
// shot never hides among them.
void starField(cairo_t* cr, Rng& rng, int count, double brightness) {
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, kScreenW), y = rng.range(0, kScreenH);
        const double r = rng.range(0.4, 1.0), a = rng.range(0.25, 0.7) * brightness;
        // Red and green stay below the full blue, so the tints run from nearly white to pale blue.
        const Rgba tint = rgb255(200 + rng.below(55), 210 + rng.below(45), 255, a);
        // A reach of 2 exceeds the largest radius of 1.0 and leaves room for the softened edge.
        wrapped(y, 2, [&](double yy) {
            cairo_arc(cr, x, yy, r, 0, 2 * M_PI);
            setColor(cr, tint);
            cairo_fill(cr);
        });
    }
    // Integer division: 420 stars bring 35 sparkles, 300 bring 25.
    for (int i = 0; i < count / 12; ++i) {
        const double x = rng.range(0, kScreenW), y = rng.range(0, kScreenH), r = rng.range(2, 4);
        wrapped(y, r, [&](double yy) {
            glowSpot(cr, x, yy, r, rgb255(200, 225, 255, 0.45 * brightness));
            glowSpot(cr, x, yy, 1, palette::kWhite.withAlpha(0.6));
        });
    }
    for (int i = 0; i < 5; ++i) {
        const double x = rng.range(20, kScreenW - 20), y = rng.range(0, kScreenH), len = rng.range(4, 7);
        // The arms reach len up and down, farther than the glow's 0.6 of it, so len is the reach
        // to pass.
        wrapped(y, len, [&](double yy) {
            glowSpot(cr, x, yy, len * 0.6, rgb255(190, 220, 255, 0.35 * brightness));
            setColor(cr, palette::kWhite.withAlpha(0.35 * brightness));
            cairo_set_line_width(cr, 0.8);
            cairo_move_to(cr, x - len, yy);
            cairo_line_to(cr, x + len, yy);
            cairo_move_to(cr, x, yy - len);
            cairo_line_to(cr, x, yy + len);
            cairo_stroke(cr);
        });
    }
}

// Layers a halo, a shaded disc, cloud bands, a lit rim and, for style 4, a ring. Nothing here is
// wrapped, so the caller has to keep the planet away from the top and bottom edges.
void planet(cairo_t* cr, int style, double cx, double cy, double r) {
    const std::array<std::array<Rgba, 3>, 5> colors{{
        {rgb255(70, 150, 255), rgb255(20, 50, 120), rgb255(120, 200, 255)},
        {rgb255(200, 120, 230), rgb255(60, 20, 90), rgb255(230, 170, 255)},
        {rgb255(230, 120, 70), rgb255(90, 30, 20), rgb255(255, 180, 120)},
        {rgb255(120, 200, 220), rgb255(30, 50, 100), rgb255(200, 240, 255)},
        {rgb255(20, 10, 20), rgb255(0, 0, 0), rgb255(255, 80, 60)},
    }};
    // No range check: style must be 0 to 4. In a row, the first colour is the lit side, the second
    // the shade, and the third serves the halo, the bands and the rim.
    const auto& c = colors[style];
    glowSpot(cr, cx, cy, r * 1.35, c[2].withAlpha(0.35));
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    // The gradient's centre sits up and to the left of the disc's, which puts the light there. The
    // rim arc further down runs from the left side to just past the top to agree with it.
    setRadial(cr, cx - r * 0.4, cy - r * 0.4, r * 0.1, r * 1.2,
              {{0, c[0]}, {0.6, c[1]}, {1, palette::kSpace}});
    cairo_fill(cr);
    cairo_save(cr);
    // The fill has used up the path, so the circle is traced again to serve as the clip that cuts
    // the bands off at the disc's edge.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_clip(cr);
    setColor(cr, c[2].withAlpha(0.18));
    cairo_set_line_width(cr, r * 0.08);
    for (int band = -3; band <= 3; ++band) {
        cairo_move_to(cr, cx - r, cy + band * r * 0.28);
        cairo_curve_to(cr, cx - r * 0.3, cy + band * r * 0.28 - r * 0.1, cx + r * 0.3,
                       cy + band * r * 0.28 + r * 0.1, cx + r, cy + band * r * 0.28);
    }
    cairo_stroke(cr);
    // Lifts the clip before the rim is stroked; otherwise the outer half of the rim's line would
    // be cut away.
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, M_PI * 0.95, M_PI * 1.6);
    setColor(cr, c[2].withAlpha(0.85));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (style == 4) {  // the abyss: an accretion ring around a dark body
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The squash applies while the path is added and is undone before the stroke. The path
        // keeps its flattened shape, but the line stays 5 wide all round; stroked under the scale
        // it would thin to 1.4 at the front and back.
        cairo_scale(cr, 1, 0.28);
        cairo_arc(cr, 0, 0, r * 1.9, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, rgb255(255, 110, 60, 0.55));
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

Surface skyPicture(const SkyTheme& sky, uint64_t seed, bool calm) {
    // The planet comes last so that no star shines through it. The calm variant has fewer
    // filaments and stars and a weaker nebula.
    return paint(kScreenW, kScreenH, [&](cairo_t* cr) {
        Rng rng(seed);
        setColor(cr, sky.base);
        cairo_paint(cr);
        nebula(cr, sky, rng, calm ? 4 : 7, calm ? 0.7 : 1.0);
        starField(cr, rng, calm ? 300 : 420, 1.0);
        // The ranges keep the planet off the seam: with the highest centre, 220, and the largest
        // radius, 70, the halo of 1.35 r still ends about 125 pixels below the top edge.
        if (sky.planet > 0)
            planet(cr, sky.planet, rng.range(110, 370), rng.range(220, 620), rng.range(40, 70));
    });
}

// --- Meteorites (transparent, scrolling at twice the speed) ------------------------------------

void rock(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
    std::vector<Pt> outline;
    // Gives 11 to 15 corners at equal angles. Their distance varies between 0.72 and 1.08 of r, so
    // the outline is jagged but never crosses itself.
    const int n = 11 + rng.below(5);
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * M_PI / n, rr = r * rng.range(0.72, 1.08);
        outline.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    glowSpot(cr, cx, cy, r * 1.5, rgb255(120, 160, 255, 0.12));
    polygon(cr, outline);
    setRadial(cr, cx - r * 0.4, cy - r * 0.45, r * 0.1, r * 1.3,
              {{0, rgb255(170, 150, 135)}, {0.5, rgb255(90, 76, 70)}, {1, rgb255(20, 18, 24)}});
    // Keeps the outline so that the bluish edge is stroked along the same corners.
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(150, 190, 255, 0.5));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        const double a = rng.range(0, 2 * M_PI), d = rng.range(0, r * 0.5), cr2 = r * rng.range(0.12, 0.25);
        ellipse(cr, cx + d * std::cos(a), cy + d * std::sin(a), cr2, cr2 * 0.8);
        setColor(cr, rgb255(30, 26, 30, 0.6));
        cairo_fill(cr);
        // A smaller, lighter ellipse shifted up and left inside the dark one gives the crater its
        // depth.
        ellipse(cr, cx + d * std::cos(a) - cr2 * 0.2, cy + d * std::sin(a) - cr2 * 0.25, cr2 * 0.6,
                cr2 * 0.4);
        setColor(cr, rgb255(200, 180, 160, 0.25));
        cairo_fill(cr);
    }
}

// Rocks keep clear of the top and bottom edges: the second copy is turned 180 degrees, so only an
// empty seam joins every way round.
Surface meteorites() {
    return paint(kScreenW, kScreenH, [](cairo_t* cr) {
        Rng rng(777);
        for (int i = 0; i < 13; ++i) {
            // The three big rocks come first, so smaller ones may land on top of them and stay
            // visible.
            const double r = i < 3 ? rng.range(26, 40) : rng.range(7, 20);
            // The glow reaches 1.5 r, so with r = 40 the topmost rock's light starts at 70 + 40 -
            // 60 = 50 and the seam stays empty. At the sides, r + 4 is enough for the outline's
            // 1.08 r.
            rock(cr, rng.range(r + 4, kScreenW - r - 4), rng.range(70 + r, kScreenH - 70 - r), r, rng);
        }
    });
}

// --- Start menu: background with the title, and the title's glint animation ------------------

// The title occupies the 360 x 180 box where the animation sprite (180 x 90 at scale 2) sits.
void titleText(cairo_t* cr, const TextStyle& wide, const TextStyle& small) {
    // The copy confines the width limit to the large line. menuBackground and titleGlint both take
    // their layout from here and must pass the same font sizes, 86 and 26, or the glint no longer
    // lies on the letters.
    TextStyle big = wide;
    // Inside the animation's box, so the glint never stops at a letter.
    big.maxWidth = 330;
    drawTextCentered(cr, "星海远征", 180, 78, big);
    drawTextCentered(cr, "P E L A G O R", 180, 140, small);
}

Surface menuBackground() {
    return paint(kScreenW, kScreenH, [](cairo_t* cr) {
        Surface sky = skyPicture(kSkies[0], 91, false);
        cairo_set_source_surface(cr, sky.get(), 0, 0);
        cairo_paint(cr);
        // The dying Earth fills the bottom, lit from the right.
        const double cx = 300, cy = 1010, r = 420;
        // The centre lies below the picture's bottom edge at 854, so just the cap shows, rising to
        // y = 1010 - 420 = 590.
        glowSpot(cr, cx, cy, r * 1.18, rgb255(255, 120, 60, 0.5));
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        setRadial(cr, cx + 120, cy - 260, 40, r * 1.1,
                  {{0, rgb255(255, 170, 110)},
                   {0.35, rgb255(150, 70, 60)},
                   {0.75, rgb255(40, 20, 40)},
                   {1, rgb255(6, 4, 14)}});
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, r, M_PI * 1.1, M_PI * 1.9);
        setColor(cr, rgb255(255, 190, 120, 0.9));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        Rng rng(5);
        for (int i = 0; i < 30; ++i) {  // glowing scars on the surface
            // Angles between 1.15 and 1.85 pi point upwards in cairo's downward y axis, and the
            // distance stays under r, which keeps the scars on the visible side of the disc.
            const double a = rng.range(M_PI * 1.15, M_PI * 1.85), d = rng.range(r * 0.55, r * 0.97);
            glowSpot(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.range(4, 12),
                     rgb255(255, 120, 40, 0.55));
        }
        drawShip(cr, 0, 0, 370, 560, 0.9);
        cairo_save(cr);
        // Puts the title's 360 x 180 box at (67, 51). The glint sprite has to sit on this same
        // spot to cover the letters.
        cairo_translate(cr, 67, 51);
        titleText(cr, titleStyle(86), neonStyle(26, palette::kCyan));
        cairo_restore(cr);
    });
}

// A bright band sweeping across the title letters (frames 1 to 6); the letters themselves are in
// the background, so the empty seventh frame simply shows the title unlit.
Surface titleGlint(int frame) {
    return paint(180, 90, [&](cairo_t* cr) {
        // The band's centre in the coordinates of the 360 wide title box: frame 0 gives 20, frame
        // 5 gives 360, one stride of 68 per frame.
        const double x = 20 + frame * 68;
        Surface band = paint(180, 90, [&](cairo_t* b) {
            cairo_scale(b, 0.5, 0.5);
            setLinear(b, x - 60, 0, x + 60, 0,
                      {{0, palette::kWhite.withAlpha(0)},
                       {0.5, rgb255(255, 255, 240, 0.95)},
                       {1, palette::kWhite.withAlpha(0)}});
            cairo_paint(b);
            // The band fades out towards the frame's sides instead of ending at them.
            cairo_set_operator(b, CAIRO_OPERATOR_DEST_IN);
            setLinear(b, 0, 0, 360, 0,
                      {{0, palette::kWhite.withAlpha(0)},
                       {0.12, palette::kWhite},
                       {0.88, palette::kWhite},
                       {1, palette::kWhite.withAlpha(0)}});
            cairo_paint(b);
        });
        Surface letters = paint(180, 90, [&](cairo_t* l) {
            cairo_scale(l, 0.5, 0.5);
            TextStyle solid = titleStyle(86);
            // Without this the title's halo would enter the mask as well, and the band would light
            // up the space around the letters.
            solid.glowColor.a = 0;
            titleText(l, solid, labelStyle(26));
        });
        cairo_set_source_surface(cr, band.get(), 0, 0);
        // Paints the band through the alpha of the letters; their own colours have no effect.
        cairo_mask_surface(cr, letters.get(), 0, 0);
        // This context is not scaled, so x is halved into sprite pixels: frame 2 has x = 156 and
        // puts the spot at (78, 32). It is drawn outside the mask and therefore also shines
        // between the letters.
        glowSpot(cr, x * 0.5, 24 + frame * 4, 10, palette::kWhite.withAlpha(0.9));
    });
}

// --- Portraits and story pictures ----------------------------------------------------------------

// Portraits hang on message panels that the game stretches 1.4 times vertically, so they are drawn
// squashed by the same factor and look right on screen.
constexpr double kPanelStretch = 1.4;
// The portrait functions work in these unsquashed units, with the figure centred on x = 70.
constexpr int kPortraitW = 140, kPortraitDesignH = 175;

// The backdrop of a portrait. It is opaque inside the frame, so it has to be painted before the
// figure.
void portraitFrame(cairo_t* cr) {
    roundRect(cr, 3, 3, kPortraitW - 6, kPortraitDesignH - 6, 12);
    setLinear(cr, 0, 0, 0, kPortraitDesignH, {{0, rgb255(20, 44, 90)}, {1, rgb255(6, 12, 30)}});
    cairo_fill(cr);
}

// Finishes a portrait: the faint scan lines must lie over the figure, and the border covers
// whatever touches the frame's edge.
void portraitBorder(cairo_t* cr, const Rgba& accent) {
    setColor(cr, palette::kWhite.withAlpha(0.06));
    for (int y = 6; y < kPortraitDesignH - 6; y += 4) {
        cairo_rectangle(cr, 6, y, kPortraitW - 12, 1.5);
    }
    cairo_fill(cr);
    roundRect(cr, 3, 3, kPortraitW - 6, kPortraitDesignH - 6, 12);
    setColor(cr, accent);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void shoulders(cairo_t* cr, const Rgba& uniform, const Rgba& trim) {
    // The two curves mirror each other about x = 70. The shoulders go before the face, whose neck
    // then overlaps the collar's top at y = 118.
    cairo_move_to(cr, 8, kPortraitDesignH - 4);
    cairo_curve_to(cr, 14, 128, 40, 118, 70, 118);
    cairo_curve_to(cr, 100, 118, 126, 128, 132, kPortraitDesignH - 4);
    cairo_close_path(cr);
    setLinear(cr, 0, 118, 0, kPortraitDesignH,
              {{0, uniform.mix(palette::kWhite, 0.15)}, {1, uniform.mix(palette::kSpace, 0.5)}});
    cairo_fill(cr);
    polygon(cr, {{58, 118}, {70, 140}, {82, 118}});
    setColor(cr, trim);
    cairo_fill(cr);
}

// The age does no more than raise the outer ends of the eyebrows: 3 lifts them to y = 60 against
// 64 at the nose, a stern look, while 0 leaves them almost level.
void face(cairo_t* cr, const Rgba& skin, double age) {
    // The neck comes first so that the head, which reaches down to y = 112, hides its upper end.
    cairo_rectangle(cr, 60, 100, 20, 22);
    setColor(cr, skin.mix(palette::kSpace, 0.25));
    cairo_fill(cr);
    ellipse(cr, 70, 74, 30, 38);
    setRadial(cr, 62, 64, 4, 44,
              {{0, skin.mix(palette::kWhite, 0.25)}, {1, skin.mix(palette::kSpace, 0.35)}});
    cairo_fill(cr);
    for (double x : {58.0, 82.0}) {
        ellipse(cr, x, 72, 5, 3);
        setColor(cr, palette::kWhite);
        cairo_fill(cr);
        cairo_arc(cr, x, 72, 2.4, 0, 2 * M_PI);
        setColor(cr, rgb255(30, 40, 60));
        cairo_fill(cr);
    }
    setColor(cr, rgb255(60, 40, 30, 0.9));
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 51, 63 - age);
    cairo_line_to(cr, 64, 64);
    cairo_move_to(cr, 76, 64);
    cairo_line_to(cr, 89, 63 - age);
    cairo_stroke(cr);
    cairo_move_to(cr, 70, 74);
    cairo_line_to(cr, 67, 88);
    cairo_line_to(cr, 72, 89);
    setColor(cr, skin.mix(palette::kSpace, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 61, 98);
    cairo_curve_to(cr, 66, 100, 74, 100, 79, 98);
    setColor(cr, rgb255(120, 50, 50));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawGeneral(cairo_t* cr) {
    const Rgba accent = palette::kGold;
    portraitFrame(cr);
    shoulders(cr, rgb255(40, 70, 60), palette::kGold);
    for (double x : {26.0, 114.0}) {
        ellipse(cr, x, 140, 13, 5);
        setColor(cr, palette::kGold);
        cairo_fill(cr);
    }
    face(cr, rgb255(230, 180, 150), 3);
    // Grey temples, placed after the face, which would otherwise cover their inner halves.
    ellipse(cr, 42, 70, 4, 10);
    ellipse(cr, 98, 70, 4, 10);
    setColor(cr, rgb255(200, 200, 205));
    cairo_fill(cr);
    cairo_move_to(cr, 56, 92);  // moustache
    cairo_curve_to(cr, 64, 86, 76, 86, 84, 92);
    cairo_curve_to(cr, 76, 90, 64, 90, 56, 92);
    setColor(cr, rgb255(210, 210, 215));
    cairo_fill(cr);
    // Peaked cap with a gold star.
    ellipse(cr, 70, 48, 40, 10);
    setColor(cr, rgb255(20, 24, 30));
    cairo_fill(cr);
    cairo_move_to(cr, 34, 46);
    cairo_curve_to(cr, 36, 14, 104, 14, 106, 46);
    cairo_close_path(cr);
    setLinear(cr, 0, 16, 0, 46, {{0, rgb255(70, 100, 80)}, {1, rgb255(30, 50, 40)}});
    cairo_fill(cr);
    cairo_rectangle(cr, 36, 40, 68, 6);
    setColor(cr, palette::kGold);
    cairo_fill(cr);
    std::vector<Pt> star;
    // Ten corners 36 degrees apart alternate between radius 8 and 3.5, starting straight up at
    // (70, 22). The fill uses the gold still set from the cap's band.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.5 : 8;
        star.push_back({70 + r * std::cos(a), 30 + r * std::sin(a)});
    }
    polygon(cr, star);
    cairo_fill(cr);
    portraitBorder(cr, accent);
}

void drawJohn(cairo_t* cr) {
    const Rgba accent = palette::kCyan;
    portraitFrame(cr);
    shoulders(cr, rgb255(40, 70, 140), palette::kCyan);
    face(cr, rgb255(235, 190, 160), 0);
    cairo_move_to(cr, 38, 70);  // short hair
    // The outer curve goes over the skull to the right temple, and the next two come back along
    // the hairline, so the closed shape leaves the forehead free.
    cairo_curve_to(cr, 34, 28, 106, 24, 102, 70);
    cairo_curve_to(cr, 98, 50, 84, 44, 70, 46);
    cairo_curve_to(cr, 56, 44, 42, 50, 38, 70);
    setLinear(cr, 0, 30, 0, 70, {{0, rgb255(120, 80, 50)}, {1, rgb255(70, 40, 25)}});
    cairo_fill(cr);
    // Headset microphone.
    cairo_arc(cr, 70, 74, 36, M_PI * 0.95, M_PI * 1.05);
    setColor(cr, rgb255(40, 50, 70));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The boom leaves the earpiece at the left side of the head and ends at (58, 100), where the
    // glow marks the microphone.
    cairo_move_to(cr, 36, 80);
    cairo_curve_to(cr, 38, 96, 48, 100, 58, 100);
    setColor(cr, rgb255(50, 60, 80));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    glowSpot(cr, 58, 100, 4, palette::kCyan);
    portraitBorder(cr, accent);
}

void drawKite(cairo_t* cr) {
    const Rgba accent = rgb255(120, 255, 230);
    portraitFrame(cr);
    // A hologram: the whole figure in translucent cyan, with long hair and circuit lines.
    cairo_push_group(cr);
    // The long hair is the rearmost layer; shoulders and face cover it, and the fringe follows on
    // top of the face.
    cairo_move_to(cr, 30, 150);
    cairo_curve_to(cr, 20, 80, 30, 24, 70, 24);
    cairo_curve_to(cr, 110, 24, 120, 80, 110, 150);
    cairo_close_path(cr);
    setColor(cr, rgb255(60, 200, 220));
    cairo_fill(cr);
    shoulders(cr, rgb255(50, 150, 190), rgb255(150, 255, 255));
    face(cr, rgb255(150, 235, 245), 0);
    cairo_move_to(cr, 40, 70);
    cairo_curve_to(cr, 40, 34, 100, 34, 100, 70);
    cairo_curve_to(cr, 90, 52, 60, 48, 40, 70);
    setColor(cr, rgb255(90, 220, 235));
    cairo_fill(cr);
    // The finished figure is blended as one picture. If the shapes were made translucent one by
    // one, the hair would show through the face wherever they overlap.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.88);
    setColor(cr, rgb255(200, 255, 255, 0.6));
    cairo_set_line_width(cr, 1.2);
    // Left and right lines mirror each other about x = 70: for i = 0 they run from (42, 100) to
    // (30, 112) and from (98, 100) to (110, 112).
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, 42 + i * 4, 100 + i * 10);
        cairo_line_to(cr, 30, 112 + i * 10);
        cairo_move_to(cr, 98 - i * 4, 100 + i * 10);
        cairo_line_to(cr, 110, 112 + i * 10);
    }
    cairo_stroke(cr);
    // These glows sit on the eye centres set in face(), so they have to move along with them.
    glowSpot(cr, 58, 72, 6, palette::kWhite);
    glowSpot(cr, 82, 72, 6, palette::kWhite);
    portraitBorder(cr, accent);
}

Surface portrait(void (*draw)(cairo_t*)) {
    // 175 / 1.4 gives a stored height of 125; the game's stretch brings it back to 175.
    const int h = static_cast<int>(std::lround(kPortraitDesignH / kPanelStretch));
    return paint(kPortraitW, h, [&](cairo_t* cr) {
        // With this scale in place the draw function can ignore the squash and use the full 140 x
        // 175 design size.
        cairo_scale(cr, 1, 1 / kPanelStretch);
        draw(cr);
    });
}

// Message panels: 460 x 448 on screen, stored squashed to 460 x 320.
Surface messagePanel(const PanelLook& look, const Rgba& wave) {
    return paint(460, 320, [&](cairo_t* cr) {
        // From here on, coordinates are screen units up to 448 high, which the scale fits into the
        // 320 stored rows.
        cairo_scale(cr, 1, 1 / kPanelStretch);
        drawPanel(cr, 2, 2, 456, 444, 26, look);
        setColor(cr, palette::kWhite.withAlpha(0.035));
        for (int y = 14; y < 436; y += 5) cairo_rectangle(cr, 12, y, 436, 2);
        cairo_fill(cr);
        // A voice trace 132 units wide. The fast sine makes the ripples and the slow one swells
        // and fades them, so the height stays within 9 of y = 410.
        cairo_move_to(cr, 300, 410);
        for (int i = 0; i <= 60; ++i)
            cairo_line_to(cr, 300 + i * 2.2, 410 + 9 * std::sin(i * 0.7) * std::sin(i * 0.13));
        setColor(cr, wave);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
}

Surface launchPicture() {
    return paint(440, 600, [](cairo_t* cr) {
        drawPanel(cr, 0, 0, 440, 600, 30, PanelLook{});
        cairo_save(cr);
        // The clip, inset by 10, keeps the stars and the huge planet disc from painting over the
        // panel's frame.
        chamferRect(cr, 10, 10, 420, 580, 24);
        cairo_clip(cr);
        Rng rng(17);
        for (int i = 0; i < 160; ++i)
            glowSpot(cr, rng.range(10, 430), rng.range(10, 590), rng.range(0.8, 2.2),
                     palette::kWhite.withAlpha(rng.range(0.3, 0.9)));
        cairo_arc(cr, 220, 820, 380, 0, 2 * M_PI);
        setRadial(cr, 280, 520, 20, 420,
                  {{0, rgb255(255, 170, 110)}, {0.4, rgb255(140, 60, 50)}, {1, rgb255(10, 6, 16)}});
        cairo_fill(cr);
        // The spots shrink from radius 40 at y = 330 to 20 at y = 530 and lie 40 apart, close
        // enough to merge into one tapering trail.
        for (int i = 0; i < 6; ++i) {  // exhaust trail down to the planet
            glowSpot(cr, 220, 330 + i * 40, 40 - i * 4, rgb255(120, 200, 255, 0.45));
        }
        glowSpot(cr, 220, 320, 60, rgb255(160, 220, 255, 0.8));
        // Comes after the trail and the engine glow so that the hull covers their upper part.
        drawShip(cr, 0, 0, 220, 230, 2.4);
        cairo_restore(cr);
        TextStyle title = titleStyle(44);
        title.maxWidth = 400;
        drawTextCentered(cr, "希望号  出发！", 220, 60, title);
    });
}

// --- Help screen -----------------------------------------------------------------------------

// The game stretches the help picture 1.2 wide and 1.1 high; it is drawn in screen proportions and
// stored squashed.
constexpr double kHelpStretchX = 1.2, kHelpStretchY = 1.1;

// y is the middle of the row, the same value an icon beside it gets; the 8 added lowers the text
// to look centred. Starting at 104 with a limit of 316, it ends by 420 on the 432 wide page.
void helpRow(cairo_t* cr, double y, const std::string& text) {
    TextStyle style = labelStyle(20);
    style.maxWidth = 316;
    drawText(cr, text, 104, y + 8, Align::Left, style);
}

// Unlike in helpRow, y is passed to the text unchanged, and the rule follows 10 below it.
void helpHeading(cairo_t* cr, double y, const std::string& text) {
    drawText(cr, text, 28, y, Align::Left, neonStyle(26, palette::kCyan));
    cairo_move_to(cr, 28, y + 10);
    cairo_line_to(cr, 404, y + 10);
    setColor(cr, palette::kCyan.withAlpha(0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The body of the help's input devices, filled dark with a cyan rim, along the current path.
void paintDeviceBody(cairo_t* cr) {
    // The caller must have laid down the outline and nothing else. The fill preserves it for the
    // rim, and the stroke then clears it, so the next shape starts with an empty path.
    setColor(cr, rgb255(30, 50, 90));
    cairo_fill_preserve(cr);
    setColor(cr, palette::kCyan);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A keyboard: a slab with three rows of keys.
void drawKeyboard(cairo_t* cr, double cx, double cy) {
    roundRect(cr, cx - 22, cy - 14, 44, 28, 5);
    paintDeviceBody(cr);
    setColor(cr, palette::kWhite.withAlpha(0.85));
    for (int row = 0; row < 3; ++row) {
        // The last row has three keys instead of five and starts one key further right, which
        // centres it under the others.
        for (int key = 0; key < 5 - (row == 2 ? 2 : 0); ++key) {
            const double kx = cx - 17 + key * 7.5 + (row == 2 ? 7.5 : 0), ky = cy - 9 + row * 7;
            cairo_rectangle(cr, kx, ky, 5, 4.5);
        }
    }
    cairo_fill(cr);
}

// A game pad: two grips, a cross on the left and four buttons on the right.
void drawPad(cairo_t* cr, double cx, double cy) {
    // cairo_arc draws a line from any current point to its start, so a leftover point would add a
    // stray edge to the body.
    cairo_new_path(cr);
    // The left half circle ends at the top, where the right one begins. cairo joins them with a
    // straight edge, and closing the path adds the one at the bottom.
    cairo_arc(cr, cx - 13, cy + 2, 11, M_PI / 2, 3 * M_PI / 2);
    cairo_arc(cr, cx + 13, cy + 2, 11, -M_PI / 2, M_PI / 2);
    cairo_close_path(cr);
    paintDeviceBody(cr);
    setColor(cr, palette::kWhite.withAlpha(0.9));
    // The two bars form one path and are filled together, so their overlap isn't painted twice and
    // stays as translucent as the rest.
    cairo_rectangle(cr, cx - 17, cy, 9, 3);
    cairo_rectangle(cr, cx - 14, cy - 3, 3, 9);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        cairo_arc(cr, cx + 13 + 4 * std::cos(a), cy + 1.5 + 4 * std::sin(a), 1.8, 0, 2 * M_PI);
        // Filling inside the loop empties the path; otherwise lines would link one button to the
        // next.
        cairo_fill(cr);
    }
}

// Touch, keys and pad, then the skills, the pickups and the pause; every icon stands in the column
// left of the texts.
Surface helpView() {
    // The stored size is 432 / 1.2 = 360 by 682 / 1.1 = 620.
    const int w = static_cast<int>(std::lround(432 / kHelpStretchX)),
              h = static_cast<int>(std::lround(682 / kHelpStretchY));
    return paint(w, h, [](cairo_t* cr) {
        cairo_scale(cr, 1 / kHelpStretchX, 1 / kHelpStretchY);
        drawPanel(cr, 0, 0, 432, 682, 28, PanelLook{});
        helpHeading(cr, 44, "操作");
        // The device icons stand halfway between their two text rows: 90 for 74 and 106, 156 for
        // 140 and 172, 222 for 206 and 238.
        drawShip(cr, 1, 0, 60, 90, 0.5);
        helpRow(cr, 74, "触屏：按住屏幕拖动战机");
        helpRow(cr, 106, "战机会自动开火");
        drawKeyboard(cr, 60, 156);
        helpRow(cr, 140, "键盘：方向键或 WASD 飞行");
        helpRow(cr, 172, "1 2 3 技能，P 暂停，Esc 返回");
        drawPad(cr, 60, 222);
        helpRow(cr, 206, "手柄：摇杆或十字键飞行");
        helpRow(cr, 238, "A X Y 技能，Start 暂停，B 返回");
        helpHeading(cr, 302, "技能");
        const char* skills[3] = {"炸弹：清除敌机和子弹", "血包：生命恢复满格", "护盾：5.5秒内无敌"};
        for (int i = 0; i < 3; ++i) {
            // The icon number is i + 1, so the order of the texts above is tied to the numbering
            // in drawSkillIcon.
            drawSkillIcon(cr, i + 1, 60, 330 + i * 40, 34);
            helpRow(cr, 330 + i * 40, skills[i]);
        }
        helpHeading(cr, 474, "道具");
        // The weapon kinds as a small cluster of their colours, clear of the text column.
        const Rgba colors[5] = {rgb255(255, 210, 70), rgb255(70, 220, 255), rgb255(100, 255, 130),
                                rgb255(80, 140, 255), rgb255(200, 110, 255)};
        const Pt spots[5] = {{48, 496}, {60, 496}, {72, 496}, {54, 508}, {66, 508}};
        for (int i = 0; i < 5; ++i) glowSpot(cr, spots[i].x, spots[i].y, 7, colors[i]);
        helpRow(cr, 502, "武器：同类升级，异类换装");
        drawCoin(cr, 60, 540, 14, 1.0);
        helpRow(cr, 540, "金币：在商店购买装备");
        helpHeading(cr, 604, "暂停");
        roundRect(cr, 44, 620, 32, 32, 7);
        setColor(cr, palette::kCyan);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The bars are centred on x = 60 like the button and take the cyan set for its border.
        cairo_rectangle(cr, 53, 628, 5, 16);
        cairo_rectangle(cr, 62, 628, 5, 16);
        cairo_fill(cr);
        helpRow(cr, 636, "右上角暂停，可购买技能");
    });
}

}  // namespace

// The file names and their numbering are fixed here. The surfaces are temporaries that live until
// the end of the writePng statement, so the pointer from get() is valid during the call and must
// not be kept beyond it.
void writeScenery(AssetStore& store) {
    for (int i = 0; i < 7; ++i) {
        char name[32];
        // File numbers start at 1 while the table and the seeds start at 0: i = 0 writes
        // levelBg1.png from seed 1000.
        std::snprintf(name, sizeof name, "levelBg%d.png", i + 1);
        store.writePng(name, skyPicture(kSkies[i], 1000 + i, false).get());
    }
    store.writePng("meteorite.png", meteorites().get());
    store.writePng("background.png", skyPicture(kSkies[1], 2024, true).get());
    store.writePng("menuBg.png", menuBackground().get());
    // Frames 0 to 5 become menuAni1 to menuAni6; the empty seventh frame is not written by this
    // loop.
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "menuAni%d.png", i + 1);
        store.writePng(name, titleGlint(i).get());
    }
    store.writePng("general.png", portrait(drawGeneral).get());
    store.writePng("john.png", portrait(drawJohn).get());
    store.writePng("kite.png", portrait(drawKite).get());
    store.writePng("taskbg.png", messagePanel(PanelLook{}, palette::kCyan.withAlpha(0.5)).get());
    // Starts from the default look and replaces three colours, so changes to the other defaults
    // reach this panel too.
    PanelLook gold;
    gold.border = palette::kGold;
    gold.glowColor = palette::kOrange.withAlpha(0.6);
    gold.fillTop = rgb255(40, 30, 60, 0.93);
    store.writePng("dialogbg_juqing.png", messagePanel(gold, palette::kGold.withAlpha(0.5)).get());
    store.writePng("leader.png", launchPicture().get());
    store.writePng("helpView.png", helpView().get());
}

}  // namespace assetgen
