/*
 * Paints the game's small moving pictures with cairo: player bolts and beams, pickups, enemy
 * shots, explosion frames and a few single effect pictures. The helpers return a Surface made by
 * paint() and get their layering from draw order, so a later call covers or brightens what an
 * earlier one left. writeShots() is the entry point: it turns the look tables into numbered
 * frames, gathers them in SheetBuilders and writes each sheet once it is filled, then hands the
 * single pictures straight to the AssetStore. Coordinates are pixels with y growing downwards, and
 * random details come from fixed seeds.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "Art.h"
#include "Motifs.h"
#include "Rng.h"
#include "SheetBuilder.h"

namespace assetgen {
namespace {

// --- Player bullets ("fuck.plist", drawn additively) ----------------------------------------

// An elongated glowing bolt filling most of a w x h frame.
Surface bolt(int w, int h, const Rgba& color, double coreWidth) {
    return paint(w, h, [&](cairo_t* cr) {
        const double cx = w / 2.0, cy = h / 2.0;
        // The halo's blur grows with the frame but keeps a floor of 2: a 24 wide bolt gets radius
        // 4, a 10 wide one gets 2. It is drawn first so that the sharp body lies on top of it.
        glow(cr, w, h, std::max(2, w / 5), 1.5, [&](cairo_t* c) {
            ellipse(c, cx, cy, w * 0.3, h * 0.4);
            setColor(c, color);
            cairo_fill(c);
        });
        ellipse(cr, cx, cy, w * coreWidth, h * 0.42);
        // The gradient is a circle as tall as the body, while the body is a narrow ellipse. The
        // colour therefore changes mostly along the length, and the tips fade out where the
        // ellipse reaches the last stop.
        setRadial(cr, cx, cy, 0, h * 0.42,
                  {{0, palette::kWhite}, {0.55, color.mix(palette::kWhite, 0.3)}, {1, color.withAlpha(0)}});
        cairo_fill(cr);
        // The white core sits 5% of the height above the centre, which makes the upper end of the
        // bolt look like its head.
        ellipse(cr, cx, cy - h * 0.05, w * coreWidth * 0.45, h * 0.3);
        setColor(cr, palette::kWhite.withAlpha(0.95));
        cairo_fill(cr);
    });
}

// A beam segment: full height so consecutive segments join into one column.
Surface beamSegment(int w, int h, const Rgba& color) {
    return paint(w, h, [&](cairo_t* cr) {
        cairo_rectangle(cr, 0, 0, w, h);
        // The gradient runs along x alone, so the top and bottom rows are identical and stacked
        // segments show no seam. Any change of colour along y would break that. The stops mirror
        // each other around 0.5 to keep the beam symmetric.
        setLinear(cr, 0, 0, w, 0,
                  {{0, color.withAlpha(0)},
                   {0.25, color.withAlpha(0.55)},
                   {0.42, color.mix(palette::kWhite, 0.6)},
                   {0.5, palette::kWhite},
                   {0.58, color.mix(palette::kWhite, 0.6)},
                   {0.75, color.withAlpha(0.55)},
                   {1, color.withAlpha(0)}});
        cairo_fill(cr);
    });
}

// A green arrowhead needle for the spreading gun.
Surface needle(int w, int h, const Rgba& color) {
    return paint(w, h, [&](cairo_t* cr) {
        const double cx = w / 2.0;
        // The outline takes its context as a parameter because it is used twice: on the separate
        // halo context that glow() supplies, and on the frame itself.
        auto shape = [&](cairo_t* c) {
            polygon(c, {{cx, 3}, {cx + w * 0.32, h * 0.55}, {cx, h - 4.0}, {cx - w * 0.32, h * 0.55}});
        };
        glow(cr, w, h, 4, 1.5, [&](cairo_t* c) {
            shape(c);
            setColor(c, color);
            cairo_fill(c);
        });
        shape(cr);
        // The tail keeps 0.3 alpha at the bottom of the frame, so the needle thins out downwards
        // without losing its point.
        setLinear(cr, 0, 0, 0, h,
                  {{0, palette::kWhite}, {0.6, color.mix(palette::kWhite, 0.4)}, {1, color.withAlpha(0.3)}});
        cairo_fill(cr);
    });
}

// --- Pickups -------------------------------------------------------------------------------

// Weapon pickups show the weapon they give: I01 kind 0 ... I05 kind 4 (the kind cycle's pairs).
struct PickupLook {
    Rgba color;
    int symbol;  // 0 twin tracers, 1 twin bolts, 2 fan, 3 beam, 4 wide beam
};
// writeShots() reads this table by position: entry i becomes the frame numbered i + 1, so
// reordering the entries changes which picture a pickup shows.
const std::array<PickupLook, 5> kPickups{{
    {rgb255(255, 210, 70), 0},
    {rgb255(70, 220, 255), 1},
    {rgb255(100, 255, 130), 2},
    {rgb255(80, 140, 255), 3},
    {rgb255(200, 110, 255), 4},
}};

// Draws the hexagonal shell shared by the weapon and health pickups. The corners lie at 30 degrees
// plus multiples of 60, which puts one corner at the top and one at the bottom; at size 48 they
// are about 20 pixels from the centre, leaving some room for the halo.
void pickupCapsule(cairo_t* cr, double size, const Rgba& color) {
    const double c = size / 2;
    std::vector<Pt> hex;
    for (int i = 0; i < 6; ++i)
        hex.push_back({c + size * 0.42 * std::cos(i * M_PI / 3 + M_PI / 6),
                       c + size * 0.42 * std::sin(i * M_PI / 3 + M_PI / 6)});
    // Only the outline is blurred, so the halo follows the rim. The line width is set inside the
    // callback because the halo is drawn in a fresh context that starts with cairo's defaults.
    glow(cr, static_cast<int>(size), static_cast<int>(size), 4, 1.6, [&](cairo_t* g) {
        polygon(g, hex);
        setColor(g, color);
        cairo_set_line_width(g, 4);
        cairo_stroke(g);
    });
    polygon(cr, hex);
    // Shifting the gradient's centre up and to the left makes the shell look lit from that side.
    // The fill keeps the path so that the rim can be stroked along the same hexagon, over the
    // fill's edge.
    setRadial(cr, c - 5, c - 7, 2, size * 0.5,
              {{0, color.mix(palette::kNavy, 0.3)}, {1, palette::kSpace.withAlpha(0.95)}});
    cairo_fill_preserve(cr);
    setColor(cr, color.mix(palette::kWhite, 0.3));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// Draws the weapon sign on top of a finished capsule. The centre follows size, but the offsets and
// line widths are fixed pixels chosen for a 48 pixel frame, so another size would need them
// scaled.
void pickupSymbol(cairo_t* cr, double size, const PickupLook& p) {
    const double c = size / 2;
    setColor(cr, p.color.mix(palette::kWhite, 0.55));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (p.symbol) {
        case 0:
        case 1:
            // Symbols 0 and 1 share the two upright strokes at 6 pixels either side of the centre
            // and differ in thickness alone.
            cairo_set_line_width(cr, p.symbol == 0 ? 3.5 : 6);
            for (double dx : {-6.0, 6.0}) {
                cairo_move_to(cr, c + dx, c - 11);
                cairo_line_to(cr, c + dx, c + 11);
            }
            cairo_stroke(cr);
            break;
        case 2:
            cairo_set_line_width(cr, 3.5);
            // The three strokes start from one point at the bottom and spread to -9, 0 and 9 at
            // the top.
            for (double dx : {-9.0, 0.0, 9.0}) {
                cairo_move_to(cr, c, c + 11);
                cairo_line_to(cr, c + dx, c - 11);
            }
            cairo_stroke(cr);
            break;
        default:
            // Symbols 3 and 4 both land here as a bar 26 tall. The left edge is half the width
            // from the centre: 4 for the 8 wide bar, 7 for the 14 wide one.
            roundRect(cr, c - (p.symbol == 3 ? 4 : 7), c - 13, p.symbol == 3 ? 8 : 14, 26, 4);
            cairo_fill(cr);
            // glowSpot() replaces the source colour, so it has to follow the fill that uses the
            // symbol's colour.
            glowSpot(cr, c, c, 12, palette::kWhite.withAlpha(0.8));
            break;
    }
}

Surface pickupPicture(const PickupLook& p) {
    return paint(48, 48, [&](cairo_t* cr) {
        pickupCapsule(cr, 48, p.color);
        pickupSymbol(cr, 48, p);
    });
}

Surface healthPicture() {
    return paint(48, 48, [&](cairo_t* cr) {
        pickupCapsule(cr, 48, palette::kRed);
        // The heart is two mirrored curves: from the bottom tip at (24, 34) up the left side to
        // the notch at (24, 17), then back down the right side. The numbers are absolute and
        // belong to the 48 pixel frame.
        cairo_move_to(cr, 24, 34);
        cairo_curve_to(cr, 8, 24, 12, 10, 24, 17);
        cairo_curve_to(cr, 36, 10, 40, 24, 24, 34);
        setLinear(cr, 0, 12, 0, 34, {{0, rgb255(255, 170, 170)}, {1, rgb255(230, 30, 50)}});
        cairo_fill(cr);
    });
}

// --- Enemy bullets ("packer1.plist", drawn at 0.25 to 0.5) ----------------------------------

// The game draws enemy bullets with normal blending, so each carries its own dark halo and a
// near-black rim that part it from any star, nebula or hull, a saturated body for its kind and a
// white-hot core. The body fills the frame, so even at 0.25 a bullet is 8 points across.
struct ShotLook {
    Rgba color;
    int shape;  // 0 orb, 1 ring, 2 star, 3 diamond, 4 petals, 5 cross
};
// Entry i becomes the frame numbered i + 1, so the order here decides which bullet gets which
// look. The loop in writeShots() counts to 13 and has to change along with the size of this table.
const std::array<ShotLook, 13> kShots{{
    {rgb255(80, 150, 255), 0},
    {rgb255(255, 60, 70), 0},
    {rgb255(90, 255, 120), 0},
    {rgb255(200, 150, 255), 1},
    {rgb255(255, 150, 40), 0},
    {rgb255(60, 230, 255), 2},
    {rgb255(255, 90, 200), 0},
    {rgb255(255, 230, 60), 3},
    {rgb255(200, 215, 255), 0},
    {rgb255(240, 70, 255), 4},
    {rgb255(180, 255, 60), 1},
    {rgb255(255, 110, 50), 0},
    {rgb255(40, 240, 200), 5},
}};

const Rgba kShotRim = rgb255(10, 6, 16);

// Adds the outline of a shot's body, centred on (c, c), to the path.
void shotBody(cairo_t* cr, int shape, double c) {
    switch (shape) {
        case 1:
            // The inner circle runs the opposite way, so under cairo's default winding rule the
            // two directions cancel and leave a hole. The new sub-path stops cairo from joining
            // the circles with a straight line.
            cairo_arc(cr, c, c, 17, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, c, c, 10, 2 * M_PI, 0);
            break;
        case 2:
        case 5: {
            std::vector<Pt> star;
            const int points = shape == 2 ? 5 : 4;
            for (int i = 0; i < 2 * points; ++i) {
                // Corners alternate between the outer radius 18.5 and a smaller inner one,
                // starting straight up. Shape 5 has 4 points and so 8 corners: i = 0 lies at (c, c
                // - 18.5), and i = 1 lies 45 degrees further on at radius 8.
                const double a = -M_PI / 2 + i * M_PI / points, r = i % 2 ? (shape == 2 ? 10 : 8) : 18.5;
                star.push_back({c + r * std::cos(a), c + r * std::sin(a)});
            }
            polygon(cr, star);
            break;
        }
        case 3:
            polygon(cr, {{c, c - 18.5}, {c + 14.5, c}, {c, c + 18.5}, {c - 14.5, c}});
            break;
        case 4:
            // Four circles of radius 8 sit 8.5 from the centre. Neighbouring centres are about 12
            // apart, so the circles overlap, and since they all turn the same way they fill as one
            // body. Each needs its own sub-path to avoid connecting lines.
            for (int i = 0; i < 4; ++i) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, c + 8.5 * std::cos(i * M_PI / 2), c + 8.5 * std::sin(i * M_PI / 2), 8, 0,
                          2 * M_PI);
            }
            break;
        // Shape 0 and any number without a case of its own become a plain disc.
        default:
            cairo_arc(cr, c, c, 15, 0, 2 * M_PI);
            break;
    }
}

Surface shotPicture(const ShotLook& s) {
    constexpr int size = 44;
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        // Within radius 13 the gradient keeps its first stop and beyond 22 its last, so one paint
        // over the whole frame gives a dark centre and clear corners.
        setRadial(cr, c, c, 13, 22, {{0, kShotRim.withAlpha(0.8)}, {1, kShotRim.withAlpha(0)}});
        cairo_paint(cr);
        // Round joins keep the rim inside the frame: a star tip at 18.5 plus half of the 5 wide
        // stroke reaches 21, and the frame ends 22 from its centre. Mitred joins would stick out
        // further at the sharp points.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        shotBody(cr, s.shape, c);
        setColor(cr, kShotRim);
        cairo_set_line_width(cr, 5);
        // The rim is stroked before the body is filled, so the fill hides its inner half and 2.5
        // pixels stay visible outside. This also covers the strokes that cross inside the petals.
        cairo_stroke_preserve(cr);
        setRadial(cr, c, c, 0, 18,
                  {{0, s.color.mix(palette::kWhite, 0.45)}, {0.6, s.color}, {1, s.color.mix(kShotRim, 0.2)}});
        cairo_fill(cr);
        // The core is drawn for all shapes, including the ring, where it sits inside the hole: it
        // ends at 8.5 and the ring begins at 10, so a thin dark band of rim parts them.
        cairo_arc(cr, c, c, 8.5, 0, 2 * M_PI);
        setRadial(cr, c, c, 0, 8.5,
                  {{0, palette::kWhite}, {0.75, palette::kWhite}, {1, s.color.mix(palette::kWhite, 0.6)}});
        cairo_fill(cr);
    });
}

// --- Explosion ("explosion004.plist", 13 frames of 0.04 s) ------------------------------------

// A ball of flame with a firmer edge than a glow spot: hot centre, coloured body, quick fall-off.
void fireBlob(cairo_t* cr, double x, double y, double r, const Rgba& color, double alpha) {
    // The first two stops share one alpha, so the blob stays solid out to 55% of its radius. The
    // later stops darken and drop it, which gives the firm edge. An alpha of 0 makes the whole
    // blob invisible.
    setRadial(cr, x, y, 0, r,
              {{0, color.mix(palette::kWhite, 0.45).withAlpha(alpha)},
               {0.55, color.withAlpha(alpha)},
               {0.85, color.mix(palette::kSpace, 0.3).withAlpha(alpha * 0.6)},
               {1, color.withAlpha(0)}});
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
}

Surface explosionFrame(int index) {
    constexpr int size = 160;
    // Time runs from 0 at index 0 to 1 at index 12. The index has to stay in that range, because a
    // larger one would raise a negative number to a fractional power below and give NaN.
    const double t = index / 12.0;
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        // Movement starts fast and slows down: halfway through, at t = 0.5, ease is already about
        // 0.78.
        const double ease = 1 - std::pow(1 - t, 2.2);
        Rng rng(4242);  // the same puffs and sparks in every frame; only their time moves
        // Stays at 1 until t is about 0.23, then falls in a straight line to 0 in the last frame.
        const double fade = std::clamp(1.3 - t * 1.3, 0.0, 1.0);
        // Smoke rises in the second half and thins out at the end.
        for (int i = 0; i < 10; ++i) {
            // The number and order of the random draws must not depend on t. One draw more or less
            // in some frame would shift all later values, and the puffs would jump between frames.
            const double a = rng.range(0, 2 * M_PI), d = rng.range(12, 40) * ease,
                         r = rng.range(16, 28) * (0.5 + ease);
            // Fades in from t = 0.15 to 0.55 while a second ramp fades out from 0.375 to the end.
            // At t = 0.5 the product is 0.875 * 0.8 * 0.75, about 0.53.
            const double alpha =
                std::clamp((t - 0.15) * 2.5, 0.0, 1.0) * std::clamp(1.6 - t * 1.6, 0.0, 1.0) * 0.75;
            fireBlob(cr, c + d * std::cos(a), c + d * std::sin(a) - 8 * t, r, rgb255(64, 50, 58), alpha);
        }
        // Fire: overlapping blobs cooling from yellow-white through orange to deep red.
        const double heat = std::clamp(1 - t * 1.4, 0.0, 1.0);
        for (int i = 0; i < 12; ++i) {
            const double a = rng.range(0, 2 * M_PI), d = rng.range(0, 30) * ease,
                         r = rng.range(14, 24) * (0.7 + 0.9 * ease);
            // The second mix has weight 0 until t passes 0.5 and ends at 0.5, so the red tint
            // arrives late and stays partial.
            const Rgba hot = rgb255(255, 230, 140)
                                 .mix(rgb255(255, 120, 30), 1 - heat)
                                 .mix(rgb255(170, 30, 20), std::max(0.0, t - 0.5));
            fireBlob(cr, c + d * std::cos(a), c + d * std::sin(a), r, hot, fade * 0.85);
        }
        // The flash is gone by index 6, since its alpha 1 - 2.2t is already below 0 there and is
        // clamped.
        glowSpot(cr, c, c, 20 + 30 * ease, rgb255(255, 250, 220, std::clamp(1 - t * 2.2, 0.0, 1.0)));
        // A faint shock ring in the first frames.
        if (t < 0.6) {
            // The ring shows for index 0 to 7. By then its radius has grown to about 75, still
            // inside the 80 pixels from centre to edge.
            cairo_arc(cr, c, c, 24 + 60 * ease, 0, 2 * M_PI);
            setColor(cr, rgb255(255, 220, 170, 0.55 * (1 - t / 0.6)));
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
        // Hot sparks flying out and burning down.
        for (int i = 0; i < 18; ++i) {
            const double a = rng.range(0, 2 * M_PI), speed = rng.range(0.5, 1.0);
            // Both random values are drawn before the size test below, so skipping a faded spark
            // leaves the sequence unchanged for the sparks after it. In the last frame r is 0 and
            // all of them are skipped.
            const double d = (10 + 68 * ease) * speed, r = 3.2 * (1 - t) * rng.range(0.6, 1.0);
            if (r <= 0.2)
                continue;
            glowSpot(cr, c + d * std::cos(a), c + d * std::sin(a), r * 2.2, rgb255(255, 200, 90, fade));
        }
    });
}

// --- Additive effect pictures ------------------------------------------------------------------

Surface starBurst(int size, const Rgba& color, int rays, double rayLength, uint64_t seed) {
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        Rng rng(seed);
        glowSpot(cr, c, c, size * 0.3, color.withAlpha(0.9));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < rays; ++i) {
            // Rays are spread evenly and then nudged by up to 0.15 radians. With 8 rays the
            // spacing is about 0.79, so neighbours cannot swap places. Angle, length and width are
            // drawn in this order, and an extra draw would change the rays that follow.
            const double a = i * 2 * M_PI / rays + rng.range(-0.15, 0.15),
                         len = size * rayLength * rng.range(0.6, 1.0);
            // The gradient runs along the ray itself and ends where the line ends, so the tip
            // fades out and its round cap does not show.
            setLinear(cr, c, c, c + len * std::cos(a), c + len * std::sin(a),
                      {{0, palette::kWhite}, {0.4, color}, {1, color.withAlpha(0)}});
            cairo_set_line_width(cr, rng.range(1.5, 3.5));
            cairo_move_to(cr, c, c);
            cairo_line_to(cr, c + len * std::cos(a), c + len * std::sin(a));
            cairo_stroke(cr);
        }
        // Drawn last to cover the spot where all the rays start.
        glowSpot(cr, c, c, size * 0.12, palette::kWhite);
    });
}

Surface ringBurst(int size, const Rgba& color) {
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        // The radii set where the band lies. At size 64 it runs from 11.5 to 29.4, and the
        // brightest stop at 0.55 falls at about 21.4. The clear outer stop continues to the
        // corners, so painting the whole frame is enough.
        setRadial(cr, c, c, size * 0.18, size * 0.46,
                  {{0, color.withAlpha(0)},
                   {0.55, color.mix(palette::kWhite, 0.4)},
                   {0.7, color},
                   {1, color.withAlpha(0)}});
        cairo_paint(cr);
        glowSpot(cr, c, c, size * 0.22, color.withAlpha(0.5));
    });
}

Surface lensFlare() {
    constexpr int size = 400;
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        glowSpot(cr, c, c, 190, rgb255(255, 170, 90, 0.35));
        // Anamorphic streak.
        for (double thick : {14.0, 6.0, 2.0}) {
            cairo_save(cr);
            cairo_translate(cr, c, c);
            // The circle of radius 200 is squashed to a half height of thick, so 14 gives an
            // ellipse 400 wide and 28 tall. The matrix is restored before the gradient is set,
            // which leaves the gradient round and fading along the streak; the path survives the
            // restore.
            cairo_scale(cr, 1, thick / 200);
            cairo_arc(cr, 0, 0, 200, 0, 2 * M_PI);
            cairo_restore(cr);
            setRadial(
                cr, c, c, 0, 200,
                {{0, palette::kWhite}, {0.3, rgb255(150, 220, 255, 0.8)}, {1, rgb255(60, 120, 255, 0)}});
            cairo_fill(cr);
        }
        // Vertical flare and the hot core.
        cairo_save(cr);
        cairo_translate(cr, c, c);
        // Same method turned upright: the half width becomes 120 * 3 / 120 = 3 and the half height
        // stays 120.
        cairo_scale(cr, 3.0 / 120, 1);
        cairo_arc(cr, 0, 0, 120, 0, 2 * M_PI);
        cairo_restore(cr);
        setRadial(cr, c, c, 0, 120, {{0, palette::kWhite}, {1, rgb255(255, 200, 140, 0)}});
        cairo_fill(cr);
        glowSpot(cr, c, c, 60, rgb255(255, 240, 210));
        glowSpot(cr, c, c, 22, palette::kWhite);
        // Ghosts along the diagonal.
        const std::array<std::array<double, 4>, 4> ghosts{
            {{0.35, 18, 0.5, 0}, {0.55, 10, 0.8, 1}, {-0.4, 26, 0.3, 2}, {0.8, 34, 0.25, 1}}};
        // The four numbers of a ghost are its place along the diagonal, radius, alpha and colour
        // choice. The first one, 0.35, lands at (252.5, 238.5); the negative one falls on the
        // other side of the centre.
        for (const auto& g : ghosts) {
            const Rgba col = g[3] == 0   ? rgb255(120, 255, 180)
                             : g[3] == 1 ? rgb255(140, 170, 255)
                                         : rgb255(255, 160, 90);
            glowSpot(cr, c + g[0] * 150, c + g[0] * 110, g[1], col.withAlpha(g[2]));
        }
        cairo_arc(cr, c, c, 150, 0, 2 * M_PI);
        setColor(cr, rgb255(180, 200, 255, 0.12));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
    });
}

Surface shieldBubble() {
    constexpr int size = 96;
    return paint(size, size, [&](cairo_t* cr) {
        const double c = size / 2.0;
        // The rim is brightest at 0.93 of the radius, about 43 pixels out, and clears again by 46,
        // which softens the edge inside the 48 pixel half frame.
        setRadial(cr, c, c, 0, 46,
                  {{0, rgb255(60, 200, 255, 0.05)},
                   {0.75, rgb255(60, 200, 255, 0.25)},
                   {0.93, rgb255(160, 240, 255, 0.9)},
                   {1, rgb255(60, 200, 255, 0)}});
        cairo_arc(cr, c, c, 46, 0, 2 * M_PI);
        cairo_fill(cr);
        // The clip keeps the honeycomb within radius 44. It has to be undone by the matching
        // restore, or it would also limit what is drawn afterwards.
        cairo_save(cr);
        cairo_arc(cr, c, c, 44, 0, 2 * M_PI);
        cairo_clip(cr);
        setColor(cr, rgb255(150, 240, 255, 0.22));
        cairo_set_line_width(cr, 1);
        for (int row = -4; row <= 4; ++row)
            for (int col = -4; col <= 4; ++col) {
                // Odd rows move half a cell sideways to form the honeycomb. For negative odd rows
                // row % 2 is -1, which still counts as true, so the pattern holds above the centre
                // too.
                const double hx = c + col * 15 + (row % 2 ? 7.5 : 0), hy = c + row * 13;
                std::vector<Pt> hex;
                for (int i = 0; i < 6; ++i)
                    hex.push_back({hx + 8 * std::cos(i * M_PI / 3), hy + 8 * std::sin(i * M_PI / 3)});
                polygon(cr, hex);
            }
        // All the cells are collected in one path and stroked together, so lines that overlap are
        // blended once and do not grow brighter.
        cairo_stroke(cr);
        cairo_restore(cr);
        // With y pointing down, these angles lie in the upper left, so the highlight reads as a
        // reflection there.
        cairo_arc(cr, c, c, 38, M_PI * 1.1, M_PI * 1.45);
        setColor(cr, palette::kWhite.withAlpha(0.7));
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    });
}

// The pattern must hold exactly one int conversion. "bzz%04d.png" with 13 gives "bzz0013.png"; a
// name longer than 31 characters would be cut off.
std::string numbered(const char* pattern, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

}  // namespace

void writeShots(AssetStore& store) {
    SheetBuilder fuck("fuck.plist", "fuck.png");
    fuck.add("w10.png", bolt(24, 56, rgb255(255, 200, 60), 0.22));
    fuck.add("w02.png", bolt(20, 44, rgb255(70, 220, 255), 0.3));
    fuck.add("w03.png", needle(28, 48, rgb255(100, 255, 130)));
    fuck.add("w04.png", beamSegment(24, 20, rgb255(70, 150, 255)));
    fuck.add("w05.png", beamSegment(24, 20, rgb255(210, 110, 255)));
    fuck.add("w06.png", bolt(10, 26, rgb255(90, 230, 255), 0.3));
    fuck.add("w07.png", bolt(12, 28, rgb255(120, 255, 160), 0.3));
    fuck.add("w09.png", bolt(14, 30, rgb255(255, 170, 70), 0.3));
    for (int i = 0; i < 5; ++i) fuck.add(numbered("I%02d.png", i + 1), pickupPicture(kPickups[i]));
    fuck.add("I00.png", healthPicture());
    Surface health = healthPicture();
    // The heart is needed twice, as a frame of the sheet and as a file of its own.
    store.writePng("I00.png", health.get());
    fuck.write(store);

    // IG1 lies face on; IG3 to IG6 are the spin loop.
    SheetBuilder coin("coin.plist", "coin.png");
    // Entry i belongs to frame i + 1. The fourth and sixth share the value 0.55 and differ in the
    // flag alone.
    const std::array<std::pair<double, bool>, 6> turns{
        {{1.0, false}, {0.75, false}, {0.95, false}, {0.55, false}, {0.14, false}, {0.55, true}}};
    for (int i = 0; i < 6; ++i)
        coin.add(numbered("IG%d.png", i + 1), paint(36, 36, [&](cairo_t* cr) {
                     glowSpot(cr, 18, 18, 18, palette::kGold.withAlpha(0.5));
                     drawCoin(cr, 18, 18, 14, turns[i].first, turns[i].second);
                 }));
    coin.write(store);

    SheetBuilder shots("packer1.plist", "packer1.png");
    for (int i = 0; i < 13; ++i) shots.add(numbered("W%d.png", i + 1), shotPicture(kShots[i]));
    shots.write(store);

    SheetBuilder explosion("explosion004.plist", "explosion004.png");
    // Index 0 to 12 covers the whole time range of explosionFrame(), while the file names count
    // from 0001 to 0013.
    for (int i = 0; i < 13; ++i) explosion.add(numbered("bzz%04d.png", i + 1), explosionFrame(i));
    explosion.write(store);

    // The longest ray is 48 * 0.48, about 23 pixels, so it ends just inside the 24 pixel half
    // frame.
    store.writePng("hit.png", starBurst(48, rgb255(120, 220, 255), 8, 0.48, 7).get());
    store.writePng("stars.png", paint(32, 32, [](cairo_t* cr) {
                                    glowSpot(cr, 16, 16, 16, rgb255(255, 250, 230));
                                    glowSpot(cr, 16, 16, 5, palette::kWhite);
                                }).get());
    store.writePng("hudun.png", shieldBubble().get());
    // These pictures rely on writeJpeg() to lay their transparent parts onto black, because JPEG
    // stores no alpha.
    store.writeJpeg("explode1.jpg", ringBurst(64, rgb255(255, 150, 50)).get(), 92);
    store.writeJpeg("explode2.jpg", starBurst(64, rgb255(120, 180, 255), 12, 0.5, 11).get(), 92);
    store.writeJpeg("explode3.jpg", starBurst(64, rgb255(255, 210, 90), 7, 0.46, 13).get(), 92);
    store.writeJpeg("flare.jpg", lensFlare().get(), 90);
}

}  // namespace assetgen
