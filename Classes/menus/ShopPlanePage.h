#pragma once
// The shop's ship model page.
#include "menus/ShopOfferPage.h"

// Six ship models (cards tag 70 to 75, buttons 100 to 105), taken up the ladder only: the
// first is free, and a model below the highest taken one is refused.
class ShopPlanePage : public ShopOfferPage {
  public:
    explicit ShopPlanePage(ShopFrame& shop);

    // A model's buy button: acquires the model when it is not below the highest owned.
    void planeBuyCallBack(engine::Node* sender);
    // Make ship model tag - 100 owned and selected, and the highest taken.
    void buyPlaneSuccess(int tag);

  private:
    void clearSelection() override;
};
