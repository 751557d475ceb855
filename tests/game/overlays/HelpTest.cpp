/*
 * Checks the help screen in process: its stretched picture, the button labelled 返回 that leads back
 * to the start menu, and taps elsewhere, which change nothing. The fixture shows a new screen for
 * each test and adds a probe to the touch dispatcher. A tap meets the screen's handlers first and
 * then the probe, whose count of one shows that the touch was passed on.
 */
#include "overlays/SetLayer.h"

#include <gtest/gtest.h>

#include "OverlayTestSupport.h"

namespace {

// Records whether touches get past the handlers before it.
struct TouchProbe : engine::TouchDelegate {
    bool onTouchBegan(const engine::Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

class HelpTest : public overlay::OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        help = show(SetLayer::create());
        engine::TouchDispatcher::instance().addTargetedDelegate(&probe, 10, true);
    }
    void TearDown() override {
        // The dispatcher was given the address of a member of this fixture, so the probe must be
        // taken out before the fixture is destroyed.
        engine::TouchDispatcher::instance().removeDelegate(&probe);
        OverlayTest::TearDown();
    }

    SetLayer* help = nullptr;
    TouchProbe probe;
};

TEST_F(HelpTest, ShowsTheHelpPictureStretchedWider) {
    engine::Node* view = nullptr;
    for (engine::Node* child : help->children()) {
        if (child->snapshotFrame() == "helpView.png")
            view = child;
    }
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->scaleX(), 1.2f);
    EXPECT_FLOAT_EQ(view->scaleY(), 1.1f);
    EXPECT_EQ(view->position(), (engine::Vec2{240, 427}));
}

TEST_F(HelpTest, BackSlidesTheStartMenuInFromTheLeft) {
    tap(button(help, "返回"));
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionSlideInLeft");
    EXPECT_FLOAT_EQ(change.duration, 0.7f);
    EXPECT_EQ(change.layer, "StartMenu");
    EXPECT_EQ(probe.began, 1);  // claimed, yet not kept from later handlers
}

TEST_F(HelpTest, TapsElsewhereStayOnTheHelpScreen) {
    tapAt({400, 800});
    step();
    EXPECT_EQ(engine::Director::instance().runningScene()->children().front(), help);
    EXPECT_EQ(probe.began, 1);
}

}  // namespace
