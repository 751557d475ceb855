/*
 * Lays out a page of offer cards with a buy button each, and records an offer as taken. build()
 * puts the cards straight into the shop and keeps the button pointers, so take() can later swap
 * one button's picture without rebuilding the page. Ownership and selection live in the shared
 * Config.
 */
#include "menus/ShopOfferPage.h"

#include <algorithm>

#include "menus/ShopFrame.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

constexpr const char* kOwnedPicture = "hasBuy.png";
constexpr const char* kForSalePicture = "excBuy.png";

// Cards stand in two rows of three.
engine::Vec2 offerCardPosition(int index) {
    // Index 1 gives x = 52 + 128 = 180 in the upper row; index 4 gives 512 - 332 = 180, right
    // below it.
    return index < 3 ? engine::Vec2(52.0f + 128.0f * index, 465) : engine::Vec2(128.0f * index - 332, 250);
}

void showButtonPicture(engine::MenuItemImage* button, const char* file) {
    // The button is null once the page has been taken down; the purchase then still counts, only
    // the picture swap is skipped.
    auto* picture = button ? dynamic_cast<engine::Sprite*>(button->normalImage()) : nullptr;
    if (!picture)
        return;
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    picture->setTexture(texture, {0, 0, texture->size().width, texture->size().height});
}

}  // namespace

ShopOfferPage::ShopOfferPage(ShopFrame& shop, const Tab& tab, std::span<const Offer> offers,
                             int firstButtonTag, BuyHandler onBuy)
    : ShopPage(shop, tab),
      offers(offers),
      firstButtonTag(firstButtonTag),
      onBuy(std::move(onBuy)),
      buttons(offers.size(), nullptr) {}

void ShopOfferPage::build() {
    const Config& c = *Config::sharedConfig();
    for (int i = 0; i < static_cast<int>(offers.size()); ++i) {
        const Offer& offer = offers[static_cast<size_t>(i)];
        engine::Sprite* card = engine::Sprite::create(offer.card);
        card->setAnchorPoint({0, 0});
        card->setPosition(offerCardPosition(i));
        engine::MenuItemImage* button =
            engine::MenuItemImage::create(c.*offer.owned ? kOwnedPicture : kForSalePicture, "", onBuy);
        button->setPosition(card->contentSize().width / 2, card->contentSize().height / 2 - 80);
        // Handlers get the offer index back by subtracting firstButtonTag.
        button->setTag(firstButtonTag + i);
        engine::Menu* menu = engine::Menu::create({button});
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        card->addChild(menu);
        shop.addChild(card, 4, tab().firstTag + i);
        buttons[static_cast<size_t>(i)] = button;
    }
}

void ShopOfferPage::take(int index) {
    Config& c = *Config::sharedConfig();
    const Offer& offer = offers[static_cast<size_t>(index)];
    c.*offer.owned = true;
    showButtonPicture(buttons[static_cast<size_t>(index)], kOwnedPicture);
    // Clearing must come first, or it would wipe the flag set next.
    clearSelection();
    c.*offer.selected = true;
    shop.showSuccessDialog();
}

void ShopOfferPage::forgetNodes() {
    std::fill(buttons.begin(), buttons.end(), nullptr);
}
