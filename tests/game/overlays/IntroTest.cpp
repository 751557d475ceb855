#include "overlays/Juqing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "engine/Touch.h"

namespace {

using testsupport::findNode;

// The blinking hint every page shows under its picture.
constexpr const char* kTapHint = "点击继续";

class IntroTest : public overlay::OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        intro = show(Juqing::create());
    }

    std::vector<bool> steps() const {
        const Config& c = config();
        return {c.introStep1, c.introStep2, c.introStep3, c.introStep4};
    }

    // The page numbers (tags 1 to 4) on the intro now.
    std::vector<int> pages() const {
        std::vector<int> shown;
        for (engine::Node* child : intro->children()) {
            if (child->tag() >= 1 && child->tag() <= 4)
                shown.push_back(child->tag());
        }
        return shown;
    }

    // The page's label with the given text, or its text label when text is null.
    engine::BitmapLabel* pageLabel(int page, const char* text = nullptr) const {
        return dynamic_cast<engine::BitmapLabel*>(
            findNode(intro->getChildByTag(page), [&](engine::Node* node) {
                auto* label = dynamic_cast<engine::BitmapLabel*>(node);
                return label && (text ? label->getString() == text : label->getString() != kTapHint);
            }));
    }

    // The leading spaces of each line of the page's text (lines end in "\r\n\n").
    std::vector<size_t> lineIndents(int page) const {
        engine::BitmapLabel* label = pageLabel(page);
        if (!label)
            return {};
        std::vector<size_t> indents;
        const std::string& text = label->getString();
        for (size_t begin = 0;;) {
            const size_t end = text.find("\r\n\n", begin);
            const std::string line = text.substr(begin, end - begin);
            indents.push_back(line.find_first_not_of(' '));
            if (end == std::string::npos)
                break;
            begin = end + 3;
        }
        return indents;
    }

    static engine::Node* findLabel(engine::Node* root, const std::string& text) {
        return findNode(root, [&](engine::Node* node) {
            auto* label = dynamic_cast<engine::BitmapLabel*>(node);
            return label && label->getString() == text;
        });
    }

    Juqing* intro = nullptr;
};

TEST_F(IntroTest, OpensOnTheFirstPage) {
    EXPECT_EQ(steps(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(pages(), std::vector<int>{1});
    EXPECT_EQ(intro->getChildByTag(1)->zOrder(), 1);
}

struct PageCase {
    int page;
    std::vector<size_t> indents;
    const char* portrait;
};

// Each tap shows the next page: the texts keep their leading spaces and line breaks, the dialog
// pages carry their portrait, and page 4 is a picture only.
TEST_F(IntroTest, EachTapTurnsToTheNextPage) {
    const PageCase cases[] = {
        {1, {0, 0, 0, 0, 0}, nullptr},
        {2, {5, 1, 1}, "general.png"},
        {3, {16, 1, 0, 0}, "john.png"},
        {4, {}, nullptr},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.page);
        std::vector<bool> expectedSteps(4, false);
        expectedSteps[c.page - 1] = true;
        EXPECT_EQ(steps(), expectedSteps);
        EXPECT_EQ(pages(), std::vector<int>{c.page});
        EXPECT_EQ(lineIndents(c.page), c.indents);
        engine::BitmapLabel* hint = pageLabel(c.page, kTapHint);
        ASSERT_NE(hint, nullptr) << "every page asks for a tap";
        EXPECT_EQ(hint->numberOfRunningActions(), 1u) << "the hint blinks";
        bool hasPortrait = false;
        if (c.portrait) {
            for (engine::Node* picture : intro->getChildByTag(c.page)->children()) {
                for (engine::Node* child : picture->children())
                    hasPortrait |= child->snapshotFrame() == c.portrait;
            }
        }
        EXPECT_EQ(hasPortrait, c.portrait != nullptr);
        if (c.page < 4)
            tapAt({240, 427});
    }
    EXPECT_TRUE(config().isFirstGame);
    EXPECT_TRUE(store().getBool("isFirstGame", true));
}

// Keys alone get a keyboard or pad player through the story: Enter turns the page as a tap
// does, and the keys a page has no use for leave it where it is.
TEST_F(IntroTest, EnterTurnsThePageLikeATap) {
    engine::KeyDispatcher& keys = engine::KeyDispatcher::instance();
    EXPECT_FALSE(keys.command(engine::KeyCommand::FocusUp));
    EXPECT_EQ(pages(), std::vector<int>{1});
    EXPECT_TRUE(keys.command(engine::KeyCommand::Confirm));
    EXPECT_EQ(pages(), std::vector<int>{2});
    EXPECT_EQ(steps(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(IntroTest, PageThreeEndsInElevenFullStops) {
    tapAt({240, 427});
    tapAt({240, 427});
    engine::BitmapLabel* label = pageLabel(3);
    ASSERT_NE(label, nullptr);
    const std::string& text = label->getString();
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "...........");
}

TEST_F(IntroTest, TheFourthTapSavesTheIntroAsSeenAndOpensLevelSelect) {
    for (int i = 0; i < 4; ++i) tapAt({240, 427});
    EXPECT_EQ(steps(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(config().isFirstGame);
    EXPECT_TRUE(pages().empty());
    reopenStore();
    EXPECT_FALSE(store().getBool("isFirstGame", true));
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionFade");
    EXPECT_FLOAT_EQ(change.duration, 0.8f);
    EXPECT_EQ(change.layer, "SelectLayer");
}

// The skip button, Esc, the pad's Start and the Back key each leave the intro at once from
// any page, as its last page does.
TEST_F(IntroTest, EveryWayToSkipLeavesTheIntroAtOnce) {
    engine::KeyDispatcher& keys = engine::KeyDispatcher::instance();
    const struct {
        const char* way;
        std::function<void(Juqing*)> skip;
    } ways[] = {
        {"skip button", [this](Juqing* shown) { tap(findLabel(shown, "跳过")); }},
        {"Esc", [&](Juqing*) { EXPECT_TRUE(keys.command(engine::KeyCommand::Escape)); }},
        {"Start", [&](Juqing*) { EXPECT_TRUE(keys.command(engine::KeyCommand::Pause)); }},
        {"Back", [&](Juqing*) { keys.backPressed(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        engine::Director::instance().resetForTests();
        std::remove(storePath.c_str());
        reopenStore();
        config().isFirstGame = true;
        intro = show(Juqing::create());
        tapAt({240, 427});
        way.skip(intro);
        EXPECT_EQ(steps(), (std::vector<bool>{false, false, false, false}));
        EXPECT_FALSE(config().isFirstGame);
        EXPECT_EQ(sceneChange().layer, "SelectLayer");
    }
}

// Shown again after a quit part way (it was not finished), the intro offers to skip what was
// seen, and Enter takes that offer.
TEST_F(IntroTest, AStorySeenBeforeOffersToSkipItself) {
    EXPECT_NE(findLabel(intro, "跳过"), nullptr);
    EXPECT_EQ(findLabel(intro, "已看过，跳过"), nullptr) << "a first reading";
    tapAt({240, 427});
    engine::Director::instance().resetForTests();
    reopenStore();
    intro = show(Juqing::create());
    engine::Node* offer = findLabel(intro, "已看过，跳过");
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->parent()->isDefaultButton());
    EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Confirm));
    EXPECT_FALSE(config().isFirstGame);
    EXPECT_EQ(sceneChange().layer, "SelectLayer");
}

TEST_F(IntroTest, OnlyAFinishedTouchTurnsThePage) {
    engine::TouchDispatcher::instance().touchBegan(1, {100, 100});
    EXPECT_EQ(pages(), std::vector<int>{1});
    engine::TouchDispatcher::instance().touchEnded(1, {100, 100});
    EXPECT_EQ(pages(), std::vector<int>{2});
}

}  // namespace
