// Menus: hit testing, activation, fall-through to ordinary handlers, alignment and item kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Vec2;

// An untextured sprite of the given size, enough to give a button its area.
engine::Sprite* picture(float width, float height) {
    engine::Sprite* sprite = engine::Sprite::create();
    // The rect alone gives the sprite its size. No texture is needed, because a menu item takes
    // its size from its normal picture.
    sprite->setTextureRect({0, 0, width, height});
    return sprite;
}

// A screen-sized layer that records the touches it is offered, like a screen's own handler.
class ScreenLayer : public engine::Layer {
  public:
    // The priority and the swallow flag go in through the constructor, so they are set before
    // enabling touch can lead to a registration that reads them.
    static ScreenLayer* create(int priority, bool swallows) {
        auto* layer = new ScreenLayer(priority, swallows);
        layer->init();
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Registers with the values given to create, so that a test can place the layer before or
    // after other handlers and choose whether it swallows.
    void registerWithTouchDispatcher() override {
        engine::TouchDispatcher::instance().addTargetedDelegate(this, priority_, swallows_);
    }
    // Counts the offer and claims the touch, so the matching end is counted too. A touch that a
    // handler served earlier has swallowed never gets here, which lets a test tell from began
    // whether a menu took it.
    bool onTouchBegan(const engine::Touch&) override {
        ++began;
        return true;
    }
    void onTouchEnded(const engine::Touch&) override { ++ended; }

    int began = 0;
    int ended = 0;

  private:
    ScreenLayer(int priority, bool swallows) : priority_(priority), swallows_(swallows) {}
    int priority_;
    bool swallows_;
};

// Each test starts with a running scene that holds a full-screen listener. A tap the menu takes
// shows up in the activation count, and one it lets through shows up in screen_->began.
class MenuTest : public testsupport::RunningSceneTest {
  protected:
    void SetUp() override {
        // The base class goes first, since scene() is used right below.
        RunningSceneTest::SetUp();
        // Not swallowing, so this listener only observes and does not keep a touch from other
        // handlers.
        screen_ = ScreenLayer::create(0, false);
        scene()->addChild(screen_);
    }

    static engine::TouchDispatcher& touches() { return engine::TouchDispatcher::instance(); }

    // A 100 x 40 button with normal and pressed pictures that counts its activations.
    MenuItemSprite* button(int& activations) {
        // The counter is captured by reference and must outlive every tap on the button. The tests
        // declare it as a local before they create the item.
        return MenuItemSprite::create(picture(100, 40), picture(100, 40),
                                      [this, &activations](engine::Node* sender) {
                                          ++activations;
                                          lastSender_ = sender;
                                      });
    }
    // A menu at the screen centre (240, 427) holding the items at the menu's origin.
    Menu* menuWith(const std::vector<MenuItem*>& items) {
        Menu* menu = Menu::create(items);
        scene()->addChild(menu);
        return menu;
    }
    // Begin and end come at the same point with no move between them. Tests that look at the
    // pressed state or at dragging send the steps themselves.
    static void tap(Vec2 at, int id = 1) {
        touches().touchBegan(id, at);
        touches().touchEnded(id, at);
    }

    // Where Menu::create puts a menu. An item left at the menu's origin is centred here, so the
    // 100 x 40 button spans x 190 to 290 and y 407 to 447.
    static constexpr Vec2 kCentre{240, 427};
    // Not owned here: the layer is autoreleased and the scene holds it as a child.
    ScreenLayer* screen_ = nullptr;
    engine::Node* lastSender_ = nullptr;
};

TEST_F(MenuTest, MenuSitsAtTheScreenCentreWithItsOrigin) {
    Menu* menu = Menu::create();
    EXPECT_EQ(menu->position(), kCentre);
    // The position names the menu's origin and not its middle, although the menu is as large as
    // the window. An item at (0, 0) in the menu therefore appears at the screen centre.
    EXPECT_TRUE(menu->ignoresAnchorForPosition());
    EXPECT_EQ(menu->contentSize(), engine::Director::instance().winSize());
    EXPECT_STREQ(menu->className(), "Menu");
}

TEST_F(MenuTest, TapOnItemActivatesItOnceWithItselfAsSender) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    menuWith({item});
    // 45 of the 50 points to the right edge and 15 of the 20 to the lower edge, so the tap is near
    // a corner but still inside.
    tap({kCentre.x + 45, kCentre.y - 15});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(lastSender_, item);
    EXPECT_EQ(screen_->began, 0) << "the menu swallows the taps it takes";
}

TEST_F(MenuTest, TapBesideTheItemFallsThroughToTheScreen) {
    int activations = 0;
    menuWith({button(activations)});
    // 60 points from the centre is past the button's half width of 50, though still inside the
    // menu's own area. The menu must go by its items, not by its size.
    tap({kCentre.x + 60, kCentre.y});
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_->began, 1);
    EXPECT_EQ(screen_->ended, 1);
}

TEST_F(MenuTest, MenuIsServedBeforeANonSwallowingScreenHandler) {
    // The start menu's arrangement: its own handler at -1, not swallowing, registered
    // before or after the menu.
    for (bool screenFirst : {true, false}) {
        SCOPED_TRACE(screenFirst ? "screen registered first" : "menu registered first");
        // Each pass gets a new director state and a new scene. The listener from SetUp belongs to
        // the earlier scene, so this test counts on startScreen instead of screen_.
        engine::Director::instance().resetForTests();
        engine::Director::instance().runWithScene(engine::Scene::create());
        int activations = 0;
        ScreenLayer* startScreen = ScreenLayer::create(-1, false);
        if (screenFirst)
            scene()->addChild(startScreen);
        menuWith({button(activations)});
        if (!screenFirst)
            scene()->addChild(startScreen);
        tap(kCentre);
        EXPECT_EQ(activations, 1);
        // Zero in both passes shows that the menu comes before priority -1 whichever of the two
        // was added first.
        EXPECT_EQ(startScreen->began, 0);
        // Far from the button, so this touch shows that the screen handler is registered and does
        // get what the menu leaves.
        tap({10, 10});
        EXPECT_EQ(startScreen->began, 1);
    }
}

TEST_F(MenuTest, PressShowsThePressedPictureUntilRelease) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    menuWith({item});
    // Begin and end are sent apart, so the pictures can be checked while the finger is still down.
    touches().touchBegan(1, kCentre);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    touches().touchEnded(1, kCentre);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_FALSE(item->selectedImage()->isVisible());
}

TEST_F(MenuTest, DraggingOffTheItemCancelsTheActivation) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    menuWith({item});
    touches().touchBegan(1, kCentre);
    // 80 points is past the half width of 50, so the item is deselected while the menu goes on
    // tracking the touch.
    touches().touchMoved(1, {kCentre.x + 80, kCentre.y});
    EXPECT_FALSE(item->isSelected());
    touches().touchEnded(1, {kCentre.x + 80, kCentre.y});
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_->began, 0) << "the touch stays the menu's once claimed";

    // Off and back on again still counts.
    touches().touchBegan(2, kCentre);
    touches().touchMoved(2, {kCentre.x + 80, kCentre.y});
    // Back within 50 points of the centre, which selects the item again. What counts is where the
    // finger is at release, not whether it ever left.
    touches().touchMoved(2, {kCentre.x + 10, kCentre.y});
    EXPECT_TRUE(item->isSelected());
    touches().touchEnded(2, {kCentre.x + 10, kCentre.y});
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ReleaseOffTheItemWithoutAMoveDoesNotActivate) {
    int activations = 0;
    menuWith({button(activations)});
    touches().touchBegan(1, kCentre);
    // 30 points up is past the half height of 20. With no move sent first, the item is still
    // selected from the begin, so the release point itself has to be tested.
    touches().touchEnded(1, {kCentre.x, kCentre.y + 30});
    EXPECT_EQ(activations, 0);
}

TEST_F(MenuTest, CancelledTouchDoesNotActivate) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    menuWith({item});
    touches().touchBegan(1, kCentre);
    // The cancel comes at a point inside the button, so it is the cancel and not the position that
    // prevents the activation.
    touches().touchCancelled(1, kCentre);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, DisabledItemIgnoresTapsAndShowsItsDisabledPicture) {
    int activations = 0;
    // This overload takes a third picture, shown while the item is disabled.
    MenuItemSprite* item = MenuItemSprite::create(picture(100, 40), picture(100, 40), picture(100, 40),
                                                  [&](engine::Node*) { ++activations; });
    menuWith({item});
    item->setEnabled(false);
    EXPECT_TRUE(item->disabledImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    tap(kCentre);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_->began, 1);
    // A direct call bypasses the menu's hit test, so the item has to check its enabled state
    // itself.
    item->activate();
    EXPECT_EQ(activations, 0);

    item->setEnabled(true);
    EXPECT_TRUE(item->normalImage()->isVisible());
    tap(kCentre);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, HiddenItemsAndHiddenMenusLetTapsThrough) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    engine::Node* panel = engine::Node::create();
    scene()->addChild(panel);
    Menu* menu = Menu::create({item});
    panel->addChild(menu);

    // One obstacle at a time: a hidden item, a hidden parent of the menu, then a disabled menu.
    // Each is lifted before the next is set, so the three touches that reach the screen prove each
    // case separately.
    item->setVisible(false);
    tap(kCentre);
    item->setVisible(true);
    panel->setVisible(false);
    tap(kCentre);
    panel->setVisible(true);
    menu->setEnabled(false);
    tap(kCentre);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screen_->began, 3);

    menu->setEnabled(true);
    tap(kCentre);
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, TopmostOverlappingItemWins) {
    int under = 0;
    int over = 0;
    MenuItemSprite* low = button(under);
    MenuItemSprite* high = button(over);
    Menu* menu = Menu::create();
    // The item with the higher z order is added first. If the order of adding decided, the later
    // one would win and the test would fail.
    menu->addChild(high, 1);
    menu->addChild(low, 0);
    scene()->addChild(menu);
    tap(kCentre);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
}

TEST_F(MenuTest, HitTestFollowsTheMenuAndItemTransforms) {
    // A menu at (0, 0) inside a moved panel, as dialogs hold their buttons.
    int activations = 0;
    MenuItemSprite* item = button(activations);
    item->setPosition(50, 50);
    item->setScale(0.5f);  // 50 x 20 around (50, 50)
    engine::Node* panel = engine::Node::create();
    // The offsets add up: panel (100, 200) plus item (50, 50) puts the button's centre at (150,
    // 250) on screen, where it reaches 25 points sideways and 10 up or down.
    panel->setPosition(100, 200);
    scene()->addChild(panel);
    Menu* menu = Menu::create({item});
    menu->setPosition(0, 0);
    panel->addChild(menu);

    // 30 points is outside the scaled half width of 25 but inside the unscaled 50, so a hit test
    // that ignored the scale would fail here.
    tap({150 + 30, 250});  // beside the scaled button
    EXPECT_EQ(activations, 0);
    tap({150 + 20, 250 + 8});
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, CallbackMayTakeTheMenuOffTheStage) {
    int activations = 0;
    // Declared before the item because the callback captures it by reference. It is filled in
    // before the first tap runs the callback.
    Menu* menu = nullptr;
    MenuItemSprite* item = MenuItemSprite::create(picture(100, 40), nullptr, [&](engine::Node*) {
        ++activations;
        menu->removeFromParent();
    });
    menu = menuWith({item});
    engine::Director::instance().mainLoop(1.0f / 60);  // drain: the scene holds the only reference
    // The callback drops the last reference to the menu while the menu is still handling this
    // touch, so the menu has to stay alive until its own handler has returned.
    tap(kCentre);
    EXPECT_EQ(activations, 1);
    tap(kCentre);
    EXPECT_EQ(activations, 1);
    // Only the second tap reaches the screen: the first was swallowed by the menu, which was gone
    // by the next.
    EXPECT_EQ(screen_->began, 1);
}

TEST_F(MenuTest, SecondFingerIsNotTakenWhileOneIsTracked) {
    int first = 0;
    int second = 0;
    MenuItemSprite* left = button(first);
    MenuItemSprite* right = button(second);
    Menu* menu = menuWith({left, right});
    menu->alignItemsHorizontallyWithPadding(0);  // left spans x 140..240, right 240..340
    touches().touchBegan(1, {200, 427});
    touches().touchBegan(2, {300, 427});
    // The second finger lands on the right button, yet it falls through to the screen because the
    // menu follows one touch at a time.
    EXPECT_EQ(screen_->began, 1);
    // The second finger lifts over the right button while the first is still down. The menu must
    // tell them apart by id, or this would end the first press.
    touches().touchEnded(2, {300, 427});
    touches().touchEnded(1, {200, 427});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

// The scale counts in the layout: an item takes up its height, or its width in a row, times its
// scale.
struct ItemShape {
    float width;
    float height;
    float scale;
};

struct AlignCase {
    const char* title;
    std::vector<ItemShape> items;
    float padding;
    std::vector<float> expected;  // positions along the aligned axis, in item order
};

std::vector<MenuItem*> itemsOfShapes(const std::vector<ItemShape>& shapes) {
    std::vector<MenuItem*> items;
    for (const ItemShape& s : shapes) {
        MenuItemSprite* item = MenuItemSprite::create(picture(s.width, s.height), nullptr, nullptr);
        item->setScale(s.scale);
        items.push_back(item);
    }
    return items;
}

TEST_F(MenuTest, VerticalAlignmentStacksTheColumnAroundTheOrigin) {
    // In the second case the heights on screen are 40, 10 and 60, with two gaps of 10, making 130.
    // Starting from the top at 65, the centres fall at 65 - 20 = 45, then 25 - 10 - 5 = 10, then 5
    // - 10 - 30 = -35.
    const std::vector<AlignCase> cases = {
        {"one item", {{100, 40, 1}}, 20, {0}},
        {"scaled items with padding", {{100, 40, 1}, {80, 20, 0.5f}, {60, 30, 2}}, 10, {45, 10, -35}},
        // The start menu: five 60-point buttons at 0.85 with 20 points between them.
        {"start menu",
         {{200, 60, 0.85f}, {200, 60, 0.85f}, {200, 60, 0.85f}, {200, 60, 0.85f}, {200, 60, 0.85f}},
         20,
         {142, 71, 0, -71, -142}},
        {"no padding", {{10, 10, 1}, {10, 30, 1}}, 0, {15, -5}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.title);
        Menu* menu = Menu::create(itemsOfShapes(c.items));
        menu->alignItemsVerticallyWithPadding(c.padding);
        // Stops the test on a wrong count, since the loop below indexes the children by the
        // expected positions.
        ASSERT_EQ(menu->children().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(menu->children()[i]->position().x, 0) << "item " << i;
            // A tolerance is used because scales such as 0.85 have no exact float value.
            EXPECT_NEAR(menu->children()[i]->position().y, c.expected[i], 1e-4) << "item " << i;
        }
    }
}

TEST_F(MenuTest, DefaultAlignmentsUseFivePoints) {
    Menu* column = Menu::create(itemsOfShapes({{10, 10, 1}, {10, 10, 1}}));
    column->alignItemsVertically();
    // The column is 10 + 5 + 10 = 25 high, so its top is at 12.5 and the first centre lies 5 below
    // that.
    EXPECT_FLOAT_EQ(column->children()[0]->position().y, 7.5f);
    EXPECT_FLOAT_EQ(column->children()[1]->position().y, -7.5f);

    Menu* row = Menu::create(itemsOfShapes({{10, 10, 1}, {30, 10, 2}}));
    row->alignItemsHorizontally();
    // Width 10 + 5 + 60 = 75: the first starts at -37.5.
    EXPECT_FLOAT_EQ(row->children()[0]->position().x, -32.5f);
    // The second item starts at -37.5 + 10 + 5 = -22.5, and half its scaled width of 60 brings its
    // centre to 7.5.
    EXPECT_FLOAT_EQ(row->children()[1]->position().x, 7.5f);
    EXPECT_FLOAT_EQ(row->children()[1]->position().y, 0);
}

TEST_F(MenuTest, ToggleAdvancesBeforeCallingBack) {
    std::vector<size_t> seen;
    engine::MenuItemToggle* toggle = nullptr;
    std::vector<MenuItem*> states = itemsOfShapes({{40, 20, 1}, {40, 20, 1}, {40, 20, 1}});
    toggle = engine::MenuItemToggle::create(
        [&](engine::Node* sender) {
            // The sender is the toggle itself and not the state item on show, so a handler can ask
            // it for the new index.
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->selectedIndex());
        },
        states);
    ASSERT_NE(toggle, nullptr);
    menuWith({toggle});
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    for (int i = 0; i < 4; ++i) tap(kCentre);
    // The index starts at 0 and has already moved on when the callback runs, so the first entry is
    // 1. After the last of the three states it wraps to 0.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0, 1}));
    // Only the item shown is part of the toggle's tree.
    ASSERT_EQ(toggle->children().size(), 1u);
    EXPECT_EQ(toggle->children()[0], states[1]);
}

TEST_F(MenuTest, ToggleIndexCanBeSetWithoutCallingBack) {
    int calls = 0;
    std::vector<MenuItem*> states = itemsOfShapes({{40, 20, 1}, {60, 30, 1.5f}});
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create([&](engine::Node*) { ++calls; }, states);
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->selectedIndex(), 1u);
    EXPECT_EQ(toggle->selectedItem(), states[1]);
    EXPECT_EQ(calls, 0);
    // The toggle takes the shown item's size on screen, the item at its centre.
    EXPECT_EQ(toggle->contentSize(), engine::Size(90, 45));
    EXPECT_EQ(states[1]->position(), Vec2(45, 22.5f));
    // Two states allow the indexes 0 and 1, so 2 is the first one out of range.
    toggle->setSelectedIndex(2);
    EXPECT_EQ(toggle->selectedIndex(), 1u) << "an index out of range is ignored";
}

TEST_F(MenuTest, DisabledToggleDoesNotAdvance) {
    int calls = 0;
    engine::MenuItemToggle* toggle = engine::MenuItemToggle::create(
        [&](engine::Node*) { ++calls; }, itemsOfShapes({{40, 20, 1}, {40, 20, 1}}));
    menuWith({toggle});
    toggle->setEnabled(false);
    tap(kCentre);
    // Neither a tap nor a direct call may advance the index or run the callback while the toggle
    // is disabled.
    toggle->activate();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(toggle->selectedIndex(), 0u);
}

TEST_F(MenuTest, ToggleNeedsAnItem) {
    // With no usable state there is nothing to show, so create returns null, both for an empty
    // list and for a list holding just a null item. Callers have to check the result.
    EXPECT_EQ(engine::MenuItemToggle::create(nullptr, {}), nullptr);
    EXPECT_EQ(engine::MenuItemToggle::create(nullptr, {nullptr}), nullptr);
}

TEST_F(MenuTest, OpacityAndColourReachThePictures) {
    MenuItemSprite* item = MenuItemSprite::create(picture(10, 10), picture(10, 10), picture(10, 10), nullptr);
    item->setOpacity(90);
    item->setColor({10, 20, 30});
    // The pressed and disabled pictures are checked as well as the one on show, so that a later
    // change of state does not bring up a picture with the old colour.
    for (engine::Node* image : {item->normalImage(), item->selectedImage(), item->disabledImage()}) {
        EXPECT_EQ(image->opacity(), 90);
        EXPECT_EQ(image->color(), (engine::Color3B{10, 20, 30}));
    }
    EXPECT_EQ(item->opacity(), 90);
}

TEST_F(MenuTest, SpriteItemTakesItsNormalPicturesSize) {
    // The two pictures differ in size, so the check below shows that the pressed one has no
    // influence on the item's area.
    MenuItemSprite* item = MenuItemSprite::create(picture(120, 50), picture(10, 10), nullptr);
    EXPECT_EQ(item->contentSize(), engine::Size(120, 50));
    EXPECT_EQ(item->anchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_STREQ(item->className(), "MenuItemSprite");
    // Without a pressed picture the normal one stays while pressed.
    MenuItemSprite* plain = MenuItemSprite::create(picture(10, 10), nullptr, nullptr);
    // Selecting must not hide the normal picture when there is none to take its place, or the
    // button would vanish under the finger.
    plain->select();
    EXPECT_TRUE(plain->normalImage()->isVisible());
}

TEST_F(MenuTest, PictureItemLoadsItsFiles) {
    testsupport::TempDir dir;
    // The names passed to the items below are relative, so the resource root has to point at the
    // temporary directory before any item is created.
    engine::FileUtils::instance().setResourceRoot(dir.path());
    testsupport::writeFile(dir.file("up.png"), testsupport::png(90, 30));
    testsupport::writeFile(dir.file("down.png"), testsupport::png(90, 30));

    engine::MenuItemImage* pressed = engine::MenuItemImage::create("up.png", "down.png", nullptr);
    EXPECT_STREQ(pressed->className(), "MenuItemImage");
    EXPECT_EQ(pressed->contentSize(), engine::Size(90, 30));
    EXPECT_EQ(pressed->normalImage()->snapshotFrame(), "up.png");
    EXPECT_EQ(pressed->selectedImage()->snapshotFrame(), "down.png");
    EXPECT_EQ(pressed->disabledImage(), nullptr);

    engine::MenuItemImage* plain = engine::MenuItemImage::create("up.png", "", nullptr);
    EXPECT_EQ(plain->selectedImage(), nullptr);
    EXPECT_EQ(plain->children().size(), 1u);
    plain->select();
    EXPECT_TRUE(plain->normalImage()->isVisible());
    // The cache is shared by the whole process. Emptying it keeps pictures from this temporary
    // directory from being found by tests that run later.
    engine::TextureCache::instance().removeAll();
}

TEST_F(MenuTest, MenuForgetsAPressWhenItLeavesTheStage) {
    int activations = 0;
    MenuItemSprite* item = button(activations);
    Menu* menu = menuWith({item});
    // Holds a reference of its own, so the menu can be removed from the scene and added again
    // further down.
    engine::RefPtr<Menu> keep(menu);
    touches().touchBegan(1, kCentre);
    menu->removeFromParent();
    // Leaving the stage ends the press at once, without waiting for the touch to end.
    EXPECT_FALSE(item->isSelected());
    // The old touch ends while the menu is off the stage and must not activate the item.
    touches().touchEnded(1, kCentre);
    scene()->addChild(menu);
    // A new touch id after the return. The count of 1 comes from this tap alone, which also shows
    // that the menu no longer waits for the first finger.
    tap(kCentre, 2);
    EXPECT_EQ(activations, 1);
}

}  // namespace
