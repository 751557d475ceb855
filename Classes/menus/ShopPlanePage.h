#pragma once
// The shop's ship model page.
#include "menus/ShopOfferPage.h"

// Six ship models (cards tag 70 to 75, buttons 100 to 105), taken up the ladder only: the
// first is free, and a model below the highest taken one is refused.
class ShopPlanePage : public ShopOfferPage {
  public:
    explicit ShopPlanePage(ShopFrame& shop);

  private:
    void buy(engine::Node* sender) override;
    void clearSelection() override;
    // Take model tag - 100 and remember it as the highest taken.
    void takeModel(int tag);
};
