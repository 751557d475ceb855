/*
 * Keeps the window's size and fullscreen state as three lines of text, each a key and a whole
 * number. Loading takes the file whole or not at all: a missing field, a wrong key or a size out
 * of range gives no placement, and the caller falls back to its default. Saving writes the same
 * keys in the order loading expects, so the two functions must change together.
 */
#include "WindowPlacement.h"

#include <sstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

// Starts with a slash because it is appended directly to the data folder's path.
constexpr const char* kFileName = "/window.txt";
// Sizes outside this range are a damaged file, not a window anyone left; 0 is "the default
// size" (a game that was only ever fullscreen).
constexpr int kMinSide = 100;
constexpr int kMaxSide = 16384;

// Judges one side alone, so 0 by 800 passes: a caller may get one default side.
bool plausible(int side) {
    return side == 0 || (side >= kMinSide && side <= kMaxSide);
}

}  // namespace

std::optional<WindowPlacement> loadWindowPlacement(const std::string& dataDir) {
    const std::optional<std::string> text = engine::FileUtils::instance().readFile(dataDir + kFileName);
    if (!text)
        return std::nullopt;
    std::istringstream fields(*text);
    WindowPlacement placement;
    std::string widthKey, heightKey, fullscreenKey;
    int fullscreen = 0;
    fields >> widthKey >> placement.width >> heightKey >> placement.height >> fullscreenKey >> fullscreen;
    if (!fields || widthKey != "width" || heightKey != "height" || fullscreenKey != "fullscreen" ||
        !plausible(placement.width) || !plausible(placement.height)) {
        engine::log("window: \"%s%s\" is not a window placement; using the default", dataDir.c_str(),
                    kFileName);
        return std::nullopt;
    }
    // Any number but 0 counts as fullscreen.
    placement.fullscreen = fullscreen != 0;
    return placement;
}

void saveWindowPlacement(const std::string& dataDir, const WindowPlacement& placement) {
    std::ostringstream text;
    text << "width " << placement.width << "\nheight " << placement.height << "\nfullscreen "
         << (placement.fullscreen ? 1 : 0) << "\n";
    if (!engine::FileUtils::instance().writeFileAtomically(dataDir + kFileName, text.str()))
        engine::log("window: cannot keep the window placement in \"%s\"", dataDir.c_str());
}
