// The includes inside Classes/ form layers: app at the bottom, units and level above it, the
// screens (battle, overlays, menus) on top. No screen includes another screen's header; only the
// navigation module's source knows every screen. Beside the game, the hosts and the tools reach it
// only through the few headers each is allowed, and a host includes no other host's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Every file under Classes/ by its path there, with the Classes/ files it includes.
using Tree = std::map<std::string, std::vector<std::string>>;

constexpr const char* kNavigation = "app/Screens.cpp";
// The battle's rooms share the fight through battle/BattleState.h, never through the layer that
// owns them.
constexpr const char* kBattleLayer = "battle/GameLayer.h";

std::string folderOf(const std::string& path) {
    // Without a slash, find returns npos and substr gives the whole path. Loose.cpp thus becomes
    // its own folder name, which layerOf does not know.
    return path.substr(0, path.find('/'));
}

std::string stemOf(const std::string& path) {
    // Cuts at the last dot, so a source and its header share a stem and adding ".h" leads from one
    // to the other.
    return path.substr(0, path.rfind('.'));
}

// 0 app, 1 units and level, 2 the screens; -1 for a file outside the subsystem folders.
int layerOf(const std::string& path) {
    static const std::map<std::string, int> kLayers{{"app", 0},    {"units", 1},    {"level", 1},
                                                    {"battle", 2}, {"overlays", 2}, {"menus", 2}};
    const auto found = kLayers.find(folderOf(path));
    return found == kLayers.end() ? -1 : found->second;
}

// The screens are the screen-folder headers that the navigation module includes.
std::set<std::string> screenHeaders(const Tree& tree) {
    std::set<std::string> screens;
    const auto navigation = tree.find(kNavigation);
    // An empty set is no sign of a good tree: layerBreaks reports the missing module itself.
    if (navigation == tree.end())
        return screens;
    for (const std::string& header : navigation->second) {
        if (layerOf(header) == 2)
            screens.insert(header);
    }
    return screens;
}

// One line per include that breaks the layers.
std::vector<std::string> layerBreaks(const Tree& tree) {
    std::vector<std::string> breaks;
    if (!tree.contains(kNavigation))
        breaks.push_back(std::string(kNavigation) + ": the navigation module is missing");
    const std::set<std::string> screens = screenHeaders(tree);
    for (const auto& [file, includes] : tree) {
        if (layerOf(file) < 0) {
            breaks.push_back(file + ": outside the subsystem folders");
            continue;
        }
        if (file == kNavigation)
            continue;
        const bool fileIsScreen = screens.contains(stemOf(file) + ".h");
        for (const std::string& header : includes) {
            const std::string arrow = file + " -> " + header;
            if (header == stemOf(file) + ".h" || !tree.contains(header))
                continue;
            if (layerOf(header) > layerOf(file)) {
                breaks.push_back(arrow + ": a lower layer includes a higher one");
            } else if (layerOf(header) == 2 && folderOf(header) != folderOf(file)) {
                breaks.push_back(arrow + ": a screen folder includes another screen folder");
            } else if (fileIsScreen && screens.contains(header)) {
                breaks.push_back(arrow + ": a screen includes another screen's header");
            } else if (header == kBattleLayer && folderOf(file) == "battle") {
                breaks.push_back(arrow + ": a battle room includes the battle layer");
            }
        }
    }
    return breaks;
}

// Every C++ file under folder, by its path from base, with what its quoted includes name.
void readIncludes(const std::filesystem::path& folder, const std::filesystem::path& base, Tree& tree) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::vector<std::string>& includes = tree[entry.path().lexically_relative(base).generic_string()];
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, kInclude))
                includes.push_back(match[1]);
        }
    }
}

Tree readClasses(const std::filesystem::path& root) {
    Tree tree;
    readIncludes(root, root, tree);
    // Only includes of files under Classes/ are arrows of the tree.
    for (auto& [file, includes] : tree) {
        std::erase_if(includes, [&tree](const std::string& header) { return !tree.contains(header); });
    }
    return tree;
}

// A file added to a fixture tree, with its includes, and whether the rules must refuse it.
struct IncludeCase {
    const char* file;
    std::vector<std::string> includes;
    bool breaks;
};

// The fixture keeps the rules; each case alone is refused exactly when it should be.
void expectEachCase(const Tree& base, std::span<const IncludeCase> cases,
                    std::vector<std::string> (*breaksOf)(const Tree&)) {
    EXPECT_EQ(breaksOf(base), std::vector<std::string>{});
    for (const IncludeCase& c : cases) {
        Tree tree = base;
        tree[c.file] = c.includes;
        EXPECT_EQ(!breaksOf(tree).empty(), c.breaks)
            << c.file << " including " << (c.includes.empty() ? "nothing" : c.includes.front());
    }
}

TEST(IncludeLayers, RulesCatchEachKindOfBreak) {
    const Tree base{
        {"app/Screens.cpp",
         {"app/Screens.h", "menus/StartMenu.h", "menus/ShopLayer.h", "battle/GameLayer.h"}},
        {"app/Screens.h", {}},
        {"app/Config.h", {}},
        {"units/UnitSprite.h", {}},
        {"level/Effect.h", {}},
        {"battle/BattleStory.h", {}},
        {"battle/GameLayer.h", {}},
        {"menus/StartMenu.h", {}},
        {"menus/ShopLayer.h", {}},
        {"menus/TableViewTestLayer.h", {}},
    };
    const IncludeCase cases[] = {
        {"menus/StartMenu.cpp", {"menus/StartMenu.h", "app/Screens.h", "level/Effect.h"}, false},
        {"menus/TableViewTestLayer.cpp", {"menus/TableViewTestLayer.h", "menus/ShopLayer.h"}, false},
        {"level/Enemy.cpp", {"units/UnitSprite.h", "app/Config.h"}, false},
        {"battle/GameLayer.cpp", {"battle/GameLayer.h", "battle/BattleStory.h", "units/UnitSprite.h"}, false},
        {"menus/StartMenu.cpp", {"menus/ShopLayer.h"}, true},
        {"menus/ShopLayer.cpp", {"battle/GameLayer.h"}, true},
        {"battle/BattleClock.cpp", {"battle/GameLayer.h"}, true},
        {"menus/TableViewTestLayer.cpp", {"battle/BattleStory.h"}, true},
        {"app/Config.cpp", {"units/UnitSprite.h"}, true},
        {"app/GameApp.cpp", {"menus/StartMenu.h"}, true},
        {"units/Ship.cpp", {"battle/BattleStory.h"}, true},
        {"Loose.cpp", {}, true},
    };
    expectEachCase(base, cases, layerBreaks);
    Tree withoutNavigation = base;
    withoutNavigation.erase(kNavigation);
    EXPECT_FALSE(layerBreaks(withoutNavigation).empty());
}

TEST(IncludeLayers, ClassesKeepTheirLayers) {
    const Tree tree = readClasses(std::filesystem::path(PELAGOR_SOURCE_DIR) / "Classes");
    // A tree read only in part would hide breaks, since includes of files it lacks are dropped.
    ASSERT_GT(tree.size(), 40u);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // offending includes.
    EXPECT_EQ(layerBreaks(tree), std::vector<std::string>{});
}

// Beside the game. Here a tree holds files by their path from the source root, and an include
// names a header under Classes/ or the engine's include folders by its path there, any other
// header by its name alone.

// The game as the hosts see it: the ways to its screens, its shape and shared tags, the language,
// the shared state a snapshot shows and the day high scores are dated with.
const std::set<std::string> kHostSurface{"app/Screens.h",    "app/GameShape.h",      "app/NodeTags.h",
                                         "app/Language.h",   "app/ConfigSnapshot.h", "app/Config.h",
                                         "app/ScoreTable.h", "app/Difficulty.h"};
const std::set<std::string> kBesideTheGame{"host", "jni", "tools"};
const std::string kEngineFolders[] = {"engine/include/", "engine/backends/"};

// What the files of a folder beside the game may include, besides the engine's headers.
struct FolderRule {
    std::set<std::string> classes;  // headers under Classes/
    std::set<std::string> folders;  // folders beside the game (their own always)
};

const std::map<std::string, FolderRule> kFolderRules{
    {"host/common", {kHostSurface, {"jni", "tools/pilot"}}},
    {"host/desktop", {kHostSurface, {"host/common", "jni", "tools/pilot"}}},
    {"host/web", {kHostSurface, {"host/common", "jni", "tools/pilot"}}},
    // The bridge starts the application and hands the host's sound answer to the screens.
    {"jni", {{"app/GameApp.h", "app/Screens.h"}, {}}},
    // Linked with the engine alone: it reads the screen's node tree, never the game's classes.
    {"tools/pilot", {{"app/GameShape.h", "app/NodeTags.h"}, {}}},
    // Plays the campaign through the hosts' setup and the bridge alone.
    {"tools/soak", {{}, {"host/common", "jni", "tools/pilot"}}},
    // Levels the sounds with the loudness meter.
    {"tools/assetgen", {{}, {"tools/loudness"}}},
    {"tools/contrast", {{}, {}}},
    {"tools/loudness", {{}, {}}},
};

// "host/web" for host/web/WebMain.cpp, "jni" for jni/NativeBridge.cpp.
std::string besideFolderOf(const std::string& path) {
    const size_t first = path.find('/');
    if (path.compare(0, first, "jni") == 0)
        return "jni";
    return path.substr(0, path.find('/', first + 1));
}

bool isBesideTheGame(const std::string& path) {
    return kBesideTheGame.contains(path.substr(0, path.find('/')));
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// One line per include of a host or a tool that reaches past what its folder may use.
std::vector<std::string> surfaceBreaks(const Tree& tree) {
    std::map<std::string, std::set<std::string>> foldersOfHeader;
    for (const auto& [file, includes] : tree) {
        if (isBesideTheGame(file) && file.ends_with(".h"))
            foldersOfHeader[nameOf(file)].insert(besideFolderOf(file));
    }
    const auto isEngineHeader = [&tree](const std::string& header) {
        return std::ranges::any_of(kEngineFolders,
                                   [&](const std::string& f) { return tree.contains(f + header); });
    };
    std::vector<std::string> breaks;
    for (const auto& [file, includes] : tree) {
        if (!isBesideTheGame(file))
            continue;
        const std::string folder = besideFolderOf(file);
        const auto rule = kFolderRules.find(folder);
        if (rule == kFolderRules.end()) {
            breaks.push_back(file + ": " + folder + " has no include rule");
            continue;
        }
        for (const std::string& header : includes) {
            const std::string arrow = file + " -> " + header;
            if (tree.contains("Classes/" + header)) {
                if (!rule->second.classes.contains(header))
                    breaks.push_back(arrow + ": not a header of the game " + folder + " may use");
                continue;
            }
            if (isEngineHeader(header))
                continue;
            const auto holders = foldersOfHeader.find(nameOf(header));
            if (holders == foldersOfHeader.end() || holders->second.contains(folder))
                continue;  // its own, or a library's
            if (holders->second.size() > 1)
                breaks.push_back(arrow + ": more than one folder has a header of that name");
            else if (!rule->second.folders.contains(*holders->second.begin()))
                breaks.push_back(arrow + ": " + folder + " may not include from " + *holders->second.begin());
        }
    }
    return breaks;
}

TEST(IncludeLayers, RulesBesideTheGameCatchEachKindOfBreak) {
    const Tree base{
        {"Classes/app/Screens.h", {}},
        {"Classes/app/GameShape.h", {}},
        {"Classes/app/GameApp.h", {}},
        {"Classes/battle/GameLayer.h", {}},
        {"Classes/menus/StartMenu.h", {}},
        {"engine/include/engine/Log.h", {}},
        {"engine/backends/sdl/SdlWindow.h", {}},
        {"host/common/HostSetup.h", {}},
        {"host/desktop/DesktopHost.h", {}},
        {"host/web/WebSession.h", {}},
        {"jni/NativeBridge.h", {}},
        {"tools/pilot/Autopilot.h", {}},
        {"tools/soak/Autopilot.h", {}},  // a name two folders have
    };
    const IncludeCase cases[] = {
        {"host/web/WebMain.cpp",
         {"WebSession.h", "HostSetup.h", "NativeBridge.h", "app/Screens.h", "engine/Log.h", "sdl/SdlWindow.h",
          "SDL.h"},
         false},
        {"host/desktop/main.cpp", {"DesktopHost.h", "HostSetup.h", "app/GameShape.h"}, false},
        {"jni/NativeBridge.cpp", {"NativeBridge.h", "app/GameApp.h"}, false},
        {"tools/pilot/BattlePilot.cpp", {"Autopilot.h", "app/GameShape.h", "engine/Log.h"}, false},
        {"host/web/WebMain.cpp", {"battle/GameLayer.h"}, true},
        {"host/desktop/main.cpp", {"menus/StartMenu.h"}, true},
        {"host/desktop/main.cpp", {"app/GameApp.h"}, true},
        {"host/desktop/main.cpp", {"WebSession.h"}, true},
        {"host/web/WebMain.cpp", {"DesktopHost.h"}, true},
        {"host/common/HostSetup.cpp", {"DesktopHost.h"}, true},
        {"host/web/WebSession.cpp", {"Autopilot.h"}, true},
        {"tools/pilot/BattlePilot.cpp", {"app/Screens.h"}, true},
        {"tools/pilot/BattlePilot.cpp", {"HostSetup.h"}, true},
        {"jni/NativeBridge.cpp", {"battle/GameLayer.h"}, true},
        {"host/phone/Main.cpp", {}, true},
    };
    expectEachCase(base, cases, surfaceBreaks);
}

TEST(IncludeLayers, HostsAndToolsUseOnlyTheirSurfaceOfTheGame) {
    const std::filesystem::path root(PELAGOR_SOURCE_DIR);
    Tree tree;
    for (const char* folder : {"Classes", "engine", "host", "jni", "tools"})
        readIncludes(root / folder, root, tree);
    ASSERT_GT(std::ranges::count_if(tree, [](const auto& file) { return isBesideTheGame(file.first); }), 40);
    EXPECT_EQ(surfaceBreaks(tree), std::vector<std::string>{});
}

}  // namespace
