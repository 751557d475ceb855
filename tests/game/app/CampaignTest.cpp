// The autopilot through the real menus, story and shop of a fresh save: it wins the first
// level, and the campaign table reports that battle.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;

// Enough frames for the menus, level 1 and its results (the pilot needs about 9000 in the fight).
constexpr const char* kFrameCap = "14000";

TEST(Campaign, CarefulPilotWinsTheFirstLevelFromAFreshSave) {
    GameRun run;
    run.exec({"--campaign", "--frames", kFrameCap});
    const std::string table = GameRun::read(run.path("stdout.txt"));
    std::istringstream lines(table);
    std::string line;
    bool sawLevelOne = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int level = 0;
        std::string result;
        long frames = 0, score = 0;
        if (!(fields >> level >> result >> frames >> score) || level != 1) continue;
        sawLevelOne = true;
        EXPECT_EQ(result, "won") << table;
        EXPECT_GT(frames, 60 * 106) << "the boss comes at second 106";
        EXPECT_GT(score, 0);
    }
    EXPECT_TRUE(sawLevelOne) << table << run.stderrText();
    // The win was saved in the data folder: the next launch finds level 2 open.
    run.script("0 snapshot {dir}/after.json\n");
    ASSERT_EQ(run.exec({"--frames", "1"}), 0) << run.stderrText();
    EXPECT_GE(run.snapshot("after.json")["config"]["maxLevel"].number, 2);
}

}  // namespace
