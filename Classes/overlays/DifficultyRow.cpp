/*
 * Builds a caption and a row of mode buttons, then keeps their look in step with the mode held by
 * Difficulty. Each button carries its mode in its tag, so a tap needs no other lookup: the tag is
 * turned back into a mode, stored and saved, and the whole row is repainted from the stored value.
 */
#include "overlays/DifficultyRow.h"

#include <vector>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Menu.h"

namespace {

constexpr float kCaptionLeft = 20;
constexpr float kCaptionScale = 0.8f;
constexpr float kFirstButtonX = 200;
constexpr float kButtonGap = 105;
// A button's tag is its mode's number plus this.
constexpr int kFirstTag = 880;
constexpr uint8_t kDimmed = 110;
constexpr engine::Color3B kChosenText{248, 181, 21};
constexpr engine::Color3B kOtherText{255, 255, 255};

// Undoes the offset add puts on the tag: 882 gives mode number 2. Pass it just the buttons tagged
// there.
Difficulty::Mode modeOf(const engine::Node* button) {
    return static_cast<Difficulty::Mode>(button->tag() - kFirstTag);
}

}  // namespace

void DifficultyRow::add(engine::Node* panel, float y) {
    Widgets::addLabel(panel, "战斗强度 :", kCaptionScale, {0, 0.5f}, {kCaptionLeft, y});
    std::vector<engine::MenuItem*> buttons;
    float x = kFirstButtonX;
    for (const Difficulty::ModeRow& mode : Difficulty::modes()) {
        engine::MenuItemSprite* button = Widgets::labelledButton(
            "dialogButton.png", mode.name, [](engine::Node* sender) { choose(sender); });
        button->setTag(kFirstTag + static_cast<int>(mode.mode));
        button->setPosition(x, y);
        buttons.push_back(button);
        x += kButtonGap;
    }
    engine::Menu* menu = engine::Menu::create(buttons);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    showChoice(menu);
}

void DifficultyRow::choose(engine::Node* button) {
    if (!button)
        return;
    Widgets::playButtonSound();
    // This has to come before showChoice, which reads the mode back from Difficulty and not from
    // the tapped button.
    Difficulty::choose(modeOf(button));
    Config::sharedConfig()->saveData();
    if (auto* menu = dynamic_cast<engine::Menu*>(button->parent()))
        showChoice(menu);
}

void DifficultyRow::showChoice(engine::Menu* menu) {
    const Difficulty::Mode chosen = Difficulty::current();
    // Every button is repainted, so the one lit before goes dim in the same pass.
    for (engine::Node* button : menu->children()) {
        const bool lit = modeOf(button) == chosen;
        button->setOpacity(lit ? 255 : kDimmed);
        for (engine::Node* text : button->children()) {
            if (dynamic_cast<engine::BitmapLabel*>(text))
                text->setColor(lit ? kChosenText : kOtherText);
        }
    }
}
