/*
 * Puts a dimmed panel with two buttons over the screen and turns a button press or a key command
 * into one yes or no. Both ways meet in answer, which takes the question off the screen before it
 * runs the stored quit function.
 */
#include "menus/QuitQuestion.h"

#include "app/Widgets.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {

constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr float kQuestionScale = 0.9f;
constexpr float kQuestionRise = 40;
constexpr float kButtonDrop = 50;
constexpr float kButtonSpread = 80;

}  // namespace

QuitQuestion* QuitQuestion::create(std::function<void()> quit) {
    auto* question = new QuitQuestion();
    if (!question->initWith(std::move(quit))) {
        delete question;
        return nullptr;
    }
    question->autorelease();
    return question;
}

bool QuitQuestion::initWith(std::function<void()> quit) {
    if (!engine::Layer::init())
        return false;
    quit_ = std::move(quit);
    const engine::Size screen = engine::Director::instance().winSize();
    const engine::Vec2 centre{screen.width / 2, screen.height / 2};
    addChild(engine::ColorLayer::create(kDim));
    engine::Sprite* panel = engine::Sprite::create("dialogBg.png");
    panel->setPosition(centre);
    addChild(panel);
    Widgets::addLabel(this, "要退出游戏吗？", kQuestionScale, {0.5f, 0.5f},
                      {centre.x, centre.y + kQuestionRise});
    engine::MenuItemSprite* yes =
        Widgets::labelledButton("dialogButton.png", "确定", [this](engine::Node*) { answer(true); });
    yes->setPosition(centre.x - kButtonSpread, centre.y - kButtonDrop);
    engine::MenuItemSprite* no =
        Widgets::labelledButton("dialogButton.png", "取消", [this](engine::Node*) { answer(false); });
    no->setPosition(centre.x + kButtonSpread, centre.y - kButtonDrop);
    buttons_ = engine::Menu::create({yes, no});
    // With the menu's anchor and position at the origin, the button positions worked out from the
    // screen centre hold unchanged: on a 480-wide screen they sit at x = 160 and 320.
    buttons_->setAnchorPoint({0, 0});
    buttons_->setPosition(0, 0);
    addChild(buttons_);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void QuitQuestion::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, engine::TouchDispatcher::kMenuPriority - 1,
                                                            true);
}

bool QuitQuestion::onTouchBegan(const engine::Touch& touch) {
    // A touch on the question's own buttons goes on to its menu; any other stops here.
    for (engine::Node* item : buttons_->children()) {
        // An item's box is measured in the menu's space, so the touch is converted to that space
        // first.
        if (item->boundingBox().containsPoint(buttons_->convertToNodeSpace(touch.location)))
            return false;
    }
    return true;
}

// Confirm answers yes and Escape no. Other commands do nothing but are still reported as handled,
// so they go no further.
bool QuitQuestion::onKeyCommand(engine::KeyCommand command) {
    if (command == engine::KeyCommand::Confirm || command == engine::KeyCommand::Escape)
        answer(command == engine::KeyCommand::Confirm);
    return true;
}

void QuitQuestion::answer(bool yes) {
    Widgets::playButtonSound();
    // Kept alive to the end of this call: leaving the screen may release it.
    engine::RefPtr<QuitQuestion> keep(this);
    const std::function<void()> quit = quit_;
    removeFromParent();
    // An empty function would throw when called, so a question created without one just closes on
    // yes.
    if (yes && quit)
        quit();
}
