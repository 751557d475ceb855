// Every character the game shows has a glyph in the font that shows it, and every font is whole.
#include <gtest/gtest.h>

#include <map>

#include "AssetScan.h"
#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"
#include "engine/ImageInfo.h"

namespace {

using assetscan::describe;
using assetscan::kResourceDir;
using assetscan::listed;

// ziti shows the menus, shop and HUD; the juqing fonts the story messages.
const char* const kUiFont = "ziti.fnt";
const char* const kStoryFonts[] = {"juqing1.fnt", "juqing2.fnt", "juqing3.fnt"};
// A new story font has to be added here as well as above: this list decides which fonts are
// checked as files, the other which ones count for coverage.
const char* const kAllFonts[] = {"ziti.fnt", "juqing1.fnt", "juqing2.fnt", "juqing3.fnt"};

// The code points of the "char id=N" lines of a .fnt file.
std::vector<char32_t> glyphIds(const std::string& fntFile) {
    std::vector<char32_t> ids;
    std::istringstream in(assetscan::readText(kResourceDir / fntFile));
    std::string line;
    while (std::getline(in, line)) {
        // "char id=20013 ..." gives 20013, which is U+4E2D: the number starts at the eighth
        // character and stoul stops at the first non-digit. The "chars count" line does not match,
        // as it has an s where the space is expected.
        if (line.rfind("char id=", 0) == 0)
            ids.push_back(static_cast<char32_t>(std::stoul(line.substr(8))));
    }
    return ids;
}

// Fonts come from a cache shared by the whole process, so each test sets the resource root first
// and empties the cache at the end. A font pointer should not be kept from one test to the next.
class GlyphCoverageTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::FileUtils::instance().setResourceRoot(kResourceDir.string()); }
    void TearDown() override { engine::BitmapFontCache::instance().removeAll(); }

    static engine::BitmapFont* font(const char* name) {
        return engine::BitmapFontCache::instance().fontForFile(name);
    }

    // A character a label may use: in the UI font, or in every story font.
    static bool covered(char32_t code) {
        // A literal does not tell which font will draw it. One glyph in the UI font is enough;
        // failing that, the character must be in all the story fonts, so one found in only two of
        // them counts as missing.
        if (font(kUiFont)->glyph(code))
            return true;
        return std::all_of(std::begin(kStoryFonts), std::end(kStoryFonts),
                           [&](const char* f) { return font(f)->glyph(code); });
    }

    // Adds "char  (where)" to missing for every non-ASCII character of text without a glyph.
    static void checkText(const std::string& text, const std::string& where,
                          std::map<char32_t, std::string>& missing, std::vector<std::string>& problems) {
        std::u32string codes;
        // Text that does not decode is reported as a whole, and none of its characters are
        // checked.
        if (!assetscan::decodeUtf8(text, codes)) {
            problems.push_back(where + ": not valid UTF-8");
            return;
        }
        for (char32_t code : codes) {
            // ASCII is left to EveryFontHoldsPrintableAscii, which also keeps line feeds and other
            // control characters from being reported here. Only the first place of a character is
            // kept.
            if (code >= 0x80 && !covered(code))
                missing.emplace(code, where);
        }
    }

    // Takes problems by value, so a caller can pass its own list and assign the result back to it.
    // The characters follow the problems already there, in code point order.
    static std::vector<std::string> describeMissing(const std::map<char32_t, std::string>& missing,
                                                    std::vector<std::string> problems) {
        for (const auto& [code, where] : missing) problems.push_back(describe(code) + "  (" + where + ")");
        return problems;
    }
};

TEST_F(GlyphCoverageTest, EveryFontLoadsWithItsGlyphsInsideItsPage) {
    std::vector<std::string> problems;
    for (const char* name : kAllFonts) {
        // Created before the font is first asked for, and once for each font, so messages from
        // loading are charged to the right one.
        assetscan::LogCapture log;
        const engine::BitmapFont* f = font(name);
        for (const std::string& line : log.lines())
            problems.push_back(std::string(name) + ": logged \"" + line + "\"");
        // The page and glyph checks below need a loaded font, so they are skipped for this one.
        if (!f->isLoaded()) {
            problems.push_back(std::string(name) + ": does not load");
            continue;
        }
        int width = 0, height = 0;
        const std::string page = (kResourceDir / f->pageFile()).string();
        // An empty page name is caught first, because joined to the resource folder it would name
        // the folder itself.
        if (f->pageFile().empty() || !engine::readImageSize(page, width, height)) {
            problems.push_back(std::string(name) + ": page picture \"" + f->pageFile() +
                               "\" missing or unreadable");
        } else if (engine::Size(float(width), float(height)) != f->pageSize()) {
            problems.push_back(std::string(name) + ": page is " + std::to_string(width) + "x" +
                               std::to_string(height) + ", the font says " +
                               std::to_string(int(f->pageSize().width)) + "x" +
                               std::to_string(int(f->pageSize().height)));
        }
        // The ids come from the file's text, not from the engine, so a glyph the engine dropped
        // while loading is noticed.
        const std::vector<char32_t> ids = glyphIds(name);
        if (ids.empty())
            problems.push_back(std::string(name) + ": has no glyphs");
        for (char32_t id : ids) {
            const engine::Glyph* glyph = f->glyph(id);
            const std::string what = std::string(name) + ": glyph " + describe(id);
            if (!glyph) {
                problems.push_back(what + " is listed but not loaded");
                continue;
            }
            const engine::Rect& r = glyph->rect;
            // Measured against the picture's real size, not the size the font claims. Touching the
            // edge is allowed: on a page 256 wide a maxX of 256 passes and 257 fails.
            if (r.minX() < 0 || r.minY() < 0 || r.maxX() > width || r.maxY() > height)
                problems.push_back(what + " lies outside the page");
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " font problems:" << listed(problems);
}

TEST_F(GlyphCoverageTest, EveryFontHoldsPrintableAscii) {
    // Digits, letters and punctuation appear in the HUD, in scores and in the story texts alike.
    std::vector<std::string> missing;
    for (const char* name : kAllFonts) {
        // Runs from the space, 20, to the tilde, 7E, which makes 95 characters for each font.
        // checkText() skips ASCII and relies on this test for it.
        for (char32_t code = 0x20; code < 0x7F; ++code) {
            if (!font(name)->glyph(code))
                missing.push_back(std::string(name) + ": " + describe(code));
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " ASCII glyphs missing:" << listed(missing);
}

TEST_F(GlyphCoverageTest, EveryCharacterOfTheGameTextsHasAGlyph) {
    std::map<char32_t, std::string> missing;  // character -> first place it is used
    std::vector<std::string> problems;
    // Counts only literals that are not log text, so a scan that finds none fails instead of
    // passing without a check.
    size_t shown = 0;
    for (const assetscan::Literal& literal : assetscan::gameLiterals()) {
        if (literal.logOnly)
            continue;  // log lines are never drawn
        ++shown;
        checkText(literal.text, literal.where, missing, problems);
    }
    ASSERT_GT(shown, 0u) << "no string literals found in Classes/";
    // Texts that are not valid UTF-8 are already in the list and stay ahead of the missing
    // characters.
    problems = describeMissing(missing, problems);
    EXPECT_TRUE(problems.empty()) << problems.size()
                                  << " characters of the game's texts have no glyph:" << listed(problems);
}

TEST_F(GlyphCoverageTest, EveryCharacterOfTheTextListHasAGlyph) {
    // The generator builds the fonts from this list; texts not yet in the code are checked here.
    std::istringstream in(assetscan::readText(assetscan::kSourceDir / "tools/assetgen/texts.txt"));
    std::map<char32_t, std::string> missing;
    std::vector<std::string> problems;
    std::string line;
    int number = 0, texts = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the reported number is the line in the file;
        // texts counts only those that are checked.
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        ++texts;
        checkText(line, "texts.txt:" + std::to_string(number), missing, problems);
    }
    // Also catches a list that cannot be opened, since readText() then gives an empty string.
    ASSERT_GT(texts, 0) << "tools/assetgen/texts.txt holds no texts";
    problems = describeMissing(missing, problems);
    EXPECT_TRUE(problems.empty()) << problems.size()
                                  << " characters of texts.txt have no glyph:" << listed(problems);
}

TEST(LiteralScannerTest, FindsLiteralsAndTellsLogArgumentsApart) {
    // The sample sets traps for the scanner: quotes inside comments, a quote as a character, a
    // digit separator that looks like one, two adjacent literals, and engine::log named without
    // being called.
    const std::string source = R"src(
// "in a comment.png"
/* "in a block.png" */
char c = '"'; int n = 1'000;
auto a = "ship2.plist";
auto b = u8"中\x41" "文";
engine::log("jni:%s", "此函数");
ENGINE_ASSERT(ok, "断言");
label(format("得分 %d", 3), engine::log);
auto r = R"x(raw "quoted")x";
)src";
    const auto literals = assetscan::LiteralScanner(source, "T.cpp").scan();
    // Has to stop the test on failure, because the loop below runs over literals and would read
    // past the end of expected if there were more.
    ASSERT_EQ(literals.size(), 7u);
    // The two log arguments stay separate because of their comma, while the two parts of b become
    // one text. The format text is not log text, as its innermost open parenthesis belongs to
    // format.
    const std::pair<const char*, bool> expected[] = {
        {"ship2.plist", false}, {"中A文", false},   {"jni:%s", true},         {"此函数", true},
        {"断言", true},         {"得分 %d", false}, {"raw \"quoted\"", false}};
    for (size_t i = 0; i < literals.size(); ++i) {
        EXPECT_EQ(literals[i].text, expected[i].first) << literals[i].where;
        EXPECT_EQ(literals[i].logOnly, expected[i].second) << literals[i].where;
    }
    EXPECT_EQ(literals[0].where, "T.cpp:5");
}

}  // namespace
