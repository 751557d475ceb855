// Level select in process: its six pages of levels, locks, the pager's snapping, page dots and
// title, choosing a level and the back button.
#include "menus/SelectLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "TestSupport.h"
#include "app/Config.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Transition.h"
#include "menus/ScrollView.h"
#include "menus/TestLayer.h"

namespace {

using engine::Vec2;

// Below the level buttons, so a press there belongs to the pager.
constexpr float kDragY = 290;
constexpr int kSnapFrames = 15;  // the 0.2 s snap, and a little more

// Each test opens the screen with open(), sends touches through the dispatcher and reads the
// outcome from the scene tree, Config, the log and the list of played sounds. Tests that loop over
// cases call SetUp() again for a fresh start before opening the screen anew.
class SelectLayerTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::freshStart(); }
    void TearDown() override { engine::Director::instance().resetForTests(); }

    // Show level select with this many unlocked levels.
    void open(int maxLevel) {
        // Set before the screen is created, so that the buttons are built against the right limit.
        config()->maxLevel = maxLevel;
        engine::Scene* scene = engine::Scene::create();
        screen = SelectLayer::create();
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen);
        engine::Director::instance().runWithScene(scene);
    }

    static Config* config() { return Config::sharedConfig(); }
    static void frames(int n) { testsupport::stepFrames(n); }

    // Searches only the screen's direct children and returns the first match, or null when there
    // is none.
    ScrollView* pager() const {
        for (engine::Node* child : screen->children()) {
            if (auto* found = dynamic_cast<ScrollView*>(child))
                return found;
        }
        return nullptr;
    }
    // The level button with the index, found through its page.
    engine::MenuItem* levelButton(int level) const {
        // Pages are tagged by page number, but buttons by their index across all pages: level 13
        // is the button tagged 13 in the menu of page 2. The menu has to stay the page's first
        // child for this lookup to work.
        engine::Node* page = pager()->getChildByTag(level / 6);
        engine::Node* menu = page ? page->children().at(0) : nullptr;
        return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(level)) : nullptr;
    }

    // Press, move in four steps and release; one frame passes per step.
    static void drag(Vec2 from, Vec2 to) {
        engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
        touches.touchBegan(0, from);
        frames(1);
        // The steps are evenly spaced, so a drag of 200 points moves 50 at a time. The last step
        // already reaches the end point, and the release adds no movement.
        for (int step = 1; step <= 4; ++step) {
            touches.touchMoved(0, {from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4});
            frames(1);
        }
        touches.touchEnded(0, to);
        frames(1);
    }
    static void swipe(float dx) {
        // Starts near the edge opposite to the direction of travel to leave room for the drag:
        // -300 runs from 460 to 160. Longer drags may leave the screen, as 900 does by ending at
        // 920.
        const float startX = dx < 0 ? 460 : 20;
        drag({startX, kDragY}, {startX + dx, kDragY});
        // Waits for the snap to finish, so callers can compare the resting position exactly.
        frames(kSnapFrames);
    }
    // Press and release fall in the same frame at the same point, which leaves the pager no
    // movement to follow.
    static void tap(Vec2 at) {
        engine::TouchDispatcher::instance().touchBegan(0, at);
        engine::TouchDispatcher::instance().touchEnded(0, at);
        frames(1);
    }

    // Taking the names also empties the list, so a call whose result is dropped clears earlier
    // sounds before the tap under test.
    static std::vector<std::string> soundsPlayed() { return testsupport::takeEffectNames(); }
    // Counts whole lines that match exactly; a longer line that contains the text is not counted.
    int logCount(const std::string& line) const {
        return static_cast<int>(std::count(log.lines().begin(), log.lines().end(), line));
    }

    // The screen the director shows once the running change is over (its first layer's class).
    static std::string incomingScreen() {
        // While a change is running, the running scene is the transition itself, so the new screen
        // has to be read from inside it. Without a transition the running scene is the answer, and
        // an empty string means there is no scene or it has no children.
        engine::Scene* running = engine::Director::instance().runningScene();
        auto* change = dynamic_cast<engine::TransitionScene*>(running);
        engine::Scene* shown = change ? change->incomingScene() : running;
        return shown && !shown->children().empty() ? shown->children()[0]->className() : "";
    }

    // The page the dots and the title show; -1 when they disagree or more than one dot shows.
    static int markedPage() {
        // Stays -1 when no dot shows. The title then compared is select0.png, but the result is -1
        // whether or not it matches.
        int visible = -1;
        for (int page = 0; page < 6; ++page) {
            if (!config()->pageOnSprite[page]->isVisible())
                continue;
            if (visible >= 0)
                return -1;
            visible = page;
        }
        const std::string title = "select" + std::to_string(visible + 1) + ".png";
        // The anchor is checked along with the image, so a title with the right picture but
        // another anchor also counts as a disagreement.
        const bool titleAgrees =
            config()->pageTitle->snapshotFrame() == title && config()->pageTitle->anchorPoint() == Vec2(1, 1);
        return titleAgrees ? visible : -1;
    }

    SelectLayer* screen = nullptr;
    testsupport::LogCapture log;
};

TEST_F(SelectLayerTest, ShowsSixPagesOfSixLevelsInTwoRowsOfThree) {
    open(36);
    EXPECT_EQ(config()->sceneId, 5);
    ScrollView* scroller = pager();
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->zOrder(), 5);
    EXPECT_EQ(scroller->position(), Vec2(60, 244));
    EXPECT_EQ(scroller->pageCount(), 6);
    EXPECT_EQ(scroller->currentPage(), 0);
    for (int page = 0; page < 6; ++page) {
        engine::Node* layer = scroller->getChildByTag(page);
        ASSERT_NE(dynamic_cast<TestLayer*>(layer), nullptr) << page;
        EXPECT_EQ(layer->position(), Vec2(480.0f * page, 0)) << page;
        EXPECT_EQ(layer->contentSize(), engine::Size(480, 366)) << page;
    }
    // Button centres on page 0, upper row first. Later pages add 480 to x for each page, so level
    // 7, the second button of page 1, is expected at (712, 508).
    const Vec2 onScreen[] = {{112, 508}, {232, 508}, {352, 508}, {112, 386}, {232, 386}, {352, 386}};
    for (int level = 0; level < 36; ++level) {
        engine::MenuItem* button = levelButton(level);
        ASSERT_NE(button, nullptr) << level;
        const engine::Rect box = button->worldBoundingBox();
        const Vec2 expected{onScreen[level % 6].x + 480.0f * (level / 6), onScreen[level % 6].y};
        // Compares the centres of the boxes in world coordinates, which takes in the offsets of
        // the pager, the page and the menu together.
        EXPECT_EQ(Vec2(box.midX(), box.midY()), expected) << level;
        auto* image = dynamic_cast<engine::MenuItemSprite*>(button);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->normalImage()->snapshotFrame(), "noLock.png");
        EXPECT_EQ(image->selectedImage()->snapshotFrame(), "selectOn.png");
    }
    EXPECT_EQ(markedPage(), 0);
}

TEST_F(SelectLayerTest, LevelsAtOrAboveMaxLevelShowALockInsteadOfTheirNumber) {
    // With 8, indexes 0 to 7 are open and index 8, which reads 9, is the first locked one. The
    // values 1 and 36 cover a single open level and no locks at all.
    for (const int maxLevel : {1, 8, 36}) {
        SetUp();
        open(maxLevel);
        for (int level = 0; level < 36; ++level) {
            engine::MenuItem* button = levelButton(level);
            ASSERT_NE(button, nullptr);
            const engine::Node* number = nullptr;
            const engine::Node* lock = nullptr;
            for (const engine::Node* child : button->children()) {
                // The number is looked for on locked buttons too: it stays a child of the button
                // and is only hidden.
                if (const std::string* text = child->snapshotText()) {
                    EXPECT_EQ(*text, std::to_string(level + 1));
                    number = child;
                }
                if (child->snapshotFrame() == "lock.png")
                    lock = child;
            }
            ASSERT_NE(number, nullptr) << level;
            const bool locked = level >= maxLevel;
            EXPECT_EQ(number->isVisible(), !locked) << maxLevel << " " << level;
            EXPECT_EQ(lock != nullptr, locked) << maxLevel << " " << level;
            if (lock) {
                EXPECT_EQ(lock->zOrder(), 2);
            }
        }
    }
}

// The pager rests at x = 60 - 480 * page: a release more than 180 points right of that goes
// back a page, more than 270 points left goes on a page.
TEST_F(SelectLayerTest, ReleaseSnapsToThePreviousSameOrNextPage) {
    struct Case {
        int startPage;
        float drag;
        int endPage;
    };
    // Both limits are strict: from page 2 a drag of 180 stays and 182 goes back, and from page 0 a
    // drag of -270 stays and -272 goes on. The first page has none before it and the last none
    // after it, so {0, 200} and {5, -300} return to where they began.
    const Case cases[] = {
        {0, 200, 0},  {3, 200, 2},  {2, 180, 2},  {2, 182, 1},  {0, -200, 0},  {0, -270, 0},
        {0, -272, 1}, {0, -300, 1}, {4, -300, 5}, {5, -300, 5}, {5, -1200, 5}, {0, 900, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        open(36);
        // Each swipe of 300 to the left is past the 270 limit and moves one page on. The assertion
        // after it stops the test if the starting page was not reached.
        for (int page = 0; page < c.startPage; ++page) swipe(-300);
        ASSERT_EQ(pager()->currentPage(), c.startPage);
        swipe(c.drag);
        EXPECT_EQ(pager()->currentPage(), c.endPage) << c.startPage << " " << c.drag;
        // The resting place is compared exactly: page 1 rests at x = -420.
        EXPECT_EQ(pager()->position(), Vec2(60 - 480.0f * c.endPage, 244)) << c.startPage << " " << c.drag;
        EXPECT_EQ(markedPage(), c.endPage) << c.startPage << " " << c.drag;
    }
}

TEST_F(SelectLayerTest, PagesFollowTheFingerWithoutLimit) {
    open(36);
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    touches.touchBegan(0, {400, kDragY});
    touches.touchMoved(0, {300, kDragY});
    touches.touchMoved(0, {350, kDragY + 40});
    // The pager follows the distance from the press: 60 + (350 - 400) = 10. Its y stays at 244
    // although the finger rose 40 points. No frame has run, so the move itself shifts the pager.
    EXPECT_EQ(pager()->position(), Vec2(10, 244));
    touches.touchMoved(0, {900, kDragY});
    EXPECT_EQ(pager()->position(), Vec2(560, 244));
    touches.touchEnded(0, {900, kDragY});
    frames(kSnapFrames);
    // The release is 500 points right of rest, well past the limit for going back, but page 0 has
    // no page before it.
    EXPECT_EQ(pager()->position(), Vec2(60, 244));
}

TEST_F(SelectLayerTest, AShortPressIsATapOnTheCurrentPageAndChangesNoPage) {
    open(36);
    swipe(-300);
    swipe(-300);
    // The two swipes also begin with a press that the pages log, so only the increase from here on
    // is counted.
    const int beforeOwn = logCount("I am 2");
    const int beforeOther = logCount("I am 1");
    tap({240, kDragY});
    frames(kSnapFrames);
    EXPECT_EQ(pager()->position(), Vec2(60 - 960, 244));
    // Every page hears the press; the current one hears the tap as well.
    EXPECT_EQ(logCount("I am 2") - beforeOwn, 2);
    EXPECT_EQ(logCount("I am 1") - beforeOther, 1);

    // A drag of three points each way still counts as a tap, which adds two more lines for the
    // current page and makes four.
    drag({240, kDragY}, {243, kDragY + 3});
    frames(kSnapFrames);
    EXPECT_EQ(pager()->currentPage(), 2);
    EXPECT_EQ(markedPage(), 2);
    // The tolerance leaves room for the three points the finger moved, as this press need not
    // bring the pager back to its exact place.
    EXPECT_NEAR(pager()->position().x, 60 - 960, 5);
    EXPECT_EQ(logCount("I am 2") - beforeOwn, 4);
}

TEST_F(SelectLayerTest, ChoosingALevelOpensTheShopOnlyWhenItIsUnlocked) {
    struct Case {
        int maxLevel;
        int level;
        Vec2 at;
        bool opensShop;
    };
    // The pairs with maxLevel 1 and 5 take the last open level and the first locked one. The
    // levels all differ, so a log line kept from an earlier case cannot raise the count of a later
    // one.
    const Case cases[] = {{1, 0, {112, 508}, true},
                          {1, 1, {232, 508}, false},
                          {5, 4, {232, 386}, true},
                          {5, 5, {352, 386}, false},
                          {36, 2, {352, 508}, true}};
    for (const Case& c : cases) {
        SetUp();
        open(c.maxLevel);
        // Both flags start as true so that clearing them can be seen: opening the shop sets
        // selectToShop and clears these two, while a locked level leaves them as they were.
        config()->menuToShop = true;
        config()->gameToShop = true;
        soundsPlayed();
        tap(c.at);
        EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Music/button.mp3"}) << c.level;
        EXPECT_EQ(logCount("tag==" + std::to_string(c.level)), 1) << c.level;
        // A locked level still plays the sound, logs its tag and becomes the current level; just
        // the flags and the change of screen depend on the lock.
        EXPECT_EQ(config()->currentLevel, c.level);
        EXPECT_EQ(config()->selectToShop, c.opensShop) << c.level;
        EXPECT_EQ(config()->menuToShop, !c.opensShop) << c.level;
        EXPECT_EQ(config()->gameToShop, !c.opensShop) << c.level;
        EXPECT_EQ(incomingScreen(), c.opensShop ? "ShopLayer" : "SelectLayer") << c.level;
    }
}

TEST_F(SelectLayerTest, ADragThatStartsOnALevelLeavesThePagesAndChoosesItOnRelease) {
    open(36);
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    touches.touchBegan(0, {232, 508});
    // The button that took the press keeps the touch, so even 212 points of movement to the left
    // do not reach the pager.
    touches.touchMoved(0, {20, 508});
    frames(1);
    EXPECT_EQ(pager()->position(), Vec2(60, 244));
    // The finger returns to the button before the release, and only then is the level chosen.
    touches.touchMoved(0, {232, 508});
    touches.touchEnded(0, {232, 508});
    frames(1);
    EXPECT_EQ(pager()->position(), Vec2(60, 244));
    EXPECT_EQ(config()->currentLevel, 1);
    EXPECT_EQ(incomingScreen(), "ShopLayer");
}

TEST_F(SelectLayerTest, BackButtonReturnsToTheStartMenu) {
    open(1);
    // Empties the sound list, so that the first name read after the tap belongs to the back
    // button.
    soundsPlayed();
    tap({120, 120});
    EXPECT_EQ(soundsPlayed().at(0), "Music/button.mp3");
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::instance().runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration(), 0.7f);
    EXPECT_EQ(incomingScreen(), "StartMenu");
}

TEST_F(SelectLayerTest, SharedPointersToThePanelAreClearedWhenTheScreenGoes) {
    open(36);
    // Makes sure the pointer was set at first; otherwise the null checks below would pass without
    // showing anything.
    ASSERT_NE(config()->pageTitle, nullptr);
    engine::Director::instance().replaceScene(engine::Scene::create());
    // Lets the director finish the replacement and let go of the old scene. Config holds plain
    // pointers to that scene's sprites, which would dangle if they were not cleared.
    frames(2);
    EXPECT_EQ(config()->pageTitle, nullptr);
    for (engine::Sprite* dot : config()->pageOnSprite) EXPECT_EQ(dot, nullptr);
}

}  // namespace
