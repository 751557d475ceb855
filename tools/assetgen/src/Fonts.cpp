/*
 * Turns the characters the game needs into bitmap fonts: a texture page and a text description
 * with the place and metrics of each glyph. collectCharacters gathers the code points from a seed
 * file and from string literals in C++ sources, and writeFonts takes that set through rasterising,
 * packing, composing and writing for each entry of kFonts. Glyph records carry the data between
 * these steps, so packing must come before the page or the description is made. The font path has
 * to be set before writeFonts opens the face.
 */
#include "Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "Canvas.h"

namespace assetgen {
namespace {

// --- Character collection ---------------------------------------------------------------

std::string readWhole(const std::filesystem::path& path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Decodes UTF-8, skipping malformed bytes.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The leading bits give the number of continuation bytes: 110 means one, 1110 two, 11110
        // three. Anything else, such as a stray continuation byte, gives -1.
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        if (extra < 0 || i + extra >= text.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three extra bytes. E5 BC 80 starts as 5, becomes 0x17C and ends as 0x5F00.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // A broken sequence advances by one byte only, so a good character right after a bad lead
        // byte is still decoded.
        i += ok ? extra + 1 : 1;
        if (ok)
            out.push_back(cp);
    }
    return out;
}

// The contents of every string literal in a C++ source, comments and character literals skipped.
std::string stringLiterals(const std::string& src) {
    std::string found;
    for (size_t i = 0; i < src.size(); ++i) {
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            // Without this break the loop's ++i would wrap npos round to 0 and scan the source
            // again without end.
            if (i == std::string::npos)
                break;
        } else if (src.compare(i, 2, "/*") == 0) {
            i = src.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (src[i] == '\'' || src[i] == '"') {
            const char quote = src[i];
            // A newline ends the literal too, so a lone quote mark, such as a digit separator,
            // affects no more than the rest of its line.
            for (++i; i < src.size() && src[i] != quote && src[i] != '\n'; ++i) {
                // Skips the backslash and the character after it, so an escaped quote does not end
                // the literal.
                if (src[i] == '\\') {
                    ++i;
                    continue;
                }
                if (quote == '"')
                    found += src[i];
            }
            // The space keeps bytes at the end of one literal from joining those of the next into
            // a character.
            found += ' ';
        }
    }
    return found;
}

// ASCII is left out here because collectCharacters adds the printable range itself. U+FEFF, the
// byte order mark, is not a character to draw.
void addNonAscii(std::set<char32_t>& chars, const std::string& text) {
    for (char32_t cp : decodeUtf8(text))
        if (cp >= 0x80 && cp != 0xFEFF)
            chars.insert(cp);
}

// --- Glyph rasterising --------------------------------------------------------------------

struct FontLook {
    const char* name;  // "ziti" gives ziti.fnt
    const char* page;  // the page picture; fonts of one look share it
    int pixelSize;
    Rgba top, bottom, outline;
    int outlineRadius;
    // The font's tint from the top of a line to its baseline, which the game multiplies into
    // the page; white for none.
    Rgba tintTop{1, 1, 1, 1}, tintBottom{1, 1, 1, 1};
};

// Grey pages, so they store as grey and alpha at a quarter of the colour size; labels the game
// tints keep their tint. The story fonts share one white page, and each chapter's hues (blue,
// green, orange) come back as the font's tint.
constexpr Rgba kWhite{1.0, 1.0, 1.0, 1};
constexpr Rgba kStoryRim{0.04, 0.04, 0.04, 0.9};
// Looks that name the same page must agree in size, fill colours, outline and radius, since
// writeFonts draws the page for the first of them only. Their tints may differ because these go
// into the .fnt text.
const FontLook kFonts[] = {
    {"ziti", "ziti.png", 28, kWhite, {0.88, 0.88, 0.88, 1}, {0.05, 0.05, 0.05, 0.9}, 2},
    {"juqing1", "juqing.png", 26, kWhite, kWhite, kStoryRim, 2, {0.85, 0.98, 1.0, 1}, {0.5, 0.85, 1.0, 1}},
    {"juqing2", "juqing.png", 26, kWhite, kWhite, kStoryRim, 2, {0.88, 1.0, 0.88, 1}, {0.55, 0.95, 0.62, 1}},
    {"juqing3", "juqing.png", 26, kWhite, kWhite, kStoryRim, 2, {1.0, 0.96, 0.84, 1}, {1.0, 0.72, 0.42, 1}},
};

bool isWhite(const Rgba& c) {
    return c.r == 1 && c.g == 1 && c.b == 1;
}

// "R,G,B" from 0 to 255.
std::string rgbText(const Rgba& c) {
    // Alpha is not written. The top tint of juqing1, 0.85, 0.98, 1.0, becomes "217,250,255".
    const auto part = [](double v) { return std::to_string(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return part(c.r) + "," + part(c.g) + "," + part(c.b);
}

// rasterise fills in everything but x and y, which packGlyphs sets. A character without ink, such
// as the space, keeps width 0 and no pixels but still has its advance.
struct Glyph {
    char32_t code = 0;
    int width = 0, height = 0;  // cell size including the outline margin
    int xoffset = 0, yoffset = 0, xadvance = 0;
    std::vector<uint32_t> pixels;  // premultiplied ARGB, width * height
    int x = 0, y = 0;              // place in the texture
};

// Packs alpha, red, green and blue from the top byte down, as cairo's ARGB32 format expects, and
// ignores the colour's own alpha. Pure red at alpha 0.5 gives 0x80800000.
uint32_t premultiplied(const Rgba& c, double alpha) {
    const auto ch = [&](double v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v * alpha, 0.0, 1.0) * 255));
    };
    return (ch(1.0) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Fill over a dilated copy of the coverage: a dark rim keeps text readable on bright pictures.
std::vector<uint32_t> shadeGlyph(const FT_Bitmap& bm, int pad, int radius, int glyphTop, int base,
                                 const FontLook& look) {
    const int w = static_cast<int>(bm.width) + 2 * pad, h = static_cast<int>(bm.rows) + 2 * pad;
    auto coverage = [&](int x, int y) -> double {
        // Converts from cell to bitmap coordinates. The margin lies outside the bitmap and counts
        // as uncovered, which also lets the rim search below reach over the edges.
        const int bx = x - pad, by = y - pad;
        if (bx < 0 || by < 0 || bx >= static_cast<int>(bm.width) || by >= static_cast<int>(bm.rows))
            return 0;
        return bm.buffer[by * bm.pitch + bx] / 255.0;
    };
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Gradient runs over the whole line height so every glyph of a line shares it.
        const double lineY = base - glyphTop + (y - pad);
        // With base 30, glyphTop 24 and pad 3, cell row 3 lies 6 pixels below the line top, so t
        // is 0.2. Rows below the baseline stay at 1.
        const double t = std::clamp(lineY / base, 0.0, 1.0);
        const Rgba fill = look.top.mix(look.bottom, t);
        for (int x = 0; x < w; ++x) {
            const double a = coverage(x, y);
            double rim = 0;
            // Takes the strongest coverage within a disc. For radius 2 the limit is 6, so offset
            // (2, 1) counts and the corner (2, 2) does not.
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (dx * dx + dy * dy <= radius * radius + radius)
                        rim = std::max(rim, coverage(x + dx, y + dy));
            const double rimAlpha = rim * look.outline.a;
            // Puts the fill over the rim: coverage 0.5 over a rim alpha of 0.9 gives 0.5 + 0.9 *
            // 0.5 = 0.95.
            const double alpha = a + rimAlpha * (1 - a);
            // Avoids dividing by zero below; the pixel keeps its initial 0, which is transparent.
            if (alpha <= 0)
                continue;
            // The division gives straight colour, because premultiplied multiplies by alpha again.
            const Rgba mixed{(fill.r * a + look.outline.r * rimAlpha * (1 - a)) / alpha,
                             (fill.g * a + look.outline.g * rimAlpha * (1 - a)) / alpha,
                             (fill.b * a + look.outline.b * rimAlpha * (1 - a)) / alpha, 1};
            px[static_cast<size_t>(y) * w + x] = premultiplied(mixed, alpha);
        }
    }
    return px;
}

// Owns the FreeType library and the opened font for as long as fonts are being made. It is passed
// by reference, so one object alone releases both handles, the face before the library it belongs
// to.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Face() {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, cjkFontPath().c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "assetgen: cannot open font %s\n", cjkFontPath().c_str());
            std::exit(1);
        }
    }
    ~Face() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

std::vector<Glyph> rasterise(Face& f, const std::set<char32_t>& chars, const FontLook& look, int& lineHeight,
                             int& base) {
    FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(look.pixelSize));
    // FreeType measures in 1/64 pixel. Adding 63 before the shift rounds up, so 1793 becomes 29,
    // while 1792 is exactly 28.
    lineHeight = static_cast<int>((f.face->size->metrics.height + 63) >> 6);
    base = static_cast<int>((f.face->size->metrics.ascender + 63) >> 6);
    // One pixel more than the rim can reach, so each cell keeps a transparent border.
    const int pad = look.outlineRadius + 1;
    std::vector<Glyph> glyphs;
    for (char32_t cp : chars) {
        const FT_UInt index = FT_Get_Char_Index(f.face, cp);
        // Index 0 means that the font lacks the character. It is reported and left out of the page
        // and the description, and the run goes on.
        if (index == 0 || FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "assetgen: font has no glyph U+%04X, skipped\n", static_cast<unsigned>(cp));
            continue;
        }
        const FT_GlyphSlot slot = f.face->glyph;
        Glyph g;
        g.code = cp;
        // Adding 32 rounds to the nearest pixel: 1650 / 64 is about 25.8 and gives 26.
        g.xadvance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
            g.width = static_cast<int>(slot->bitmap.width) + 2 * pad;
            g.height = static_cast<int>(slot->bitmap.rows) + 2 * pad;
            // Moving the cell back by the margin keeps the ink where the font places it. yoffset
            // counts down from the line top: base 30, bitmap top 24 and pad 3 give 3.
            g.xoffset = slot->bitmap_left - pad;
            g.yoffset = base - slot->bitmap_top - pad;
            // The pixels are computed now because the next FT_Load_Glyph reuses the slot and its
            // bitmap.
            g.pixels = shadeGlyph(slot->bitmap, pad, look.outlineRadius, slot->bitmap_top, base, look);
        }
        glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// Fills rows from left to right in the given order, with one free pixel around each cell, and
// returns the texture height needed. A glyph may be at most textureWidth - 2 wide, since a new row
// starts at x = 1.
int packGlyphs(std::vector<Glyph>& glyphs, int textureWidth) {
    int x = 1, y = 1, rowHeight = 0;
    for (Glyph& g : glyphs) {
        if (g.width == 0)
            continue;
        // At width 1024, a glyph 30 wide at x = 1000 would need 1031, so it opens a new row below
        // the tallest glyph of the current one.
        if (x + g.width + 1 > textureWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
    }
    return y + rowHeight + 1;
}

Surface composeTexture(const std::vector<Glyph>& glyphs, int width, int height) {
    Surface s = newSurface(width, height);
    // Cairo requires a flush before its pixels are accessed directly and mark_dirty after they are
    // changed. The stride is in bytes, hence the 4 per pixel.
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (const Glyph& g : glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                *reinterpret_cast<uint32_t*>(data + (g.y + y) * stride + (g.x + x) * 4) =
                    g.pixels[static_cast<size_t>(y) * g.width + x];
    cairo_surface_mark_dirty(s.get());
    return s;
}

std::string fntText(const FontLook& look, const std::vector<Glyph>& glyphs, int lineHeight, int base, int w,
                    int h) {
    std::string t;
    t += "info face=\"WenQuanYi Micro Hei\" size=" + std::to_string(look.pixelSize) +
         " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    t += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
         " scaleW=" + std::to_string(w) + " scaleH=" + std::to_string(h) + " pages=1 packed=0\n";
    t += "page id=0 file=\"" + std::string(look.page) + "\"\n";
    // A tint line appears only if at least one end is coloured, so ziti.fnt has none.
    if (!isWhite(look.tintTop) || !isWhite(look.tintBottom))
        t += "tint top=" + rgbText(look.tintTop) + " bottom=" + rgbText(look.tintBottom) + "\n";
    t += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs) {
        // Codes are written in decimal, so U+5F00 becomes id=24320. Glyphs without ink are listed
        // with zero size, which keeps their advance available.
        t += "char id=" + std::to_string(static_cast<unsigned>(g.code)) + " x=" + std::to_string(g.x) +
             " y=" + std::to_string(g.y) + " width=" + std::to_string(g.width) +
             " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xoffset) +
             " yoffset=" + std::to_string(g.yoffset) + " xadvance=" + std::to_string(g.xadvance) +
             " page=0 chnl=15\n";
    }
    t += "kernings count=0\n";
    return t;
}

}  // namespace

std::set<char32_t> collectCharacters(const std::filesystem::path& seedFile,
                                     const std::filesystem::path& classesDir) {
    std::set<char32_t> chars;
    for (char32_t c = 32; c < 127; ++c) chars.insert(c);
    addNonAscii(chars, readWhole(seedFile));
    // If the directory does not exist, the set holds just printable ASCII and the seed file's
    // characters.
    if (std::filesystem::is_directory(classesDir)) {
        std::vector<std::filesystem::path> sources;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(classesDir)) {
            const auto ext = entry.path().extension();
            if (ext == ".cpp" || ext == ".h")
                sources.push_back(entry.path());
        }
        std::sort(sources.begin(), sources.end());
        for (const auto& path : sources) addNonAscii(chars, stringLiterals(readWhole(path)));
    }
    return chars;
}

void writeFonts(AssetStore& store, const std::set<char32_t>& characters,
                const std::filesystem::path& licenceFile) {
    Face face;
    std::set<std::string> pagesWritten;
    for (const FontLook& look : kFonts) {
        int lineHeight = 0, base = 0;
        std::vector<Glyph> glyphs = rasterise(face, characters, look, lineHeight, base);
        const int width = 1024;
        const int height = packGlyphs(glyphs, width);
        // insert reports true only for the first look with this page. Later looks still rasterise
        // and pack, and since size, radius and character order are the same, their coordinates
        // match the page already written.
        if (pagesWritten.insert(look.page).second) {
            Surface texture = composeTexture(glyphs, width, height);
            // The std::string makes this a comparison of text; two const char pointers would be
            // compared by address.
            store.writePng(look.page, texture.get(), look.name == std::string("ziti"));
        }
        store.writeText(std::string(look.name) + ".fnt",
                        fntText(look, glyphs, lineHeight, base, width, height));
    }
    // The licence text is appended in full, so the notice travels with the generated fonts.
    store.writeText(
        "fonts-LICENSE.txt",
        "The bitmap fonts ziti.fnt, juqing1.fnt, juqing2.fnt and juqing3.fnt are rasterised from\n"
        "WenQuanYi Micro Hei (Debian package fonts-wqy-microhei). Its copyright and licence follow.\n\n" +
            readWhole(licenceFile));
}

}  // namespace assetgen
