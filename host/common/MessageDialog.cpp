/*
 * Builds a modal panel from engine nodes and makes it the handler for the engine's message boxes.
 * The installed handler creates a dialog for each box and hangs it in the running scene under one
 * tag, so at most one is meant to show. Taps, Back and the Confirm and Escape commands all end in
 * close(), which takes the dialog out of its scene.
 */
#include "MessageDialog.h"

#include "app/Language.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {

constexpr const char* kFont = "ziti.fnt";
constexpr const char* kPanel = "dialogBg.png";
constexpr const char* kButton = "dialogButton.png";
constexpr const char* kOk = "确定";
// Above every screen and overlay of the game.
constexpr int kDialogZ = 100000;
// Black at alpha 150 of 255, about 59 percent, so the screen below stays visible.
constexpr engine::Color4B kDim{0, 0, 0, 150};
constexpr float kTitleScale = 0.8f;
constexpr float kMessageScale = 0.9f;
constexpr float kOkScale = 0.9f;
// Offsets from the panel's centre.
constexpr float kTitleRise = 70;
constexpr float kMessageRise = 10;
constexpr float kButtonDrop = 62;

// Looks the text up through Language::text, so callers pass the Chinese wording, and centres the
// label at a point in the parent's coordinates.
engine::BitmapLabel* addText(engine::Node* parent, const std::string& chinese, float scale, engine::Vec2 at) {
    engine::BitmapLabel* label =
        engine::BitmapLabel::create(Language::text(chinese), kFont, engine::TextAlignment::Center);
    label->setScale(scale);
    label->setPosition(at);
    parent->addChild(label, 1);
    return label;
}

}  // namespace

// A dialog that fails to initialise is deleted directly, since it joins the autorelease pool only
// after initWith succeeds.
MessageDialog* MessageDialog::create(const std::string& message, const std::string& title) {
    auto* dialog = new MessageDialog();
    if (!dialog->initWith(message, title)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool MessageDialog::initWith(const std::string& message, const std::string& title) {
    if (!engine::Layer::init())
        return false;
    const engine::Size screen = engine::Director::instance().winSize();
    const engine::Vec2 centre{screen.width / 2, screen.height / 2};
    addChild(engine::ColorLayer::create(kDim), 0);
    engine::Sprite* panel = engine::Sprite::create(kPanel);
    panel->setPosition(centre);
    addChild(panel, 1);
    // The texts share z 1 with the panel and button, so each is added after what it lies on. With
    // the centre at y 160, the title sits at 230, the message at 170 and the button at 98.
    addText(this, title, kTitleScale, {centre.x, centre.y + kTitleRise});
    addText(this, message, kMessageScale, {centre.x, centre.y + kMessageRise});
    engine::Sprite* button = engine::Sprite::create(kButton);
    button->setPosition({centre.x, centre.y - kButtonDrop});
    // The button has no handler of its own: the dialog itself answers taps and Confirm.
    button->setKeyFocusable(true);
    addChild(button, 1);
    addText(this, kOk, kOkScale, {centre.x, centre.y - kButtonDrop});
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void MessageDialog::install() {
    engine::setMessageBoxHandler([](const std::string& message, const std::string& title) {
        engine::Scene* scene = engine::Director::instance().runningScene();
        MessageDialog* dialog = scene ? create(message, title) : nullptr;
        // Null when no scene is running or the dialog could not be built.
        if (!dialog)
            return;  // the engine has logged the box already
        // The old dialog goes before the new one is added, while the tag can only mean the old
        // one.
        scene->removeChildByTag(kTag);
        scene->addChild(dialog, kDialogZ, kTag);
    });
}

void MessageDialog::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, engine::TouchDispatcher::kMenuPriority - 1,
                                                            true);
}

// Claims every touch without a hit test, so a tap anywhere closes the dialog, not just one on the
// button.
bool MessageDialog::onTouchBegan(const engine::Touch&) {
    return true;
}

void MessageDialog::onTouchEnded(const engine::Touch&) {
    close();
}

void MessageDialog::onBackPressed() {
    close();
}

bool MessageDialog::onKeyCommand(engine::KeyCommand command) {
    if (command == engine::KeyCommand::Confirm || command == engine::KeyCommand::Escape)
        close();
    // Modal: no key reaches the screen below while the dialog shows.
    return true;
}

void MessageDialog::close() {
    // Kept alive to the end of this call: removing it from the scene may release it.
    engine::RefPtr<MessageDialog> keep(this);
    removeFromParent();
}
