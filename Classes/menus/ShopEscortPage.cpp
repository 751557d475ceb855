/*
 * Sells the five escorts and keeps their state in Config. A tap arrives in huhangBuyCallBack,
 * which turns the button tag into an index and picks the ladder rule or the top rule; both end in
 * pay, which takes the gold and lets take in the base class mark the escort. buyHuhangMax holds a
 * button tag, not an index, so it is compared with and set from kFirstButtonTag + index.
 */
#include "menus/ShopEscortPage.h"

#include <array>

#include "app/Language.h"
#include "app/Widgets.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Node.h"
#include "menus/ShopFrame.h"

namespace {

constexpr int kFirstCardTag = 50;
constexpr int kFirstButtonTag = 200;
constexpr ShopPage::Tab kTab{311, "huhang.png", kFirstCardTag, kFirstCardTag + 4,
                             &ConfigFields::huhangPageOn};

constexpr std::array<const char*, 5> kCards{"huhang1.png", "huhang2.png", "huhang3.png", "huhang4.png",
                                            "huhang5.png"};

// The base class keeps a span over this table rather than a copy, so the table must outlive the
// page; static storage ensures that.
constexpr std::array<ShopOfferPage::Offer, 5> kEscorts = [] {
    std::array<ShopOfferPage::Offer, 5> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = {kCards[i], kHasBuyHuhang[i], kIsSelectHuhang[i]};
    return table;
}();

// Escorts below this index are priced by huhangPrice and bought in order; the top ones are
// priced here and may be bought whatever else is owned.
constexpr int kLadderEscorts = 3;
constexpr std::array<int, 2> kTopEscortPrice{30000, 50000};

constexpr ShopOfferPage::Words kWords{"购买", "已拥有", "随行中"};

}  // namespace

ShopEscortPage::ShopEscortPage(ShopFrame& shop)
    : ShopOfferPage(shop, kTab, kEscorts, kWords, kFirstButtonTag,
                    [this](engine::Node* sender) { huhangBuyCallBack(sender); }) {}

void ShopEscortPage::huhangBuyCallBack(engine::Node* sender) {
    Config& c = *Config::sharedConfig();
    const int tag = sender->tag();
    const int index = tag - kFirstButtonTag;
    if (index < 0 || index >= static_cast<int>(kEscorts.size())) {
        engine::log("escort button with tag %d: there is no such escort; ignored", tag);
    } else if (!shop.anyDialogOpen()) {
        Widgets::playButtonSound();
        // An escort already owned is not sold again: the tap plays the sound and saves, nothing
        // more.
        if (!(c.*kEscorts[index].owned)) {
            if (index >= kLadderEscorts) {
                // The top escorts are off the ladder, and their purchase waits for the next save.
                buyTopEscort(index);
                return;
            }
            buyOnLadder(index);
        }
    }
    c.saveData();
}

void ShopEscortPage::buyTopEscort(int index) {
    const int price = kTopEscortPrice[index - kLadderEscorts];
    if (Config::sharedConfig()->coin >= price) {
        pay(index, price);
    } else {
        engine::showMessageBox(Language::text("金钱不足，购买失败"), Language::text("提示："));
    }
}

void ShopEscortPage::buyOnLadder(int index) {
    const Config& c = *Config::sharedConfig();
    // With escort 1 bought the mark is 201, so escort 0 (200) is refused and escort 2 (202) goes
    // on to the price check. Steps may be skipped, but a skipped escort is then closed. Buying a
    // top escort sets 203 or 204, which closes all lower ones not yet owned.
    if (kFirstButtonTag + index < c.buyHuhangMax) {
        shop.showDialog();
        engine::trace("hasBuy");
    } else if (c.coin < c.huhangPrice[index]) {
        shop.showFailB();
    } else {
        pay(index, c.huhangPrice[index]);
    }
}

// The callers must have checked the gold, as nothing here does. The coins go down before showGold,
// which reads them from Config.
void ShopEscortPage::pay(int index, int price) {
    Config& c = *Config::sharedConfig();
    c.coin -= price;
    shop.showGold();
    c.buyHuhangMax = kFirstButtonTag + index;
    take(index);
}

void ShopEscortPage::clearSelection() {
    Config::sharedConfig()->resetIsSelectHuhang();
}
