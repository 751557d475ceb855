// The includes inside Classes/ form layers: app at the bottom, units and level above it, the
// screens (battle, overlays, menus) on top. No screen includes another screen's header; only the
// navigation module's source knows every screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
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
    return path.substr(0, path.find('/'));
}

std::string stemOf(const std::string& path) {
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

Tree readClasses(const std::filesystem::path& root) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    Tree tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::vector<std::string>& includes = tree[entry.path().lexically_relative(root).generic_string()];
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, match, kInclude))
                includes.push_back(match[1]);
        }
    }
    // Only includes of files under Classes/ are arrows of the tree.
    for (auto& [file, includes] : tree) {
        std::erase_if(includes, [&tree](const std::string& header) { return !tree.contains(header); });
    }
    return tree;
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
    struct Case {
        const char* file;
        std::vector<std::string> includes;
        bool breaks;
    };
    const Case cases[] = {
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
    EXPECT_TRUE(layerBreaks(base).empty());
    for (const Case& c : cases) {
        Tree tree = base;
        tree[c.file] = c.includes;
        EXPECT_EQ(!layerBreaks(tree).empty(), c.breaks) << c.file << " including " << c.includes.front();
    }
    Tree withoutNavigation = base;
    withoutNavigation.erase(kNavigation);
    EXPECT_FALSE(layerBreaks(withoutNavigation).empty());
}

TEST(IncludeLayers, ClassesKeepTheirLayers) {
    const Tree tree = readClasses(std::filesystem::path(PELAGOR_SOURCE_DIR) / "Classes");
    ASSERT_GT(tree.size(), 40u);
    EXPECT_EQ(layerBreaks(tree), std::vector<std::string>{});
}

}  // namespace
