#include "battle/ResultsPanel.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "app/Widgets.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

// The column the points stand in, right-aligned, so that they read as a sum down to the total.
constexpr float kPointsRight = 380;
constexpr float kCaptionLeft = 60;
// The kill row and the earlier levels' row share the band between the rule and the total.
constexpr float kKillsY = 145;
constexpr float kEarlierY = 110;
constexpr float kLowerRowScale = 0.8f;
constexpr float kCountScale = 0.75f;

// A picture on the panel with its anchor, scale and place.
void addPicture(engine::Node* panel, engine::Sprite* picture, engine::Vec2 anchor, float scale,
                engine::Vec2 at) {
    picture->setAnchorPoint(anchor);
    picture->setScale(scale);
    picture->setPosition(at);
    panel->addChild(picture);
}

// One text of the panel.
struct PanelText {
    std::string text;
    engine::Vec2 anchor;
    float scale;
    engine::Vec2 at;
};

// "count x points each", how a row's points were made.
std::string times(int count, int each) {
    return std::to_string(count) + " x " + std::to_string(each);
}

}  // namespace

engine::Sprite* ResultsPanel::create(bool won, const RunScore& score, engine::MenuCallback onLeave) {
    const engine::Size screen = engine::Director::instance().winSize();
    engine::Sprite* panel = engine::Sprite::create("gameOverBg.png");
    panel->setPosition(screen.width / 2, screen.height / 2);
    const engine::Size b = panel->contentSize();
    // Clear of the panel's cut corner.
    addPicture(panel, engine::Sprite::create(won ? "win.png" : "lose.png"), {0, 1}, 1, {24, b.height - 12});
    addPicture(panel, engine::Sprite::create("task.png"), {1, 1}, 1, {b.width - 70, b.height - 30});
    addPicture(panel, engine::Sprite::createWithSpriteFrameName("IG1.png"), {0, 0}, 1.3f, {60, 244});
    addPicture(panel, engine::Sprite::createWithSpriteFrameName("I00.png"), {0, 0}, 0.8f, {56, 183});

    const engine::Vec2 middleRight{1, 0.5f};
    const engine::Vec2 middleLeft{0, 0.5f};
    const PanelText texts[] = {
        {std::to_string(Config::sharedConfig()->currentLevel + 1), {1, 1}, 1, {b.width - 45, b.height - 32}},
        {times(score.coins, RunScore::kCoinPoints), {0, 0}, kCountScale, {117, 244}},
        {std::to_string(score.coinPoints()), middleRight, 1, {kPointsRight, b.height / 2 + 75}},
        {times(score.hitPoints, RunScore::kHitPointPoints), {0, 0}, kCountScale, {117, 183}},
        {std::to_string(score.hitPointPoints()), middleRight, 1, {kPointsRight, b.height / 2 + 8}},
        {"击毁", middleLeft, kLowerRowScale, {kCaptionLeft, kKillsY}},
        {std::to_string(score.kills), middleRight, kLowerRowScale, {kPointsRight, kKillsY}},
        {"此前得分", middleLeft, kLowerRowScale, {kCaptionLeft, kEarlierY}},
        {std::to_string(score.earlier), middleRight, kLowerRowScale, {kPointsRight, kEarlierY}},
        {"总计", {0, 0}, 1, {kCaptionLeft, 30}},
        {std::to_string(score.total()), {1, 0}, 1, {kPointsRight, 30}},
    };
    for (const PanelText& text : texts) Widgets::addLabel(panel, text.text, text.scale, text.anchor, text.at);
    // Normal is the game as it has always been; another mode is named under the level.
    const Difficulty::Mode mode = Difficulty::current();
    if (mode != Difficulty::Mode::Normal)
        Widgets::addLabel(panel, Difficulty::row(mode).name, 0.7f, {1, 1}, {b.width - 45, b.height - 62});

    addButtons(*panel, won, onLeave);
    return panel;
}

void ResultsPanel::addButtons(engine::Sprite& panel, bool won, const engine::MenuCallback& onLeave) {
    struct Button {
        const char* text;
        int tag;
        float x;
    };
    const bool lastLevel = Config::sharedConfig()->currentLevel == game_shape::kLastLevelIndex;
    const Button wonButtons[] = {
        {lastLevel ? "继续" : "下一关", kNextTag, 300}, {"重试", kRetryTag, 150}, {"菜单", kMenuTag, 0}};
    const Button lostButtons[] = {{"菜单", kMenuTag, 60}, {"重试", kRetryTag, 240}};
    std::vector<engine::MenuItem*> items;
    for (const Button& each :
         won ? std::span<const Button>(wonButtons) : std::span<const Button>(lostButtons)) {
        engine::MenuItemSprite* button = Widgets::labelledButton("button.png", each.text, onLeave);
        button->setAnchorPoint({0, 0});
        button->setPosition(each.x, -122);
        button->setTag(each.tag);
        // Enter takes the next level after a win, another try after a loss.
        button->setDefaultButton(each.tag == (won ? kNextTag : kRetryTag));
        items.push_back(button);
    }
    engine::Menu* menu = engine::Menu::create(items);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel.addChild(menu);
}
