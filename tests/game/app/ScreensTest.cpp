// Every way between screens keeps the transition, duration and shop entry flags it has always had.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "OverlayTestSupport.h"
#include "app/Screens.h"

namespace {

using Screens::From;

class ScreensTest : public overlay::OverlayTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first, before the director is given a scene to run.
        OverlayTest::SetUp();
        // A running scene, so that a way replaces it through a transition.
        engine::Director::instance().runWithScene(engine::Scene::create());
    }
};

TEST_F(ScreensTest, EveryWayKeepsItsTransition) {
    struct Way {
        const char* name;
        // Each way is stored as a call and made only when the loop reaches it, so the ways run one
        // at a time, each from a settled scene.
        std::function<void()> go;
        const char* transition;
        float seconds;
        const char* screen;
    };
    // The origin matters as much as the target: the start menu is reached in 0.5 to 1.2 seconds
    // depending on where the player comes from. Help is the one screen that slides, in from the
    // right over 0.8 seconds, with the menu returning from the left over 0.7.
    const Way ways[] = {
        {"menu from level select", [] { Screens::showStartMenu(From::LevelSelect); }, "TransitionFade", 0.7f,
         "StartMenu"},
        {"menu from leaderboard", [] { Screens::showStartMenu(From::Leaderboard); }, "TransitionFade", 1.2f,
         "StartMenu"},
        {"menu from options", [] { Screens::showStartMenu(From::Options); }, "TransitionFade", 1.2f,
         "StartMenu"},
        {"menu from help", [] { Screens::showStartMenu(From::Help); }, "TransitionSlideInLeft", 0.7f,
         "StartMenu"},
        {"menu from shop", [] { Screens::showStartMenu(From::Shop); }, "TransitionFade", 0.5f, "StartMenu"},
        {"menu from shop notice", [] { Screens::showStartMenu(From::ShopNotice); }, "TransitionFade", 0.8f,
         "StartMenu"},
        {"menu from pause", [] { Screens::showStartMenu(From::Pause); }, "TransitionFade", 0.8f, "StartMenu"},
        {"menu from battle", [] { Screens::showStartMenu(From::Battle); }, "TransitionFade", 0.8f,
         "StartMenu"},
        {"select from menu", [] { Screens::showLevelSelect(From::StartMenu); }, "TransitionFade", 0.8f,
         "SelectLayer"},
        {"select from intro", [] { Screens::showLevelSelect(From::StoryIntro); }, "TransitionFade", 0.8f,
         "SelectLayer"},
        {"select from shop", [] { Screens::showLevelSelect(From::Shop); }, "TransitionFade", 0.5f,
         "SelectLayer"},
        {"select from battle", [] { Screens::showLevelSelect(From::Battle); }, "TransitionFade", 0.8f,
         "SelectLayer"},
        {"intro", [] { Screens::showStoryIntro(); }, "TransitionFade", 0.8f, "Juqing"},
        {"leaderboard", [] { Screens::showLeaderboard(); }, "TransitionFade", 1.2f, "Medal"},
        {"help", [] { Screens::showHelp(); }, "TransitionSlideInRight", 0.8f, "SetLayer"},
        {"options", [] { Screens::showOptions(); }, "TransitionFade", 1.2f, "OptionLayer"},
        {"shop from menu", [] { Screens::openShop(From::StartMenu); }, "TransitionFade", 0.7f, "ShopLayer"},
        {"shop from select", [] { Screens::openShop(From::LevelSelect); }, "TransitionFade", 0.7f,
         "ShopLayer"},
        {"shop from battle", [] { Screens::openShop(From::Battle); }, "TransitionFade", 0.8f, "ShopLayer"},
        {"battle", [] { Screens::startBattle(); }, "TransitionFade", 0.5f, "GameLayer"},
    };
    for (const Way& way : ways) {
        way.go();
        // Taken before any step, while the transition is still there to be examined; after the
        // stepping below it would be over.
        const SceneChange change = sceneChange();
        EXPECT_EQ(change.transition, way.transition) << way.name;
        EXPECT_FLOAT_EQ(change.duration, way.seconds) << way.name;
        EXPECT_EQ(change.layer, way.screen) << way.name;
        // Let the transition end, so the next way starts from a plain scene again.
        step(static_cast<int>(way.seconds * 60) + 2);
    }
}

TEST_F(ScreensTest, TheShopAndTheOptionsRememberWhereTheyWereOpenedFrom) {
    struct Case {
        // The expected values of menuToShop, selectToShop and gameToShop, in that order. Exactly
        // one is true in each case, since these flags tell where the shop was opened from.
        From from;
        bool menu, select, game;
    };
    for (const Case& c :
         {Case{From::StartMenu, true, false, false}, Case{From::LevelSelect, false, true, false},
          Case{From::Battle, false, false, true}}) {
        // Raising the three flags first makes the test show that openShop clears the two that
        // don't apply as well as setting its own. Starting from false, a stale flag from an
        // earlier visit would go unnoticed.
        config().menuToShop = config().selectToShop = config().gameToShop = true;
        Screens::openShop(c.from);
        EXPECT_EQ(config().menuToShop, c.menu);
        EXPECT_EQ(config().selectToShop, c.select);
        EXPECT_EQ(config().gameToShop, c.game);
    }
    // Starts from the opposite state, as if the options had last been opened from the pause
    // overlay, so both flags have to change.
    config().pauseToOption = true;
    Screens::showOptions();
    EXPECT_TRUE(config().menuToOption);
    EXPECT_FALSE(config().pauseToOption);
}

TEST_F(ScreensTest, AWayTheTableDoesNotKnowFadesAndSaysSo) {
    // The start menu is no listed origin for itself. An unknown pair must still bring up the
    // requested screen, by a plain fade, so a missing table entry can't leave the player stuck.
    // The log gives the origin as its enum number, 0 for StartMenu; the duration isn't checked.
    Screens::showStartMenu(From::StartMenu);
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionFade");
    EXPECT_EQ(change.layer, "StartMenu");
    EXPECT_TRUE(logged("screens: no way to the start menu from screen 0; fading"));
}

TEST_F(ScreensTest, TheBattleOverlaysDoNothingWithoutABattle) {
    // The precondition of the whole test: with a battle layer present, the calls below would act
    // on it and the checks would mean nothing.
    ASSERT_EQ(config().gameLayer, nullptr);
    Screens::openOptionsOverBattle();
    Screens::backToPauseOverBattle();
    // Has neither a result nor an expected log line; the test only requires that it returns
    // normally without a battle.
    Screens::showBattleSkillCount(0, 5);
    // This one reports through its result: false tells the caller that there was no prompt to go
    // back to. The two calls that open or close the options say so in the log, each under the name
    // of its own layer.
    EXPECT_FALSE(Screens::backToContinuePrompt());
    EXPECT_TRUE(logged("PauseLayer: no battle to open the options over"));
    EXPECT_TRUE(logged("OptionLayer: no battle to return to"));
    EXPECT_FALSE(config().pauseToOption) << "nothing was opened";
}

}  // namespace
