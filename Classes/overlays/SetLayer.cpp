/*
 * Shows the help pictures over the common backdrop and returns to the start menu when the back
 * button is tapped. The button is a plain sprite, not a menu item, so init keeps a pointer to it
 * and onTouchBegan tests each touch against its box.
 */
#include "overlays/SetLayer.h"

#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {
constexpr int kTouchPriority = -127;
}  // namespace

SetLayer* SetLayer::create() {
    SetLayer* layer = new SetLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Scene* SetLayer::scene() {
    return Widgets::sceneHolding(create());
}

bool SetLayer::init() {
    if (!engine::Layer::init())
        return false;
    winSize = engine::Director::instance().winSize();
    setTouchEnabled(true);

    // The backdrop every other screen stands on.
    engine::Sprite* backdrop = engine::Sprite::create("background.png");
    backdrop->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(backdrop);

    engine::Sprite* view = engine::Sprite::create("helpView.png");
    view->setScale(1.1f);
    // The order matters: setScale sets both axes, then this widens x alone, giving 1.2 by 1.1.
    // Swapped, x would end at 1.1 as well.
    view->setScaleX(1.2f);
    view->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(view);

    engine::Sprite* text = engine::Sprite::create("helpText.png");
    // Anchored at its top centre, the picture keeps its top edge 38 below the screen's top
    // whatever its scale.
    text->setAnchorPoint({0.5f, 1});
    text->setScale(1.2f);
    text->setPosition(winSize.width / 2, winSize.height - 38);
    addChild(text);

    backButton = engine::Sprite::create("button.png");
    backButton->setAnchorPoint({0, 0.5f});
    backButton->setPosition(40, 45);
    backButton->setBackButton(true);
    const engine::Size size = backButton->contentSize();
    Widgets::addLabel(backButton, "返回", 0.9f, {0.5f, 0.5f}, {size.width / 2, size.height / 2});
    backButton->setKeyFocusable(true);
    addChild(backButton);
    return true;
}

void SetLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, false);
}

// Uses backButton without a null check, so init must have created it first. The touch is claimed
// whether or not it hit the button.
bool SetLayer::onTouchBegan(const engine::Touch& touch) {
    if (backButton->worldBoundingBox().containsPoint(touch.location)) {
        Widgets::playButtonSound();
        Screens::showStartMenu(Screens::From::Help);
    }
    return true;
}
