#pragma once
// Bitmap fonts in the BMFont text format, and the cache that loads each one once.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// Where one character sits on the font's page and how it is placed on a line.
struct Glyph {
    Rect rect;  // pixels on the page, origin top left
    float xOffset = 0;
    float yOffset = 0;  // down from the top of the line
    float xAdvance = 0;
};

// One parsed .fnt file: line metrics, glyphs by code point, kerning pairs, one page picture, and
// our own "tint top=R,G,B bottom=R,G,B" line: a colour running from the top of a line to its
// baseline that multiplies the page, so fonts of one grey page can each have their own hues.
// A font whose file was missing or malformed is empty: it has no glyphs and no page.
class BitmapFont : public Ref {
  public:
    // The font file name it was loaded under.
    const std::string& name() const { return name_; }
    // True when the file was read and parsed.
    bool isLoaded() const { return loaded_; }
    // Distance between two lines, in points.
    float lineHeight() const { return lineHeight_; }
    // Distance from the top of a line to its baseline, in points.
    float base() const { return base_; }
    // True when the file gives a tint; without one the page shows as it is.
    bool isTinted() const { return tinted_; }
    // The tint at a height below the top of a line (0 at the top, base() at the baseline; it
    // runs on beyond both); white for a font without one.
    Color3B tintAt(float belowTop) const;
    // The page picture's resource name (relative to the resource root); empty when there is none.
    const std::string& pageFile() const { return pageFile_; }
    // The page size the glyph rectangles refer to.
    Size pageSize() const { return pageSize_; }
    // The glyph of a code point, or null when the font lacks it.
    const Glyph* glyph(char32_t code) const;
    // Extra advance between two consecutive characters (usually negative or 0).
    float kerning(char32_t first, char32_t second) const;
    // True the first time a missing character is reported, so callers log it once per font.
    bool noteMissing(char32_t code) const { return reportedMissing_.insert(code).second; }

  private:
    friend class BitmapFontCache;
    explicit BitmapFont(std::string name) : name_(std::move(name)) {}
    // Fill the font from the file's text; on failure describes the problem and leaves it empty.
    bool parse(std::string_view text, std::string& problem);
    bool parseLine(std::string_view line, std::string& problem);

    std::string name_;
    bool loaded_ = false;
    float lineHeight_ = 0;
    float base_ = 0;
    bool tinted_ = false;
    Color3B tintTop_;
    Color3B tintBottom_;
    std::string pageFile_;
    Size pageSize_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    // The glyphs of ASCII codes, found without hashing: a label lays out its text again each
    // time it changes, and the HUD's numbers change every frame of a fight.
    std::array<const Glyph*, 128> asciiGlyphs_{};
    std::unordered_map<uint64_t, float> kernings_;
    mutable std::unordered_set<char32_t> reportedMissing_;
};

// Loads each font file once; a missing or malformed file is logged once and gives an empty font.
class BitmapFontCache {
  public:
    static BitmapFontCache& instance();

    // The font of a .fnt resource name; never null.
    BitmapFont* fontForFile(const std::string& fntFile);
    // Drop every font (tests only).
    void removeAll();

  private:
    std::unordered_map<std::string, RefPtr<BitmapFont>> fonts_;
};

}  // namespace engine
