// Every asset the game's code names exists, and every asset the generator lists loads.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "AssetScan.h"
#include "engine/FileUtils.h"
#include "engine/ImageInfo.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

namespace fs = std::filesystem;
using assetscan::kResourceDir;
using assetscan::listed;

// A literal the game loads: no spaces, one of the asset extensions.
const std::regex kAssetName(R"(\S+\.(png|jpg|plist|fnt|mp3|xml))", std::regex::icase);

// Decides two things elsewhere: exists() lets only these names fall back to sheet frames, and the
// manifest test checks sizes only for them.
bool isPicture(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    return ext == ".png" || ext == ".jpg";
}

// Numbered names whose full range the game's design fixes; other patterns need one match.
struct KnownRange {
    // Compared as text with the literal in the game's code, so a pattern that is reworded there no
    // longer finds its row and falls back to the one-match check.
    const char* pattern;
    // Both ends are included: 1 to 13 with bzz%04d.png asks for bzz0001.png up to bzz0013.png.
    int first;
    int last;
};
constexpr KnownRange kKnownRanges[] = {
    {"XML/%03d.xml", 1, 36},  // the 36 levels
    {"bzz%04d.png", 1, 13},   // the explosion's frames
};

// A regular expression matching every name a printf-style pattern can produce.
std::regex patternRegex(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            // Escaped so that the dot of .png matches a real dot and not just any character.
            if (std::strchr(R"(\^$.|?*+()[]{})", pattern[i]))
                out += '\\';
            out += pattern[i];
            continue;
        }
        // Steps over flags, width, precision and length letters: for %04d the search starts at the
        // 0 and stops on the d.
        const size_t conversion = pattern.find_first_not_of("-+ #0123456789.hlLqjzt", i + 1);
        const char kind = conversion < pattern.size() ? pattern[conversion] : '\0';
        // Integers match any run of digits, whatever width the pattern asks for, so bzz%04d.png
        // becomes bzz-?[0-9]+\.png and would accept bzz7.png too. Conversions such as %s accept
        // any non-empty text, and %% stands for one percent sign.
        out += kind == '%' ? "%" : std::strchr("diu", kind) ? "-?[0-9]+" : ".+";
        i = conversion;
    }
    return std::regex(out);
}

// The texture and frame names written in a sheet file.
struct SheetFile {
    std::string texture;
    std::vector<std::string> frames;
};

// Reads the sheet's text without the engine, so that the sheet test can hold the engine's frame
// cache against what the file says. Each line is split at whitespace and only its first two words
// count. Other kinds of line are ignored, and a sheet that cannot be opened gives an empty result.
SheetFile readSheet(const std::string& sheet) {
    SheetFile result;
    std::istringstream in(assetscan::readText(kResourceDir / sheet));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, value;
        words >> kind >> value;
        if (kind == "texture")
            result.texture = value;
        if (kind == "frame")
            result.frames.push_back(value);
    }
    return result;
}

// Points the engine at the real resources and collects the sheets before each test. The sprite and
// texture caches are singletons shared by the whole process, so they are emptied afterwards;
// otherwise a frame loaded by one test could hide a missing one in the next.
class AssetNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::instance().setResourceRoot(kResourceDir.string());
        // Sheet names are stored relative to the resource root, the form in which the engine is
        // asked for them.
        for (const auto& entry : fs::recursive_directory_iterator(kResourceDir)) {
            if (entry.path().extension() == ".plist")
                sheets_.push_back(fs::relative(entry.path(), kResourceDir).string());
        }
        // Directory iteration has no fixed order; sorting keeps the reports stable, including
        // which of two sheets is named as the first owner of a duplicate frame.
        std::sort(sheets_.begin(), sheets_.end());
    }
    void TearDown() override {
        engine::SpriteFrameCache::instance().removeAll();
        engine::TextureCache::instance().removeAll();
    }

    // Must run before exists() is asked about sheet frames, because that lookup sees only what is
    // already in the frame cache.
    void loadAllSheets() {
        for (const std::string& sheet : sheets_)
            engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet);
    }

    // A picture may be a file or a frame of a sheet; everything else must be a file.
    static bool exists(const std::string& name) {
        if (fs::is_regular_file(kResourceDir / name))
            return true;
        return isPicture(name) && engine::SpriteFrameCache::instance().spriteFrameByName(name) != nullptr;
    }

    std::vector<std::string> sheets_;
};

TEST_F(AssetNamesTest, EveryNameTheCodeUsesExists) {
    loadAllSheets();
    std::map<std::string, std::string> missing;  // name -> first place it is used
    // Counts the names that pass the filter, so that a scan which finds nothing fails below
    // instead of passing with no missing names.
    size_t checked = 0;
    for (const assetscan::Literal& literal : assetscan::gameLiterals()) {
        // Names with a percent sign are format patterns and belong to the next test. The
        // expression must match the whole literal, so a sentence that merely mentions a .png is
        // left out.
        if (literal.text.find('%') != std::string::npos || !std::regex_match(literal.text, kAssetName))
            continue;
        ++checked;
        // emplace keeps the first entry, so a name used in several places is reported once, with
        // the earliest place in file order.
        if (!exists(literal.text))
            missing.emplace(literal.text, literal.where);
    }
    ASSERT_GT(checked, 0u) << "no asset names found in Classes/";
    std::vector<std::string> lines;
    for (const auto& [name, where] : missing) lines.push_back(name + "  (" + where + ")");
    EXPECT_TRUE(lines.empty()) << lines.size()
                               << " asset names used by the game are missing:" << listed(lines);
}

TEST_F(AssetNamesTest, EveryNamePatternTheCodeFormatsHasItsNames) {
    loadAllSheets();
    const assetscan::Manifest manifest = assetscan::readManifest();
    // File paths and frame names go into one list, since a pattern may produce either. Paths keep
    // their folder, so a pattern for a file in a folder must spell that folder as well.
    std::vector<std::string> known;
    for (const auto& file : manifest.files) known.push_back(file.path);
    for (const auto& frame : manifest.frames) known.push_back(frame.name);

    std::vector<std::string> problems;
    for (const assetscan::Literal& literal : assetscan::gameLiterals()) {
        const std::string& pattern = literal.text;
        if (pattern.find('%') == std::string::npos || !std::regex_match(pattern, kAssetName))
            continue;
        const auto range = std::find_if(std::begin(kKnownRanges), std::end(kKnownRanges),
                                        [&](const KnownRange& r) { return pattern == r.pattern; });
        if (range != std::end(kKnownRanges)) {
            // With a fixed range each number is checked by itself, so a gap such as a missing
            // XML/017.xml is reported even when its neighbours exist.
            for (int i = range->first; i <= range->last; ++i) {
                char name[128];
                std::snprintf(name, sizeof name, range->pattern, i);
                if (!exists(name))
                    problems.push_back(std::string(name) + " from \"" + pattern + "\"  (" + literal.where +
                                       ")");
            }
            continue;
        }
        const std::regex matcher = patternRegex(pattern);
        if (std::none_of(known.begin(), known.end(),
                         [&](const std::string& n) { return std::regex_match(n, matcher); }))
            problems.push_back("no listed asset matches \"" + pattern + "\"  (" + literal.where + ")");
    }
    EXPECT_TRUE(problems.empty()) << problems.size()
                                  << " names formatted by the game are missing:" << listed(problems);
}

// Checks both directions: each listed file must be on disk with the listed size, and each file on
// disk must be listed.
TEST_F(AssetNamesTest, ManifestListsEveryResourceFileWithItsSize) {
    const assetscan::Manifest manifest = assetscan::readManifest();
    ASSERT_FALSE(manifest.files.empty()) << "Resources/manifest.txt lists no files";
    std::vector<std::string> problems;
    for (const std::string& line : manifest.badLines) problems.push_back("unreadable manifest line: " + line);

    std::set<std::string> listedFiles;
    for (const auto& file : manifest.files) {
        listedFiles.insert(file.path);
        const std::string fullPath = (kResourceDir / file.path).string();
        if (!fs::is_regular_file(fullPath)) {
            problems.push_back(file.path + ": listed but missing");
            continue;
        }
        if (!isPicture(file.path))
            continue;
        // Only one size problem is reported for a picture, because the checks below form a single
        // chain. The texture check after them still runs, so a picture can be reported for its
        // size and for its placeholder.
        const std::string expected = std::to_string(file.width) + "x" + std::to_string(file.height);
        int width = 0, height = 0;
        if (file.width < 0) {
            problems.push_back(file.path + ": picture listed without its size");
        } else if (!engine::readImageSize(fullPath, width, height)) {
            problems.push_back(file.path + ": not a readable PNG or JPEG");
        } else if (width != file.width || height != file.height) {
            problems.push_back(file.path + ": is " + std::to_string(width) + "x" + std::to_string(height) +
                               ", listed " + expected);
        }
        const engine::Texture* texture = engine::TextureCache::instance().addImage(file.path);
        if (texture->isPlaceholder())
            problems.push_back(file.path + ": the engine draws a placeholder for it");
    }
    // The manifest does not have to list itself. The other names are compared as text, so a path
    // must be spelled in the manifest exactly as it is here.
    for (const auto& entry : fs::recursive_directory_iterator(kResourceDir)) {
        const std::string name = fs::relative(entry.path(), kResourceDir).string();
        if (entry.is_regular_file() && name != "manifest.txt" && !listedFiles.count(name))
            problems.push_back(name + ": in Resources/ but not listed");
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " manifest problems:" << listed(problems);
}

// Follows each frame from the sheet's text to the frame cache, then compares the result with the
// manifest in both directions.
TEST_F(AssetNamesTest, EverySheetFrameLoadsInsideItsTexture) {
    ASSERT_FALSE(sheets_.empty()) << "no .plist sheets in Resources/";
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    std::vector<std::string> problems;
    std::map<std::string, std::string> sheetOfFrame;
    for (const std::string& sheet : sheets_) {
        const SheetFile file = readSheet(sheet);
        // Created before the load and renewed for each sheet, so a logged line is charged to the
        // sheet that caused it.
        assetscan::LogCapture log;
        if (!cache.addSpriteFramesWithFile(sheet))
            problems.push_back(sheet + ": does not load");
        for (const std::string& line : log.lines()) problems.push_back(sheet + ": logged \"" + line + "\"");
        if (file.frames.empty())
            problems.push_back(sheet + ": has no frames");
        for (const std::string& name : file.frames) {
            // The cache is asked by frame name alone, so a name must be unique over all the
            // sheets. The map keeps the first owner, and a name repeated within one sheet is
            // reported too.
            if (!sheetOfFrame.emplace(name, sheet).second)
                problems.push_back(sheet + ": frame " + name + " is also in " + sheetOfFrame[name]);
            const engine::SpriteFrame* frame = cache.spriteFrameByName(name);
            if (!frame) {
                problems.push_back(sheet + ": frame " + name + " not in the frame cache");
                continue;
            }
            const engine::Texture* texture = frame->texture();
            const engine::Rect& r = frame->rect();
            const engine::Size bounds = texture->size();
            // The bounds are compared only when the frame is on the expected texture, as the size
            // of another one would prove nothing. Touching the edge is allowed: on a texture 64
            // wide a maxX of 64 passes and 65 fails.
            if (texture->isPlaceholder() || texture->name() != file.texture)
                problems.push_back(sheet + ": frame " + name + " is not on a loaded " + file.texture);
            else if (r.size.width <= 0 || r.size.height <= 0 || r.minX() < 0 || r.minY() < 0 ||
                     r.maxX() > bounds.width || r.maxY() > bounds.height)
                problems.push_back(sheet + ": frame " + name + " lies outside its " +
                                   std::to_string(int(bounds.width)) + "x" +
                                   std::to_string(int(bounds.height)) + " texture");
        }
    }

    std::set<std::string> listedFrames;
    for (const auto& entry : assetscan::readManifest().frames) {
        // Sheet and name together form the key, so a frame listed under the wrong sheet does not
        // count. The space cannot be ambiguous here, since readManifest splits its lines at
        // whitespace.
        listedFrames.insert(entry.sheet + " " + entry.name);
        const auto found = sheetOfFrame.find(entry.name);
        const engine::SpriteFrame* frame = cache.spriteFrameByName(entry.name);
        // The end test has to come first, because found->second may not be read without a match.
        if (found == sheetOfFrame.end() || found->second != entry.sheet || !frame)
            problems.push_back("manifest frame " + entry.name + " is not in " + entry.sheet);
        else if (frame->rect().size != engine::Size(float(entry.width), float(entry.height)))
            problems.push_back("manifest frame " + entry.name + " has another size in " + entry.sheet);
    }
    // The other direction: frames found in the sheets but not listed under their sheet.
    for (const auto& [name, sheet] : sheetOfFrame) {
        if (!listedFrames.count(sheet + " " + name))
            problems.push_back("frame " + name + " of " + sheet + " is not in the manifest");
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " sheet problems:" << listed(problems);
}

}  // namespace
