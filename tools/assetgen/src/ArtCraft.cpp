/*
 * Paints ships, exhaust flames, escorts, skill icons and enemies with cairo and packs them into
 * two sprite sheets. writeCraft is the entry: it fills one SheetBuilder completely, writes it to
 * the store, then does the same for the enemies. Flames and hulls share a model index, which lets
 * the engine offsets of a model place its plumes. Enemies come from a table whose rows carry size,
 * colours and two drawing functions, and enemyPicture runs these in a fixed order. Frame names are
 * built from an index plus one, so reordering a table or loop changes which picture a name stands
 * for.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Motifs.h"
#include "SheetBuilder.h"

namespace assetgen {
namespace {

// --- Player ships and their flames ----------------------------------------------------------

constexpr int kFlameWidth = 48;
constexpr int kFlameHeight = 180;  // centred 3 px below the ship's centre, drawn behind it

// Pads to at least two digits: 3 gives "03" and 12 gives "12", while 100 would keep its three
// digits. The buffer has room for the longest int with sign and terminator.
std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// One exhaust plume from a nozzle at (x, y) down to length, its tip pushed sideways by lean.
void plume(cairo_t* cr, double x, double y, double length, double width, double lean, const Rgba& color) {
    // The outline takes its context as a parameter because it is traced three times: on the
    // context glow hands over, then twice on the frame itself. grow scales the half width at the
    // nozzle and the distance to the tip, so width 5 with grow 1.3 opens 6.5 px to each side,
    // while lean moves the tip by the same amount in each layer.
    auto shape = [&](cairo_t* c, double grow) {
        cairo_move_to(c, x - width * grow, y);
        cairo_curve_to(c, x - width * grow, y + length * 0.45, x + lean * 0.6 - width * 0.3 * grow,
                       y + length * 0.8, x + lean, y + length * grow);
        cairo_curve_to(c, x + lean * 0.6 + width * 0.3 * grow, y + length * 0.8, x + width * grow,
                       y + length * 0.45, x + width * grow, y);
        cairo_close_path(c);
    };
    // glow needs the frame size, which is read back from the surface behind cr, so a plume can be
    // drawn into a frame of another size without new parameters. The halo goes first and stays
    // under the sharper layers.
    cairo_surface_t* target = cairo_get_target(cr);
    glow(cr, widthOf(target), heightOf(target), 6, 1.4, [&](cairo_t* c) {
        shape(c, 1.3);
        setColor(c, color.withAlpha(0.8));
        cairo_fill(c);
    });
    shape(cr, 1.0);
    // The colour reaches zero alpha at y + length, exactly where the tip of the unscaled outline
    // lies, so the plume fades out instead of ending in an edge.
    setLinear(cr, 0, y, 0, y + length,
              {{0, palette::kWhite}, {0.3, color.mix(palette::kWhite, 0.4)}, {1, color.withAlpha(0)}});
    cairo_fill(cr);
    // A narrower white core on top makes the nozzle end look hottest; it has faded out at 60 % of
    // the length.
    shape(cr, 0.45);
    setLinear(cr, 0, y, 0, y + length * 0.6, {{0, palette::kWhite}, {1, palette::kWhite.withAlpha(0)}});
    cairo_fill(cr);
}

// Flame frames 001-004 flicker straight; 005 leans into half a bank, 006 and 007 hold the full bank.
struct FlameFrame {
    // bank runs from 0 (level) to 1 (full bank); length and lean are pixels, and a negative lean
    // moves the tip to the left.
    double bank, length, lean;
};
constexpr std::array<FlameFrame, 7> kFlameFrames{{
    {0, 36, 0},
    {0, 42, 0},
    {0, 32, 0},
    {0, 46, 0},
    {0.5, 38, -4},
    {1, 40, -8},
    {1, 46, -10},
}};

Surface flameFrame(int model, const FlameFrame& f) {
    return paint(kFlameWidth, kFlameHeight, [&](cairo_t* cr) {
        // Half of the 180 px height is 90, so the ship's centre lies at y = 87, in keeping with
        // the 3 px offset noted at kFlameHeight.
        const double cx = kFlameWidth / 2.0, centreY = kFlameHeight / 2.0 - 3;  // ship centre in this frame
        // Banking foreshortens the ship, so the engines move together and shift left. At full bank
        // k is 0.75, and an engine 8 px right of the centre lands at 24 + 8 * 0.75 - 2 = 28.
        const double k = 1 - 0.25 * f.bank;
        for (double x : engineOffsets(model)) {
            const double nx = cx + x * k - 2 * f.bank;
            // The plume starts 2 px above the nozzle depth so that its root overlaps the hull and
            // no gap shows. Models with more than two engines get slimmer plumes.
            plume(cr, nx, centreY + nozzleDepth() - 2, f.length, engineOffsets(model).size() > 2 ? 4 : 5,
                  f.lean, flameColor(model));
        }
    });
}

void addShips(SheetBuilder& sheet) {
    const double banks[3] = {0, 0.5, 1};
    for (int m = 0; m < kShipModels; ++m) {
        // Hull and flame frames share this prefix and differ only in the digits after it: model 0
        // gives "fj01_01.png" to "fj01_03.png" for the banks and "fj01_001.png" to "fj01_007.png"
        // for the flames.
        const std::string prefix = "fj" + twoDigits(m + 1) + "_";
        for (int b = 0; b < 3; ++b)
            sheet.add(prefix + twoDigits(b + 1) + ".png", paint(kShipWidth, kShipHeight, [&](cairo_t* cr) {
                          drawShip(cr, m, banks[b], kShipWidth / 2.0, kShipHeight / 2.0, 1.0);
                      }));
        for (int f = 0; f < 7; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%03d.png", prefix.c_str(), f + 1);
            sheet.add(name, flameFrame(m, kFlameFrames[f]));
        }
    }
}

// Escort frames (drawn at 0.3 beside the ship) and skill icons, also written as plain pictures so
// both a frame look-up and a file look-up find them.
void addEscortsAndIcons(SheetBuilder& sheet, AssetStore& store) {
    for (int i = 0; i < 5; ++i) {
        auto draw = [&](cairo_t* cr) { drawEscort(cr, i, 60, 60, 1.0); };
        const std::string name = "bd" + twoDigits(i + 1) + ".png";
        // The picture is painted twice: this surface serves the single file, and a second one is
        // handed to the sheet.
        Surface plain = paint(120, 120, draw);
        store.writePng(name, plain.get());
        sheet.add(name, paint(120, 120, draw));
    }
    for (int i = 0; i < 4; ++i) {
        auto draw = [&](cairo_t* cr) { drawSkillIcon(cr, i, 44, 44, 84); };
        const std::string name = "jn" + twoDigits(i + 1) + ".png";
        Surface plain = paint(88, 88, draw);
        store.writePng(name, plain.get());
        sheet.add(name, paint(88, 88, draw));
    }
}

// --- Enemies ----------------------------------------------------------------------------------

// Enemy hulls are drawn nose down in a nominal box of +-100, then stretched to the frame size.
struct EnemyLook {
    // Frame size in pixels. The hull and detail functions work in the nominal box and need not
    // know it.
    int width, height;
    Rgba body, dark, edge, core;
    // Only builds a path and leaves painting to the caller, because enemyPicture traces the same
    // hull once for the halo and once for the body.
    void (*hull)(cairo_t*);
    // Paints by itself, with the colours of the row it is given, on top of the finished hull.
    void (*details)(cairo_t*, const EnemyLook&);
};

// A white spot inside a coloured one 2.2 times as wide, so the lamp looks overexposed and its
// colour shows only in the rim.
void light(cairo_t* cr, double x, double y, double r, const Rgba& c) {
    glowSpot(cr, x, y, r * 2.2, c.withAlpha(0.8));
    glowSpot(cr, x, y, r, palette::kWhite);
}

// Only the right half is listed, starting and ending on the axis x = 0 so that the mirrored half
// joins it without a gap. Cairo's y grows downward, so (0, 98) is the nose.
void hullDart(cairo_t* cr) {
    polygon(cr,
            mirrored({{0, -62}, {26, -84}, {36, -34}, {94, 18}, {72, 40}, {28, 26}, {12, 86}, {0, 98}}, 0));
}
void detailDart(cairo_t* cr, const EnemyLook& e) {
    light(cr, 0, 44, 10, e.core);
    light(cr, -18, -70, 7, e.edge);
    light(cr, 18, -70, 7, e.edge);
}

// Crescent horns point forward (down) around a central pod; the path runs along the outer circle
// over the top and back along the inner circle between the two intersection points.
void hullCrescent(cairo_t* cr) {
    const double deg = M_PI / 180;
    cairo_new_sub_path(cr);
    // Both arcs must end at the same points, or cairo bridges them with a straight line. At 386.8
    // degrees the outer circle is at about (85.7, 51.3), and at -4.5 degrees the inner one is
    // there too. A change to a centre or radius means new angles.
    cairo_arc(cr, 0, 8, 96, 153.2 * deg, 386.8 * deg);
    cairo_arc_negative(cr, 0, 58, 86, -4.5 * deg, -175.5 * deg);
    cairo_close_path(cr);
    ellipse(cr, 0, 6, 26, 58);
}
void detailCrescent(cairo_t* cr, const EnemyLook& e) {
    light(cr, 0, 36, 12, e.core);
    light(cr, -82, 46, 6, e.edge);
    light(cr, 82, 46, 6, e.edge);
}

void hullManta(cairo_t* cr) {
    polygon(
        cr,
        mirrored({{0, -98}, {7, -42}, {40, -54}, {98, -4}, {96, 16}, {62, 26}, {34, 46}, {20, 80}, {0, 70}},
                 0));
}
void detailManta(cairo_t* cr, const EnemyLook& e) {
    light(cr, -18, 52, 8, e.core);
    light(cr, 18, 52, 8, e.core);
    setColor(cr, e.edge.withAlpha(0.6));
    cairo_set_line_width(cr, 3);
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < 3; ++i) {
            // The vents step outward and down: on the right side the third runs from (58, -4) to
            // (72, 20). All six are gathered in one path and stroked together after the loops.
            cairo_move_to(cr, side * (30 + i * 14), -16 + i * 6);
            cairo_line_to(cr, side * (40 + i * 16), 8 + i * 6);
        }
    cairo_stroke(cr);
}

void hullTwinPod(cairo_t* cr) {
    ellipse(cr, -54, 0, 30, 88);
    ellipse(cr, 54, 0, 30, 88);
    chamferRect(cr, -56, -24, 112, 44, 10);
    ellipse(cr, 0, 10, 26, 40);
}
void detailTwinPod(cairo_t* cr, const EnemyLook& e) {
    light(cr, -54, 70, 9, e.core);
    light(cr, 54, 70, 9, e.core);
    light(cr, 0, 24, 12, e.edge);
}

void hullSaucer(cairo_t* cr) {
    ellipse(cr, 0, 14, 98, 56);
    ellipse(cr, 0, -12, 44, 40);
}
void detailSaucer(cairo_t* cr, const EnemyLook& e) {
    ellipse(cr, 0, -16, 36, 30);
    setRadial(cr, -10, -26, 2, 40, {{0, palette::kWhite.withAlpha(0.6)}, {1, e.core.withAlpha(0.25)}});
    cairo_fill(cr);
    // Seven lamps follow the rim in a shallow arc: x runs from -72 to 72, and y goes from 30 at
    // the ends to 42 in the middle. Edge and core colours alternate, with the edge colour at both
    // ends.
    for (int i = 0; i < 7; ++i)
        light(cr, -72 + i * 24, 30 + 12 * std::sin(i * M_PI / 6), 5, i % 2 ? e.core : e.edge);
}

void hullBeetle(cairo_t* cr) {
    polygon(cr, mirrored({{0, -96},
                          {40, -84},
                          {72, -34},
                          {74, 18},
                          {54, 58},
                          {34, 66},
                          {44, 98},
                          {22, 94},
                          {12, 74},
                          {0, 78}},
                         0));
}
void detailBeetle(cairo_t* cr, const EnemyLook& e) {
    setColor(cr, e.dark.mix(palette::kSpace, 0.4));
    cairo_set_line_width(cr, 4);
    cairo_move_to(cr, 0, -92);
    cairo_line_to(cr, 0, 56);
    cairo_stroke(cr);
    // The four spots are collected first and filled with one call; the lamps come afterwards, when
    // the path is empty again.
    for (double side : {-1.0, 1.0}) {
        ellipse(cr, side * 34, -30, 12, 18);
        ellipse(cr, side * 40, 14, 9, 12);
    }
    setColor(cr, e.edge.withAlpha(0.55));
    cairo_fill(cr);
    light(cr, -14, 62, 7, e.core);
    light(cr, 14, 62, 7, e.core);
}

void hullCrab(cairo_t* cr) {
    polygon(
        cr,
        mirrored({{0, -74}, {48, -64}, {80, -14}, {98, 40}, {82, 98}, {66, 60}, {50, 22}, {26, 40}, {0, 46}},
                 0));
}
void detailCrab(cairo_t* cr, const EnemyLook& e) {
    ellipse(cr, 0, -14, 38, 42);
    setRadial(cr, 0, -20, 4, 44, {{0, e.body.mix(palette::kWhite, 0.35)}, {1, e.dark}});
    cairo_fill(cr);
    light(cr, -16, 22, 7, e.core);
    light(cr, 16, 22, 7, e.core);
    light(cr, -82, 90, 5, e.edge);
    light(cr, 82, 90, 5, e.edge);
}

void hullHexa(cairo_t* cr) {
    std::vector<Pt> hex;
    // The first corner lies at angle 0, so the hexagon has corners left and right and flat sides
    // at top and bottom.
    for (int i = 0; i < 6; ++i) hex.push_back({76 * std::cos(i * M_PI / 3), 76 * std::sin(i * M_PI / 3)});
    polygon(cr, hex);
    // Three barrels start at y = 30; the middle one reaches 98 and the outer ones 86. detailHexa
    // puts its muzzle lamps 2 units above these ends, so both loops have to change together.
    for (double x : {-62.0, 0.0, 62.0}) chamferRect(cr, x - 9, 30, 18, x == 0 ? 68 : 56, 4);
    ellipse(cr, -84, -40, 16, 30);
    ellipse(cr, 84, -40, 16, 30);
}
void detailHexa(cairo_t* cr, const EnemyLook& e) {
    std::vector<Pt> inner;
    for (int i = 0; i < 6; ++i)
        inner.push_back({40 * std::cos(i * M_PI / 3 + M_PI / 6), 40 * std::sin(i * M_PI / 3 + M_PI / 6)});
    polygon(cr, inner);
    setColor(cr, e.dark);
    cairo_fill_preserve(cr);
    setColor(cr, e.edge);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    light(cr, 0, 0, 16, e.core);
    for (double x : {-62.0, 0.0, 62.0}) light(cr, x, x == 0 ? 96 : 84, 6, e.edge);
}

void hullBomber(cairo_t* cr) {
    polygon(cr,
            mirrored({{0, -94}, {28, -92}, {36, -40}, {98, 40}, {96, 66}, {42, 52}, {26, 92}, {0, 98}}, 0));
}
void detailBomber(cairo_t* cr, const EnemyLook& e) {
    for (double side : {-1.0, 1.0}) {
        // Each pod is filled before its lamp is drawn, otherwise the dark fill would cover the
        // light near its lower end.
        chamferRect(cr, side * 62 - 8, 20, 16, 40, 4);
        setColor(cr, e.dark);
        cairo_fill(cr);
        light(cr, side * 62, 58, 6, e.core);
    }
    light(cr, 0, 70, 11, e.core);
    light(cr, 0, -80, 9, e.edge);
}

void hullStar(cairo_t* cr) {
    std::vector<Pt> star;
    for (int i = 0; i < 16; ++i) {
        // Sixteen corners, 22.5 degrees apart, alternate between radius 98 and 50 and give eight
        // spikes. Starting at 90 degrees, which is down in cairo, points one spike at the nose.
        const double a = M_PI / 2 + i * M_PI / 8, r = i % 2 ? 50 : 98;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    polygon(cr, star);
}
void detailStar(cairo_t* cr, const EnemyLook& e) {
    cairo_arc(cr, 0, 0, 34, 0, 2 * M_PI);
    setColor(cr, e.dark);
    cairo_fill_preserve(cr);
    setColor(cr, e.edge);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    light(cr, 0, 0, 18, e.core);
}

void hullCarrier(cairo_t* cr) {
    chamferRect(cr, -78, -88, 156, 176, 30);
    // The side decks overlap the main box by 10 units, so the fill joins them into one body.
    // detailCarrier centres its side lamps on them at x = -83 and 83.
    chamferRect(cr, -98, -50, 30, 110, 10);
    chamferRect(cr, 68, -50, 30, 110, 10);
}
void detailCarrier(cairo_t* cr, const EnemyLook& e) {
    chamferRect(cr, -50, -60, 100, 90, 16);
    setColor(cr, e.dark);
    cairo_fill_preserve(cr);
    setColor(cr, e.edge.withAlpha(0.7));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        roundRect(cr, -40 + i * 30, 48, 20, 30, 5);
        setColor(cr, e.core.withAlpha(0.9));
        cairo_fill(cr);
    }
    light(cr, 0, -16, 16, e.core);
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < 3; ++i) light(cr, side * 83, -30 + i * 34, 5, e.edge);
}

void hullEye(cairo_t* cr) {
    std::vector<Pt> lobes;
    for (int i = 0; i < 24; ++i) {
        // The cosine gives three lobes with radii between 50 and 98, and the 90 degree turn points
        // one of them down. Odd corners get only 60 % of the swing, which roughens the outline:
        // corner 1 has radius 84 instead of 91.
        const double a = i * M_PI / 12, r = 74 + 24 * std::cos(3 * a) * (i % 2 ? 0.6 : 1.0);
        lobes.push_back({r * std::cos(a + M_PI / 2), r * std::sin(a + M_PI / 2)});
    }
    polygon(cr, lobes);
}
void detailEye(cairo_t* cr, const EnemyLook& e) {
    // Painted from back to front: eyeball, iris, pupil slit, highlight and then the lamps. Another
    // order would hide the smaller parts.
    ellipse(cr, 0, 8, 48, 34);
    setColor(cr, rgb255(250, 230, 220));
    cairo_fill(cr);
    cairo_arc(cr, 0, 12, 26, 0, 2 * M_PI);
    setRadial(cr, 0, 12, 2, 26, {{0, e.core.mix(palette::kWhite, 0.5)}, {0.6, e.core}, {1, e.dark}});
    cairo_fill(cr);
    ellipse(cr, 0, 12, 7, 18);
    setColor(cr, palette::kSpace);
    cairo_fill(cr);
    glowSpot(cr, -8, 2, 8, palette::kWhite);
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 2 + i * M_PI / 3;
        light(cr, 70 * std::cos(a), 70 * std::sin(a), 6, e.edge);
    }
}

// The position in the table is the enemy's number, since writeCraft names row 0 "dj01.png" and row
// 11 "dj12.png". Frames grow from 160 x 140 to 240 x 220 along the way.
const std::array<EnemyLook, 12> kEnemies{{
    {160, 140, rgb255(90, 200, 120), rgb255(20, 70, 40), rgb255(140, 255, 170), rgb255(255, 240, 120),
     hullDart, detailDart},
    {170, 150, rgb255(230, 140, 60), rgb255(90, 40, 10), rgb255(255, 190, 90), rgb255(255, 80, 60),
     hullCrescent, detailCrescent},
    {176, 160, rgb255(150, 90, 210), rgb255(50, 20, 90), rgb255(210, 150, 255), rgb255(255, 120, 200),
     hullManta, detailManta},
    {180, 170, rgb255(210, 70, 80), rgb255(80, 10, 20), rgb255(255, 130, 120), rgb255(255, 220, 120),
     hullTwinPod, detailTwinPod},
    {190, 170, rgb255(200, 165, 70), rgb255(80, 60, 10), rgb255(255, 215, 100), rgb255(120, 255, 220),
     hullSaucer, detailSaucer},
    {190, 180, rgb255(150, 210, 60), rgb255(40, 80, 10), rgb255(200, 255, 110), rgb255(255, 60, 60),
     hullBeetle, detailBeetle},
    {200, 180, rgb255(60, 190, 190), rgb255(10, 70, 80), rgb255(120, 255, 250), rgb255(255, 180, 60),
     hullCrab, detailCrab},
    {200, 190, rgb255(80, 120, 220), rgb255(20, 36, 90), rgb255(130, 190, 255), rgb255(120, 240, 255),
     hullHexa, detailHexa},
    {210, 190, rgb255(210, 80, 180), rgb255(80, 16, 70), rgb255(255, 140, 230), rgb255(255, 230, 120),
     hullBomber, detailBomber},
    {220, 200, rgb255(240, 110, 50), rgb255(100, 30, 10), rgb255(255, 180, 90), rgb255(255, 255, 180),
     hullStar, detailStar},
    {230, 210, rgb255(110, 140, 170), rgb255(30, 40, 60), rgb255(170, 220, 255), rgb255(90, 255, 200),
     hullCarrier, detailCarrier},
    {240, 220, rgb255(160, 40, 90), rgb255(50, 6, 30), rgb255(255, 90, 170), rgb255(255, 60, 40), hullEye,
     detailEye},
}};

Surface enemyPicture(const EnemyLook& e) {
    return paint(e.width, e.height, [&](cairo_t* cr) {
        // Leave room for the halo: the hull fills about 88 % of the frame.
        cairo_translate(cr, e.width / 2.0, e.height / 2.0);
        // The axes scale separately: a 160 x 140 frame gets 0.704 and 0.616, so a hull corner at x
        // = 98 lands 69 px from the centre and leaves 11 px for the halo. Line widths set below
        // are scaled too.
        cairo_scale(cr, e.width * 0.44 / 100, e.height * 0.44 / 100);
        glow(cr, e.width, e.height, 9, 1.3, [&](cairo_t* c) {
            e.hull(c);
            setColor(c, e.edge);
            // Wider than the final outline of 4, so the halo reaches out past the crisp edge.
            cairo_set_line_width(c, 9);
            cairo_stroke(c);
        });
        e.hull(cr);
        // A shaded body under bright edges: the bullets' white cores must stand out on the hull.
        setRadial(cr, -20, -40, 10, 140,
                  {{0, e.body.mix(e.dark, 0.55)}, {0.5, e.body.mix(e.dark, 0.85)}, {1, e.dark}});
        // Keeping the path lets the outline below reuse it; a plain fill would clear it and the
        // stroke would draw nothing.
        cairo_fill_preserve(cr);
        setColor(cr, e.edge);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // Details come last, because the body fill would paint over them.
        e.details(cr, e);
    });
}

}  // namespace

// Each sheet is written only after its last add. The ship sheet holds ten frames per model plus
// five escorts and four icons.
void writeCraft(AssetStore& store) {
    SheetBuilder ships("ship2.plist", "ship2.png");
    addShips(ships);
    addEscortsAndIcons(ships, store);
    ships.write(store);

    SheetBuilder enemies("enemies.plist", "enemies.png");
    for (size_t i = 0; i < kEnemies.size(); ++i)
        enemies.add("dj" + twoDigits(static_cast<int>(i) + 1) + ".png", enemyPicture(kEnemies[i]));
    enemies.write(store);
}

}  // namespace assetgen
