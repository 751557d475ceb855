#pragma once
// The shop layer as its pages and its pack list see it.
#include "engine/Layer.h"

namespace engine {
class Node;
}  // namespace engine

// The pages and the pack list add their nodes to the shop and ask it for its dialogs and its
// gold display through this, without knowing the shop screen itself.
class ShopFrame : public engine::Layer {
  public:
    // True while a notice, the success dialog or the back-to-menu question is open.
    virtual bool anyDialogOpen() const = 0;
    // Show the gold the player holds.
    virtual void showGold() = 0;
    // Tell the player a higher item is already owned.
    virtual void showDialog() = 0;
    // Tell the player a purchase failed.
    virtual void showFailB() = 0;
    // Tell the player a purchase succeeded.
    virtual void showSuccessDialog() = 0;
    // A pack button of the pack list: buys that pack when the touch began inside the list.
    virtual void skillBuyCallBack(engine::Node* sender) = 0;
};
