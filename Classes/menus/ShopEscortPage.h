#pragma once
// The shop's escort page.
#include "menus/ShopOfferPage.h"

// Five escorts (cards tag 50 to 54, buttons 200 to 204) for gold: the lower three are bought
// in order at their stored prices, the top two at their own prices whatever else is owned.
class ShopEscortPage : public ShopOfferPage {
  public:
    explicit ShopEscortPage(ShopFrame& shop);

    // An escort's buy button: buys the escort for gold.
    void huhangBuyCallBack(engine::Node* sender);

  private:
    void clearSelection() override;
    // A top escort: bought when the gold is there, a message box otherwise.
    void buyTopEscort(int index);
    // A lower escort: refused below the highest bought one or without the gold.
    void buyOnLadder(int index);
    void pay(int index, int price);
};
