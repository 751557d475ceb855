#pragma once
// A shop page of numbered cards, each with a buy button: the ship models and the escorts.
#include <functional>
#include <span>
#include <vector>

#include "menus/ShopPage.h"

namespace engine {
class MenuItemImage;
class Node;
}  // namespace engine

// Cards in two rows of three; a card's button says what the offer is to the player: for sale,
// owned, or the one in use. The pages differ only in what taking an offer costs and allows.
class ShopOfferPage : public ShopPage {
  public:
    // One offer: its card picture and its flags in the shared state.
    struct Offer {
        const char* card;
        bool ConfigFields::*owned;
        bool ConfigFields::*selected;
    };
    // What a page's buttons say in each state.
    struct Words {
        const char* forSale;
        const char* owned;
        const char* inUse;
    };

    void build() override;

  protected:
    // A card's buy button, tapped; the button is the sender.
    using BuyHandler = std::function<void(engine::Node* sender)>;

    // firstButtonTag is the button tag of offer 0; the card tags come from the tab's range.
    ShopOfferPage(ShopFrame& shop, const Tab& tab, std::span<const Offer> offers, const Words& words,
                  int firstButtonTag, BuyHandler onBuy);

    // Make no offer of this page the selected one.
    virtual void clearSelection() = 0;
    // Mark the offer owned and selected, show it owned and tell the player.
    void take(int index);

    std::span<const Offer> offers;
    const int firstButtonTag;

  private:
    void forgetNodes() override;
    // Every button's picture and word, from the offers' flags now.
    void showStates();

    const Words& words;
    BuyHandler onBuy;
    std::vector<engine::MenuItemImage*> buttons;
};
