// The keyboard's focus over the menu buttons on screen.
#include "engine/MenuFocus.h"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/Layer.h"

namespace {

using engine::MenuFocus;
using Direction = engine::MenuFocus::Direction;

class MenuFocusTest : public testsupport::RunningSceneTest {
  protected:
    // A 40 x 20 button at the point, whose press is written down.
    engine::MenuItem* button(const std::string& name, engine::Vec2 at) {
        engine::Node* look = engine::Layer::create();
        look->setContentSize({40, 20});
        auto* item = engine::MenuItemSprite::create(look, nullptr, [this, name](engine::Node*) { pressed += name; });
        item->setPosition(at);
        return item;
    }
    engine::Menu* menuOf(std::initializer_list<engine::MenuItem*> items) {
        engine::Menu* menu = engine::Menu::create(items);
        menu->setPosition(0, 0);
        scene()->addChild(menu);
        return menu;
    }
    std::string focusName() const {
        const engine::MenuItem* item = MenuFocus::instance().focused();
        for (const auto& [name, candidate] : named) {
            if (candidate == item)
                return name;
        }
        return "none";
    }

    std::string pressed;
    std::vector<std::pair<std::string, engine::MenuItem*>> named;
};

TEST_F(MenuFocusTest, ArrowsWalkTheButtonsAndPressTaps) {
    // A column of three and one button to the right of the middle one.
    engine::MenuItem* top = button("top", {100, 300});
    engine::MenuItem* middle = button("middle", {100, 200});
    engine::MenuItem* bottom = button("bottom", {100, 100});
    engine::MenuItem* right = button("right", {300, 210});
    named = {{"top", top}, {"middle", middle}, {"bottom", bottom}, {"right", right}};
    menuOf({top, middle, bottom, right});
    MenuFocus& focus = MenuFocus::instance();
    EXPECT_FALSE(focus.press()) << "nothing focused yet";

    const struct {
        Direction direction;
        const char* expected;
    } steps[] = {
        {Direction::Down, "top"},  // the first move takes the top left button
        {Direction::Down, "middle"}, {Direction::Right, "right"}, {Direction::Right, "right"},
        {Direction::Left, "middle"}, {Direction::Down, "bottom"}, {Direction::Up, "middle"},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(focus.move(step.direction));
        EXPECT_EQ(focusName(), step.expected);
    }
    EXPECT_FLOAT_EQ(middle->scale(), MenuFocus::kFocusScale) << "the focus shows";
    EXPECT_FLOAT_EQ(bottom->scale(), 1.0f) << "and leaves no trace behind";
    EXPECT_TRUE(focus.press());
    EXPECT_EQ(pressed, "middle");
}

TEST_F(MenuFocusTest, HiddenAndDisabledMenusAreNotFocused) {
    engine::MenuItem* shown = button("shown", {100, 100});
    engine::MenuItem* hidden = button("hidden", {100, 400});
    engine::MenuItem* off = button("off", {100, 500});
    named = {{"shown", shown}, {"hidden", hidden}, {"off", off}};
    menuOf({shown});
    menuOf({hidden})->setVisible(false);
    menuOf({off})->setEnabled(false);
    MenuFocus::instance().move(Direction::Up);
    EXPECT_EQ(focusName(), "shown");
    scene()->removeAllChildren();
    EXPECT_EQ(MenuFocus::instance().focused(), nullptr) << "a button that left the screen has no focus";
    EXPECT_FALSE(MenuFocus::instance().move(Direction::Up));
}

TEST_F(MenuFocusTest, EscapeTapsTheBackButtonOnScreen) {
    EXPECT_FALSE(MenuFocus::instance().pressBack()) << "no back button";
    engine::MenuItem* ok = button("ok", {100, 100});
    engine::MenuItem* back = button("back", {100, 200});
    back->setBackButton(true);
    engine::Menu* menu = menuOf({ok, back});
    EXPECT_TRUE(MenuFocus::instance().pressBack());
    EXPECT_EQ(pressed, "back");
    menu->setVisible(false);
    EXPECT_FALSE(MenuFocus::instance().pressBack()) << "a hidden back button is not on screen";
}

}  // namespace
