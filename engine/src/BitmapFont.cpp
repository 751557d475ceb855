/*
 * Reads text font descriptions into glyph, kerning and tint tables, and shares the resulting fonts
 * by file name. fontForFile reads the file and passes its text to parse, which hands it line by
 * line to parseLine, and that uses splitLine to get a tag and fields. A font that cannot be read
 * or parsed is still cached, but holds no glyphs, so callers get an object either way.
 */
#include "engine/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {

// One "key=value" pair of a font line; quoted values lose their quotes.
struct Field {
    // Both views point into the text being parsed and are valid only as long as it is; whatever
    // the font keeps has to be copied out.
    std::string_view key;
    std::string_view value;
};

// A font line split into its tag ("char", "common", ...) and its fields.
struct FontLine {
    std::string_view tag;
    std::vector<Field> fields;

    // The first field with the key wins. A key written without a value is found, with an empty
    // text.
    std::optional<std::string_view> text(std::string_view key) const {
        for (const Field& field : fields) {
            if (field.key == key)
                return field.value;
        }
        return std::nullopt;
    }

    std::optional<int> number(std::string_view key) const {
        const auto value = text(key);
        if (!value)
            return std::nullopt;
        int result = 0;
        const char* end = value->data() + value->size();
        auto [stop, error] = std::from_chars(value->data(), end, result);
        // The number must fill the whole value: "-3" passes, while "12px", "+5" and an empty value
        // do not. Callers cannot tell a malformed number from an absent one, so an optional field
        // with a bad number silently takes its default.
        if (error != std::errc() || stop != end)
            return std::nullopt;
        return result;
    }

    // "R,G,B" with each part from 0 to 255.
    std::optional<Color3B> colour(std::string_view key) const {
        const auto value = text(key);
        if (!value)
            return std::nullopt;
        uint8_t parts[3];
        const char* at = value->data();
        const char* end = at + value->size();
        for (int i = 0; i < 3; ++i) {
            int part = -1;
            const auto [stop, error] = std::from_chars(at, end, part);
            // The first two parts must end at a comma and the third at the end of the value, so
            // "1,2" and "1,2,3,4" both fail. The test against end comes first because stop may not
            // be read there. Blanks after a comma fail too, since from_chars skips none.
            const bool separated = i < 2 ? stop != end && *stop == ',' : stop == end;
            if (error != std::errc() || part < 0 || part > 255 || !separated)
                return std::nullopt;
            parts[i] = uint8_t(part);
            if (i < 2)
                at = stop + 1;
        }
        return Color3B{parts[0], parts[1], parts[2]};
    }
};

bool isBlank(char c) {
    // The carriage return counts as blank, so lines ending in CR LF do not leave it stuck to their
    // last value.
    return c == ' ' || c == '\t' || c == '\r';
}

// For example, page id=0 file="a b.png" gives the tag page and the fields id with 0 and file with
// a b.png; the quotes are what let a value contain blanks.
FontLine splitLine(std::string_view line) {
    FontLine out;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i])) ++i;
    };
    auto readWord = [&](auto stopsAt) {
        const size_t start = i;
        while (i < line.size() && !stopsAt(line[i])) ++i;
        return line.substr(start, i - start);
    };
    skipBlanks();
    out.tag = readWord([](char c) { return isBlank(c); });
    // Skipping blanks before the length test keeps trailing ones from making an empty field. Each
    // pass consumes at least one character, even for a stray '=' with an empty key, so the loop
    // ends.
    while (skipBlanks(), i < line.size()) {
        Field field;
        field.key = readWord([](char c) { return isBlank(c) || c == '='; });
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                ++i;
                field.value = readWord([](char c) { return c == '"'; });
                // Steps over the closing quote; without one, the value has run to the end of the
                // line.
                if (i < line.size())
                    ++i;
            } else {
                field.value = readWord([](char c) { return isBlank(c); });
            }
        }
        out.fields.push_back(field);
    }
    return out;
}

uint64_t kerningKey(char32_t first, char32_t second) {
    // The first character fills the upper 32 bits and the second the lower, so the pair 65, 86 and
    // the pair 86, 65 get different keys.
    return (uint64_t(first) << 32) | second;
}

// The folder part of a resource name, with its trailing slash ("" for a bare name).
std::string folderOf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

// Low codes are answered from the array alone: a null there means the font has no such glyph, and
// the map is not asked. parseLine must therefore fill both.
const Glyph* BitmapFont::glyph(char32_t code) const {
    if (code < asciiGlyphs_.size())
        return asciiGlyphs_[code];
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

// Blends from the top colour at 0 to the bottom colour at the baseline. With a base of 20 and a
// channel going from 200 to 100, a depth of 5 gives 175. Below the baseline the blend carries on,
// so a depth of 30 gives 50, and the clamp keeps the result within a byte.
Color3B BitmapFont::tintAt(float belowTop) const {
    if (!tinted_ || base_ <= 0)
        return {};
    const float t = belowTop / base_;
    const auto channel = [t](uint8_t top, uint8_t bottom) {
        return uint8_t(std::clamp(std::lround(float(top) + (float(bottom) - float(top)) * t), 0L, 255L));
    };
    return {channel(tintTop_.r, tintBottom_.r), channel(tintTop_.g, tintBottom_.g),
            channel(tintTop_.b, tintBottom_.b)};
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty())
        return 0;
    auto it = kernings_.find(kerningKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

// Returns false with the reason in problem when a known line is malformed. Lines with other tags
// are accepted and ignored.
bool BitmapFont::parseLine(std::string_view text, std::string& problem) {
    const FontLine line = splitLine(text);
    if (line.tag == "common") {
        const auto height = line.number("lineHeight");
        const auto width = line.number("scaleW");
        const auto depth = line.number("scaleH");
        if (!height || !width || !depth || *height <= 0 || *width <= 0 || *depth <= 0) {
            problem = "common needs positive lineHeight, scaleW and scaleH";
            return false;
        }
        lineHeight_ = float(*height);
        // Fonts that leave the baseline out have it at the line's foot.
        base_ = float(line.number("base").value_or(*height));
        pageSize_ = {float(*width), float(*depth)};
    } else if (line.tag == "page") {
        const auto file = line.text("file");
        if (!file || file->empty() || !line.number("id")) {
            problem = "page needs an id and a file";
            return false;
        }
        // The picture is looked for beside the font: "fonts/a.fnt" naming "a.png" gives
        // "fonts/a.png".
        if (*line.number("id") == 0)
            pageFile_ = folderOf(name_) + std::string(*file);
    } else if (line.tag == "char") {
        static constexpr const char* kKeys[] = {"id",     "x",       "y",       "width",
                                                "height", "xoffset", "yoffset", "xadvance"};
        // Filled in the order of kKeys, which the indices below rely on.
        int values[8];
        for (int k = 0; k < 8; ++k) {
            const auto value = line.number(kKeys[k]);
            if (!value) {
                problem = std::string("char needs a number for ") + kKeys[k];
                return false;
            }
            values[k] = *value;
        }
        if (values[0] < 0 || values[0] > 0x10FFFF) {
            problem = "char id is not a code point";
            return false;
        }
        // One page is all the game's fonts use; glyphs on other pages are left out.
        if (line.number("page").value_or(0) != 0)
            return true;
        const char32_t code = char32_t(values[0]);
        // A repeated id overwrites the earlier glyph in place. The array stores the address of the
        // map's entry, so glyphs_ has to be a container whose entries stay put as it grows.
        Glyph& glyph = glyphs_[code];
        glyph = {Rect(float(values[1]), float(values[2]), float(values[3]), float(values[4])),
                 float(values[5]), float(values[6]), float(values[7])};
        if (code < asciiGlyphs_.size())
            asciiGlyphs_[code] = &glyph;
    } else if (line.tag == "tint") {
        const auto top = line.colour("top");
        const auto bottom = line.colour("bottom");
        if (!top || !bottom) {
            problem = "tint needs top and bottom as R,G,B";
            return false;
        }
        tinted_ = true;
        tintTop_ = *top;
        tintBottom_ = *bottom;
    } else if (line.tag == "kerning") {
        const auto first = line.number("first");
        const auto second = line.number("second");
        const auto amount = line.number("amount");
        if (!first || !second || !amount) {
            problem = "kerning needs first, second and amount";
            return false;
        }
        kernings_[kerningKey(char32_t(*first), char32_t(*second))] = float(*amount);
    }
    return true;
}

// All or nothing: the first bad line stops the reading and the tables are emptied. problem must be
// empty on entry, because its emptiness is the test for success below.
bool BitmapFont::parse(std::string_view text, std::string& problem) {
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNumber;
        if (!parseLine(text.substr(start, end - start), problem)) {
            problem = "line " + std::to_string(lineNumber) + ": " + problem;
            break;
        }
        // After a last line with no newline this lands one past the size, which also ends the
        // loop.
        start = end + 1;
    }
    // A valid common line sets a positive height, so zero here means none was read.
    if (problem.empty() && lineHeight_ <= 0)
        problem = "no common line";
    if (problem.empty() && pageFile_.empty())
        problem = "no page 0 file";
    if (!problem.empty()) {
        // The array points into glyphs_, so the two must be emptied together or glyph would return
        // dangling pointers.
        glyphs_.clear();
        asciiGlyphs_.fill(nullptr);
        kernings_.clear();
        pageFile_.clear();
        lineHeight_ = 0;
        tinted_ = false;
        return false;
    }
    loaded_ = true;
    return true;
}

BitmapFontCache& BitmapFontCache::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static BitmapFontCache* cache = new BitmapFontCache();
    return *cache;
}

// The result is never null. A font that failed is cached as well, so its file is read and its
// problem logged once, not for every label; a corrected file is noticed only after removeAll.
BitmapFont* BitmapFontCache::fontForFile(const std::string& fntFile) {
    if (auto it = fonts_.find(fntFile); it != fonts_.end())
        return it->second.get();
    RefPtr<BitmapFont> font(new BitmapFont(fntFile));
    font->release();  // the RefPtr holds the only reference
    const auto text = FileUtils::instance().readFile(FileUtils::instance().fullPathForFilename(fntFile));
    std::string problem;
    if (!text) {
        log("bitmap font: cannot read \"%s\"; its labels show nothing", fntFile.c_str());
    } else if (!font->parse(*text, problem)) {
        log("bitmap font: \"%s\" is malformed (%s); its labels show nothing", fntFile.c_str(),
            problem.c_str());
    }
    return fonts_.emplace(fntFile, font).first->second.get();
}

void BitmapFontCache::removeAll() {
    // Pointers from fontForFile are borrowed: a font nobody else has retained is destroyed here.
    fonts_.clear();
}

}  // namespace engine
