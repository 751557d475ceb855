/*
 * Shows how many of each consumable the player holds and carries out the purchase of a pack.
 * build() makes an icon and a label for each row, and update() rewrites a label once its stored
 * count differs from the number last shown. A tap in the pack list arrives at skillBuyCallBack,
 * which decodes the button's tag, moves coins into counts and has the shop show the result. The
 * counts, prices, text buffers and a second set of label pointers live in the shared Config.
 */
#include "menus/ShopSkillPage.h"

#include <cstdio>

#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "menus/ShopFrame.h"

namespace {

// One counter, by consumable row.
struct SkillCounter {
    const char* icon;
    int ConfigFields::*count;
};
constexpr int kFirstCounterTag = 80;
constexpr std::array<SkillCounter, 4> kCounters{{
    {"jn01.png", &ConfigFields::lifeCount},
    {"jn02.png", &ConfigFields::boomCount},
    {"jn03.png", &ConfigFields::bloodCount},
    {"jn04.png", &ConfigFields::hudunCount},
}};
// The counters stand in one even row under the list: icons of one height on one middle line,
// each count just right of its icon.
constexpr float kCounterMidY = 198;
constexpr float kFirstIconX = 72;
constexpr float kCounterStep = 104;
constexpr float kIconHeight = 30;
constexpr float kCountGap = 20;
constexpr float kCountScale = 0.7f;

// Pack buttons carry 1050 + 3 row + column.
constexpr int kFirstPackTag = 1050;
// Must agree with the tags the pack list gives its buttons, since a tag is the sole link between a
// button and its pack.
constexpr int kPackTagStride = 3;
constexpr int kPacksPerRow = 2;

constexpr ShopPage::Tab kTab{71, "skill.png", kFirstCounterTag, kFirstCounterTag + 7,
                             &ConfigFields::skillPageOn};

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

ShopSkillPage::ShopSkillPage(ShopFrame& shop) : ShopPage(shop, kTab) {}

void ShopSkillPage::build() {
    Config& c = config();
    for (size_t row = 0; row < kCounters.size(); ++row) {
        const SkillCounter& counter = kCounters[row];
        const int iconTag = kFirstCounterTag + 2 * static_cast<int>(row);
        const float x = kFirstIconX + kCounterStep * static_cast<float>(row);
        engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(counter.icon);
        const float height = icon->contentSize().height;
        // Scales pictures of different sizes to one height: a 60 high icon gets 0.5. An empty
        // picture keeps scale 1 instead of dividing by zero.
        icon->setScale(height > 0 ? kIconHeight / height : 1);
        icon->setPosition(x, kCounterMidY);
        shop.addChild(icon, 3, iconTag);

        auto* label = engine::BitmapLabel::create("", Widgets::kFont);
        label->setScale(kCountScale);
        label->setPosition(x + kCountGap, kCounterMidY);
        shop.addChild(label, 3, iconTag + 1);
        countLabels[row] = label;
        c.skillCountLabel[row] = label;
        // Needs countLabels[row] set first, because showCount writes through it.
        showCount(static_cast<int>(row));
    }
}

void ShopSkillPage::showCount(int row) {
    Config& c = config();
    shownCounts[row] = c.*kCounters[row].count;
    // The cards say "×3" too.
    std::snprintf(c.skillCountText[row].data(), c.skillCountText[row].size(), "×%d", shownCounts[row]);
    countLabels[row]->setString(c.skillCountText[row].data());
    // Anchored at its left edge, so a longer number grows away from the icon.
    countLabels[row]->setAnchorPoint({0, 0.5f});
}

void ShopSkillPage::update() {
    const Config& c = config();
    if (!c.skillPageOn)
        return;
    for (size_t row = 0; row < countLabels.size(); ++row) {
        if (countLabels[row] && c.*kCounters[row].count != shownCounts[row])
            showCount(static_cast<int>(row));
    }
}

void ShopSkillPage::skillBuyCallBack(engine::Node* sender) {
    Config& c = config();
    const engine::Vec2 holder = sender->parent() ? sender->parent()->position() : engine::Vec2();
    engine::trace("node==%f,%f", holder.x, holder.y);
    // Tag 1054 gives pack 4, hence row 1 and column 1. Tag 1052 gives column 2 and is refused. Tag
    // 1049 gives pack -1, whose row truncates to 0, so the sign needs its own check.
    const int pack = sender->tag() - kFirstPackTag;
    const int row = pack / kPackTagStride;
    const int column = pack % kPackTagStride;
    const bool knownPack = pack >= 0 && row < static_cast<int>(kCounters.size()) && column < kPacksPerRow;
    if (!knownPack) {
        engine::log("skill pack button with tag %d: there is no such pack; ignored", sender->tag());
    } else if (!shop.anyDialogOpen() && c.packTouched) {
        Widgets::playButtonSound();
        const int price = c.skillPackPrice[row][column];
        if (c.coin < price) {
            shop.showFailB();
        } else {
            c.coin -= price;
            c.*kCounters[row].count += c.skillPackCount[row][column];
            // The labels are null while the page is not built; the count has grown all the same.
            if (countLabels[row])
                showCount(row);
            shop.showSuccessDialog();
        }
    }
    shop.showGold();
    c.saveData();
}

void ShopSkillPage::forgetSharedLabels() {
    Config& c = config();
    for (size_t i = 0; i < countLabels.size(); ++i) {
        // Clears a shared pointer just while it still equals this page's own, so labels another
        // page has put there since are kept.
        if (c.skillCountLabel[i] == countLabels[i])
            c.skillCountLabel[i] = nullptr;
    }
}

void ShopSkillPage::forgetNodes() {
    // Has to come before the array is emptied, as it compares against the pointers in it.
    forgetSharedLabels();
    countLabels = {};
}
