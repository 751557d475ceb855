/*
 * Draws the game's ships, escorts, skill icons, coins, panels and buttons as vector art through
 * cairo, and fills in the text styles that go with them. Ships and escorts come from lookup tables
 * indexed without a range check, so callers must pass a valid index. Glowing shapes are drawn
 * twice: a callback given to glow() strokes a thick outline for the halo, then the crisp shape is
 * painted over it. That order matters, because paint covers what came before it. The functions
 * that move or scale the context save and restore it, and many helpers hand the current path on to
 * the next call.
 */
#include "Motifs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace assetgen {
namespace {

// The look of one player ship model; the outline is built from these few numbers.
struct ShipLook {
    // Lengths are in ship units with the origin at the ship's centre and y pointing down, so the
    // nose has a negative y. The accent colours the outlines, and the flame colour rims the
    // nozzles and is what flameColor() returns.
    Rgba hull, hullDark, accent, cockpit, flame;
    double span;       // wing tip x
    double sweep;      // wing tip leading-edge y
    double chord;      // wing tip chord
    double bodyWidth;  // fuselage half width
    double noseY;      // nose tip y
    // engineOffsets() knows 1 and 2; any other number gives three nozzles.
    int engines;
    bool canards, fins, tipGuns;
};

// Rows are filled by position, so a new field in ShipLook shifts every value after it unless all
// rows change too. A row's index is the model number that callers pass.
const std::array<ShipLook, kShipModels> kShips{{
    {rgb255(150, 175, 205), rgb255(50, 66, 96), rgb255(70, 220, 255), rgb255(120, 240, 255),
     rgb255(90, 200, 255), 34, 14, 14, 8, -46, 1, false, false, false},
    {rgb255(140, 190, 160), rgb255(36, 76, 58), rgb255(110, 255, 150), rgb255(200, 255, 160),
     rgb255(120, 255, 170), 35, 10, 16, 8, -47, 2, true, false, false},
    {rgb255(210, 150, 120), rgb255(96, 40, 30), rgb255(255, 130, 50), rgb255(255, 220, 120),
     rgb255(255, 150, 60), 37, 22, 10, 7, -48, 2, false, false, true},
    {rgb255(170, 140, 220), rgb255(58, 36, 100), rgb255(190, 120, 255), rgb255(240, 180, 255),
     rgb255(200, 130, 255), 33, 8, 20, 9, -45, 2, false, true, false},
    {rgb255(230, 200, 120), rgb255(110, 74, 20), rgb255(255, 210, 70), rgb255(255, 250, 190),
     rgb255(255, 200, 80), 38, 12, 18, 9, -47, 2, true, false, true},
    {rgb255(215, 235, 245), rgb255(70, 96, 120), rgb255(120, 255, 240), rgb255(190, 255, 255),
     rgb255(140, 255, 240), 36, 4, 22, 8, -48, 2, true, true, false},
    {rgb255(190, 90, 100), rgb255(60, 14, 26), rgb255(255, 70, 90), rgb255(255, 190, 120),
     rgb255(255, 90, 120), 38, 16, 18, 10, -48, 3, true, true, true},
}};

// Bank to the right: the right half turns away (foreshortened most), the left half a little.
Pt banked(Pt p, double bank) {
    // With bank 1 a point at x = 38 lands at 38 * 0.5 - 2 = 17, and one at -38 at -38 * 0.88 - 2 =
    // -35.44. The formula is meant for banks from 0 to 1; a negative one would stretch the right
    // half.
    const double k = p.x >= 0 ? 1 - 0.5 * bank : 1 - 0.12 * bank;
    // The right side also drops in proportion to its distance from the centre line. 38 is the
    // widest span in kShips, so a wing tip sinks by at most 2.5 units.
    return {p.x * k - 2 * bank, p.y + (p.x > 0 ? 2.5 * bank * p.x / 38 : 0)};
}

// Only corners are moved and their order is kept, so the result can go straight to polygon().
std::vector<Pt> bankAll(const std::vector<Pt>& pts, double bank) {
    std::vector<Pt> out;
    for (const Pt& p : pts) out.push_back(banked(p, bank));
    return out;
}

// Mirroring alone would reverse the direction in which the outline runs; walking the points
// backwards restores it.
std::vector<Pt> flipX(const std::vector<Pt>& pts) {
    std::vector<Pt> out;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) out.push_back({-it->x, it->y});
    return out;
}

// Corners run from the front root to the front tip, the rear tip and the rear root. Model 0 gives
// (7, -10), (34, 14), (34, 28), (11, 34). The front root starts one unit inside the body width.
std::vector<Pt> rightWing(const ShipLook& s) {
    return {{s.bodyWidth - 1, -10}, {s.span, s.sweep}, {s.span, s.sweep + s.chord}, {s.bodyWidth + 3, 34}};
}

// Lists the right half from nose to tail and lets mirrored() add the left about x = 0. The second
// point sits 13 units behind the nose and must stay ahead of the fixed shoulder at y = -14, so
// noseY has to be less than -27; the table's values reach -45 at most.
std::vector<Pt> fuselage(const ShipLook& s) {
    return mirrored({{0, s.noseY},
                     {s.bodyWidth * 0.55, s.noseY + 13},
                     {s.bodyWidth, -14},
                     {s.bodyWidth, 30},
                     {s.bodyWidth - 1, 44},
                     {2, 47}},
                    0);
}

// Leaves the path in place after filling, so that outline() can stroke the same shape next.
void shadedFill(cairo_t* cr, const std::vector<Pt>& pts, const Rgba& light, const Rgba& dark, double y0,
                double y1) {
    polygon(cr, pts);
    setLinear(cr, 0, y0, 0, y1, {{0, light}, {1, dark}});
    cairo_fill_preserve(cr);
}

// Strokes the current path and uses it up; a later fill needs a new path. The width is in the
// caller's scaled units, so lines grow with the drawing, and round joins keep sharp corners from
// ending in long spikes.
void outline(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Paints from back to front in ship units: fins, wings, guns, canards, fuselage, then details. It
// expects the context to be moved and scaled already, as drawShip() does. Both passes build the
// silhouette from the same points, so halo and hull line up.
void shipParts(cairo_t* cr, int model, double bank, bool haloOnly) {
    const ShipLook& s = kShips[model];
    const Rgba edge = s.accent;
    // The halo pass only strokes outlines; its blur becomes the neon glow around the hull.
    auto fillWith = [&](const Rgba& c) {
        // A fully transparent fill leaves no mark but keeps the path, so the outline call after it
        // works in both passes.
        setColor(cr, haloOnly ? Rgba{0, 0, 0, 0} : c);
        cairo_fill_preserve(cr);
    };
    // At bank 0 both are zero and the two sides are shaded alike. At bank 1 the left side moves 18
    // % towards white and the right side 40 % towards the dark space colour.
    const double lightL = 0.18 * bank, darkR = 0.4 * bank;
    // The sign of d picks the direction, lighter or darker, and its size the amount.
    auto sideShade = [&](const Rgba& c, double d) {
        return c.mix(d >= 0 ? palette::kWhite : palette::kSpace, std::abs(d));
    };
    const std::vector<Pt> wingR = rightWing(s);
    const std::vector<Pt> wingL = flipX(wingR);
    // Fins come first so that the wings and fuselage cover them where they overlap.
    if (s.fins) {
        for (double side : {-1.0, 1.0}) {
            const double x = side * (s.bodyWidth + 5);
            std::vector<Pt> fin{{x, 14}, {x + side * 3, 20}, {x + side * 3, 44}, {x, 42}};
            polygon(cr, bankAll(fin, bank));
            fillWith(sideShade(s.hullDark, side < 0 ? lightL : -darkR));
            outline(cr, edge, 1.2);
        }
    }
    // The left wing gets the positive, lightening shade and the right wing the negative one.
    for (const auto& [wing, d] : {std::pair{wingL, lightL}, std::pair{wingR, -darkR}}) {
        const auto pts = bankAll(wing, bank);
        if (haloOnly)
            polygon(cr, pts);
        else
            shadedFill(cr, pts, sideShade(s.hull, d), sideShade(s.hullDark, d), -10, 40);
        // The halo stroke is more than twice as wide as the crisp one, so its blur still shows
        // beyond the edge.
        outline(cr, haloOnly ? edge : edge.withAlpha(0.95), haloOnly ? 3 : 1.3);
    }
    // Each barrel is 3.2 units wide, centred one unit inside the wing tip, and runs from 14 units
    // ahead of the leading edge to the trailing edge. For model 2 that is x = 36, from y = 8 to y
    // = 32.
    if (s.tipGuns) {
        for (double side : {-1.0, 1.0}) {
            const double x = side * (s.span - 1);
            std::vector<Pt> gun{{x - 1.6, s.sweep - 14},
                                {x + 1.6, s.sweep - 14},
                                {x + 1.6, s.sweep + s.chord},
                                {x - 1.6, s.sweep + s.chord}};
            polygon(cr, bankAll(gun, bank));
            fillWith(s.hullDark);
            outline(cr, edge, 1);
        }
    }
    if (s.canards) {
        for (double side : {-1.0, 1.0}) {
            std::vector<Pt> c{
                {side * s.bodyWidth * 0.8, -26}, {side * (s.bodyWidth + 9), -16}, {side * s.bodyWidth, -12}};
            polygon(cr, bankAll(c, bank));
            fillWith(s.hull.mix(s.hullDark, 0.4));
            outline(cr, edge, 1);
        }
    }
    // Drawn after the wings so that the hull covers their front roots.
    const auto body = bankAll(fuselage(s), bank);
    polygon(cr, body);
    // The halo needs just the silhouette; panel lines, canopy, nozzles and lights belong to the
    // crisp pass.
    if (haloOnly) {
        outline(cr, edge, 3);
        return;
    }
    // The gradient must follow the banked hull edges. With a half width of 8 and bank 1 they lie
    // at -9.04 and 2, not at -8 and 8.
    const Pt l = banked({-s.bodyWidth, 0}, bank), r = banked({s.bodyWidth, 0}, bank);
    setLinear(cr, l.x, 0, r.x, 0,
              {{0, s.hullDark.mix(s.hull, 0.5 + lightL)},
               {0.45, s.hull.mix(palette::kWhite, 0.25 + lightL)},
               {1, s.hullDark.mix(palette::kSpace, darkR)}});
    cairo_fill_preserve(cr);
    outline(cr, edge, 1.4);
    // Panel lines and the spine.
    setColor(cr, edge.withAlpha(0.55));
    cairo_set_line_width(cr, 0.9);
    // Both panel lines and the spine are gathered into one path and stroked once; each
    // cairo_move_to() starts a separate piece, so they are not joined to each other.
    for (double side : {-1.0, 1.0}) {
        const Pt a = banked({side * (s.bodyWidth + 2), 2}, bank),
                 b = banked({side * (s.span - 6), s.sweep + 6}, bank);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    // The spine starts 26 units behind the nose while the canopy reaches 28.5, so the canopy,
    // painted later, hides its front end.
    const Pt spineA = banked({0, s.noseY + 26}, bank), spineB = banked({0, 40}, bank);
    cairo_move_to(cr, spineA.x, spineA.y);
    cairo_line_to(cr, spineB.x, spineB.y);
    cairo_stroke(cr);
    // Cockpit canopy with a highlight.
    const Pt cp = banked({0, s.noseY + 20}, bank);
    // The canopy narrows by a quarter at full bank. Model 0 goes from 4.4 to 3.3 units of half
    // width.
    const double cw = s.bodyWidth * 0.55 * (1 - 0.25 * bank);
    ellipse(cr, cp.x, cp.y, cw, 8.5);
    setLinear(cr, 0, cp.y - 8, 0, cp.y + 8,
              {{0, s.cockpit.mix(palette::kWhite, 0.5)}, {1, s.cockpit.mix(palette::kSpace, 0.55)}});
    cairo_fill_preserve(cr);
    outline(cr, palette::kSpace.withAlpha(0.8), 0.8);
    ellipse(cr, cp.x - cw * 0.3, cp.y - 3, cw * 0.3, 3);
    setColor(cr, palette::kWhite.withAlpha(0.7));
    cairo_fill(cr);
    // Engine nozzles.
    for (double x : engineOffsets(model)) {
        // Centred at y = 44 and 6 units high, an unbanked nozzle ends at y = 47, the value
        // nozzleDepth() returns. Change them together.
        const Pt n = banked({x, 44}, bank);
        roundRect(cr, n.x - 3.5, n.y - 3, 7, 6, 2);
        setColor(cr, s.hullDark.mix(palette::kSpace, 0.5));
        cairo_fill_preserve(cr);
        outline(cr, s.flame, 1.2);
    }
    // Wing-tip lights.
    for (double side : {-1.0, 1.0}) {
        const Pt t = banked({side * (s.span - 2), s.sweep + s.chord * 0.5}, bank);
        // Red on the left and green on the right, like an aircraft's navigation lights seen with
        // the nose up.
        glowSpot(cr, t.x, t.y, 3.5, (side < 0 ? palette::kRed : palette::kGreen).withAlpha(0.9));
    }
}

struct EscortLook {
    Rgba body, edge;
    int shape;
};
const std::array<EscortLook, 5> kEscorts{{
    {rgb255(90, 140, 190), rgb255(90, 230, 255), 0},
    {rgb255(80, 160, 110), rgb255(120, 255, 160), 1},
    {rgb255(200, 120, 70), rgb255(255, 170, 80), 2},
    {rgb255(140, 100, 210), rgb255(200, 150, 255), 3},
    {rgb255(210, 170, 80), rgb255(255, 225, 110), 4},
}};

// Only adds to the path and paints nothing, so drawEscort() can stroke it for the halo and then
// fill it for the body.
void escortShape(cairo_t* cr, int shape) {
    switch (shape) {
        case 0:
            ellipse(cr, 0, 0, 22, 40);
            polygon(cr, {{-22, -4}, {-46, 14}, {-44, 30}, {-20, 22}});
            polygon(cr, {{22, -4}, {46, 14}, {44, 30}, {20, 22}});
            break;
        case 1:
            polygon(cr, mirrored({{0, -50}, {18, -6}, {48, 34}, {20, 26}, {10, 44}}, 0));
            break;
        case 2:
            polygon(
                cr,
                mirrored({{0, -20}, {12, -24}, {16, -52}, {28, -48}, {30, 10}, {40, 38}, {12, 30}, {6, 46}},
                         0));
            break;
        case 3:
            polygon(cr, {{0, -52}, {40, 0}, {0, 46}, {-40, 0}});
            break;
        default:
            // Without a new sub-path cairo would draw a line from the current point to the start
            // of the arc.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 6, 42, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            // The inner circle runs the opposite way, so under cairo's default winding rule it
            // cuts a hole and leaves a ring between radius 30 and 42.
            cairo_arc_negative(cr, 0, 6, 30, 2 * M_PI, 0);
            polygon(cr, mirrored({{0, -54}, {12, -10}, {10, 40}}, 0));
            break;
    }
}

}  // namespace

// Offsets are unbanked ship units from the centre line. shipParts() places the nozzles with the
// same values, so flames positioned by them match the hull.
std::vector<double> engineOffsets(int model) {
    switch (kShips[model].engines) {
        case 1:
            return {0};
        case 2:
            return {-9, 9};
        default:
            return {-13, 0, 13};
    }
}

double nozzleDepth() {
    return 47;
}

Rgba flameColor(int model) {
    return kShips[model].flame;
}

void drawShip(cairo_t* cr, int model, double bank, double cx, double cy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_surface_t* target = cairo_get_target(cr);
    // The blur radius is scaled by hand and never falls below 2: scale 0.55 gives 3, while scale
    // 0.2 would give 1 and is raised to 2.
    glow(cr, widthOf(target), heightOf(target), std::max(2, static_cast<int>(6 * scale)), 0.9,
         [&](cairo_t* c) { shipParts(c, model, bank, true); });
    shipParts(cr, model, bank, false);
    cairo_restore(cr);
}

void drawEscort(cairo_t* cr, int index, double cx, double cy, double scale) {
    const EscortLook& e = kEscorts[index];
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_surface_t* target = cairo_get_target(cr);
    glow(cr, widthOf(target), heightOf(target), std::max(2, static_cast<int>(10 * scale)), 1.2,
         [&](cairo_t* c) {
             escortShape(c, e.shape);
             setColor(c, e.edge);
             cairo_set_line_width(c, 8);
             cairo_stroke(c);
         });
    // cairo_stroke() clears the path it draws, so the shape is built again for the crisp pass.
    escortShape(cr, e.shape);
    setLinear(cr, 0, -50, 0, 50,
              {{0, e.body.mix(palette::kWhite, 0.45)}, {1, e.body.mix(palette::kSpace, 0.55)}});
    cairo_fill_preserve(cr);
    outline(cr, e.edge, 5);
    glowSpot(cr, 0, -4, 16, palette::kWhite.withAlpha(0.95));
    glowSpot(cr, 0, -4, 26, e.edge.withAlpha(0.8));
    cairo_restore(cr);
}

void drawSkillIcon(cairo_t* cr, int index, double cx, double cy, double size) {
    // All icons are designed on an 88-unit square centred on the origin; a size of 44 gives u =
    // 0.5.
    const double u = size / 88.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, u, u);
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = widthOf(target), h = heightOf(target);
    switch (index) {
        case 0: {  // life: a ship inside a golden ring
            // Adding 1 after the cut to a whole number keeps the radius above zero for tiny icons;
            // u = 0.5 gives 5.
            glow(cr, w, h, static_cast<int>(8 * u) + 1, 1.2, [&](cairo_t* c) {
                cairo_arc(c, 0, 0, 34, 0, 2 * M_PI);
                setColor(c, palette::kGold);
                cairo_set_line_width(c, 6);
                cairo_stroke(c);
            });
            cairo_arc(cr, 0, 0, 36, 0, 2 * M_PI);
            setRadial(cr, 0, -8, 4, 38, {{0, rgb255(40, 70, 140)}, {1, rgb255(8, 14, 40)}});
            cairo_fill_preserve(cr);
            setColor(cr, palette::kGold);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
            // drawShip() applies its own position and scale, so the icon's must be undone first or
            // both would add up. The return then skips the shared cairo_restore() at the end,
            // which would have no matching save.
            cairo_restore(cr);
            drawShip(cr, 0, 0, cx, cy + 2 * u, 0.55 * u);
            return;
        }
        case 1: {  // bomb
            glowSpot(cr, 0, 6, 44, palette::kOrange.withAlpha(0.55));
            cairo_arc(cr, 0, 8, 28, 0, 2 * M_PI);
            setRadial(cr, -9, -2, 2, 32,
                      {{0, rgb255(120, 130, 160)}, {0.5, rgb255(40, 44, 66)}, {1, rgb255(10, 10, 20)}});
            cairo_fill_preserve(cr);
            setColor(cr, palette::kOrange);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            // The neck spans y = -26 to -16 and overlaps the ball, whose top is at -20, so no gap
            // shows. The fuse then starts at the neck's top edge and ends beside the spark.
            roundRect(cr, -9, -26, 18, 10, 3);
            setColor(cr, rgb255(90, 96, 120));
            cairo_fill(cr);
            cairo_move_to(cr, 0, -26);
            cairo_curve_to(cr, 4, -36, 14, -34, 16, -40);
            setColor(cr, rgb255(230, 200, 150));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            glowSpot(cr, 17, -41, 12, palette::kWhite);
            glowSpot(cr, 17, -41, 18, palette::kGold.withAlpha(0.9));
            ellipse(cr, -10, -2, 7, 4);
            setColor(cr, palette::kWhite.withAlpha(0.45));
            cairo_fill(cr);
            break;
        }
        case 2: {  // health pack
            glowSpot(cr, 0, 0, 44, palette::kRed.withAlpha(0.5));
            roundRect(cr, -30, -26, 60, 52, 10);
            setLinear(cr, 0, -26, 0, 26, {{0, rgb255(255, 120, 120)}, {1, rgb255(150, 10, 30)}});
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(255, 210, 210));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            polygon(cr, {{-6, -17},
                         {6, -17},
                         {6, -6},
                         {17, -6},
                         {17, 6},
                         {6, 6},
                         {6, 17},
                         {-6, 17},
                         {-6, 6},
                         {-17, 6},
                         {-17, -6},
                         {-6, -6}});
            setColor(cr, palette::kWhite);
            cairo_fill(cr);
            break;
        }
        default: {  // shield
            const std::vector<Pt> hex{{0, -38}, {32, -20}, {30, 14}, {0, 38}, {-30, 14}, {-32, -20}};
            glow(cr, w, h, static_cast<int>(8 * u) + 1, 1.3, [&](cairo_t* c) {
                polygon(c, hex);
                setColor(c, palette::kCyan);
                cairo_set_line_width(c, 6);
                cairo_stroke(c);
            });
            polygon(cr, hex);
            // The fill is slightly transparent, so some of the halo shows through the shield.
            setLinear(cr, 0, -38, 0, 38, {{0, rgb255(120, 240, 255, 0.9)}, {1, rgb255(10, 60, 120, 0.9)}});
            cairo_fill_preserve(cr);
            setColor(cr, rgb255(200, 250, 255));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            polygon(cr, {{0, -26}, {20, -14}, {19, 8}, {0, 24}});
            setColor(cr, palette::kWhite.withAlpha(0.35));
            cairo_fill(cr);
            break;
        }
    }
    cairo_restore(cr);
}

void drawCoin(cairo_t* cr, double cx, double cy, double radius, double turn, bool mirrored) {
    // A turn of 1 shows the full face and smaller values a narrower one. The floor of 0.1 also
    // protects the cairo_scale() below, since scaling by zero puts the context into an error
    // state.
    const double t = std::max(0.1, turn);
    const double rx = radius * t;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The coin's edge shows as a darker band beside the face once it turns.
    const double edge = (1 - t) * radius * 0.22 * (mirrored ? -1 : 1);
    // The band is the same ellipse shifted sideways under the face. Radius 50 at a turn of 0.5
    // shifts it by 0.5 * 50 * 0.22 = 5.5, to the left when mirrored; at a turn of 1 the face hides
    // it.
    ellipse(cr, edge, 0, rx, radius);
    setColor(cr, rgb255(150, 90, 10));
    cairo_fill(cr);
    ellipse(cr, 0, 0, rx, radius);
    setLinear(cr, -rx, -radius, rx, radius,
              {{0, rgb255(255, 245, 170)}, {0.5, rgb255(255, 200, 60)}, {1, rgb255(200, 120, 20)}});
    cairo_fill(cr);
    ellipse(cr, 0, 0, rx * 0.78, radius * 0.78);
    setColor(cr, rgb255(190, 110, 10, 0.85));
    cairo_set_line_width(cr, radius * 0.08);
    cairo_stroke(cr);
    // The star is computed for a round coin, and this squeeze fits it, outline included, to the
    // turned face.
    cairo_scale(cr, t, 1);
    std::vector<Pt> star;
    // Ten points 36 degrees apart, starting at the top, alternate between the outer and inner
    // radius and make five tips.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 ? 0.22 : 0.5) * radius;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    polygon(cr, star);
    setColor(cr, rgb255(255, 250, 210));
    cairo_fill_preserve(cr);
    setColor(cr, rgb255(170, 90, 0));
    cairo_set_line_width(cr, radius * 0.05);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Drawn after the restore, so the glint escapes the squeeze and needs the absolute centre.
    glowSpot(cr, cx - rx * 0.35, cy - radius * 0.45, radius * 0.35, palette::kWhite.withAlpha(0.8));
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, double cut, const PanelLook& look) {
    cairo_surface_t* target = cairo_get_target(cr);
    glow(cr, widthOf(target), heightOf(target), 8, 1.0, [&](cairo_t* c) {
        chamferRect(c, x + 2, y + 2, w - 4, h - 4, cut);
        setColor(c, look.glowColor);
        cairo_set_line_width(c, 4);
        cairo_stroke(c);
    });
    chamferRect(cr, x + 3, y + 3, w - 6, h - 6, cut);
    setLinear(cr, 0, y, 0, y + h, {{0, look.fillTop}, {1, look.fillBottom}});
    cairo_fill_preserve(cr);
    setColor(cr, look.border);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The inner line's chamfer shrinks with its inset but never below 2, so a small cut cannot
    // turn negative.
    chamferRect(cr, x + 9, y + 9, w - 18, h - 18, std::max(2.0, cut - 4));
    setColor(cr, look.border.withAlpha(0.28));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Bright ticks on the chamfers, and a faint sheen across the top.
    setColor(cr, palette::kWhite.withAlpha(0.9));
    cairo_set_line_width(cr, 3);
    // The end points repeat the main frame's inset of 3 and its cut, so they must change with it.
    // At x = y = 0 and a cut of 16 the first tick runs from (3, 19) to (19, 3).
    for (const auto& [ax, ay, bx, by] :
         std::array<std::array<double, 4>, 4>{{{x + 3, y + 3 + cut, x + 3 + cut, y + 3},
                                               {x + w - 3 - cut, y + 3, x + w - 3, y + 3 + cut},
                                               {x + 3, y + h - 3 - cut, x + 3 + cut, y + h - 3},
                                               {x + w - 3 - cut, y + h - 3, x + w - 3, y + h - 3 - cut}}}) {
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
    }
    cairo_stroke(cr);
    // The sheen covers 35 % of the height up to 60 units: a panel 100 high gets 35, one 400 high
    // gets 60. The gradient uses the same height, so it fades to nothing exactly at the lower
    // edge.
    chamferRect(cr, x + 6, y + 6, w - 12, std::min(h * 0.35, 60.0), std::max(2.0, cut - 3));
    setLinear(cr, 0, y + 6, 0, y + 6 + std::min(h * 0.35, 60.0),
              {{0, palette::kWhite.withAlpha(0.12)}, {1, palette::kWhite.withAlpha(0)}});
    cairo_fill(cr);
}

void drawButton(cairo_t* cr, double x, double y, double w, double h, const ButtonLook& look) {
    const double r = h * 0.32;
    cairo_surface_t* target = cairo_get_target(cr);
    glow(cr, widthOf(target), heightOf(target), 6, 0.8, [&](cairo_t* c) {
        roundRect(c, x, y, w, h, r);
        setColor(c, look.border.withAlpha(0.8));
        cairo_set_line_width(c, 3);
        cairo_stroke(c);
    });
    roundRect(cr, x, y, w, h, r);
    setLinear(cr, 0, y, 0, y + h, {{0, look.top}, {0.55, look.top.mix(look.bottom, 0.6)}, {1, look.bottom}});
    cairo_fill_preserve(cr);
    setColor(cr, look.border);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The gloss is inset so that the border stays visible, and its corners are tightened to suit
    // the smaller shape.
    roundRect(cr, x + 3, y + 2.5, w - 6, h * 0.45, r * 0.8);
    setLinear(cr, 0, y, 0, y + h * 0.5,
              {{0, palette::kWhite.withAlpha(0.45)}, {1, palette::kWhite.withAlpha(0.04)}});
    cairo_fill(cr);
}

TextStyle labelStyle(double size) {
    TextStyle s;
    s.size = size;
    s.top = palette::kWhite;
    s.bottom = rgb255(200, 225, 255);
    s.outline = rgb255(4, 10, 30, 0.9);
    // The floor of 1 keeps small labels outlined: size 10 would give 0.7, size 30 gives 2.1.
    s.outlineWidth = std::max(1.0, size * 0.07);
    return s;
}

TextStyle titleStyle(double size) {
    TextStyle s;
    s.size = size;
    s.top = rgb255(255, 250, 215);
    s.bottom = rgb255(255, 165, 35);
    s.outline = rgb255(70, 24, 0, 0.95);
    s.outlineWidth = std::max(1.0, size * 0.06);
    s.glowColor = rgb255(255, 140, 30, 0.85);
    // The halo is a quarter of the text size, but at least 3: size 40 gives 10, size 8 is raised
    // from 2 to 3.
    s.glowRadius = std::max(3, static_cast<int>(size * 0.25));
    return s;
}

TextStyle neonStyle(double size, const Rgba& c) {
    TextStyle s;
    s.size = size;
    s.top = c.mix(palette::kWhite, 0.7);
    s.bottom = c;
    s.outline = c.mix(palette::kSpace, 0.8).withAlpha(0.95);
    s.outlineWidth = std::max(1.0, size * 0.06);
    // Small texts get a tighter, fainter halo so they stay crisp.
    s.glowColor = c.withAlpha(size < 24 ? 0.4 : 0.9);
    // The threshold makes a visible step: size 20 gets a radius of 3, size 24 already 6. Below
    // that the minimum of 2 takes over, as at size 10.
    s.glowRadius = std::max(2, static_cast<int>(size * (size < 24 ? 0.18 : 0.28)));
    return s;
}

}  // namespace assetgen
