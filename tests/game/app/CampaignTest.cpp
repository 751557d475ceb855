// The autopilot through the real menus, story and shop of a fresh save, in each language: it
// wins the first level, and the campaign table reports that battle; the human-like pilots'
// campaigns come back as CSV rows, the same for the same seeds.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;

// Enough frames for the menus, level 1 and its results (the pilot needs about 9000 in the fight).
constexpr const char* kFrameCap = "14000";

class CampaignInLanguage : public testing::TestWithParam<const char*> {};

TEST_P(CampaignInLanguage, CarefulPilotWinsTheFirstLevelFromAFreshSave) {
    GameRun run;
    run.exec({"--campaign", "--frames", kFrameCap, "--language", GetParam()});
    const std::string table = GameRun::read(run.path("stdout.txt"));
    std::istringstream lines(table);
    std::string line;
    bool sawLevelOne = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int level = 0;
        std::string result;
        long frames = 0, score = 0;
        if (!(fields >> level >> result >> frames >> score) || level != 1)
            continue;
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

INSTANTIATE_TEST_SUITE_P(Languages, CampaignInLanguage, testing::Values("zh", "en"));

// The pilot finds the shop's buttons by what they are: in English it leaves the shop for a fight.
TEST(Autopilot, ReachesABattleInEnglishFromAFreshSave) {
    GameRun run;
    run.script("3000 snapshot {dir}/fight.json\n");
    ASSERT_EQ(run.exec({"--autopilot", "--language", "en", "--frames", "3001"}), 0) << run.stderrText();
    const testjson::Value fight = run.snapshot("fight.json");
    auto ofClass = [](const char* name) {
        return [name](const testjson::Value& node) { return node["class"].text == name; };
    };
    const testjson::Value* battle = headless::findNode(fight["scene"], ofClass("GameLayer"));
    ASSERT_NE(battle, nullptr) << "still on " << fight["scene"]["children"].items.at(0)["class"].text;
    EXPECT_NE(headless::findNode(*battle, ofClass("Ship")), nullptr);
}

// Seeds from fresh saves in processes of their own: a row per battle, level 2 unlocked first by
// --levels, and the same rows for the same seeds.
TEST(Campaign, HumanPilotSeedsGiveTheSameRowsEachTime) {
    auto rowsOf = [](GameRun& run) {
        run.exec({"--campaign", "--pilot", "novice", "--seeds", "3", "--levels", "2-2", "--csv",
                  run.path("battles.csv").string()});
        return GameRun::read(run.path("battles.csv"));
    };
    GameRun first, second;
    const std::string rows = rowsOf(first);
    EXPECT_EQ(rows, rowsOf(second));
    std::istringstream lines(rows);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "pilot,difficulty,seed,level,won,hits,revives,lives_bought,skills_used,gold_before,gold_after,"
              "frames");
    int battles = 0;
    for (; std::getline(lines, line); ++battles) {
        char pilot[16] = {}, difficulty[16] = {};
        int seed = 0, level = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%15[^,],%15[^,],%d,%d,", pilot, difficulty, &seed, &level), 4)
            << line;
        EXPECT_STREQ(pilot, "novice");
        EXPECT_STREQ(difficulty, "normal");
        EXPECT_TRUE(seed >= 1 && seed <= 3) << line;
        EXPECT_EQ(level, 2) << line;
    }
    EXPECT_GE(battles, 3) << rows << first.stderrText();
}

}  // namespace
