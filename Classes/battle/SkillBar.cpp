#include "battle/SkillBar.h"

#include <cstdio>

#include "app/NodeTags.h"
#include "app/Config.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace {

// The buttons belong to the HUD: over everything in the field.
constexpr int kSkillZ = node_tags::kHudZ + 10;
constexpr float kButtonScale = 0.9f;
constexpr float kIconScale = 0.6f;
constexpr float kLabelScale = 0.8f;
constexpr float kEdgeMargin = 10;
constexpr float kLabelLeftX = 60;
constexpr float kLabelRightMargin = 5;
// Room for the count between the icon and the button's edge: three digits fit at a smaller scale.
constexpr float kCountRoom = 34;

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

// One skill: its count, its icon, the height of its button, and where the icon sits from the
// button on either side.
struct SkillBar::Slot {
    size_t index;
    int ConfigFields::*count;
    const char* icon;
    float buttonY;
    engine::Vec2 iconOnLeft;
    engine::Vec2 iconOnRight;
};

namespace {

constexpr SkillBar::Slot kSlots[SkillBar::kSkillCount] = {
    {0, &ConfigFields::boomCount, "jn02.png", 457, {5, 0}, {-8, 0}},
    {1, &ConfigFields::bloodCount, "jn03.png", 366, {5, 0}, {-8, 0}},
    {2, &ConfigFields::hudunCount, "jn04.png", 275, {0, -2}, {0, -2}},
};

}  // namespace

void SkillBar::build(engine::Layer& layer) {
    for (const Slot& slot : kSlots) place(layer, slot);
}

void SkillBar::rebuild(engine::Layer& layer) {
    for (int tag = node_tags::kFirstSkillButton; tag <= node_tags::kLastSkillNode; ++tag)
        layer.removeChildByTag(tag);
    build(layer);
}

void SkillBar::setShown(engine::Layer& layer, bool shown) {
    for (int tag = node_tags::kFirstSkillButton; tag <= node_tags::kLastSkillNode; ++tag) {
        if (engine::Node* node = layer.getChildByTag(tag))
            node->setVisible(shown);
    }
}

void SkillBar::place(engine::Layer& layer, const Slot& slot) {
    const Config& c = config();
    const float width = engine::Director::instance().winSize().width;
    engine::Sprite* button = engine::Sprite::create("noLock.png");
    button->setScale(kButtonScale);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(slot.icon);
    icon->setScale(kIconScale);
    engine::BitmapLabel* label = engine::BitmapLabel::create("", "ziti.fnt");
    label->setScale(kLabelScale);
    buttons[slot.index] = button;
    labels[slot.index] = label;
    showCount(slot.index);

    // With no side chosen the nodes keep their default anchors at the origin.
    if (c.skillLeft || c.skillRight) {
        const bool left = c.skillLeft;
        const engine::Vec2 anchor = left ? engine::Vec2(0, 0) : engine::Vec2(1, 0);
        const engine::Vec2 buttonAt(left ? kEdgeMargin : width - kEdgeMargin, slot.buttonY);
        const engine::Vec2 iconAt = buttonAt + (left ? slot.iconOnLeft : slot.iconOnRight);
        const float labelX = left ? kLabelLeftX : width - kLabelRightMargin;
        button->setAnchorPoint(anchor);
        button->setPosition(buttonAt);
        icon->setAnchorPoint(anchor);
        icon->setPosition(iconAt);
        label->setAnchorPoint(anchor);
        label->setPosition(labelX, iconAt.y);
    }
    const int offset = static_cast<int>(slot.index);
    layer.addChild(button, kSkillZ, node_tags::kFirstSkillButton + offset);
    layer.addChild(icon, kSkillZ, node_tags::kFirstSkillIcon + offset);
    layer.addChild(label, kSkillZ, node_tags::kFirstSkillLabel + offset);
}

int& SkillBar::count(size_t skill) {
    return config().*kSlots[skill].count;
}

int SkillBar::skillAt(engine::Vec2 point) const {
    for (size_t i = 0; i < kSkillCount; ++i) {
        if (buttons[i] && buttons[i]->boundingBox().containsPoint(point))
            return static_cast<int>(i);
    }
    return -1;
}

void SkillBar::showCount(size_t skill) {
    const Config& c = config();
    std::array<char, 30>& text = texts[skill];
    std::snprintf(text.data(), text.size(), "%d", count(skill));
    engine::BitmapLabel* label = labels[skill];
    if (!label)
        return;
    label->setString(text.data());
    Widgets::fitWidth(label, kCountRoom, kLabelScale);
    if (c.skillLeft) {
        label->setAnchorPoint({0, 0});
    } else if (c.skillRight) {
        label->setAnchorPoint({1, 0});
    }
}

void SkillBar::showBoughtCount(size_t skill, int value) {
    engine::BitmapLabel* label = labels[skill];
    if (!label)
        return;
    std::array<char, 30>& text = texts[skill];
    std::snprintf(text.data(), text.size(), "%d", value);
    label->setString(text.data());
    Widgets::fitWidth(label, kCountRoom, kLabelScale);
}
