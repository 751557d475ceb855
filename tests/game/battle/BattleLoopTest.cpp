// The battle's frame loop on the real battle layer: the order of its passes, the state gate,
// the one-second battle clock and the HUD.
#include <algorithm>
#include <iterator>
#include <vector>

#include "BattleTestSupport.h"
#include "app/NodeTags.h"
#include "engine/BitmapLabel.h"
#include "engine/Sprite.h"
#include "units/Bullet.h"

namespace {

using Phase = GameLayer::Phase;

using battle::BattleTest;
using battle::kFrame;
using battle::ProbeUnit;

// Default tag for the probes made here; the boss and warning tags are searched for on the layer to
// tell when the battle's own clock has added them.
constexpr int kEnemyTag = 1000;
constexpr int kBossTag = 1050;
constexpr int kWarningTag = 909;

// Tests arrange the shared unit lists, the config and the layer state by hand, run frames, then
// read three things: the probes' event log, the lists and the HUD. The fight must be started
// first, since the helpers add to the layer and lists of a running battle.
class BattleLoop : public BattleTest {
  protected:
    // An enemy probe on the battle layer and in the enemy list.
    ProbeUnit* addEnemy(const std::string& name, engine::Vec2 at, int hp, int tag = kEnemyTag) {
        // The probe is given the log and the enemy list, so what the battle does to it can be read
        // back in order from `events`.
        ProbeUnit* enemy = ProbeUnit::create(name, events, enemy_items, hp);
        enemy->setPosition(at);
        // A unit has to be in both places: the list is where the tests look for its removal, the
        // layer is its parent in the scene.
        enemy_items->addObject(enemy);
        layer->addChild(enemy, 0, tag);
        return enemy;
    }

    // Placed on an enemy's position, the bullet overlaps it and makes a hit due in the next frame
    // that runs the passes.
    Bullet* addBullet(engine::Vec2 at, int kind = 1) {
        Bullet* bullet = Bullet::create(900, "w02.png", kind);
        bullet->setPosition(at);
        play_bullet->addObject(bullet);
        layer->addChild(bullet, 3000, 950);
        return bullet;
    }

    // Several HUD nodes share one tag, so the picture's name singles out the bar. It is searched
    // for on every call instead of being kept, because the battle may rebuild it. Null means no
    // bar was found, and the tests use the result unchecked, so call it only while the HUD is up.
    engine::Sprite* hpBar() const {
        for (engine::Node* child : layer->children()) {
            if (child->tag() == node_tags::kHud && child->snapshotFrame() == "hp.png")
                return dynamic_cast<engine::Sprite*>(child);
        }
        return nullptr;
    }

    // One log for all probes of a test, so the order of entries is the order in which the battle
    // called them.
    std::vector<std::string> events;
};

TEST_F(BattleLoop, PassesRunCollisionThenRemovalThenLossOrWinThenHud) {
    startFight();
    parkShip({240, 100});
    // From zero, the first HUD step towards the reward can only read "5", which ties the label to
    // points earned in this very frame.
    config().scoreValue = 0;
    addEnemy("E", {240, 600}, 1)->reward = 100;
    Bullet* bullet = addBullet({240, 600});
    EXPECT_EQ(hudLabel(0)->getString(), "0");

    layer->update(kFrame);

    // Hit in the collision pass, lowered and destroyed by the removal pass of the same frame,
    // and its points already counting on the HUD.
    EXPECT_EQ(events, (std::vector<std::string>{"hurt E", "update E", "destroy E"}));
    EXPECT_FALSE(play_bullet->containsObject(bullet));
    EXPECT_EQ(enemy_items->count(), 0u);
    EXPECT_EQ(hudLabel(0)->getString(), "5");

    // A level won in this frame stops the hit-point bar from being rebuilt in the same frame.
    layer->state().ship->hp = 3;
    // With 3 of 5 hit points a rebuilt bar would be 202 * 3 / 5 = 121.2 wide. The full 202
    // expected below shows the win came first, while the score label still took its next step from
    // 5 to 10.
    config().isWin = true;
    layer->update(kFrame);
    EXPECT_EQ(layer->state().phase, Phase::LevelWon);
    EXPECT_EQ(layer->state().ship, nullptr);
    EXPECT_FLOAT_EQ(hpBar()->contentSize().width, 202.0f);
    EXPECT_EQ(hudLabel(0)->getString(), "10");
}

// The loss has two stages: the first update already reports no life and an empty bar, but the
// phase stays Playing until the 26th update, counting the first.
TEST_F(BattleLoop, LostShipIsSeenInTheFrameItDiesAndEndsTheFight26FramesLater) {
    startFight();
    parkShip({240, 100})->hp = 0;
    int frames = 0;
    // The cap of 100 ends the loop if the phase never changes; the frame count below then fails
    // instead of the test hanging.
    while (layer->state().phase == Phase::Playing && frames < 100) {
        layer->update(kFrame);
        ++frames;
        if (frames == 1) {
            EXPECT_EQ(config().shipLife, 0);
            EXPECT_FLOAT_EQ(hpBar()->contentSize().width, 0.0f);
        }
    }
    EXPECT_EQ(frames, 26);
    EXPECT_EQ(layer->state().phase, Phase::ShipLost);
    EXPECT_EQ(layer->state().ship, nullptr);
    EXPECT_TRUE(logged("destroy one ship"));
    EXPECT_TRUE(logged("life count is 0"));
}

// The enemy and bullet overlap from the start, so a single frame of passes in a wrong phase would
// leave an event, and a running HUD would lift the label off "0" towards 50.
TEST_F(BattleLoop, NothingRunsWhileTheStateIsNotPlaying) {
    startFight();
    parkShip({240, 100});
    ProbeUnit* enemy = addEnemy("E", {240, 600}, 1);
    Bullet* bullet = addBullet({240, 600});
    config().scoreValue = 50;
    for (const Phase phase : {Phase::ShipLost, Phase::LevelWon, Phase::Paused}) {
        // The phase is written directly, so the gate in the update is tested apart from whatever
        // normally leads to these phases. Three rounds of 25 steps make 75 frames: at 60 a second,
        // one full second but not two.
        layer->state().phase = phase;
        step(25);
        EXPECT_TRUE(events.empty()) << int(phase);
        EXPECT_EQ(bullet->position(), engine::Vec2(240, 600)) << int(phase);
        EXPECT_EQ(hudLabel(0)->getString(), "0") << int(phase);
    }
    // The clock still counts, but feeds no wave.
    EXPECT_EQ(layer->getSecondsElapsed(), 1);
    EXPECT_EQ(layer->getWaveIndex(), 0);
    // Back in Playing, one update settles the waiting hit and moves the score to "5", so the idle
    // frames held the fight up without losing any of it.
    layer->state().phase = Phase::Playing;
    layer->update(kFrame);
    EXPECT_FALSE(enemy_items->containsObject(enemy));
    EXPECT_EQ(hudLabel(0)->getString(), "5");
}

TEST_F(BattleLoop, BattleClockSkipsEveryTwentySeventhTickWarnsAt103AndBringsTheBossAt106) {
    startFight(8);
    // A ship that nothing can hurt keeps the battle undecided for the whole clock.
    layer->state().ship->shielded = true;
    // Holds the wave index after each tick, with tick n at index n - 1.
    std::vector<int> waves;
    bool warningBefore103 = false;
    for (int tick = 1; tick <= 110; ++tick) {
        const int second = layer->getSecondsElapsed();
        // Stepping until the second changes keeps the test free of how many frames a tick takes.
        // The shield is set again after every step, so it holds even if a step clears it.
        while (layer->getSecondsElapsed() == second) {
            step();
            layer->state().ship->shielded = true;
        }
        ASSERT_EQ(layer->getSecondsElapsed(), tick);
        waves.push_back(layer->getWaveIndex());
        if (tick < 103)
            warningBefore103 |= layer->getChildByTag(kWarningTag) != nullptr;
        if (tick == 103) {
            EXPECT_NE(layer->getChildByTag(kWarningTag), nullptr);
            EXPECT_TRUE(config().warningPlaying);
            const auto sounds = audio().takeEffects();
            EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(), [](const auto& sound) {
                return sound.name == "Music/warning.mp3" && sound.loop;
            }));
        }
        // Checking the tick before as well pins the boss to tick 106 exactly. Its arrival must
        // also clear the warning: the node, the flag and the looping sound.
        if (tick == 105) {
            EXPECT_EQ(countTagged(kBossTag), 0);
        }
        if (tick == 106) {
            EXPECT_EQ(countTagged(kBossTag), 1);
            EXPECT_EQ(layer->getChildByTag(kWarningTag), nullptr);
            EXPECT_FALSE(config().warningPlaying);
            EXPECT_NE(std::find(audio().stoppedEffects().begin(), audio().stoppedEffects().end(),
                                static_cast<unsigned>(config().warningSoundId)),
                      audio().stoppedEffects().end());
        }
    }
    EXPECT_FALSE(warningBefore103);
    for (int tick = 1; tick <= 106; ++tick) {
        // The index runs 1 to 26 and then drops to 0 on the 27th tick. Tick 27 gives cycle 26 and
        // wave 0, tick 28 gives cycle 0 and wave 1, and tick 106 gives 105 % 27 = 24, so wave 25.
        const int cycle = (tick - 1) % 27;
        EXPECT_EQ(waves[static_cast<size_t>(tick - 1)], cycle == 26 ? 0 : cycle + 1) << "tick " << tick;
    }
    EXPECT_EQ(waves[105], 25);
    // After the boss the clock feeds no more waves.
    for (int tick = 107; tick <= 110; ++tick) EXPECT_EQ(waves[static_cast<size_t>(tick - 1)], 25) << tick;
}

// The best label shows the larger of the stored best and the score on display: it stays at 40
// through frame 8 and reads 45 from frame 9, while the stored value is left alone.
TEST_F(BattleLoop, HudCountsScoreAndBestUpFivePerFrameAndDrawsHitPoints) {
    config().maxScore = 40;
    startFight();
    parkShip({240, 100});
    config().scoreValue = 100;
    engine::BitmapLabel* score = hudLabel(0);
    engine::BitmapLabel* best = hudLabel(1);
    for (int frame = 1; frame <= 20; ++frame) {
        layer->update(kFrame);
        EXPECT_EQ(score->getString(), std::to_string(5 * frame));
        EXPECT_EQ(best->getString(), std::to_string(std::max(40, 5 * frame)));
    }
    EXPECT_EQ(config().maxScore, 40) << "the best is the rankings' until the run is entered there";
    // After 20 frames both labels have reached 100, so two more updates must add no layout to this
    // sum.
    const unsigned layouts = score->layoutCount() + best->layoutCount();
    layer->update(kFrame);
    layer->update(kFrame);
    EXPECT_EQ(score->getString(), "100");
    EXPECT_EQ(score->layoutCount() + best->layoutCount(), layouts) << "unchanged numbers are not shown again";

    // Width is 202 times hit points over 5, so 3 points give 121.2 and 1 gives 40.4. The height
    // stays fixed, and the top left anchor keeps the left edge in place as the bar shrinks.
    struct HpCase {
        int hp;
        float width;
    };
    for (const HpCase c : {HpCase{5, 202.0f}, HpCase{3, 121.2f}, HpCase{1, 40.4f}}) {
        layer->state().ship->hp = c.hp;
        layer->update(kFrame);
        EXPECT_NEAR(hpBar()->contentSize().width, c.width, 1e-3) << c.hp;
        EXPECT_FLOAT_EQ(hpBar()->contentSize().height, 26.0f);
        EXPECT_EQ(hpBar()->anchorPoint(), engine::Vec2(0, 1));
    }
}

TEST_F(BattleLoop, BattlePlaysItsMusicAndSavesWhenItLeavesWithoutRaisingTheSavedBest) {
    config().maxScore = 20;
    startFight();
    parkShip({240, 100});
    ASSERT_TRUE(audio().music().has_value());
    EXPECT_EQ(audio().music()->name, "Music/game1.mp3");
    EXPECT_TRUE(audio().music()->loop);
    config().scoreValue = 35;
    // Seven frames of five points bring the label to 35, above the stored best of 20.
    for (int frame = 0; frame < 7; ++frame) layer->update(kFrame);
    EXPECT_EQ(hudLabel(1)->getString(), "35");
    // Overwriting the saved value proves that the 20 read below was written when the battle left.
    // A missing key would read -1 instead.
    engine::KeyValueStore::instance().setInteger("maxScore", 0);

    engine::Director::instance().replaceScene(engine::Scene::create());
    // The scene change needs a step to take effect; the old battle leaves and saves within it.
    step();
    EXPECT_EQ(engine::KeyValueStore::instance().getInteger("maxScore", -1), 20)
        << "a run that was never entered in the rankings is not the saved best";
    EXPECT_EQ(config().gameLayer, nullptr) << "the shared state forgets the battle that is gone";
}

TEST_F(BattleLoop, ASecondSharedStateGoingAwayLeavesTheBattlesUnitListsAlone) {
    startFight();
    // Copies of the shared pointers, taken before the second Config exists, to compare both the
    // addresses and the reference counts afterwards.
    engine::RefArray* const lists[] = {play_bullet, enemy_bullet, enemy_items, play_items};
    std::vector<int> references;
    for (engine::RefArray* list : lists) {
        ASSERT_NE(list, nullptr);
        references.push_back(list->referenceCount());
    }
    (new Config())->release();
    EXPECT_EQ(play_bullet, lists[0]);
    EXPECT_EQ(enemy_bullet, lists[1]);
    EXPECT_EQ(enemy_items, lists[2]);
    ASSERT_EQ(play_items, lists[3]);
    for (size_t i = 0; i < std::size(lists); ++i) EXPECT_EQ(lists[i]->referenceCount(), references[i]);
    // Running the battle on puts the lists to use after the other Config has gone.
    step(10);
}

}  // namespace
