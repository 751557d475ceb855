// The battle's three skills on the real battle layer: where their buttons stand, what a tap
// spends, and what the bomb, the health pack and the shield do over time.
#include <algorithm>
#include <set>

#include "BattleTestSupport.h"
#include "app/NodeTags.h"
#include "app/SkillLayout.h"
#include "engine/BitmapLabel.h"
#include "engine/ParticleBurst.h"
#include "engine/Sprite.h"
#include "overlays/PauseLayer.h"

namespace {

using Phase = GameLayer::Phase;

using battle::BattleTest;
using battle::ProbeUnit;

// The tag tells the bomb what a unit is. In the sweep test an enemy (1000) and a boss (1050) lie
// in the same list, and the boss alone survives.
constexpr int kEnemyTag = 1000;
constexpr int kBossTag = 1050;
constexpr int kEnemyBulletTag = 900;
constexpr int kPickupTag = 1100;
// The ship's entry takes 5 s, which is 300 frames at 60 a second, and one more frame carries the
// run past its end.
constexpr int kEntryFrames = 301;

// The values are offsets as well as names: 700 + skill is the button, 703 + skill the icon, 706 +
// skill the count. For kShield (2) that gives 702, 705 and 708, so the order must stay as it is.
enum Skill { kBomb, kHealthPack, kShield };

// Pointers to members, indexed by Skill, so that a loop over the skills can read and write the
// matching count as config().*kCounts[skill]. The order has to follow the enum.
int ConfigFields::*const kCounts[] = {&ConfigFields::boomCount, &ConfigFields::bloodCount,
                                      &ConfigFields::hudunCount};

class SkillTest : public BattleTest {
  protected:
    // Looks the node up afresh at each call, so after the bar is rebuilt a test gets the present
    // node and not an old pointer.
    engine::Node* skillNode(int tag) const { return layer->getChildByTag(tag); }

    // The middle of a skill's button on the screen.
    engine::Vec2 buttonCentre(Skill skill) const {
        // Works from the box on the screen instead of the node's position, because the position is
        // a corner that depends on the side. On the left the bomb stands at (10, 457) and its
        // middle is (55, 502); on the right it stands at (470, 457) and its middle is (425, 502).
        const engine::Rect box = skillNode(700 + skill)->worldBoundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }

    std::string countText(Skill skill) const {
        // The cast is not checked, so the battle must be open, with a BitmapLabel under this tag,
        // before the text is asked for.
        return dynamic_cast<engine::BitmapLabel*>(skillNode(706 + skill))->getString();
    }

    // A scripted unit on the battle layer with a tag, in a unit list, away from the ship.
    ProbeUnit* addUnit(const std::string& name, int tag, engine::RefArray* list, engine::Vec2 at) {
        // The unit reports into events, for example "destroy enemy", which is how the tests see
        // its end. The 1000 is read back as hp in the shield test, where an unchanged value means
        // that no hit landed.
        ProbeUnit* unit = ProbeUnit::create(name, events, list, 1000);
        unit->setPosition(at);
        // A null list is allowed: the unit then stands on the layer without being in a unit list.
        if (list)
            list->addObject(unit);
        layer->addChild(unit, 0, tag);
        return unit;
    }

    // Bursts on the scene not seen before, remembered (and kept alive, so that no later burst
    // takes the place of one that left) from now on.
    std::vector<engine::ParticleBurst*> newBursts() {
        std::vector<engine::ParticleBurst*> found;
        // Bursts stand in the field, on the battle layer, so no panel or HUD piece is under one.
        for (engine::Node* child : layer->children()) {
            auto* burst = dynamic_cast<engine::ParticleBurst*>(child);
            // insert gives true for a pointer that was not in the set yet, so a burst is reported
            // once and a second call in the same frame finds nothing new.
            if (burst && seenBursts.insert(burst).second) {
                found.push_back(burst);
                // Holding the burst also lets the bomb test read its position and settings after
                // the 130 frames, when the early ones have long burnt out.
                keptBursts.emplace_back(burst);
            }
        }
        return found;
    }

    // The shield is told apart by its picture, and null means that no shield is on the layer.
    engine::Node* shieldSprite() const {
        return findNode(layer, [](const engine::Node* node) { return node->snapshotFrame() == "hudun.png"; });
    }

    std::vector<std::string> events;
    // Plain pointers, used just to recognise a burst. They stay meaningful because keptBursts owns
    // a reference to the same objects.
    std::set<engine::ParticleBurst*> seenBursts;
    std::vector<engine::RefPtr<engine::ParticleBurst>> keptBursts;
};

TEST_F(SkillTest, ButtonsIconsAndCountsStandOnTheChosenSide) {
    struct Placement {
        engine::Vec2 at;
        engine::Vec2 anchor;
    };
    struct Case {
        bool left;
        bool right;
        // In tag order: three buttons, three icons, three counts, so nodes[4] is the health pack's
        // icon, tag 704.
        Placement nodes[9];  // tags 700 to 708
    };
    // With neither side chosen the nodes keep the anchors they were created with, so the expected
    // values come from a fresh sprite and a fresh label instead of fixed numbers.
    const engine::Vec2 sprite = engine::Sprite::create()->anchorPoint();
    const engine::Vec2 label = engine::BitmapLabel::create("", "ziti.fnt")->anchorPoint();
    const engine::Vec2 lowerLeft{0, 0};
    const engine::Vec2 lowerRight{1, 0};
    const Case cases[] = {
        {true,
         false,
         {{{10, 457}, lowerLeft},
          {{10, 366}, lowerLeft},
          {{10, 275}, lowerLeft},
          {{15, 457}, lowerLeft},
          {{15, 366}, lowerLeft},
          {{10, 273}, lowerLeft},
          {{60, 457}, lowerLeft},
          {{60, 366}, lowerLeft},
          {{60, 273}, lowerLeft}}},
        {false,
         true,
         {{{470, 457}, lowerRight},
          {{470, 366}, lowerRight},
          {{470, 275}, lowerRight},
          {{462, 457}, lowerRight},
          {{462, 366}, lowerRight},
          {{470, 273}, lowerRight},
          {{475, 457}, lowerRight},
          {{475, 366}, lowerRight},
          {{475, 273}, lowerRight}}},
        {false,
         false,
         {{{0, 0}, sprite},
          {{0, 0}, sprite},
          {{0, 0}, sprite},
          {{0, 0}, sprite},
          {{0, 0}, sprite},
          {{0, 0}, sprite},
          {{0, 0}, label},
          {{0, 0}, label},
          {{0, 0}, label}}},
    };
    const char* const icons[] = {"jn02.png", "jn03.png", "jn04.png"};
    for (const Case& c : cases) {
        // The previous case's battle and settings must be gone before the next one, and the side
        // and counts must be set before openBattle, which builds the bar from them.
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().skillLeft = c.left;
        config().skillRight = c.right;
        // Three different counts show up a label wired to the wrong skill. They also cover zero,
        // which is written as "0", and a number of two digits.
        config().boomCount = 7;
        config().bloodCount = 0;
        config().hudunCount = 12;
        openBattle(8);
        for (int i = 0; i < 9; ++i) {
            const int tag = 700 + i;
            engine::Node* node = skillNode(tag);
            ASSERT_NE(node, nullptr) << tag;
            EXPECT_GE(node->zOrder(), node_tags::kHudZ) << tag << ": part of the HUD, over the field";
            EXPECT_EQ(node->position(), c.nodes[i].at) << "tag " << tag << " left " << c.left;
            EXPECT_EQ(node->anchorPoint(), c.nodes[i].anchor) << "tag " << tag << " left " << c.left;
            // The scale goes by group: buttons 0.9, icons 0.6, counts 0.8. For i = 4 that is an
            // icon at 0.6, with the picture icons[1].
            const float scale = i < 3 ? 0.9f : i < 6 ? 0.6f : 0.8f;
            EXPECT_FLOAT_EQ(node->scale(), scale) << tag;
            const std::string frame = i < 3 ? "noLock.png" : i < 6 ? icons[i - 3] : "";
            EXPECT_EQ(node->snapshotFrame(), frame) << tag;
        }
        EXPECT_EQ(countText(kBomb), "7");
        EXPECT_EQ(countText(kHealthPack), "0");
        EXPECT_EQ(countText(kShield), "12");
        // The bar keeps its own texts and node pointers next to the layer's children, and both
        // have to speak of the same nodes.
        EXPECT_EQ(std::string(layer->skillBar().texts[2].data()), "12");
        EXPECT_EQ(layer->skillBar().buttons[0], skillNode(700));
        EXPECT_EQ(layer->skillBar().labels[2], skillNode(708));
    }
}

TEST_F(SkillTest, WithNoSideChosenTheFirstButtonAtTheOriginDecides) {
    config().skillLeft = false;
    config().skillRight = false;
    startFight();
    // All three buttons lie over each other at the origin, so this point is inside each of them.
    // Just the bomb's count drops from 3 to 2, which shows that the search stops at the first
    // button hit.
    tap({10, 10});
    EXPECT_EQ(config().boomCount, 2);
    EXPECT_EQ(config().bloodCount, 3);
    EXPECT_EQ(config().hudunCount, 3);
    EXPECT_EQ(countText(kBomb), "2");
}

TEST_F(SkillTest, TapsOnButtonsDoNothingBeforeTheFightOrOnceTheShipIsGone) {
    // openBattle leaves the opening message up, so the next tap is used to take it away even
    // though it lands on the bomb's button.
    openBattle(8);
    // The tap that takes the message away only starts the fight.
    tap(buttonCentre(kBomb));
    EXPECT_EQ(config().boomCount, 3);
    ASSERT_NE(layer->state().ship, nullptr);
    for (const Phase phase : {Phase::ShipLost, Phase::Paused}) {
        // The phase is set directly, so nothing but the phase can be what holds the tap back.
        layer->state().phase = phase;
        tap(buttonCentre(kBomb));
        EXPECT_EQ(config().boomCount, 3) << int(phase);
    }
    // Back in Playing, a tap would count again, which leaves isWin as the one reason for the bomb
    // to stay unspent.
    layer->state().phase = Phase::Playing;
    config().isWin = true;
    tap(buttonCentre(kBomb));
    EXPECT_EQ(config().boomCount, 3);
}

TEST_F(SkillTest, NoSkillIsUsedWithACountOfZeroButTheTapStillSaves) {
    startFight();
    // The entry has to be over, or the shield would be refused for its lock and not for its count
    // of zero.
    step(kEntryFrames);
    Ship* ship = parkShip({240, 100});
    ship->canHurt = false;
    // Below the full 5, so that a health pack used in spite of the zero count would show.
    ship->hp = 3;
    const char* const keys[] = {"boomCount", "bloodCount", "hudunCount"};
    for (const Skill skill : {kBomb, kHealthPack, kShield}) {
        config().*kCounts[skill] = 0;
        // A -1 is put into the store first. Reading 0 afterwards proves that this tap wrote the
        // count, since an untouched or absent key would give -1.
        engine::KeyValueStore::instance().setInteger(keys[skill], -1);
        tap(buttonCentre(skill));
        EXPECT_EQ(config().*kCounts[skill], 0) << skill;
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger(keys[skill], -1), 0) << skill;
    }
    // Long enough for a bomb started by mistake to show itself: its first bursts would come on
    // frames 6, 12, 18 and 27.
    step(30);
    EXPECT_TRUE(newBursts().empty());
    EXPECT_EQ(ship->hp, 3);
    EXPECT_FALSE(ship->shielded);
    EXPECT_EQ(shieldSprite(), nullptr);
}

TEST_F(SkillTest, HealthPackRefillsTheShipOnlyWhenItIsNotFull) {
    startFight();
    Ship* ship = parkShip({240, 100});
    struct Case {
        int hp;
        int packsLeft;
    };
    config().bloodCount = 3;
    // The cases share one stock of 3 packs and must run in this order. At hp 4 a pack is spent and
    // 2 are left, at hp 1 another and 1 is left, and at the full 5 nothing is spent, so 1 remains.
    for (const Case c : {Case{4, 2}, Case{1, 1}, Case{5, 1}}) {
        ship->hp = c.hp;
        tap(buttonCentre(kHealthPack));
        EXPECT_EQ(ship->hp, 5) << c.hp;
        EXPECT_EQ(config().bloodCount, c.packsLeft) << c.hp;
        EXPECT_EQ(countText(kHealthPack), std::to_string(c.packsLeft)) << c.hp;
        // Writing a new count into the label must not move its anchor, or the number would shift
        // beside its button.
        EXPECT_EQ(skillNode(707)->anchorPoint(), engine::Vec2(0, 0));
    }
}

// The compact layout puts the three buttons side by side at the lower edge, in its right corner,
// small; taps there still spend the skills.
TEST_F(SkillTest, CompactButtonsStandSmallInTheLowerRightCorner) {
    // The switch is static and outlives the battle. It has to be set before the buttons are placed
    // and put back at the end, or later tests would find them in the compact places.
    SkillLayout::setCompact(true);
    startFight();
    // Spans x 300 to 480 and y 0 to 60. Testing both the lower left and the upper right corner of
    // a box keeps the whole button inside.
    const engine::Rect strip{300, 0, 180, 60};
    float lastX = 0;
    for (Skill skill : {kBomb, kHealthPack, kShield}) {
        SCOPED_TRACE(skill);
        const engine::Rect box = skillNode(700 + skill)->worldBoundingBox();
        EXPECT_TRUE(strip.containsPoint({box.minX(), box.minY()}) &&
                    strip.containsPoint({box.maxX(), box.maxY()}))
            << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
        EXPECT_GT(box.midX(), lastX) << "left to right in skill order";
        lastX = box.midX();
        // The icon's corner is moved in by one unit so that the check does not hang on a point
        // lying exactly on an edge.
        EXPECT_TRUE(
            box.containsPoint(skillNode(703 + skill)->worldBoundingBox().origin + engine::Vec2(1, 1)));
        EXPECT_TRUE(box.intersectsRect(skillNode(706 + skill)->worldBoundingBox()))
            << "the count on its button";
    }
    tap(buttonCentre(kBomb));
    EXPECT_EQ(config().boomCount, 2);
    SkillLayout::setCompact(false);
}

// A button turns see-through while the ship, an enemy bullet or a pickup is under it, and
// comes back once the field is clear there.
TEST_F(SkillTest, AButtonTurnsSeeThroughWhileSomethingOfTheFightIsUnderIt) {
    startFight();
    Ship* ship = parkShip({240, 100});
    layer->update(battle::kFrame);
    // The ship's upper half over the bomb's button, above the health pack's.
    ship->setPosition({buttonCentre(kBomb).x, buttonCentre(kBomb).y + 20});
    // Opacity is worked out in the layer's update, so a new position of the ship shows on the
    // buttons only after this call.
    layer->update(battle::kFrame);
    EXPECT_LT(skillNode(700 + kBomb)->opacity(), 128);
    EXPECT_EQ(skillNode(703 + kBomb)->opacity(), skillNode(700 + kBomb)->opacity()) << "its icon too";
    EXPECT_EQ(skillNode(706 + kBomb)->opacity(), skillNode(700 + kBomb)->opacity()) << "and its count";
    // Fading goes button by button: with the ship over the bomb, the other two stay fully opaque.
    EXPECT_EQ(skillNode(700 + kHealthPack)->opacity(), 255);
    EXPECT_EQ(skillNode(700 + kShield)->opacity(), 255);
    ship->setPosition({240, 100});
    layer->update(battle::kFrame);
    EXPECT_EQ(skillNode(700 + kBomb)->opacity(), 255);
}

TEST_F(SkillTest, BombBurstsThreeTimesAtTheCentreThenElevenTimesAtRandomAndEndsAfter195Seconds) {
    startFight();
    tap(buttonCentre(kBomb));
    EXPECT_EQ(config().boomCount, 2);
    EXPECT_EQ(countText(kBomb), "2");
    EXPECT_EQ(std::string(layer->skillBar().texts[0].data()), "2");

    struct Burst {
        int frame;
        engine::ParticleBurst* burst;
    };
    std::vector<Burst> bursts;
    // The last burst is due on frame 117. The frames up to 130 show that no fifteenth follows.
    for (int frame = 1; frame <= 130; ++frame) {
        step();
        for (engine::ParticleBurst* burst : newBursts()) bursts.push_back({frame, burst});
        if (frame == 60) {
            // A second tap while the bomb runs spends nothing.
            tap(buttonCentre(kBomb));
            EXPECT_EQ(config().boomCount, 2);
        }
    }
    ASSERT_EQ(bursts.size(), 14u);
    for (size_t i = 0; i < bursts.size(); ++i) {
        const bool centre = i < 3;
        // Centre bursts are 6 frames apart (6, 12, 18), the random ones 9 apart after that. For i
        // = 3 the frame is 18 + 9 = 27, and for i = 13 it is 18 + 99 = 117, which is 1.95 s.
        const int expectedFrame = centre ? 6 * static_cast<int>(i + 1) : 18 + 9 * static_cast<int>(i - 2);
        engine::ParticleBurst* burst = bursts[i].burst;
        EXPECT_EQ(bursts[i].frame, expectedFrame) << i;
        EXPECT_LT(burst->zOrder(), node_tags::kHudZ) << i << ": in the field, under the HUD";
        EXPECT_EQ(burst->snapshotFrame(), "stars.png") << i;
        EXPECT_EQ(burst->totalParticles(), centre ? 1000u : 150u) << i;
        EXPECT_FLOAT_EQ(burst->settings().speed, centre ? 400.0f : 100.0f) << i;
        EXPECT_FLOAT_EQ(burst->settings().life, 1.0f) << i;
        EXPECT_FLOAT_EQ(burst->settings().duration, 0.0f) << i;
        const engine::Vec2 at = burst->position();
        if (centre) {
            EXPECT_EQ(at, engine::Vec2(240, 427)) << i;
        } else {
            // The place is random, so the test can just ask that it lies on the 480 by 854 screen.
            EXPECT_TRUE(at.x >= 0 && at.x < 480 && at.y >= 0 && at.y < 854) << i;
        }
    }
    // The bursts leave the scene once their particles are gone.
    step(60);
    // The search starts above the layer so that a burst left elsewhere in the scene is found too.
    // By now 190 frames have passed, and the last burst, born on frame 117 with a life of 1 s,
    // ended near 177.
    EXPECT_TRUE(findNode(layer->parent(), [](const engine::Node* node) {
                    return dynamic_cast<const engine::ParticleBurst*>(node) != nullptr;
                }) == nullptr);
    // Over, so the next tap starts another bomb.
    tap(buttonCentre(kBomb));
    EXPECT_EQ(config().boomCount, 1);
    step(6);
    EXPECT_EQ(newBursts().size(), 1u);
}

TEST_F(SkillTest, BombSweepsEnemiesAndEnemyBulletsThreeTimesButSparesBossesAndPickups) {
    startFight();
    addUnit("enemy", kEnemyTag, enemy_items, {100, 700});
    addUnit("shot", kEnemyBulletTag, enemy_bullet, {400, 700});
    ProbeUnit* boss = addUnit("boss", kBossTag, enemy_items, {240, 600});
    ProbeUnit* pickup = addUnit("pickup", kPickupTag, play_items, {400, 500});
    config().killScore = 0;
    tap(buttonCentre(kBomb));

    // Counting instead of looking for one entry also catches a unit that is destroyed twice.
    auto destroyed = [this](const std::string& name) {
        return std::count(events.begin(), events.end(), "destroy " + name);
    };
    // Stopping at 29 frames and then taking one more pins the sweep to frame 30 exactly.
    step(29);
    EXPECT_EQ(destroyed("enemy"), 0);
    step();  // 0.5 s: the first sweep
    EXPECT_EQ(destroyed("enemy"), 1);
    EXPECT_EQ(destroyed("shot"), 1);
    EXPECT_EQ(countTagged(kEnemyTag), 0);
    EXPECT_EQ(countTagged(kEnemyBulletTag), 0);
    EXPECT_EQ(boss->parent(), layer);
    EXPECT_EQ(pickup->parent(), layer);

    // Arriving between sweeps, it lives until the next one.
    addUnit("late", kEnemyTag, enemy_items, {100, 650});
    step(29);
    EXPECT_EQ(destroyed("late"), 0);
    step();  // 1.0 s
    EXPECT_EQ(destroyed("late"), 1);
    addUnit("later", kEnemyTag, enemy_items, {100, 650});
    step(30);  // 1.5 s: the last sweep
    EXPECT_EQ(destroyed("later"), 1);
    addUnit("after", kEnemyTag, enemy_items, {100, 650});
    // Runs from frame 90 to 150, past frame 120, where a fourth sweep would fall if the bomb were
    // still on.
    step(60);  // the bomb ended at 1.95 s: no sweep at 2.0 s
    EXPECT_EQ(destroyed("after"), 0);
    EXPECT_EQ(destroyed("boss"), 0);
    EXPECT_EQ(destroyed("pickup"), 0);
}

TEST_F(SkillTest, ShieldIsLockedDuringTheEntryThenLastsFiveAndAHalfSecondsAndIgnoresHits) {
    startFight();
    // One flag serves two purposes: it is 1 during the entry and again while a shield runs, and in
    // both cases a tap spends nothing.
    ASSERT_EQ(config().hudunLock, 1);
    tap(buttonCentre(kShield));
    EXPECT_EQ(config().hudunCount, 3) << "locked until the ship's entry ends";
    step(kEntryFrames);
    ASSERT_EQ(config().hudunLock, 0);
    Ship* ship = parkShip({240, 200});
    step();

    tap(buttonCentre(kShield));
    EXPECT_EQ(config().hudunCount, 2);
    EXPECT_EQ(countText(kShield), "2");
    EXPECT_EQ(config().hudunLock, 1);
    EXPECT_TRUE(ship->shielded);
    // Held here: the shield leaves the layer when it ends, and the checks still read it then.
    engine::RefPtr<engine::Node> shield(shieldSprite());
    ASSERT_NE(shield.get(), nullptr);
    EXPECT_EQ(shield->parent(), layer);
    EXPECT_EQ(shield->zOrder(), 0);
    EXPECT_FLOAT_EQ(shield->scale(), 1.5f);
    EXPECT_EQ(shield->position(), engine::Vec2(240, 200));

    // Locked while it runs.
    tap(buttonCentre(kShield));
    EXPECT_EQ(config().hudunCount, 2);

    // It follows the ship, and enemy bullets pass through without a hit.
    ship->setPosition(300, 250);
    // The shield takes over the ship's position when the game steps, not at the moment the ship is
    // moved.
    step();
    EXPECT_EQ(shield->position(), engine::Vec2(300, 250));
    ProbeUnit* shot = addUnit("shot", kEnemyBulletTag, enemy_bullet, ship->position());
    step(30);
    EXPECT_EQ(ship->hp, 5);
    EXPECT_EQ(shot->hp, 1000);
    // Taken away so that no bullet sits on the ship for the rest of the run.
    shot->removeFromParent();

    // The two steps above used 31 frames. With these 298 the shield has run 329, and the single
    // step that follows makes 330, or 5.5 s.
    step(330 - 31 - 1);
    EXPECT_TRUE(ship->shielded) << "still on just before 5.5 s";
    EXPECT_EQ(config().hudunLock, 1);
    step();
    EXPECT_FALSE(ship->shielded);
    EXPECT_EQ(config().hudunLock, 0);
    EXPECT_EQ(shieldSprite(), nullptr);
    EXPECT_EQ(shield->parent(), nullptr);

    // Usable again.
    tap(buttonCentre(kShield));
    EXPECT_EQ(config().hudunCount, 1);
    EXPECT_TRUE(ship->shielded);
}

TEST_F(SkillTest, ResumingFromPauseRebuildsTheButtonsOnTheNewSideWithTheCurrentCounts) {
    startFight();
    layer->doPause();
    auto* overlay = dynamic_cast<PauseLayer*>(layer->getChildByTag(1600));
    ASSERT_NE(overlay, nullptr);
    // Changed while the battle is paused. The buttons take up the new side and count when the
    // pause ends.
    config().skillLeft = false;
    config().skillRight = true;
    config().boomCount = 9;
    engine::Node* resume = engine::Node::create();
    // The callback goes by the tag of the node it is given, so a bare node tagged 32 does the work
    // of the resume button.
    resume->setTag(32);
    overlay->buttonCallBack(resume);

    EXPECT_EQ(layer->state().phase, Phase::Playing);
    // Exactly one node per tag means that the old buttons were removed and not merely covered by
    // new ones.
    EXPECT_EQ(countTagged(700), 1);
    EXPECT_EQ(countTagged(708), 1);
    EXPECT_EQ(skillNode(700)->position(), engine::Vec2(470, 457));
    EXPECT_EQ(skillNode(700)->anchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(countText(kBomb), "9");
    EXPECT_EQ(layer->skillBar().labels[0], skillNode(706));
    // A fixed point, not buttonCentre, so the tap proves where the button now is: 470 - 45 = 425
    // and 457 + 45 = 502.
    tap({425, 502});
    EXPECT_EQ(config().boomCount, 8);
    EXPECT_EQ(countText(kBomb), "8");
    EXPECT_EQ(skillNode(706)->anchorPoint(), engine::Vec2(1, 0));
}

}  // namespace
