// The language table: every Chinese text of the game has its English row, the rows agree on their
// printf conversions, and the fonts hold every character of both languages.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "AssetScan.h"
#include "app/Language.h"
#include "engine/BitmapFont.h"
#include "engine/FileUtils.h"

namespace {

using assetscan::listed;

// Takes each byte as unsigned because plain char may be signed, and then a UTF-8 byte such as 0xE4
// would be negative and never reach 0x80. Every byte of a non-ASCII character in UTF-8 has that
// high bit, so one is enough.
bool hasNonAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

// A character of the CJK blocks (from U+2E80): what makes a text Chinese, and not a sign such as
// "×" among digits.
bool hasChinese(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xE3 ||
            (c == 0xE2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0xBA))
            return true;
    }
    return false;
}

// The printf conversions of a text, in order.
std::vector<std::string> conversions(const std::string& text) {
    static const std::regex conversion("%[-+ #0-9.]*[a-zA-Z%]");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), conversion), end; it != end; ++it)
        found.push_back(it->str());
    return found;
}

TEST(LanguageTableTest, EveryChineseTextOfTheGameHasAnEnglishRow) {
    std::set<std::string> keys;
    for (const Language::Row* row = Language::tableBegin(); row != Language::tableEnd(); ++row)
        keys.insert(row->chinese);
    std::vector<std::string> missing;
    for (const assetscan::Literal& literal : assetscan::gameLiterals()) {
        if (literal.logOnly || !hasChinese(literal.text) || literal.where.rfind("LanguageTable.cpp", 0) == 0)
            continue;
        if (!keys.count(literal.text))
            missing.push_back(literal.where + ": " + literal.text);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts without an English row:" << listed(missing);
}

TEST(LanguageTableTest, RowsAreUniqueEnglishAndKeepTheirConversions) {
    std::map<std::string, int> seen;
    std::vector<std::string> problems;
    for (const Language::Row* row = Language::tableBegin(); row != Language::tableEnd(); ++row) {
        const std::string chinese = row->chinese, english = row->english;
        // Testing for exactly 2 reports a repeated text once, even when it has three rows.
        if (++seen[chinese] == 2)
            problems.push_back(chinese + ": two rows");
        // A language's own name is the one text shown the same in both.
        if (english.empty() || (hasNonAscii(english) && english != chinese))
            problems.push_back(chinese + ": English text \"" + english + "\" is empty or not English");
        // Order counts as well as content, since printf takes its arguments by position: "%d %s"
        // against "%s %d" is a problem.
        if (conversions(chinese) != conversions(english))
            problems.push_back(chinese + ": conversions differ in \"" + english + "\"");
    }
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST(LanguageTableTest, TheFontsHoldEveryCharacterOfBothLanguages) {
    // The root has to be set before the first font is looked up by its bare file name.
    engine::FileUtils::instance().setResourceRoot(assetscan::kResourceDir.string());
    engine::BitmapFontCache& fonts = engine::BitmapFontCache::instance();
    // Interface texts show in ziti, the story in the three juqing fonts.
    auto covered = [&](char32_t code) {
        // A character passes if ziti has it, or else only if all three story fonts do. The choice
        // is made per character, so one text may draw on both.
        if (fonts.fontForFile("ziti.fnt")->glyph(code))
            return true;
        for (const char* story : {"juqing1.fnt", "juqing2.fnt", "juqing3.fnt"})
            if (!fonts.fontForFile(story)->glyph(code))
                return false;
        return true;
    };
    // A set lists a character once per text, however often the text repeats it.
    std::set<std::string> missing;
    for (const Language::Row* row = Language::tableBegin(); row != Language::tableEnd(); ++row) {
        for (const char* text : {row->chinese, row->english}) {
            std::u32string codes;
            ASSERT_TRUE(assetscan::decodeUtf8(text, codes)) << text;
            for (char32_t code : codes)
                if (code >= 0x20 && !covered(code))
                    missing.insert(assetscan::describe(code) + " (" + text + ")");
        }
    }
    // The cache is shared through instance(), so the fonts loaded here are dropped again; covered
    // looks them up on each call and keeps no pointer.
    fonts.removeAll();
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters without a glyph:"
                                 << listed(std::vector<std::string>(missing.begin(), missing.end()));
}

}  // namespace
