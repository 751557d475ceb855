/*
 * Gives scenes and layers a window-sized area, connects layers to touch and key input, and draws
 * plain coloured rectangles. A layer keeps its wish for input in two flags that can be set before
 * it is on stage. The setters talk to the dispatchers only while the layer is running; otherwise
 * onEnter reads the flags and registers, and onExit undoes it.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {
namespace {

// Screens share the layer geometry: screen-sized, origin at the position.
void makeScreenSized(Node& node) {
    node.setIgnoreAnchorForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(Director::instance().winSize());
}

}  // namespace

Scene::Scene() {
    makeScreenSized(*this);
}

Scene* Scene::create() {
    Scene* scene = new Scene();
    scene->autorelease();
    return scene;
}

Layer::Layer() {
    makeScreenSized(*this);
}

Layer* Layer::create() {
    Layer* layer = new Layer();
    layer->init();
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    // The early return keeps a running layer from being registered twice, or removed twice, when
    // the same value is set again.
    if (touchEnabled_ == enabled)
        return;
    touchEnabled_ = enabled;
    // Off stage the flag alone is enough, because onEnter acts on it later.
    if (!isRunning())
        return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        TouchDispatcher::instance().removeDelegate(this);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled)
        return;
    keypadEnabled_ = enabled;
    if (!isRunning())
        return;
    if (enabled) {
        KeyDispatcher::instance().addDelegate(this);
    } else {
        KeyDispatcher::instance().removeDelegate(this);
    }
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, 0, false);
}

void Layer::onEnter() {
    if (touchEnabled_)
        registerWithTouchDispatcher();
    if (keypadEnabled_)
        KeyDispatcher::instance().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_)
        TouchDispatcher::instance().removeDelegate(this);
    if (keypadEnabled_)
        KeyDispatcher::instance().removeDelegate(this);
    Node::onExit();
}

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    ColorLayer* layer = new ColorLayer();
    layer->init();
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    // Unless both sizes are positive, the layer keeps the window size it was constructed with, so
    // a request for 200 by 0 still fills the window.
    if (width > 0 && height > 0)
        layer->setContentSize({width, height});
    layer->autorelease();
    return layer;
}

void ColorLayer::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (opacity() == 0)
        return;
    const Size size = contentSize();
    const Color3B c = color();
    const Color4B fill{c.r, c.g, c.b, opacity()};
    Quad quad;
    const Vec2 corners[4] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
    // The corners are transformed here, so the quad already carries the node's position, scale and
    // rotation when the renderer gets it.
    for (int i = 0; i < 4; ++i) quad.corners[i] = {nodeToWorld.apply(corners[i]), 0, 0, fill};
    renderer.drawQuads(nullptr, &quad, 1, blendMode());
}

}  // namespace engine
