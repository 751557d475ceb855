// The battle's drawing order, read from snapshots of a real run at busy moments: the field
// (background, units and their effects) first, then the HUD, then the panels and dialogs. No unit
// or effect may stand over a HUD piece, a panel or a dialog.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/NodeTags.h"

namespace {

using headless::GameRun;
using testjson::Value;

// Tags of the HUD's pieces (its panels and numbers, the pause button, the skill buttons, the
// boss bar, the warning) and of the story panels, panels and dialogs over the battle.
const std::set<int>& hudTags() {
    static const std::set<int> tags = [] {
        std::set<int> t{node_tags::kHud, node_tags::kPauseButton, 13, 909};
        for (int tag = node_tags::kFirstSkillButton; tag <= node_tags::kLastSkillNode; ++tag) t.insert(tag);
        return t;
    }();
    return tags;
}
const std::set<int>& panelTags() {
    static const std::set<int> tags{105,
                                    106,
                                    107,
                                    108,
                                    109,
                                    110,
                                    111,
                                    node_tags::kPauseOverlay,
                                    node_tags::kOptionsOverBattle,
                                    600,
                                    10000,
                                    node_tags::kShopOverBattle};
    return tags;
}

enum class Band { Backdrop, Field, Hud, Panel };

Band bandOf(const Value& node) {
    const int tag = static_cast<int>(node["tag"].number);
    if (hudTags().count(tag))
        return Band::Hud;
    if (panelTags().count(tag))
        return Band::Panel;
    // The scrolling background and meteorites stand behind everything.
    return node["z"].number < 0 ? Band::Backdrop : Band::Field;
}

const char* nameOf(Band band) {
    switch (band) {
        case Band::Backdrop:
            return "backdrop";
        case Band::Field:
            return "field";
        case Band::Hud:
            return "HUD";
        case Band::Panel:
            return "panel";
    }
    return "";
}

// Every child of the battle layer after one of a later band is a fault: "field node (Enemy, tag
// 1000) drawn over HUD node (tag 5)".
std::vector<std::string> outOfOrder(const Value& layer) {
    std::vector<std::string> faults;
    const Value* highest = nullptr;
    for (const Value& child : layer["children"].items) {
        if (highest && bandOf(child) < bandOf(*highest)) {
            faults.push_back(std::string(nameOf(bandOf(child))) + " node (" + child["class"].text + ", tag " +
                             std::to_string(static_cast<int>(child["tag"].number)) + ") drawn over " +
                             nameOf(bandOf(*highest)) + " node (" + (*highest)["class"].text + ", tag " +
                             std::to_string(static_cast<int>((*highest)["tag"].number)) + ")");
        }
        if (!highest || bandOf(child) > bandOf(*highest))
            highest = &child;
    }
    return faults;
}

TEST(DrawOrder, NoUnitOrEffectStandsOverTheHudAPanelOrADialog) {
    // Level 21 opened at once, the ship left where it enters: a bomb's bursts over a busy
    // field, the pause panel over them and the hit flashes, then the continue prompt once the
    // ship is lost. When the ship falls depends on the balance of the day, so a first run looks
    // for the prompt every 50 frames, and a second declines it there to see the results.
    const std::string fight =
        "2 tap 240 427\n"
        "320 tap 55 502\n"
        "330 snapshot {dir}/bomb.json\n"
        "700 snapshot {dir}/fight.json\n"
        "701 tap 447 777\n"
        "705 snapshot {dir}/pause.json\n"
        "710 tap 355 260\n";
    constexpr int kFirstLook = 1000, kLastLook = 3000, kLookEvery = 50;
    GameRun run;
    std::string script = fight;
    for (int frame = kFirstLook; frame <= kLastLook; frame += kLookEvery)
        script += std::to_string(frame) + " snapshot {dir}/look" + std::to_string(frame) + ".json\n";
    run.script(script);
    ASSERT_EQ(run.exec({"--start-level", "20", "--frames", std::to_string(kLastLook + 1)}), 0)
        << run.stderrText();
    int promptFrame = -1;
    for (int frame = kFirstLook; frame <= kLastLook && promptFrame < 0; frame += kLookEvery) {
        const Value shot = run.snapshot("look" + std::to_string(frame) + ".json");
        const Value* layer = headless::childOfClass(shot["scene"], "GameLayer");
        for (const Value& child : layer ? (*layer)["children"].items : std::vector<Value>{}) {
            if (child["tag"].number == 600)
                promptFrame = frame;
        }
    }
    ASSERT_GE(promptFrame, 0) << "the ship was never lost";
    GameRun declined;
    declined.script(fight + std::to_string(promptFrame) + " tap 320 407\n" + std::to_string(promptFrame + 5) +
                    " snapshot {dir}/results.json\n");
    ASSERT_EQ(declined.exec({"--start-level", "20", "--frames", std::to_string(promptFrame + 6)}), 0)
        << declined.stderrText();
    const struct {
        const GameRun& run;
        std::string snapshot;
        int panelTag;  // the panel that must show then; -1 for none
    } moments[] = {{run, "bomb.json", -1},
                   {run, "fight.json", -1},
                   {run, "pause.json", node_tags::kPauseOverlay},
                   {run, "look" + std::to_string(promptFrame) + ".json", 600},
                   {declined, "results.json", 10000}};
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.snapshot);
        const Value shot = moment.run.snapshot(moment.snapshot);
        const Value& scene = shot["scene"];
        ASSERT_FALSE(scene["children"].items.empty());
        // Nothing of the battle is drawn outside its layer, over it.
        EXPECT_EQ(scene["children"].items.back()["class"].text, "GameLayer");
        const Value* layer = headless::childOfClass(scene, "GameLayer");
        ASSERT_NE(layer, nullptr);
        int fieldNodes = 0;
        bool panelShown = moment.panelTag < 0;
        for (const Value& child : (*layer)["children"].items) {
            fieldNodes += bandOf(child) == Band::Field;
            panelShown |= child["tag"].number == moment.panelTag;
        }
        EXPECT_GT(fieldNodes, 10) << "a busy field";
        EXPECT_TRUE(panelShown);
        const std::vector<std::string> faults = outOfOrder(*layer);
        EXPECT_TRUE(faults.empty()) << faults.size() << " out of order, the first: " << faults.front();
    }
}

}  // namespace
