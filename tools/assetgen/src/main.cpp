// Pelagor's asset generator: draws, rasterises, synthesises and writes every asset the game
// names into the resource folder, the same bytes on every run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Art.h"
#include "AssetStore.h"
#include "Canvas.h"
#include "ContactSheet.h"
#include "Fonts.h"
#include "Icons.h"
#include "Levels.h"
#include "Sound.h"

namespace {

struct Options {
    // The relative defaults resolve against the working directory, so a run without options
    // expects to start where these folders lie.
    std::filesystem::path resources = "Resources";
    std::filesystem::path texts = "tools/assetgen/texts.txt";
    std::filesystem::path classes = "Classes";
    std::filesystem::path work = "build-assetgen/work";
    std::filesystem::path font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    std::filesystem::path licence = "/usr/share/doc/fonts-wqy-microhei/copyright";
    std::filesystem::path contactSheet;
    std::filesystem::path icons;  // set: write only the game's icons there
    std::string contactFilter;
    bool sounds = true;
};

void usage() {
    std::fprintf(
        stderr,
        "usage: assetgen [--resources DIR] [--texts FILE] [--classes DIR] [--work DIR] [--font FILE]\n"
        "                [--licence FILE] [--contact-sheet FILE [--contact-filter TEXT]] [--no-sounds]\n"
        "       assetgen --icons DIR   (only the game's icons, DIR/pelagor-N.png)\n");
}

// Reads left to right and stops at the first bad argument; when an option is repeated, the last
// value wins.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances `i` past the value, so the outer loop does not read it as an option. Whatever
        // follows is taken as it is: `--texts --no-sounds` sets the path to "--no-sounds" and
        // leaves sounds on. The parameter is generic because targets are paths or a string.
        auto value = [&](auto& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--resources")
            ok = value(o.resources);
        else if (arg == "--texts")
            ok = value(o.texts);
        else if (arg == "--classes")
            ok = value(o.classes);
        else if (arg == "--work")
            ok = value(o.work);
        else if (arg == "--font")
            ok = value(o.font);
        else if (arg == "--licence")
            ok = value(o.licence);
        else if (arg == "--contact-sheet")
            ok = value(o.contactSheet);
        else if (arg == "--contact-filter")
            ok = value(o.contactFilter);
        else if (arg == "--icons")
            ok = value(o.icons);
        else if (arg == "--no-sounds")
            o.sounds = false;
        else if (arg == "--help") {
            // Leaves at once with success, so arguments after it are not looked at, though a bad
            // one before it still fails.
            usage();
            std::exit(0);
        } else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "assetgen: bad argument %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    // Returns before the store is created, so an icon run leaves the other options without effect.
    if (!o.icons.empty()) {
        assetgen::writeIcons(o.icons);
        return 0;
    }
    // Sets shared state, so it comes before the writers run.
    assetgen::setCjkFontPath(o.font.string());
    assetgen::AssetStore store(o.resources);
    assetgen::writeLevels(store);
    assetgen::writeFonts(store, assetgen::collectCharacters(o.texts, o.classes), o.licence);
    assetgen::writeCraft(store);
    assetgen::writeShots(store);
    assetgen::writeScenery(store);
    assetgen::writeInterface(store);
    if (o.sounds)
        assetgen::writeSounds(store, o.work);
    // The pictures that carry text once more, in English, under en/.
    store.beginEnglishPass();
    // A global switch that tells the two writers below to draw in English. The store has to be in
    // its English pass first, and the switch goes back off before the contact sheet is made.
    assetgen::setEnglishPictures(true);
    assetgen::writeScenery(store);
    assetgen::writeInterface(store);
    assetgen::setEnglishPictures(false);
    // Comes after both passes, so that the English pictures are already in the store; a writer
    // added to main belongs above this line.
    store.writeManifest();
    if (!o.contactSheet.empty())
        assetgen::writeContactSheet(store, o.contactSheet, o.contactFilter);
    return 0;
}
