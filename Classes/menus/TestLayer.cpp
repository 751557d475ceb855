/*
 * Builds one page of the level grid in two stages. The factory gives an empty page of fixed size,
 * and initSelectDate fills it later with a menu of buttons. The page's tag must be set between the
 * two, because the level numbers are worked out from it. Taps on a button go to SelectLayer, while
 * the page's own touch handler just logs the tag and claims the touch.
 */
#include "menus/TestLayer.h"

#include <string>
#include <vector>

#include "app/Config.h"
#include "engine/BitmapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menus/SelectLayer.h"

namespace {

constexpr engine::Size kPageSize{480, 366};
constexpr int kLevelsPerPage = 6;
constexpr int kColumns = 3;
constexpr float kFirstColumnX = 52;
constexpr float kColumnGap = 120;
constexpr float kRowY[] = {264, 142};
constexpr float kNumberScale = 0.9f;
constexpr int kLockZ = 2;

engine::Vec2 centreOf(const engine::Node* node) {
    return {node->contentSize().width / 2, node->contentSize().height / 2};
}

// A level button: the number when unlocked, a lock in its place otherwise.
engine::MenuItem* levelButton(int level, bool locked) {
    engine::MenuItemImage* button = engine::MenuItemImage::create(
        "noLock.png", "selectOn.png", [](engine::Node* sender) { SelectLayer::selectCallBack(sender); });
    // Zero-based; the label shows this number plus one.
    button->setTag(level);
    engine::BitmapLabel* number = engine::BitmapLabel::create(std::to_string(level + 1), "ziti.fnt");
    number->setScale(kNumberScale);
    number->setPosition(centreOf(button));
    if (locked) {
        engine::Sprite* lock = engine::Sprite::create("lock.png");
        lock->setPosition(centreOf(button));
        button->addChild(lock, kLockZ);
        number->setVisible(false);
    }
    button->addChild(number);
    return button;
}

}  // namespace

TestLayer* TestLayer::create() {
    TestLayer* page = new TestLayer();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool TestLayer::init() {
    if (!engine::Layer::init())
        return false;
    setContentSize(kPageSize);
    setTouchEnabled(true);
    return true;
}

void TestLayer::initSelectDate() {
    const int unlocked = Config::sharedConfig()->maxLevel;
    std::vector<engine::MenuItem*> buttons;
    for (int slot = 0; slot < kLevelsPerPage; ++slot) {
        // Levels run on from page to page: slot 4 of page 1 is level 10, shown as 11, in column 1
        // of the lower row at x 172, y 142.
        const int level = tag() * kLevelsPerPage + slot;
        // With maxLevel 3, levels 0 to 2 are open and level 3 is the first with a lock.
        engine::MenuItem* button = levelButton(level, level + 1 > unlocked);
        // Enter plays the newest level.
        button->setDefaultButton(level + 1 == unlocked);
        button->setPosition(kFirstColumnX + kColumnGap * (slot % kColumns), kRowY[slot / kColumns]);
        buttons.push_back(button);
    }
    engine::Menu* menu = engine::Menu::create(buttons);
    // With the menu at the page's corner, the button positions above are page coordinates.
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    addChild(menu);
}

void TestLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, 0, false);
}

bool TestLayer::onTouchBegan(const engine::Touch&) {
    engine::trace("I am %d", tag());
    return true;
}
