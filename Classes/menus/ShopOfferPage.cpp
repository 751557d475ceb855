/*
 * Shows a row of things for sale as cards with one button each, for shop pages that differ in
 * their offers and buying rules. build creates the nodes and showStates sets picture and word from
 * the flags in Config, so it has to run again whenever those change. The buy handler comes from
 * the derived page, which calls take once the price is paid.
 */
#include "menus/ShopOfferPage.h"

#include <algorithm>

#include "app/Language.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "menus/ShopFrame.h"

namespace {

constexpr const char* kOwnedPicture = "hasBuy.png";
constexpr const char* kForSalePicture = "excBuy.png";
constexpr int kWordTag = 1;
constexpr float kWordScale = 0.7f;
constexpr float kWordMargin = 18;

// Cards stand in two rows of three.
engine::Vec2 offerCardPosition(int index) {
    // Both rows start at x 52 and step by 128: index 2 gives 52 + 256 = 308 in the upper row,
    // index 3 gives 384 - 332 = 52 in the lower.
    return index < 3 ? engine::Vec2(52.0f + 128.0f * index, 465) : engine::Vec2(128.0f * index - 332, 250);
}

void showButtonPicture(engine::MenuItemImage* button, const char* file) {
    // A missing button, or one whose picture is not a sprite, is passed over silently.
    auto* picture = button ? dynamic_cast<engine::Sprite*>(button->normalImage()) : nullptr;
    if (!picture)
        return;
    engine::Texture* texture = engine::TextureCache::instance().addImage(file);
    picture->setTexture(texture, {0, 0, texture->size().width, texture->size().height});
}

}  // namespace

// The offers are kept as a span, so the caller's table must outlive the page. There is one button
// slot for each offer, null until build fills it.
ShopOfferPage::ShopOfferPage(ShopFrame& shop, const Tab& tab, std::span<const Offer> offers,
                             const Words& words, int firstButtonTag, BuyHandler onBuy)
    : ShopPage(shop, tab),
      offers(offers),
      firstButtonTag(firstButtonTag),
      words(words),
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
        // The buy handler gets the offer index back by subtracting firstButtonTag.
        button->setTag(firstButtonTag + i);
        const engine::Size size = button->contentSize();
        Widgets::addLabel(button, "", kWordScale, {0.5f, 0.5f}, {size.width / 2, size.height / 2})
            ->setTag(kWordTag);
        engine::Menu* menu = engine::Menu::create({button});
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        card->addChild(menu);
        shop.addChild(card, 4, tab().firstTag + i);
        buttons[static_cast<size_t>(i)] = button;
    }
    // The words were created empty and get their text here.
    showStates();
}

void ShopOfferPage::showStates() {
    const Config& c = *Config::sharedConfig();
    for (size_t i = 0; i < offers.size(); ++i) {
        engine::MenuItemImage* button = buttons[i];
        auto* word = button ? dynamic_cast<engine::BitmapLabel*>(button->getChildByTag(kWordTag)) : nullptr;
        if (!word)
            continue;
        // An offer not owned shows the sale word, whatever its selected flag says.
        const bool owned = c.*offers[i].owned;
        showButtonPicture(button, owned ? kOwnedPicture : kForSalePicture);
        word->setString(Language::text(!owned                  ? words.forSale
                                       : c.*offers[i].selected ? words.inUse
                                                               : words.owned));
        // The three words differ in width, so the fit is redone after each change of text.
        Widgets::fitWidth(word, button->contentSize().width - kWordMargin, kWordScale);
    }
}

void ShopOfferPage::take(int index) {
    Config& c = *Config::sharedConfig();
    const Offer& offer = offers[static_cast<size_t>(index)];
    c.*offer.owned = true;
    // Must come before the new selection is set, or it would be wiped along with the old one.
    clearSelection();
    c.*offer.selected = true;
    showStates();
    shop.showSuccessDialog();
}

void ShopOfferPage::forgetNodes() {
    // The slots are emptied but not removed, so indexes stay valid, and showStates skips them
    // until the next build.
    std::fill(buttons.begin(), buttons.end(), nullptr);
}
