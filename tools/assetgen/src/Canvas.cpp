/*
 * Wraps cairo and FreeType in the drawing tools of the generator: surfaces, gradients, path
 * shapes, blur and glow, and fitted text. paint() creates a surface and runs a callback on it; the
 * shape functions only add to the current path, while glowSpot(), glow() and drawText() also put
 * pixels down. Text shares one font face, a language switch and a count of translated texts, all
 * held in function statics. The font path therefore has to be set before the first text is
 * measured or drawn.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {
namespace {

// Returns a reference, so the setter writes into the same string that cjkFace() reads.
std::string& fontPathStore() {
    static std::string path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    return path;
}

// The font face shared by every picture text; created on first use and kept for the run.
cairo_font_face_t* cjkFace() {
    // The static is set up on the first call alone, so a later change of the font path has no
    // effect. The FreeType library and face are left open because the cairo face goes on using
    // them.
    static cairo_font_face_t* face = [] {
        FT_Library library = nullptr;
        FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) != 0 ||
            FT_New_Face(library, fontPathStore().c_str(), 0, &ftFace) != 0) {
            std::fprintf(stderr, "assetgen: cannot open font %s\n", fontPathStore().c_str());
            std::exit(1);
        }
        return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }();
    return face;
}

void selectFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, cjkFace());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // With hinting and metric rounding off, text width grows in proportion to its size, which the
    // fitting in drawText() relies on.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// One horizontal then one vertical running-sum pass over premultiplied ARGB.
void boxPass(unsigned char* data, int width, int height, int stride, int radius, bool horizontal) {
    // Each call blurs in one direction; the flag swaps the roles of rows and columns, and blur()
    // calls it once for both.
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // Entry i + 1 holds the sum of pixels 0 to i for each channel, so the sum of any window is one
    // subtraction, whatever the radius. The sums of a line are complete before its pixels are
    // overwritten, which is what allows working in place.
    std::vector<int> sums(static_cast<size_t>(length + 1) * 4);
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> unsigned char* {
            return horizontal ? data + line * stride + i * 4 : data + i * stride + line * 4;
        };
        for (int c = 0; c < 4; ++c) sums[c] = 0;
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) sums[(i + 1) * 4 + c] = sums[i * 4 + c] + pixel(i)[c];
        const int window = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            const int lo = std::max(0, i - radius);
            const int hi = std::min(length, i + radius + 1);
            // Dividing by the full window at the edges treats pixels outside as transparent. With
            // radius 2 at i = 0, three pixels of 100 give 300 / 5 = 60. The four channels get the
            // same treatment, so no colour can exceed its alpha and the premultiplied form holds.
            for (int c = 0; c < 4; ++c)
                pixel(i)[c] = static_cast<unsigned char>((sums[hi * 4 + c] - sums[lo * 4 + c]) / window);
        }
    }
}

}  // namespace

// The colour channels run from 0 to 255, but alpha is already a fraction from 0 to 1.
Rgba rgb255(int r, int g, int b, double a) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// Cairo clears a new image surface, so it starts fully transparent.
Surface newSurface(int width, int height) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Context newContext(cairo_surface_t* surface) {
    return Context(cairo_create(surface));
}

Surface paint(int width, int height, const Painter& painter) {
    Surface s = newSurface(width, height);
    {
        // The inner block destroys the context before the flush, so drawing is over when the
        // surface is returned.
        Context cr = newContext(s.get());
        painter(cr.get());
    }
    cairo_surface_flush(s.get());
    return s;
}

int widthOf(cairo_surface_t* s) {
    return cairo_image_surface_get_width(s);
}
int heightOf(cairo_surface_t* s) {
    return cairo_image_surface_get_height(s);
}

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

static void applyStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
}

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this releases just the local one.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, const std::vector<Stop>& stops) {
    // Both circles share a centre. Inside r0 the first stop's colour continues, and outside r1 the
    // last one's.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Adds a closed outline without painting or clearing the path, so several polygons can be
// collected and drawn together. An empty list adds nothing.
void polygon(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.empty())
        return;
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

std::vector<Pt> mirrored(const std::vector<Pt>& half, double cx) {
    std::vector<Pt> all(half);
    // Walking the half backwards keeps the outline going round without crossing itself. With cx =
    // 10, the points (10, 0), (14, 5) are followed by (6, 5), (10, 0); a point on the axis appears
    // twice.
    for (auto it = half.rbegin(); it != half.rend(); ++it) all.push_back({2 * cx - it->x, it->y});
    return all;
}

// The cut should not exceed half of the shorter side, or the corner points pass each other and the
// outline crosses itself.
void chamferRect(cairo_t* cr, double x, double y, double w, double h, double cut) {
    polygon(cr, {{x + cut, y},
                 {x + w - cut, y},
                 {x + w, y + cut},
                 {x + w, y + h - cut},
                 {x + w - cut, y + h},
                 {x + cut, y + h},
                 {x, y + h - cut},
                 {x, y + cut}});
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Limits the corners to half of the shorter side: an 8 by 26 box with radius 10 gets 4, which
    // makes its ends half circles.
    const double r = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A scale of 0 cannot be inverted and would put the context into an error state that stops all
    // later drawing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring here keeps the path but drops the scale, so a later stroke has an even width.
    cairo_restore(cr);
}

// Fills at once and leaves its gradient as the source, so callers set their own colour again
// afterwards. The path should be empty on entry, because the arc would be joined to an open one.
void glowSpot(cairo_t* cr, double cx, double cy, double radius, const Rgba& color) {
    setRadial(cr, cx, cy, 0, radius,
              {{0, color}, {0.35, color.withAlpha(color.a * 0.45)}, {1, color.withAlpha(0)}});
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
}

void blur(cairo_surface_t* s, int radius) {
    if (radius <= 0)
        return;
    // Cairo must finish its own drawing before the bytes are changed directly, and be told about
    // the change afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = widthOf(s), h = heightOf(s), stride = cairo_image_surface_get_stride(s);
    // Three box passes come close to a Gaussian. Radius 4 gives passes of 2, so colour spreads up
    // to 6 pixels; the floor of 1 keeps a radius of 1 from doing nothing.
    const int passRadius = std::max(1, radius / 2);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, w, h, stride, passRadius, true);
        boxPass(data, w, h, stride, passRadius, false);
    }
    cairo_surface_mark_dirty(s);
}

void glow(cairo_t* cr, int width, int height, int radius, double strength, const Painter& shapes) {
    Surface halo = newSurface(width, height);
    {
        Context hc = newContext(halo.get());
        // The halo has the size of the target in pixels and takes over its matrix, so the shapes
        // land on the same pixels. Colour, line width and font are not copied; the callback has to
        // set them.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        cairo_set_matrix(hc.get(), &m);
        shapes(hc.get());
    }
    blur(halo.get(), radius);
    cairo_save(cr);
    // The halo is already in device pixels, so applying the matrix again would move or scale it
    // twice.
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_set_source_surface(cr, halo.get(), 0, 0);
    // One paint can add at most the full halo, so a larger strength is split: 1.6 paints once at
    // 1.0 and once at 0.6.
    while (strength > 0) {
        cairo_paint_with_alpha(cr, std::min(1.0, strength));
        strength -= 1.0;
    }
    cairo_restore(cr);
}

void drawCentered(cairo_t* cr, cairo_surface_t* picture, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    // The offset is in the picture's own pixels because the scale is already active, so the middle
    // stays on (cx, cy) at any scale.
    cairo_set_source_surface(cr, picture, -widthOf(picture) / 2.0, -heightOf(picture) / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
}

double textWidth(const std::string& utf8, double size) {
    // Measuring needs a context but no room to draw, so one pixel is enough. The result is the
    // advance, not the width of the visible ink.
    Surface s = newSurface(1, 1);
    Context cr = newContext(s.get());
    selectFont(cr.get(), size);
    cairo_text_extents_t e;
    cairo_text_extents(cr.get(), utf8.c_str(), &e);
    return e.x_advance;
}

namespace {
bool& englishOn() {
    static bool on = false;
    return on;
}
long& drawnCount() {
    static long count = 0;
    return count;
}
}  // namespace

// Affects texts drawn from now on; pictures that are already painted keep their language.
void setEnglishPictures(bool english) {
    englishOn() = english;
}
bool englishPictures() {
    return englishOn();
}
// The count only grows, so callers compare two readings to learn whether a translated text was
// drawn in between.
long textsDrawn() {
    return drawnCount();
}

void drawText(cairo_t* cr, const std::string& chinese, double x, double baseline, Align align,
              const TextStyle& fitted) {
    const std::string utf8 = englishOn() ? englishText(chinese) : chinese;
    // Only a translated text makes a picture need an English twin.
    if (utf8 != chinese)
        ++drawnCount();
    TextStyle style = fitted;
    if (style.maxWidth > 0) {
        const double width = textWidth(utf8, style.size);
        if (width > style.maxWidth)
            style.size *= style.maxWidth / width;
    }
    cairo_save(cr);
    selectFont(cr, style.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    double left = x;
    if (align == Align::Center)
        left = x - e.x_advance / 2;
    if (align == Align::Right)
        left = x - e.x_advance;
    auto textPath = [&](cairo_t* c) {
        // The font is chosen again because glow() passes a fresh context that has none of this
        // one's settings.
        selectFont(c, style.size);
        cairo_move_to(c, left, baseline);
        cairo_text_path(c, utf8.c_str());
    };
    if (style.glowColor.a > 0 && style.glowRadius > 0) {
        // glow() works in device pixels, so it gets the size of the whole target and not that of
        // the text.
        cairo_surface_t* target = cairo_get_target(cr);
        glow(cr, widthOf(target), heightOf(target), style.glowRadius, 1.6, [&](cairo_t* c) {
            textPath(c);
            setColor(c, style.glowColor);
            cairo_set_line_width(c, style.outlineWidth + 3);
            cairo_stroke_preserve(c);
            cairo_fill(c);
        });
    }
    textPath(cr);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // twice the width leaves outlineWidth visible outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    // The gradient follows the final size, so shrunken text still shows both colours. With size 40
    // and baseline 100 it runs from y = 66 to 104.
    setLinear(cr, 0, baseline - style.size * 0.85, 0, baseline + style.size * 0.1,
              {{0, style.top}, {1, style.bottom}});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Turns a centre into a baseline: at size 50 the baseline lies 18 below cy.
void drawTextCentered(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style) {
    // Micro Hei's CJK glyphs sit roughly between 0.86 em above and 0.1 em below the baseline.
    drawText(cr, utf8, cx, cy + style.size * 0.36, Align::Center, style);
}

const std::string& cjkFontPath() {
    return fontPathStore();
}
// Has to be called before the first text is measured or drawn, because the face is loaded then and
// kept.
void setCjkFontPath(const std::string& path) {
    fontPathStore() = path;
}

}  // namespace assetgen
