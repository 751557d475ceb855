#pragma once
// The level select screen.
#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}  // namespace engine

// Six pages of six level buttons in a pager, page dots and a page title on the panel, and a
// back button; an unlocked level opens the shop on the way to its battle.
class SelectLayer : public engine::Layer {
  public:
    // A new level select layer, auto-released, or null when the layer cannot be set up.
    static SelectLayer* create();
    const char* className() const override { return "SelectLayer"; }
    bool init() override;
    ~SelectLayer() override;

    // Handler of every level button: the sender's tag is the level index.
    static void selectCallBack(engine::Node* sender);
    // Handler of the back button: back to the start menu.
    void backCallBack(engine::Node* sender);
    // Make the six page dots that mark the page shown.
    void addPageOn();
    // Hide all six page dots.
    static void pageOnVisible();

    // Take touches at priority 1 without swallowing them.
    void registerWithTouchDispatcher() override;
    // Claim the touch; the screen itself acts on none.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Only notes the move in the log.
    void onTouchMoved(const engine::Touch& touch) override;

  private:
    SelectLayer() = default;
    void addPager();
    void addPanel();
    void addBackButton();

    engine::Size screen;
    engine::Sprite* selectBg = nullptr;
};
