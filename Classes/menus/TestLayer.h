#pragma once
// One page of the level select pager.
#include "engine/Layer.h"

// A 480 x 366 page of six level buttons; its tag is its page index.
class TestLayer : public engine::Layer {
  public:
    // A new empty page, auto-released, or null when the layer cannot be set up.
    static TestLayer* create();
    const char* className() const override { return "TestLayer"; }
    bool init() override;

    // Build the page's six level buttons from its tag and the unlocked level count.
    void initSelectDate();

    // Take touches at priority 0 without swallowing them.
    void registerWithTouchDispatcher() override;
    // Log which page the touch reached and claim it.
    bool onTouchBegan(const engine::Touch& touch) override;

  private:
    TestLayer() = default;
};
