// The skill buttons in the real game run headless: taps on them spend skills, show the new
// counts and are saved at once.
#include <gtest/gtest.h>

#include <string>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;
using testjson::Value;

const Value* childTagged(const Value& node, int tag) {
    for (const Value& child : node["children"].items) {
        if (child["tag"].number == tag)
            return &child;
    }
    return nullptr;
}

const Value* battleLayer(const Value& snapshot) {
    return headless::childOfClass(snapshot["scene"], "GameLayer");
}

int countOfClass(const Value& node, const std::string& name) {
    int count = node["class"].text == name;
    for (const Value& child : node["children"].items) count += countOfClass(child, name);
    return count;
}

TEST(SkillHeadless, BombAndShieldButtonsOnTheLeftAreTappedAfterTheEntryAndSaved) {
    GameRun run;
    // Frame 2 ends the level's one message; the ship's entry ends 5 s later. The buttons'
    // middles on the left: bomb (55, 502), shield (55, 320).
    run.script(
        "2 tap 240 427\n"
        "320 tap 55 502\n"
        "326 snapshot {dir}/bomb.json\n"
        "330 tap 55 320\n"
        "331 snapshot {dir}/shield.json\n");
    ASSERT_EQ(run.exec({"--start-level", "8", "--frames", "332"}), 0) << run.stderrText();

    const Value bomb = run.snapshot("bomb.json");
    const Value* layer = battleLayer(bomb);
    ASSERT_NE(layer, nullptr) << run.stderrText();
    const Value* button = childTagged(*layer, 700);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ((*button)["box"][0].number, 10);
    EXPECT_EQ((*button)["box"][1].number, 457);
    EXPECT_EQ(bomb["config"]["boomCount"].number, 2);
    EXPECT_EQ((*childTagged(*layer, 706))["text"].text, "2");
    EXPECT_EQ(countOfClass(bomb["scene"], "ParticleBurst"), 1) << "the first burst 0.1 s after the tap";

    const Value shield = run.snapshot("shield.json");
    EXPECT_EQ(shield["config"]["hudunCount"].number, 2);
    EXPECT_EQ(shield["config"]["hudunLock"].number, 1);
    EXPECT_EQ((*childTagged(*battleLayer(shield), 708))["text"].text, "2");

    // Both taps were saved as they happened.
    run.script("0 snapshot {dir}/relaunch.json\n");
    ASSERT_EQ(run.exec({"--frames", "1"}), 0) << run.stderrText();
    const Value& saved = run.snapshot("relaunch.json")["config"];
    EXPECT_EQ(saved["boomCount"].number, 2);
    EXPECT_EQ(saved["hudunCount"].number, 2);
}

}  // namespace
