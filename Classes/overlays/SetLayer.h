#pragma once
// The help screen: two help pictures and a back button.
#include "engine/Layer.h"

namespace engine {
class Sprite;
}  // namespace engine

// Help, opened from the start menu's corner panel; its back button slides the menu back in.
class SetLayer : public engine::Layer {
  public:
    // A new help layer, auto-released, or null when the layer cannot be set up.
    static SetLayer* create();
    // A new scene holding a new help layer.
    static engine::Scene* scene();
    const char* className() const override { return "SetLayer"; }

    // Build the help pictures and the back button.
    bool init() override;
    // Take single touches at priority -127 without keeping them from other handlers.
    void registerWithTouchDispatcher() override;
    // A tap on the back button returns to the start menu.
    bool onTouchBegan(const engine::Touch& touch) override;

  private:
    SetLayer() = default;

    engine::Size winSize;
    engine::Sprite* backButton = nullptr;
};
