// The shop in the real game run headless: opened from the start menu, a pack and a ship model
// bought by taps, and the purchases still there at the next launch.
#include <gtest/gtest.h>

#include <string>

#include "HeadlessRun.h"

namespace {

using headless::findNode;
using headless::GameRun;
using testjson::Value;

const Value* nodeOfClass(const Value& root, const std::string& name) {
    return findNode(root, [&name](const Value& n) { return n["class"].text == name; });
}

std::string centreOf(const Value& node) {
    const Value& box = node["box"];
    return std::to_string(box[0].number + box[2].number / 2) + " " +
           std::to_string(box[1].number + box[3].number / 2);
}

TEST(ShopHeadless, PurchasesMadeInTheShopOpenedFromTheMenuSurviveARestart) {
    GameRun run;
    run.script("120 snapshot {dir}/menu.json\n");
    ASSERT_EQ(run.exec({"--frames", "121"}), 0) << run.stderrText();
    const Value menu = run.snapshot("menu.json");
    const Value* shopItem = findNode(menu["scene"], [](const Value& n) { return n["tag"].number == 31; });
    ASSERT_NE(shopItem, nullptr) << "the start menu's shop item";

    // Pack 1050 sits at (112, 481), the success button at (240, 382), the ship model tab at
    // (246, 700), model 0's button at (112, 485) and the back button at (90, 80).
    run.script("120 tap " + centreOf(*shopItem) +
               "\n"
               "200 tap 112 481\n"
               "205 snapshot {dir}/bought.json\n"
               "210 tap 240 382\n"
               "220 tap 246 700\n"
               "230 tap 112 485\n"
               "235 tap 240 382\n"
               "240 tap 90 80\n"
               "300 snapshot {dir}/back.json\n");
    ASSERT_EQ(run.exec({"--frames", "301"}), 0) << run.stderrText();

    const Value bought = run.snapshot("bought.json");
    ASSERT_NE(nodeOfClass(bought["scene"], "ShopLayer"), nullptr) << run.stderrText();
    const Value& inShop = bought["config"];
    EXPECT_EQ(inShop["sceneId"].number, 1);
    EXPECT_EQ(inShop["packTable"].text, "TableViewTestLayer");
    EXPECT_EQ(inShop["coin"].number, 27000);
    EXPECT_EQ(inShop["lifeCount"].number, 4);
    EXPECT_TRUE(inShop["successDialogOpen"].boolean);

    const Value back = run.snapshot("back.json");
    EXPECT_NE(nodeOfClass(back["scene"], "StartMenu"), nullptr);
    EXPECT_EQ(nodeOfClass(back["scene"], "ShopLayer"), nullptr);
    EXPECT_FALSE(back["config"]["menuToShop"].boolean);
    EXPECT_TRUE(back["config"]["packTable"].isNull()) << "no pointer into the closed shop";

    run.script("0 snapshot {dir}/relaunch.json\n");
    ASSERT_EQ(run.exec({"--frames", "1"}), 0) << run.stderrText();
    const Value relaunch = run.snapshot("relaunch.json");
    const Value& saved = relaunch["config"];
    EXPECT_EQ(saved["coin"].number, 27000);
    EXPECT_EQ(saved["lifeCount"].number, 4);
    EXPECT_TRUE(saved["hasBuyPlane0"].boolean);
    EXPECT_TRUE(saved["isSelectPlane0"].boolean);
    EXPECT_EQ(saved["buyPlaneMax"].number, 100);
}

}  // namespace
