/*
 * Puts three skill buttons on the battle layer, each made of a button sprite, an icon and a count
 * label, and shows the counts held in the shared Config. One index ties a skill's row in the slot
 * table to its nodes in the member arrays and to its offset in the tag ranges. build fills those
 * arrays; hit testing, count updates and fading then work from them and skip a null node. The
 * layout is asked for again at each count update, but nodes only move to a new one through
 * rebuild.
 */
#include "battle/SkillBar.h"

#include <algorithm>
#include <cstdio>

#include "app/Config.h"
#include "app/NodeTags.h"
#include "app/SkillLayout.h"
#include "app/Widgets.h"
#include "battle/BattleState.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "units/Ship.h"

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

// The compact layout: small buttons side by side at the screen's lower edge, in its right corner
// under the thumb, clear of the HUD (whose strip also names the difficulty mode).
constexpr float kCompactFirstX = 350;
constexpr float kCompactStep = 50;
constexpr float kCompactAboveBottom = 30;
constexpr float kCompactButtonScale = 0.44f;
constexpr float kCompactIconScale = 0.3f;
constexpr float kCompactLabelScale = 0.5f;
constexpr float kCompactCountRoom = 20;

// How much of a button shows while something of the fight is under it.
constexpr uint8_t kSeeThroughOpacity = 70;

// The smallest rectangle around both. A Rect takes a size, not a far corner, so the lower edge is
// subtracted: spans 10 to 60 and 40 to 100 give left 10 and width 90.
engine::Rect unionOf(const engine::Rect& a, const engine::Rect& b) {
    const float left = std::min(a.minX(), b.minX()), bottom = std::min(a.minY(), b.minY());
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

// One skill: its count, its icon, the height of its button, and where the icon sits from the
// button on either side.
struct SkillBar::Slot {
    size_t index;
    // A pointer to the field, not its value, so count() reads and writes the live number in
    // Config.
    int ConfigFields::*count;
    const char* icon;
    float buttonY;
    engine::Vec2 iconOnLeft;
    engine::Vec2 iconOnRight;
};

namespace {

// Each index must equal the row's position: place() files nodes under slot.index, while count()
// looks the row up by position.
constexpr SkillBar::Slot kSlots[SkillBar::kSkillCount] = {
    {0, &ConfigFields::boomCount, "jn02.png", 457, {5, 0}, {-8, 0}},
    {1, &ConfigFields::bloodCount, "jn03.png", 366, {5, 0}, {-8, 0}},
    {2, &ConfigFields::hudunCount, "jn04.png", 275, {0, -2}, {0, -2}},
};

}  // namespace

void SkillBar::build(engine::Layer& layer) {
    // New nodes start opaque, so the flags must start false too; a flag left true would make
    // showSeeThrough skip the first fade.
    seeThrough = {};
    for (const Slot& slot : kSlots) place(layer, slot);
}

void SkillBar::rebuild(engine::Layer& layer) {
    // One sweep takes buttons, icons and labels, as their tags lie in one run. The old nodes must
    // go first, because build adds the new ones under the same tags.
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
    engine::Sprite* button = engine::Sprite::create("noLock.png");
    button->setScale(kButtonScale);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(slot.icon);
    icon->setScale(kIconScale);
    engine::BitmapLabel* label = engine::BitmapLabel::create("", "ziti.fnt");
    label->setScale(kLabelScale);
    buttons[slot.index] = button;
    icons[slot.index] = icon;
    labels[slot.index] = label;
    // Comes after the arrays are filled, since showCount finds its label there.
    showCount(slot.index);

    if (SkillLayout::compact()) {
        placeCompact(slot);
    } else if (c.skillLeft || c.skillRight) {
        // Left wins if both flags are set, as it does in showCount.
        placeOnSide(slot, c.skillLeft);
    }
    // With no side chosen the nodes keep their default anchors at the origin.
    const int offset = static_cast<int>(slot.index);
    layer.addChild(button, kSkillZ, node_tags::kFirstSkillButton + offset);
    layer.addChild(icon, kSkillZ, node_tags::kFirstSkillIcon + offset);
    layer.addChild(label, kSkillZ, node_tags::kFirstSkillLabel + offset);
}

void SkillBar::placeOnSide(const Slot& slot, bool left) {
    const float width = engine::Director::instance().winSize().width;
    // Anchoring on the chosen side makes the margins count from that screen edge whatever the
    // scale: at a width of 480, the right-hand button ends at 470 and its label at 475.
    const engine::Vec2 anchor = left ? engine::Vec2(0, 0) : engine::Vec2(1, 0);
    const engine::Vec2 buttonAt(left ? kEdgeMargin : width - kEdgeMargin, slot.buttonY);
    const engine::Vec2 iconAt = buttonAt + (left ? slot.iconOnLeft : slot.iconOnRight);
    const float labelX = left ? kLabelLeftX : width - kLabelRightMargin;
    buttons[slot.index]->setAnchorPoint(anchor);
    buttons[slot.index]->setPosition(buttonAt);
    icons[slot.index]->setAnchorPoint(anchor);
    icons[slot.index]->setPosition(iconAt);
    labels[slot.index]->setAnchorPoint(anchor);
    labels[slot.index]->setPosition(labelX, iconAt.y);
}

void SkillBar::placeCompact(const Slot& slot) {
    const engine::Vec2 centre(kCompactFirstX + kCompactStep * static_cast<float>(slot.index),
                              kCompactAboveBottom);
    engine::Sprite* button = buttons[slot.index];
    button->setScale(kCompactButtonScale);
    button->setPosition(centre);
    icons[slot.index]->setScale(kCompactIconScale);
    icons[slot.index]->setPosition(centre);
    // Half the drawn width, used for the height as well, which takes the picture as square. A
    // picture 100 wide gives 22, so the label's lower right corner sits 20 right of the centre and
    // 21 below it.
    const float half = button->contentSize().width * kCompactButtonScale / 2;
    labels[slot.index]->setAnchorPoint({1, 0});
    labels[slot.index]->setPosition(centre.x + half - 2, centre.y - half + 1);
    Widgets::fitWidth(labels[slot.index], kCompactCountRoom, kCompactLabelScale);
}

// Fades a button while the bounding box of the ship, an enemy bullet or a pickup meets its own,
// and restores it once none does. Enemies are not tested.
void SkillBar::clearTheField(const BattleState& fight) {
    std::array<engine::Rect, kSkillCount> boxes{};
    engine::Rect bar;
    bool anyButton = false;
    for (size_t i = 0; i < kSkillCount; ++i) {
        if (!buttons[i])
            continue;
        boxes[i] = buttons[i]->boundingBox();
        // The first box starts the union; otherwise the default rectangle would be counted in.
        bar = anyButton ? unionOf(bar, boxes[i]) : boxes[i];
        anyButton = true;
    }
    if (!anyButton)
        return;
    std::array<bool, kSkillCount> covered{};
    const auto under = [&](const engine::Rect& box) {
        // A quick way out: bar encloses every button, so a miss here rules them all out. A hit may
        // still fall in the gap between two buttons, hence the test of each box.
        if (!bar.intersectsRect(box))
            return;
        for (size_t i = 0; i < kSkillCount; ++i)
            covered[i] = covered[i] || (buttons[i] && boxes[i].intersectsRect(box));
    };
    if (fight.ship)
        under(fight.ship->boundingBox());
    // A list that does not exist yet is passed over by the loop condition.
    for (const engine::RefArray* list : {fight.enemyBullets.get(), fight.pickups.get()}) {
        for (size_t i = 0; list && i < list->count(); ++i)
            under(static_cast<const engine::Node*>(list->objectAtIndex(i))->boundingBox());
    }
    for (size_t i = 0; i < kSkillCount; ++i) showSeeThrough(i, covered[i]);
}

void SkillBar::showSeeThrough(size_t skill, bool covered) {
    // Opacity is set only when the state changes, not on every call.
    if (seeThrough[skill] == covered)
        return;
    seeThrough[skill] = covered;
    const uint8_t opacity = covered ? kSeeThroughOpacity : 255;
    for (engine::Node* node :
         {static_cast<engine::Node*>(buttons[skill]), static_cast<engine::Node*>(icons[skill]),
          static_cast<engine::Node*>(labels[skill])}) {
        if (node)
            node->setOpacity(opacity);
    }
}

// Returns a reference into Config, so a caller can change the stored count through it. The index
// is not checked and must be below kSkillCount.
int& SkillBar::count(size_t skill) {
    return config().*kSlots[skill].count;
}

// Only the button's box counts, not its icon or label; where boxes overlap, the lower index wins.
// -1 means no button was hit.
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
    if (SkillLayout::compact()) {
        Widgets::fitWidth(label, kCompactCountRoom, kCompactLabelScale);
        return;
    }
    Widgets::fitWidth(label, kCountRoom, kLabelScale);
    if (c.skillLeft) {
        label->setAnchorPoint({0, 0});
    } else if (c.skillRight) {
        label->setAnchorPoint({1, 0});
    }
}

// Shows the number it is given without touching Config; the next showCount replaces it with the
// stored count.
void SkillBar::showBoughtCount(size_t skill, int value) {
    engine::BitmapLabel* label = labels[skill];
    if (!label)
        return;
    std::array<char, 30>& text = texts[skill];
    std::snprintf(text.data(), text.size(), "%d", value);
    label->setString(text.data());
    if (SkillLayout::compact()) {
        Widgets::fitWidth(label, kCompactCountRoom, kCompactLabelScale);
    } else {
        Widgets::fitWidth(label, kCountRoom, kLabelScale);
    }
}
