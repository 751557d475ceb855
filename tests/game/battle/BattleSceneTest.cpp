// The battle scene as the headless game runs it from --start-level: the story before the fight,
// the level backgrounds and their scroll, and the option's checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HeadlessRun.h"
#include "app/NodeTags.h"

namespace {

using headless::childOfClass;
using headless::GameRun;

// Screen height, and also the distance between the two copies of a scrolling picture.
constexpr double kHeight = 854;

// The result points into the snapshot, so the snapshot has to stay alive in a named variable while
// it is used. It is null when the scene has no such layer.
const testjson::Value* battleLayer(const testjson::Value& snapshot) {
    return childOfClass(snapshot["scene"], "GameLayer");
}

// Tags of the battle layer's children with the drawing order.
std::vector<int> tagsAtZ(const testjson::Value& layer, int z) {
    std::vector<int> tags;
    for (const testjson::Value& child : layer["children"].items) {
        if (child["z"].number == z)
            tags.push_back(static_cast<int>(child["tag"].number));
    }
    return tags;
}

// Like the layer itself, these pointers are valid only as long as the snapshot they came from.
std::vector<const testjson::Value*> childrenAtZ(const testjson::Value& layer, int z) {
    std::vector<const testjson::Value*> found;
    for (const testjson::Value& child : layer["children"].items) {
        if (child["z"].number == z)
            found.push_back(&child);
    }
    return found;
}

// Levels 7 and 8 sit on either side of the change from four panels to one. Each case scripts a
// whole run in advance, then compares the snapshots taken before every tap and after the last.
TEST(BattleScene, StoryNeedsSixTapsOnLevelZeroFourUpToLevelSevenAndOneLater) {
    struct Case {
        int level;
        std::vector<int> panels;  // the message panel shown before each tap
    };
    const Case cases[] = {
        {0, {110, 111, 105, 106, 107, 108}},
        {1, {105, 106, 107, 108}},
        {7, {105, 106, 107, 108}},
        {8, {109}},
        {35, {109}},
    };
    for (const Case& c : cases) {
        GameRun run;
        std::string script;
        int frame = 2;
        // Every panel takes four frames: a snapshot, a tap that must be ignored, a tap that
        // counts, and a spare. Level 0 has its snapshots at 2, 6, 10, 14, 18 and 22 and the fight
        // at 27; level 8 has them at 2 and 7.
        for (size_t i = 0; i < c.panels.size(); ++i, frame += 4) {
            script += std::to_string(frame) + " snapshot {dir}/before" + std::to_string(i) + ".json\n";
            // A touch outside the screen does nothing; a tap on the pause button's area advances
            // the story instead of pausing.
            script += std::to_string(frame + 1) + " tap -20 900\n";
            // Even panels are tapped on the pause button's area and odd ones mid-screen, so the
            // single panel of the later levels gets the pause button tap.
            script += std::to_string(frame + 2) + " tap " + (i % 2 ? "240 427" : "447 777") + "\n";
        }
        script += std::to_string(frame + 1) + " snapshot {dir}/fight.json\n";
        run.script(script);
        ASSERT_EQ(run.exec({"--start-level", std::to_string(c.level)}), 0) << run.stderrText();

        for (size_t i = 0; i < c.panels.size(); ++i) {
            const testjson::Value snapshot = run.snapshot("before" + std::to_string(i) + ".json");
            const testjson::Value* layer = battleLayer(snapshot);
            ASSERT_NE(layer, nullptr) << c.level << " " << run.stderrText();
            // Comparing the whole list also demands that the previous panel is gone. Had the
            // outside tap counted, the next snapshot would show a panel too far on.
            EXPECT_EQ(tagsAtZ(*layer, node_tags::kStoryZ), std::vector<int>{c.panels[i]})
                << "level " << c.level << " tap " << i;
            // The ship must not exist until the last panel has been tapped away.
            EXPECT_EQ(childOfClass(*layer, "Ship"), nullptr) << "level " << c.level << " tap " << i;
            EXPECT_EQ(snapshot["config"]["currentLevel"].number, c.level);
            EXPECT_EQ(snapshot["config"]["sceneId"].number, 4);
        }
        const testjson::Value fight = run.snapshot("fight.json");
        const testjson::Value* layer = battleLayer(fight);
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(tagsAtZ(*layer, node_tags::kStoryZ).empty()) << c.level;
        const testjson::Value* ship = childOfClass(*layer, "Ship");
        ASSERT_NE(ship, nullptr) << c.level;
        EXPECT_EQ((*ship)["tag"].number, 1001);
        EXPECT_EQ((*ship)["z"].number, 3000);
        // None of the story's flags may stay set once the fight is on, whichever panels the level
        // began with.
        for (const char* flag : {"tapToFirstTwo", "tapToFirstTask", "tapToSecondTask", "tapToThirdTask",
                                 "tapToFourthTask", "tapToStart"}) {
            EXPECT_FALSE(fight["config"][flag].boolean) << flag;
        }
    }
}

// The pairs 5 and 6, and 34 and 35, sit on the borders where the picture changes. Six levels to a
// picture would give 34 / 6 + 1 = 6 for level 34 and the same for 35, but the last level has a
// seventh picture of its own.
TEST(BattleScene, BackgroundFollowsTheLevel) {
    const std::pair<int, const char*> cases[] = {{0, "levelBg1.png"},
                                                 {5, "levelBg1.png"},
                                                 {6, "levelBg2.png"},
                                                 {34, "levelBg6.png"},
                                                 {35, "levelBg7.png"}};
    for (const auto& [level, picture] : cases) {
        GameRun run;
        // No tap is scripted, so the backgrounds must already be there while the story is showing.
        run.script("2 snapshot {dir}/s.json\n");
        ASSERT_EQ(run.exec({"--start-level", std::to_string(level)}), 0) << run.stderrText();
        const testjson::Value snapshot = run.snapshot("s.json");
        const testjson::Value* layer = battleLayer(snapshot);
        ASSERT_NE(layer, nullptr) << level;
        const auto backgrounds = childrenAtZ(*layer, -10);
        ASSERT_EQ(backgrounds.size(), 2u) << level;
        for (const testjson::Value* background : backgrounds)
            EXPECT_EQ((*background)["frame"].text, picture) << level;
        const auto meteorites = childrenAtZ(*layer, -8);
        ASSERT_EQ(meteorites.size(), 2u);
        EXPECT_EQ((*meteorites[0])["frame"].text, "meteorite.png");
        // The second copy of the meteorites is the same picture turned upside down.
        EXPECT_EQ((*meteorites[1])["rotation"].number, 180);
    }
}

TEST(BattleScene, BackgroundCopiesScrollDownTogetherWithoutAGap) {
    GameRun run;
    // One screen height takes 30 * 60 = 1800 frames on the slow layer and 900 on the fast one, so
    // these frames fall before, just after and well beyond a wrap. One run supplies all the
    // snapshots for both layers.
    const int frames[] = {100, 700, 1801, 1900, 3700};
    std::string script;
    for (const int frame : frames)
        script += std::to_string(frame) + " snapshot {dir}/f" + std::to_string(frame) + ".json\n";
    run.script(script);
    ASSERT_EQ(run.exec({"--start-level", "8"}), 0) << run.stderrText();

    struct Pair {
        int z;
        double seconds;  // for one screen height
    };
    for (const Pair pair : {Pair{-10, 30}, Pair{-8, 15}}) {
        // Frame 0 stands for no earlier snapshot; the first one only sets the values to measure
        // from.
        double previousLower = 0;
        int previousFrame = 0;
        for (const int frame : frames) {
            const testjson::Value snapshot = run.snapshot("f" + std::to_string(frame) + ".json");
            const testjson::Value* layer = battleLayer(snapshot);
            ASSERT_NE(layer, nullptr);
            const auto copies = childrenAtZ(*layer, pair.z);
            ASSERT_EQ(copies.size(), 2u);
            const double a = (*copies[0])["y"].number;
            const double b = (*copies[1])["y"].number;
            // Exactly one height apart means the copies neither overlap nor leave a gap. Which of
            // them is lower changes as they wrap, so the difference is taken without its sign.
            EXPECT_NEAR(std::abs(a - b), kHeight, 0.01) << "z " << pair.z << " frame " << frame;
            // The lower copy always covers the bottom of the screen and the upper one the rest.
            const double lower = std::min(a, b);
            EXPECT_GT(lower, -kHeight / 2 - 0.01) << frame;
            EXPECT_LE(lower, kHeight / 2 + 0.01) << frame;
            EXPECT_EQ((*copies[0])["x"].number, 240);
            if (previousFrame) {
                // Scrolling down lowers y, so the distance is previous minus current, and a wrap
                // shows up as a jump of one height. Adding two heights keeps the value positive,
                // since fmod takes the sign of its first argument, and the remainder drops whole
                // heights.
                const double moved = std::fmod(previousLower - lower + 2 * kHeight, kHeight);
                // From frame 700 to 1801 is 18.35 seconds: the slow layer moves about 522.4, while
                // the fast one moves 1044.7, which leaves 190.7 after a full height is taken off.
                const double expected =
                    std::fmod(kHeight / pair.seconds * (frame - previousFrame) / 60, kHeight);
                EXPECT_NEAR(moved, expected, 0.05)
                    << "z " << pair.z << " frames " << previousFrame << "-" << frame;
            }
            previousLower = lower;
            previousFrame = frame;
        }
    }
}

TEST(BattleScene, StartLevelTakesOnlyLevelIndices) {
    // One past the last index, one below the first, and a word: all must end the run with exit
    // code 2 and an error that names the option.
    for (const char* bad : {"36", "-1", "one"}) {
        GameRun run;
        EXPECT_EQ(run.exec({"--start-level", bad}), 2) << bad;
        EXPECT_NE(run.stderrText().find("--start-level"), std::string::npos) << bad;
    }
    GameRun run;
    run.script("1 snapshot {dir}/s.json\n");
    ASSERT_EQ(run.exec({"--start-level", "12"}), 0);
    const testjson::Value snapshot = run.snapshot("s.json");
    EXPECT_NE(battleLayer(snapshot), nullptr);
    // Starting straight in a level must not count as having won it, and the shared config must
    // already point at the battle layer by the first frame.
    EXPECT_FALSE(snapshot["config"]["isWin"].boolean);
    EXPECT_EQ(snapshot["config"]["gameLayer"].text, "GameLayer");
}

}  // namespace
