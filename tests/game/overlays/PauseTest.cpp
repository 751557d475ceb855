/*
 * Opens the pause panel over a battle, taps its buttons by tag and checks what each tap does to
 * gold, stock, sound, saved values and the running battle. The fixture shows the battle first,
 * then pause() changes the phase, adds the overlay and pauses the director. Figures a test expects
 * to see on the panel are therefore set before pause(). Results are read back from the shared
 * config, the battle's own labels, the recorded audio and the reopened store.
 */
#include "overlays/PauseLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "battle/GameLayer.h"

namespace {

using Phase = GameLayer::Phase;

// The battle paused the way its pause button does it, with the overlay on top.
class PauseTest : public overlay::OverlayTest {
  protected:
    void SetUp() override {
        OverlayTest::SetUp();
        game = show(GameLayer::create());
        ASSERT_EQ(config().gameLayer, game);
    }

    // Must follow SetUp(), which fills in the game pointer. Tag 1600 is what later checks look up
    // to see whether the overlay is gone, because the overlay pointer itself is never cleared.
    void pause() {
        game->state().phase = Phase::Paused;
        overlay = PauseLayer::create();
        game->addChild(overlay, 9999, 1600);
        engine::Director::instance().pause();
        // Takes the effects recorded so far, so that later checks see only what the taps cause.
        effectsPlayed();
    }

    // Looked up afresh on each call and null while no dialog is open. The gold and the leave
    // dialogs share this tag, so tests tell them apart by text and z-order. It needs a live
    // overlay, so it can't be used once the panel has closed.
    engine::Node* dialog() const { return overlay->getChildByTag(9000); }

    GameLayer* game = nullptr;
    PauseLayer* overlay = nullptr;
};

TEST_F(PauseTest, ShowsTheStockGoldAndPrices) {
    config().coin = 4321;
    config().boomCount = 7;
    config().bloodCount = 0;
    config().hudunCount = 12;
    pause();
    EXPECT_EQ(config().pauseLayer, overlay);
    EXPECT_EQ(overlay->opacity(), 100);
    EXPECT_EQ(overlay->color(), (engine::Color3B{0, 0, 0}));
    // A stock of zero must still be shown as a 0, and the two prices are expected beside the gold
    // and counts.
    for (const char* text :
         {"4321", "7", "0", "12", "2500", "2000", "炸弹", "血包", "护盾", "菜单", "设置", "继续"}) {
        EXPECT_NE(findText(overlay, text), nullptr) << text;
    }
}

// One row of taps on a single offer; the tag, 20 to 22, chooses which.
struct BuyCase {
    const char* name;
    int tag;
    int coin;
    int taps;
    // Units bought and the gold left; a failure dialog shows when gold ran out.
    int bought;
    int coinAfter;
    bool failed;
};

class PauseBuy : public PauseTest, public testing::WithParamInterface<BuyCase> {};

TEST_P(PauseBuy, SpendsGoldForOneUnitPerTap) {
    const BuyCase& c = GetParam();
    config().coin = c.coin;
    pause();
    // In tag order, so one index picks both the config count and the battle's label: tag 22 gives
    // index 2, the hudunCount.
    int ConfigFields::*counts[] = {&ConfigFields::boomCount, &ConfigFields::bloodCount,
                                   &ConfigFields::hudunCount};
    // A tag below 20 would wrap to a huge index and read past the array.
    const size_t index = static_cast<size_t>(c.tag - 20);
    const int before = config().*counts[index];
    for (int i = 0; i < c.taps; ++i) tap(item(overlay, c.tag));

    const int after = before + c.bought;
    EXPECT_EQ(config().*counts[index], after);
    EXPECT_EQ(config().coin, c.coinAfter);
    // Holds for a refused purchase too: with 2499 gold the panel must go on showing 2499.
    EXPECT_NE(findText(overlay, std::to_string(c.coinAfter)), nullptr);
    if (c.bought > 0) {
        // The battle's own count label shows the purchase.
        ASSERT_NE(game->skillBar().labels[index], nullptr);
        EXPECT_EQ(game->skillBar().labels[index]->getString(), std::to_string(after));
        // The skill bar keeps the digits in a buffer as well as in its label, and both have to
        // follow the purchase.
        EXPECT_STREQ(game->skillBar().texts[index].data(), std::to_string(after).c_str());
    }
    // The other two counts stay at the starting stock of 3, so a tap can't be credited to the
    // wrong offer.
    for (size_t other = 0; other < 3; ++other) {
        if (other != index) {
            EXPECT_EQ(config().*counts[other], 3);
        }
    }
    // Also proves that a successful purchase opens no dialog. It asserts because the checks below
    // dereference the dialog.
    ASSERT_EQ(dialog() != nullptr, c.failed);
    if (c.failed) {
        EXPECT_NE(findText(dialog(), "失败"), nullptr);
        EXPECT_NE(findText(dialog(), "金币不足"), nullptr);
        EXPECT_EQ(dialog()->zOrder(), 10);
    }
}

// The bomb costs 2500 and the other two offers 2000 each. With 4500 gold, three shield taps go
// 4500, 2500, 500; the third is refused, leaving two bought and the dialog open.
INSTANTIATE_TEST_SUITE_P(Offers, PauseBuy,
                         testing::Values(BuyCase{"BombWithExactGold", 20, 2500, 1, 1, 0, false},
                                         BuyCase{"BombOneShort", 20, 2499, 1, 0, 2499, true},
                                         BuyCase{"HealthPackWithExactGold", 21, 2000, 1, 1, 0, false},
                                         BuyCase{"ShieldsWhileGoldLasts", 22, 6500, 3, 3, 500, false},
                                         BuyCase{"ShieldsUntilGoldRunsOut", 22, 4500, 3, 2, 500, true}),
                         [](const testing::TestParamInfo<BuyCase>& info) { return info.param.name; });

TEST_F(PauseTest, TheGoldDialogBlocksThePanelUntilConfirmed) {
    config().coin = 100;
    pause();
    tap(item(overlay, 20));
    ASSERT_NE(dialog(), nullptr);
    tap(item(overlay, 32));  // resume is ignored while the dialog shows
    EXPECT_TRUE(engine::Director::instance().isPaused());
    // Empties the record, so the check after the confirming tap sees that tap's click alone.
    effectsPlayed();

    tap(button(dialog(), "确定"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Music/button.mp3"});
    // Exactly the price of one bomb, so the stock going from 3 to 4 shows that the panel takes
    // taps again.
    config().coin = 2500;
    tap(item(overlay, 20));
    EXPECT_EQ(config().boomCount, 4);
}

struct ResumeCase {
    const char* name;
    bool warningPlaying;
};

class PauseResume : public PauseTest, public testing::WithParamInterface<ResumeCase> {};

TEST_P(PauseResume, ResumesTheBattle) {
    // Set before pausing, since the resume tap decides by it whether the warning sound starts
    // again.
    config().warningPlaying = GetParam().warningPlaying;
    pause();
    ASSERT_TRUE(audio().music().has_value());
    EXPECT_TRUE(audio().music()->paused) << "the music waits under the pause panel";
    tap(item(overlay, 32));
    EXPECT_EQ(*audio().music(),
              (engine::RecordingAudioBackend::MusicState{"Music/game1.mp3", true, false, true}))
        << "and goes on where it was";
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(game->state().phase, Phase::Playing);
    EXPECT_EQ(game->getChildByTag(1600), nullptr);
    std::vector<engine::RecordingAudioBackend::EffectEvent> warnings;
    // The record can hold other sounds, such as button clicks, so only the warning is picked out.
    for (const auto& effect : audio().takeEffects()) {
        if (effect.name == "Music/warning.mp3")
            warnings.push_back(effect);
    }
    // Exactly one when it was sounding: a second looping copy would play on with its id lost.
    ASSERT_EQ(warnings.size(), GetParam().warningPlaying ? 1u : 0u);
    if (!warnings.empty()) {
        EXPECT_TRUE(warnings[0].loop);
        // The restarted sound has a new id, and the config must hold it because leaving the battle
        // stops the warning by that id.
        EXPECT_EQ(config().warningSoundId, static_cast<int>(warnings[0].id));
    }
}

INSTANTIATE_TEST_SUITE_P(Warning, PauseResume,
                         testing::Values(ResumeCase{"Quiet", false}, ResumeCase{"WarningSounding", true}),
                         [](const testing::TestParamInfo<ResumeCase>& info) { return info.param.name; });

TEST_F(PauseTest, MenuAsksBeforeLeavingAndCancelKeepsTheBattle) {
    pause();
    tap(item(overlay, 30));
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->zOrder(), 20001);
    EXPECT_NE(find(dialog(), "Menu", 100), nullptr);
    for (const char* text : {"回到主菜单", "退出游戏会丢失现在的", "所有得分，是否真的退出"}) {
        EXPECT_NE(findText(dialog(), text), nullptr) << text;
    }
    EXPECT_TRUE(item(dialog(), 51)->children().front()->isFlipX());
    // Ignored while confirming: the options and the purchases.
    tap(item(overlay, 31));
    EXPECT_EQ(game->getChildByTag(1500), nullptr);
    // Enough for a bomb, so only the open dialog can be what stops the purchase.
    config().coin = 9999;
    tap(item(overlay, 20));
    EXPECT_EQ(config().boomCount, 3);
    EXPECT_EQ(config().coin, 9999);

    // Cancelling closes just the dialog; the battle stays paused until the panel's own resume
    // button is tapped.
    tap(item(dialog(), 51));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    tap(item(overlay, 32));
    EXPECT_EQ(game->state().phase, Phase::Playing);
}

TEST_F(PauseTest, LeavingForTheMenuEntersTheScoreAndFadesToTheMenu) {
    config().scoreValue = 4200;
    config().warningPlaying = true;
    // A made-up id that must turn up among the stopped effects; the search allows for others
    // stopped along with it.
    config().warningSoundId = 77;
    pause();
    tap(item(overlay, 30));
    tap(item(dialog(), 50));

    EXPECT_TRUE(config().resetScoreOnStart);
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(game->getChildByTag(1600), nullptr);
    const std::vector<unsigned>& stopped = audio().stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), 77u), stopped.end());
    // The fallback of -1 in the reads below tells a value that was never stored from a real zero.
    reopenStore();
    EXPECT_EQ(store().getInteger("a0", -1), 4200);
    EXPECT_EQ(store().getInteger("coin", -1), config().coin);
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionFade");
    EXPECT_FLOAT_EQ(change.duration, 0.8f);
    EXPECT_EQ(change.layer, "StartMenu");
}

TEST_F(PauseTest, CommandButtonsLogTheirTag) {
    pause();
    tap(item(overlay, 32));
    EXPECT_TRUE(logged("buttonCallBack"));
    EXPECT_TRUE(logged("tag==32"));
}

}  // namespace
