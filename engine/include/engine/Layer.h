#pragma once
// Full-screen containers: scenes, layers that take input, and coloured layers.
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

// The root of a screen's node tree; as big as the design resolution.
class Scene : public Node {
  public:
    static Scene* create();
    const char* className() const override { return "Scene"; }

  protected:
    Scene();
};

// A screen-sized node that can take touches and the Back key.
class Layer : public Node, public TouchDelegate, public KeyDelegate {
  public:
    static Layer* create();
    const char* className() const override { return "Layer"; }

    // Set up the layer; subclasses extend it. Returns false when initialisation fails.
    virtual bool init();

    // Take targeted touches while running (registered on enter with touchPriority()).
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Take the Back key while running.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    // Register this layer's touch handler; override to choose priority and swallowing.
    virtual void registerWithTouchDispatcher();

    bool onTouchBegan(const Touch&) override { return false; }
    void onBackPressed() override {}

    void onEnter() override;
    void onExit() override;

  protected:
    Layer();

  private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

// A layer filled with one colour.
class ColorLayer : public Layer {
  public:
    // A coloured layer of the given size (zero size: the whole screen).
    static ColorLayer* create(Color4B color, float width = 0, float height = 0);
    const char* className() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

  protected:
    ColorLayer() = default;
};

}  // namespace engine
