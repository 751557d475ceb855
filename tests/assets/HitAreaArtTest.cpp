// The units' hit areas come from their pictures: every measured body is the box round the opaque
// pixels of its picture on the shipped sheets, and every picture an enemy, a bullet or a pickup can
// show has been measured.
#include <gtest/gtest.h>

#if __has_include("ContrastTable.h")
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetScan.h"
#include "ContrastTable.h"
#include "units/HitArea.h"

namespace {

// Pixels at least this opaque are the body; softer ones are the glow round it.
constexpr uint8_t kOpaque = 230;

// The sheets of the units' pictures.
const char* const kSheets[] = {"enemies.plist", "packer1.plist", "fuck.plist", "coin.plist"};
// Sheets whose every frame a unit can show.
const char* const kUnitOnlySheets[] = {"enemies.plist", "packer1.plist", "fuck.plist"};

std::vector<std::string> framesOf(const std::string& sheet) {
    std::istringstream lines(assetscan::readText(assetscan::kResourceDir / sheet));
    std::vector<std::string> frames;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, name;
        if (words >> verb >> name && verb == "frame")
            frames.push_back(name);
    }
    return frames;
}

// The box round the opaque pixels, from the bottom left corner; empty when none is opaque.
engine::Rect opaqueBox(const contrast::Picture& picture) {
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3] < kOpaque)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return {};
    const int width = right - left + 1, height = bottom - top + 1;
    return {float(left), float(picture.height - 1 - bottom), float(width), float(height)};
}

// The picture of the frame, cut from whichever units' sheet holds it.
bool loadUnitFrame(const std::string& frame, contrast::Picture& picture) {
    for (const char* sheet : kSheets) {
        std::string error;
        if (contrast::loadFrame(assetscan::kResourceDir / sheet, frame, picture, error))
            return true;
    }
    return false;
}

TEST(HitAreaArt, EveryMeasuredBodyIsTheOpaquePartOfItsPicture) {
    for (const HitArea::Body& row : HitArea::measuredBodies()) {
        SCOPED_TRACE(row.frame);
        contrast::Picture picture;
        ASSERT_TRUE(loadUnitFrame(row.frame, picture));
        EXPECT_EQ(row.size, engine::Size(float(picture.width), float(picture.height)));
        EXPECT_EQ(row.body, opaqueBox(picture));
    }
}

TEST(HitAreaArt, EveryPictureAUnitCanShowIsMeasured) {
    std::set<std::string> measured;
    for (const HitArea::Body& row : HitArea::measuredBodies()) measured.insert(row.frame);
    std::vector<std::string> missing;
    for (const char* sheet : kUnitOnlySheets) {
        for (const std::string& frame : framesOf(sheet)) {
            if (!measured.count(frame))
                missing.push_back(frame);
        }
    }
    if (!measured.count("IG1.png"))
        missing.push_back("IG1.png (the coin)");
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

}  // namespace
#endif
