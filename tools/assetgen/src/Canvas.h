#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

// A colour with straight (not premultiplied) alpha, channels in [0, 1].
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    // Returns the same colour with another alpha.
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Returns the colour mixed towards another by t in [0, 1].
    Rgba mix(const Rgba& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

// Builds a colour from 0..255 channels.
Rgba rgb255(int r, int g, int b, double a = 1.0);

// A point in picture coordinates (x right, y down).
struct Pt {
    double x = 0, y = 0;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A drawing step run on a context.
using Painter = std::function<void(cairo_t*)>;

// Makes a transparent ARGB picture.
Surface newSurface(int width, int height);
// Opens a drawing context on a picture.
Context newContext(cairo_surface_t* surface);
// Makes a picture and runs the painter on it.
Surface paint(int width, int height, const Painter& painter);
// Pixel width and height of a picture.
int widthOf(cairo_surface_t* s);
int heightOf(cairo_surface_t* s);

void setColor(cairo_t* cr, const Rgba& c);
// A colour stop of a gradient.
struct Stop {
    double offset;
    Rgba color;
};
// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops);
// Sets a radial gradient centred on (cx, cy) from radius r0 to r1 as the source.
void setRadial(cairo_t* cr, double cx, double cy, double r0, double r1, const std::vector<Stop>& stops);

// Adds a closed polygon to the path.
void polygon(cairo_t* cr, const std::vector<Pt>& pts);
// Mirrors a half outline (given for x >= cx, top to bottom) into a closed symmetric polygon.
std::vector<Pt> mirrored(const std::vector<Pt>& half, double cx);
// Adds a rectangle with chamfered corners to the path.
void chamferRect(cairo_t* cr, double x, double y, double w, double h, double cut);
// Adds a rectangle with rounded corners to the path.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Adds an ellipse to the path.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);

// Soft round light: a radial fall-off from the colour to transparent.
void glowSpot(cairo_t* cr, double cx, double cy, double radius, const Rgba& color);
// Blurs a picture in place (three box passes approximate a Gaussian).
void blur(cairo_surface_t* s, int radius);
// Draws the painter's shapes blurred and added onto the context: the glow halo of neon lines.
void glow(cairo_t* cr, int width, int height, int radius, double strength, const Painter& shapes);

// Places a picture centred on (cx, cy), scaled by s.
void drawCentered(cairo_t* cr, cairo_surface_t* picture, double cx, double cy, double s = 1.0);

// Horizontal placement of a text run relative to its x.
enum class Align { Left, Center, Right };

// The look of a picture text.
struct TextStyle {
    double size = 24;
    Rgba top{1, 1, 1, 1};      // fill at the top of the glyphs
    Rgba bottom{1, 1, 1, 1};   // fill at the bottom
    Rgba outline{0, 0, 0, 0};  // stroke colour (alpha 0: none)
    double outlineWidth = 0;
    Rgba glowColor{0, 0, 0, 0};  // halo colour (alpha 0: none)
    int glowRadius = 0;
    double maxWidth = 0;  // > 0: a longer text is drawn smaller to fit
};

// Advance width of a text in the CJK font at the style's size.
double textWidth(const std::string& utf8, double size);
// Draws one line of text with its baseline at y, using the CJK font.
void drawText(cairo_t* cr, const std::string& utf8, double x, double baseline, Align align,
              const TextStyle& style);
// Draws one line of text centred on (cx, cy) in both directions.
void drawTextCentered(cairo_t* cr, const std::string& utf8, double cx, double cy, const TextStyle& style);

// Picture texts are written in Chinese; with English on, drawText shows each one's English text
// (EnglishTexts.cpp) and counts every text it draws, so the store knows which pictures carry text.
void setEnglishPictures(bool english);
bool englishPictures();
// Texts drawn so far.
long textsDrawn();
// The English text of a Chinese picture text; ASCII texts are their own. Stops the generator
// when a Chinese text has no English row, so no Chinese text reaches an English picture.
std::string englishText(const std::string& utf8);

// Path of the CJK font file every text uses.
const std::string& cjkFontPath();
// Sets the CJK font file (called once at start-up).
void setCjkFontPath(const std::string& path);

}  // namespace assetgen
