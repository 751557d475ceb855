// The keyboard's focus over the menu buttons on screen.
#include "engine/MenuFocus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Layer.h"
#include "engine/TableView.h"

namespace {

using engine::MenuFocus;
using Direction = engine::MenuFocus::Direction;

class MenuFocusTest : public testsupport::RunningSceneTest {
  protected:
    // A 40 x 20 button at the point, whose press is written down.
    engine::MenuItem* button(const std::string& name, engine::Vec2 at) {
        engine::Node* look = engine::Layer::create();
        look->setContentSize({40, 20});
        auto* item =
            engine::MenuItemSprite::create(look, nullptr, [this, name](engine::Node*) { pressed += name; });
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
        const engine::Node* item = MenuFocus::instance().focused();
        for (const auto& [name, candidate] : named) {
            if (candidate == item)
                return name;
        }
        return "none";
    }

    // The focused button's name, pictures included.
    std::string nameOfFocus() const {
        for (const auto& [name, picture] : pictures) {
            if (picture == MenuFocus::instance().focused())
                return name;
        }
        return focusName();
    }

    std::string pressed;
    std::vector<std::pair<std::string, engine::MenuItem*>> named;
    std::map<std::string, engine::Node*> pictures;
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

// Enter with nothing focused is not lost: it presses the button the screen marked as its
// default, else the one the focus would start on.
TEST_F(MenuFocusTest, EnterWithoutAFocusPressesTheDefaultElseTheFirstButton) {
    EXPECT_FALSE(MenuFocus::instance().press()) << "no button at all";
    engine::MenuItem* top = button("top", {300, 300});
    engine::MenuItem* left = button("left", {100, 200});
    engine::MenuItem* start = button("start", {300, 100});
    named = {{"top", top}, {"left", left}, {"start", start}};
    menuOf({top, left, start});
    EXPECT_TRUE(MenuFocus::instance().press());
    EXPECT_EQ(pressed, "top");
    start->setDefaultButton(true);
    pressed.clear();
    EXPECT_TRUE(MenuFocus::instance().press());
    EXPECT_EQ(pressed, "start");
    EXPECT_EQ(MenuFocus::instance().focused(), nullptr) << "pressing shows no focus of its own";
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

// A shade over the screen and a panel with its own button, as the game's dialogs are: the
// buttons under the shade (clear of the panel) are out of reach until the dialog goes.
TEST_F(MenuFocusTest, ADialogsShadeKeepsTheFocusOnItsButtons) {
    engine::MenuItem* left = button("left", {40, 427});
    engine::MenuItem* right = button("right", {440, 427});
    engine::MenuItem* ok = button("ok", {150, 60});
    named = {{"left", left}, {"right", right}, {"ok", ok}};
    menuOf({left});
    menuOf({right});
    MenuFocus& focus = MenuFocus::instance();
    focus.move(Direction::Up);
    ASSERT_EQ(focusName(), "left");

    engine::Layer* dialog = engine::Layer::create();
    dialog->addChild(engine::ColorLayer::create({0, 0, 0, 100}));
    engine::ColorLayer* panel = engine::ColorLayer::create({40, 40, 80, 255}, 300, 200);
    panel->setPosition(90, 327);
    dialog->addChild(panel);
    engine::Menu* dialogMenu = engine::Menu::create({ok});
    dialogMenu->setPosition(0, 0);
    panel->addChild(dialogMenu);
    scene()->addChild(dialog, 10);
    EXPECT_EQ(focusName(), "none") << "the button under the shade lost the focus";
    for (Direction way : {Direction::Up, Direction::Left, Direction::Right, Direction::Down}) {
        focus.move(way);
        EXPECT_EQ(focusName(), "ok");
    }
    dialog->removeFromParent();
    focus.move(Direction::Right);
    EXPECT_EQ(focusName(), "left") << "the screen's buttons are back";
}

// Only what the player sees counts: a marked picture is a button, a nearly transparent one, a
// button off the screen or outside its table's view is not.
TEST_F(MenuFocusTest, MarkedPicturesCountButHiddenOnesDoNot) {
    engine::MenuItem* shown = button("shown", {240, 600});
    engine::MenuItem* off = button("off screen", {240, 1000});
    engine::MenuItem* clipped = button("clipped", {240, 100});
    named = {{"shown", shown}, {"off screen", off}, {"clipped", clipped}};
    menuOf({shown, off});
    // A table showing 200 to 500, whose row below its view still holds a button.
    engine::TableView* table = engine::TableView::create(nullptr, {480, 300});
    table->setPosition(0, 200);
    engine::Menu* rows = engine::Menu::create({clipped});
    rows->setPosition(0, -200);
    table->addChild(rows);
    scene()->addChild(table);
    auto marked = [this](const std::string& name, float y, uint8_t opacity) {
        engine::Node* picture = engine::Layer::create();
        picture->setContentSize({40, 20});
        picture->setIgnoreAnchorForPosition(false);
        picture->setPosition(240, y);
        picture->setOpacity(opacity);
        picture->setKeyFocusable(true);
        scene()->addChild(picture);
        pictures[name] = picture;
    };
    marked("picture", 300, 255);
    marked("faded picture", 250, 1);
    MenuFocus& focus = MenuFocus::instance();
    std::vector<std::string> visited;
    for (Direction way : {Direction::Up, Direction::Down, Direction::Down, Direction::Down}) {
        focus.move(way);
        visited.push_back(nameOfFocus());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"shown", "picture", "picture", "picture"}));
}

// A pager that slides its content so the asked-for button comes on screen.
class TestPager : public engine::Layer, public engine::FocusScroller {
  public:
    static TestPager* create() {
        auto* pager = new TestPager();
        pager->init();
        pager->autorelease();
        return pager;
    }
    bool scrollToShow(const engine::Node& descendant) override {
        shown = &descendant;
        setPosition(-480, 0);
        return true;
    }
    const engine::Node* shown = nullptr;
};

// Past the last button on screen the focus goes on to the pager's next page, which slides in.
TEST_F(MenuFocusTest, APagerBringsTheNextPageInWhenTheFocusGoesOn) {
    engine::MenuItem* here = button("here", {240, 427});
    engine::MenuItem* next = button("next page", {720, 427});
    engine::MenuItem* stray = button("off screen", {240, 1200});
    named = {{"here", here}, {"next page", next}, {"off screen", stray}};
    TestPager* pager = TestPager::create();
    engine::Menu* pages = engine::Menu::create({here, next});
    pages->setPosition(0, 0);
    pager->addChild(pages);
    scene()->addChild(pager);
    menuOf({stray});
    MenuFocus& focus = MenuFocus::instance();
    focus.move(Direction::Right);
    ASSERT_EQ(focusName(), "here");
    focus.move(Direction::Up);
    EXPECT_EQ(focusName(), "here") << "a button off screen outside any pager stays out of reach";
    EXPECT_EQ(pager->shown, nullptr);
    focus.move(Direction::Right);
    EXPECT_EQ(pager->shown, next);
    EXPECT_EQ(focusName(), "next page");
}

// A neighbour a few points lower (the focused tab shows larger) is beside, not below.
TEST_F(MenuFocusTest, DownSkipsANeighbourThatIsOnlyAHairLower) {
    engine::MenuItem* tab = button("tab", {100, 700});
    engine::MenuItem* next = button("next tab", {220, 697});
    engine::MenuItem* below = button("below", {110, 480});
    named = {{"tab", tab}, {"next tab", next}, {"below", below}};
    menuOf({tab, next, below});
    MenuFocus& focus = MenuFocus::instance();
    focus.move(Direction::Up);
    ASSERT_EQ(focusName(), "tab");
    focus.move(Direction::Down);
    EXPECT_EQ(focusName(), "below");
}

// Rows of one button each, built only while they are in view, as the shop's pack list does.
class ButtonRows : public engine::TableViewDataSource {
  public:
    engine::Size cellSizeForTable(engine::TableView*) override { return {480, 100}; }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return 8; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView*, unsigned idx) override {
        engine::TableViewCell* cell = engine::TableViewCell::create();
        engine::Node* look = engine::Layer::create();
        look->setContentSize({40, 20});
        auto* item = engine::MenuItemSprite::create(look, nullptr, nullptr);
        item->setPosition(240, 50);
        item->setTag(int(idx));
        engine::Menu* menu = engine::Menu::create({item});
        menu->setPosition(0, 0);
        cell->addChild(menu);
        return cell;
    }
};

// Down past the last row in view scrolls the list on, before the focus leaves it for the
// button below, so every row can be reached by keys.
TEST_F(MenuFocusTest, AListScrollsToTheRowsBeyondItsView) {
    ButtonRows rows;
    engine::TableView* table = engine::TableView::create(&rows, {480, 250});
    table->setPosition(0, 300);
    scene()->addChild(table);
    table->reloadData();
    engine::MenuItem* below = button("below", {240, 200});
    below->setTag(99);
    menuOf({below});
    MenuFocus& focus = MenuFocus::instance();
    std::vector<int> visited;
    for (int i = 0; i < 10; ++i) {
        focus.move(i == 0 ? Direction::Up : Direction::Down);
        visited.push_back(focus.focused() ? focus.focused()->tag() : -1);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 99, 99}));
    focus.move(Direction::Up);
    EXPECT_EQ(table->contentOffset(), table->maxContentOffset());
    EXPECT_EQ(focus.focused() ? focus.focused()->tag() : -1, 7);
    for (int i = 0; i < 7; ++i) focus.move(Direction::Up);
    EXPECT_EQ(focus.focused() ? focus.focused()->tag() : -1, 0);
    EXPECT_EQ(table->contentOffset(), table->minContentOffset());
}

// The focused button wears a frame (the larger scale alone is easy to miss); it moves with the focus.
TEST_F(MenuFocusTest, TheFocusedButtonAloneWearsAFrame) {
    engine::MenuItem* left = button("left", {100, 400});
    engine::MenuItem* right = button("right", {300, 400});
    menuOf({left, right});
    const size_t bare = left->children().size();
    MenuFocus& focus = MenuFocus::instance();
    focus.move(Direction::Right);
    ASSERT_EQ(focus.focused(), left);
    EXPECT_EQ(left->children().size(), bare + 1);
    focus.move(Direction::Right);
    EXPECT_EQ(left->children().size(), bare) << "the frame left with the focus";
    EXPECT_EQ(right->children().size(), bare + 1);
    EXPECT_EQ(left->scale(), 1.0f);
}

}  // namespace
