#include "MenuPilot.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "BattleResults.h"
#include "SceneReader.h"
#include "app/GameShape.h"
#include "engine/Node.h"

namespace pilot {

namespace {

constexpr int kMenuPace = 12;  // frames between taps, about a player's pace
constexpr int kPromptTag = 600, kAcceptTag = 770, kDeclineTag = 771;
constexpr int kResultsTag = 10000, kBattleShopTag = 932;
constexpr int kFirstStoryTag = 105, kLastStoryTag = 111;  // the story's pages over a battle
constexpr int kSkillTab = 121, kModelTab = 122, kEscortTab = 123;
constexpr int kNoticeDialogTag = 9000, kSuccessDialogTag = 9001;
constexpr int kLifeLabelTag = 81;
constexpr int kSkillLabelTags[] = {83, 85, 87};  // bombs, health packs, shields
constexpr const char* kThreePackCards[] = {"boom2.png", "blood2.png", "hudun2.png"};
constexpr int kTopModelCard = 75;
constexpr int kEscortCards = 50;
constexpr long kEscortPrices[] = {0, 12000, 22000, 30000, 50000};
constexpr int kEscortCount = 5;
constexpr long kThreeLivesPrice = 7000, kOneLifePrice = 3000;
constexpr long kThreePackPrices[] = {3500, 3000, 3000};
constexpr int kWantedStock = 3;
// The part of the pack list that takes touches.
constexpr float kListBottom = 250, kListTop = 670;

bool isClass(const engine::Node* node, const char* name) {
    return std::strcmp(node->className(), name) == 0;
}

}  // namespace

// Counts down once per call: a wait of 12 refuses twelve calls and the thirteenth may act. Battle
// frames without an overlay do not ask, so the wait stands still there.
bool MenuPilot::ready() {
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    return true;
}

void MenuPilot::tapNode(const engine::Node* node) {
    finger_.tap(centreOf(node));
    wait_ = kMenuPace;
}

bool MenuPilot::tapItemShowing(engine::Node* root, const std::string& frame) {
    engine::Node* picture = findFrame(root, frame);
    if (!picture || !isShown(picture))
        return false;
    tapNode(picture);
    return true;
}

// The shop's bottom row: the button marked as Back, and beside it in its menu the start
// button when the shop leads to a battle.
bool MenuPilot::leaveShop(engine::Node* shop, bool overBattle) {
    engine::Node* back = findFirst(shop, [](const engine::Node& n) {
        return n.isBackButton() && std::strncmp(n.className(), "MenuItem", 8) == 0;
    });
    if (!back || !back->parent())
        return false;
    if (overBattle) {
        tapNode(back);
        return true;
    }
    for (engine::Node* item : back->parent()->children()) {
        if (item != back && std::strncmp(item->className(), "MenuItem", 8) == 0 && isShown(item)) {
            tapNode(item);
            return true;
        }
    }
    return false;
}

// A prompt that still has lives shows their count as a number of its own; 0 when it has none.
long livesShown(engine::Node* prompt) {
    return numberIn(findFirst(prompt,
                              [](const engine::Node& n) {
                                  const std::string* text = n.snapshotText();
                                  return text && !text->empty() &&
                                         text->find_first_not_of("0123456789") == std::string::npos;
                              }),
                    0);
}

void MenuPilot::onScreen(engine::Node* screen, std::vector<BattleRecord>& battles) {
    if (!isClass(screen, "ShopLayer"))
        shopSeen_ = nullptr;
    if (!ready())
        return;
    if (isClass(screen, "StartMenu")) {
        tapItemShowing(screen, "start1.png");
    } else if (isClass(screen, "Juqing")) {
        finger_.tap({240, 427});
        wait_ = kMenuPace * 2;
    } else if (isClass(screen, "SelectLayer")) {
        if (lastWinWasFinal_) {
            campaignDone_ = true;
            return;
        }
        onSelect(screen);
    } else if (isClass(screen, "ShopLayer") && lastWinWasFinal_) {
        // A campaign that ends before the last level: the shop after its final win.
        campaignDone_ = true;
    } else if (isClass(screen, "ShopLayer")) {
        onShop(screen, false);
    } else if (!battles.empty() || !isClass(screen, "GameLayer")) {
        // Any other screen (options, scores, help): back out of it.
        finger_.back();
        wait_ = kMenuPace * 3;
    }
}

// The highest unlocked level: page to it, then choose it.
void MenuPilot::onSelect(engine::Node* screen) {
    engine::Node* scroller = findClass(screen, "ScrollView");
    if (!scroller)
        return;
    engine::Node* best = nullptr;
    std::vector<engine::Node*> pending{scroller};
    while (!pending.empty()) {
        engine::Node* node = pending.back();
        pending.pop_back();
        if (isClass(node, "MenuItemImage") && !findFrame(node, "lock.png") &&
            (!best || node->tag() > best->tag()))
            best = node;
        for (engine::Node* child : node->children()) pending.push_back(child);
    }
    if (!best)
        return;
    const engine::Vec2 at = centreOf(best);
    if (at.x > 20 && at.x < 460) {
        tapNode(best);
        return;
    }
    // Swipe a page towards it, below the rows of levels so that no level is chosen on the way.
    constexpr float kSwipeHeight = 290;
    const float direction = at.x > 460 ? -1.0f : 1.0f;
    // Longer than half a page, or the page springs back.
    finger_.press({240 - 200 * direction, kSwipeHeight});
    for (int i = 1; i <= 10; ++i)
        finger_.moveTo({240 - 200 * direction + direction * 40.0f * float(i), kSwipeHeight});
    finger_.lift();
    wait_ = kMenuPace * 4;
}

bool MenuPilot::closeShopDialog(engine::Node* shop) {
    for (int tag : {kSuccessDialogTag, kNoticeDialogTag}) {
        engine::Node* dialog = shop->getChildByTag(tag);
        engine::Node* button = dialog ? findMenuItem(dialog) : nullptr;
        if (!button)
            continue;
        tapNode(button);
        // A refusal (not enough gold, or a better one owned): this step is over.
        if (tag == kNoticeDialogTag && shopStep_ != ShopStep::Leave)
            shopStep_ = static_cast<ShopStep>(static_cast<int>(shopStep_) + 1);
        return true;
    }
    return false;
}

// Make the tab current; true when it already is.
bool MenuPilot::shopTab(engine::Node* shop, int tag) {
    engine::Node* tab = shop->getChildByTag(tag);
    if (!tab)
        return false;
    if (tab->snapshotFrame() == "shopButtonSelect.png")
        return true;
    tapNode(tab);
    return false;
}

// Tap the buy button of a pack card, scrolling the list to it first; false when not found.
bool MenuPilot::buyPack(engine::Node* shop, const char* cardFrame) {
    engine::Node* card = findFrame(shop, cardFrame);
    engine::Node* button = card ? findMenuItem(card) : nullptr;
    if (!button)
        return false;
    const engine::Vec2 at = centreOf(button);
    if (at.y >= kListBottom && at.y <= kListTop) {
        tapNode(button);
        return true;
    }
    const float direction = at.y < kListBottom ? 1.0f : -1.0f;
    finger_.press({240, 460 - 100 * direction});
    for (int i = 1; i <= 5; ++i) finger_.moveTo({240, 460 - 100 * direction + direction * 40.0f * float(i)});
    finger_.lift();
    wait_ = kMenuPace * 3;
    return true;
}

bool MenuPilot::buyModel(engine::Node* shop) {
    engine::Node* card = shop->getChildByTag(kTopModelCard);
    if (!card)
        return false;
    if (engine::Node* button = findFrame(card, "excBuy.png")) {
        tapNode(button);
        return true;
    }
    modelDone_ = true;
    return false;
}

bool MenuPilot::buyEscort(engine::Node* shop, long coins) {
    for (int i = 1; i < kEscortCount; ++i) {
        engine::Node* card = shop->getChildByTag(kEscortCards + i);
        engine::Node* button = card ? findFrame(card, "excBuy.png") : nullptr;
        if (!button)
            continue;
        if (coins < kEscortPrices[i] + kThreeLivesPrice)
            return false;
        tapNode(button);
        return true;
    }
    return false;
}

void MenuPilot::onShop(engine::Node* shop, bool overBattle) {
    if (shop != shopSeen_) {
        shopSeen_ = shop;
        shopStep_ = overBattle || modelDone_ ? ShopStep::Skills : ShopStep::Model;
    }
    if (closeShopDialog(shop))
        return;
    engine::Node* gold = findFrame(shop, "IG1.png");
    long coins = 0;
    if (gold && gold->parent()) {
        for (engine::Node* sibling : gold->parent()->children()) {
            if (sibling->zOrder() == gold->zOrder() && sibling->snapshotText())
                coins = numberIn(sibling, 0);
        }
    }
    switch (shopStep_) {
        case ShopStep::Model:
            if (!shopTab(shop, kModelTab))
                return;
            if (!buyModel(shop))
                shopStep_ = ShopStep::Skills;
            return;
        case ShopStep::Escort:
            if (!shopTab(shop, kEscortTab))
                return;
            if (!buyEscort(shop, coins))
                shopStep_ = ShopStep::Leave;
            return;
        case ShopStep::Skills: {
            if (!shopTab(shop, kSkillTab))
                return;
            const long lives = numberIn(shop->getChildByTag(kLifeLabelTag), 0);
            if (lives < kWantedStock && coins >= kThreeLivesPrice && buyPack(shop, "life2.png"))
                return;
            if (overBattle) {
                if (lives < 1 && coins >= kOneLifePrice && buyPack(shop, "life1.png"))
                    return;
                shopStep_ = ShopStep::Leave;
                return;
            }
            for (int skill = 0; skill < 3; ++skill) {
                const long stock = numberIn(shop->getChildByTag(kSkillLabelTags[skill]), 0);
                if (stock < kWantedStock && coins >= kThreePackPrices[skill] &&
                    buyPack(shop, kThreePackCards[skill]))
                    return;
            }
            shopStep_ = ShopStep::Escort;
            return;
        }
        case ShopStep::Leave:
            leaveShop(shop, overBattle);
            return;
    }
}

bool MenuPilot::onBattleOverlay(const ChildrenByTag& layer, std::vector<BattleRecord>& battles) {
    if (engine::Node* shop = layer.find(kBattleShopTag)) {
        if (ready())
            onShop(shop, true);
        return true;
    }
    // The next shop is a new visit, even if it should reuse the old one's memory.
    shopSeen_ = nullptr;
    if (engine::Node* prompt = layer.find(kPromptTag)) {
        if (!ready())
            return true;
        // A prompt without a lives count offers the shop instead: go there once, then give up.
        const long lives = livesShown(prompt);
        const bool livesLeft = lives > 0;
        // Lives after a visit to the shop from a prompt that had none were bought there.
        if (livesLeft && shopTriedAtPrompt_ && !battles.empty())
            battles.back().livesBought += int(lives);
        const bool accept = livesLeft || !shopTriedAtPrompt_;
        engine::Node* button = findTag(prompt, accept ? kAcceptTag : kDeclineTag);
        if (!button)
            return true;
        if (livesLeft && !battles.empty())
            ++battles.back().revives;
        shopTriedAtPrompt_ = !livesLeft;
        tapNode(button);
        return true;
    }
    if (engine::Node* panel = layer.find(kResultsTag)) {
        if (ready())
            onResults(panel, battles);
        return true;
    }
    const std::vector<ChildrenByTag::Run>& runs = layer.runs();
    const bool story = std::any_of(runs.begin(), runs.end(), [](const ChildrenByTag::Run& run) {
        return run.tag >= kFirstStoryTag && run.tag <= kLastStoryTag;
    });
    if (!story)
        return false;
    if (ready()) {
        finger_.tap({240, 427});
        wait_ = kMenuPace;
    }
    return true;
}

void MenuPilot::onResults(engine::Node* panel, std::vector<BattleRecord>& battles) {
    shopTriedAtPrompt_ = false;
    if (!battles.empty() && !battles.back().finished) {
        BattleRecord& record = battles.back();
        const BattleResult result = readResultsPanel(panel);
        record.finished = true;
        record.won = result.won;
        record.level = result.level;
        record.score = result.score;
        lastWinWasFinal_ = record.won && record.level == lastLevel_;
    }
    if (engine::Node* button = findMenuItem(panel))
        tapNode(button);
}

}  // namespace pilot
