/*
 * Checks enemies against the kinds table that Config builds: their numbers, damage and death, the
 * volley each kind launches and the timing of its fire. Enemies stand on the battle layer and in
 * enemy_items, and what they launch is read from enemy_bullet in firing order. Some tests call
 * shoot directly to look at a single volley, while the timing tests advance the field frame by
 * frame and note when the bullet count changes. Tests that loop over several kinds rebuild the
 * fixture for each one, so counts and timers start afresh.
 */
#include "level/Enemy.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyForcesTestSupport.h"
#include "level/EBullet.h"

namespace {

using engine::Vec2;

constexpr float kPi = 3.1415f;

class EnemyTest : public enemytest::BattleField {
  protected:
    // The kinds table has to be filled before a test creates an enemy, since enemyAt takes its row
    // from there.
    void SetUp() override {
        BattleField::SetUp();
        Config::sharedConfig()->addenemytype();
        Enemy::sharedEnemy();
    }

    // An enemy of the kind of level 0, standing still at the point on the battle layer.
    Enemy* enemyAt(int kind, Vec2 at = {240, 600}) {
        Enemy* enemy = Enemy::create(Config::sharedConfig()->enemyTypes.at(size_t(kind)));
        enemy->setPosition(at);
        // Kind 12 is the boss and gets a tag of its own, 1050; the other kinds share 1000.
        layer->addChild(enemy, 0, kind == 12 ? 1050 : 1000);
        enemy_items->addObject(enemy);
        return enemy;
    }

    // The cast is unchecked and relies on the list holding nothing but EBullet objects. Index 0 is
    // the first bullet launched since the field was set up.
    static EBullet* bullet(size_t i) { return static_cast<EBullet*>(enemy_bullet->objectAtIndex(i)); }
};

TEST_F(EnemyTest, TakesTheRowsNumbersAndPicture) {
    Enemy* enemy = enemyAt(3);
    const EnemyType& row = Config::sharedConfig()->enemyTypes[3];
    EXPECT_EQ(enemy->getMyType(), 3);
    EXPECT_EQ(enemy->getMoveType(), row.moveType);
    EXPECT_FLOAT_EQ(enemy->getHp(), float(row.hp));
    EXPECT_EQ(enemy->snapshotFrame(), row.spriteName);
    EXPECT_FLOAT_EQ(enemy->scale(), 0.45f);
}

TEST_F(EnemyTest, StaysActiveUntilItsHitPointsDropBelowZero) {
    Config::sharedConfig()->bulletDamage = 10;
    Enemy* enemy = enemyAt(0);  // 70 hit points
    // Seven hits of 10 bring 70 hit points to exactly 0, which still counts as alive. The eighth
    // takes them below zero, yet the enemy stays active until its next update, so death is decided
    // in update and not in hurt.
    for (int hit = 0; hit < 7; ++hit) enemy->hurt();
    enemy->update(enemytest::kFrame);
    EXPECT_TRUE(enemy->isActive());
    EXPECT_FLOAT_EQ(enemy->getHp(), 0);
    enemy->hurt();
    EXPECT_TRUE(enemy->isActive());
    enemy->update(enemytest::kFrame);
    EXPECT_FALSE(enemy->isActive());
}

TEST_F(EnemyTest, DestroyPaysTheScoreExplodesAndLeavesTheField) {
    const struct {
        int kind;
        bool victory;
    } cases[] = {{0, false}, {11, false}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // GoogleTest has already called SetUp once and will call TearDown once more at the end.
        // Tearing down first and setting up again keeps the two paired while giving each case an
        // empty field.
        TearDown();
        SetUp();
        Config* config = Config::sharedConfig();
        config->scoreValue = 1000;
        Enemy* enemy = enemyAt(c.kind, {150, 300});
        const int score = config->enemyTypes[size_t(c.kind)].score;
        const size_t childrenBefore = layer->children().size();
        soundsPlayed();
        enemy->destroy();
        EXPECT_EQ(config->scoreValue, 1000 + score);
        EXPECT_EQ(config->killScore, score);
        EXPECT_EQ(enemy_items->count(), 0u);
        // The enemy left; the explosion and the three spark flashes came, all at its position.
        ASSERT_EQ(layer->children().size(), childrenBefore - 1 + 4);
        for (engine::Node* effect : layer->children()) {
            EXPECT_FLOAT_EQ(effect->position().x, 150);
            EXPECT_FLOAT_EQ(effect->position().y, 300);
        }
        EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"Music/enemyBoom.mp3"}));
        // Of these three kinds, only the boss logs the victory line.
        EXPECT_EQ(logged("胜利"), c.victory);
    }
}

TEST_F(EnemyTest, EachOrdinaryPatternFiresItsVolleyFromItsOwnPoints) {
    // firstOffset is where the first bullet starts relative to the enemy, before the lift is taken
    // off. For kind 1 at (200, 500) that is x = 213 and y = 500 - lift. The last bullet of pattern
    // 10 is kind 1011, not 111, because 111 is the spiral bullet of pattern 11.
    const struct {
        int kind;
        std::vector<int> bulletKinds;
        Vec2 firstOffset;
        bool aimed;
    } cases[] = {
        {0, {0}, {0, 0}, true},
        {1, {11, 12}, {13, 0}, true},
        {2, {21, 22}, {13, 0}, true},
        {3, {31, 32, 33}, {0, 0}, true},
        {4, {41, 42}, {0, 0}, true},
        {5, {51}, {0, 0}, true},
        {6, {61, 62}, {13, 0}, false},
        {7, {72, 71}, {-10, 0}, true},
        {8, {81, 82, 83, 84, 85}, {0, 0}, true},
        {9, {91, 92, 93}, {0, 0}, true},
        {10, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 1011}, {0, 5}, true},
        {11, {111}, {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(c.kind));
        TearDown();
        SetUp();
        Enemy* enemy = enemyAt(c.kind, {200, 500});
        enemy->shoot(0);
        ASSERT_EQ(enemy_bullet->count(), c.bulletKinds.size());
        for (size_t i = 0; i < c.bulletKinds.size(); ++i) {
            EXPECT_EQ(bullet(i)->kind(), c.bulletKinds[i]);
            // The flag does not mean that the bullet moves like kinds 51 and 132: kind 0 is
            // reported as aimed here, yet a hit still ends it as an ordinary bullet.
            EXPECT_EQ(bullet(i)->isAimed(), c.aimed);
            EXPECT_EQ(bullet(i)->parent(), layer);
            EXPECT_EQ(bullet(i)->tag(), 900);
            EXPECT_EQ(bullet(i)->zOrder(), 1000);
        }
        // The launch point sits below the enemy's position by a fifth of its height, so the
        // expected value follows the picture's size.
        const float lift = 0.2f * enemy->contentSize().height;
        EXPECT_FLOAT_EQ(bullet(0)->position().x, 200 + c.firstOffset.x);
        EXPECT_FLOAT_EQ(bullet(0)->position().y, 500 + c.firstOffset.y - lift);
    }
}

// Kinds 2, 5, 7 and 9 fire bursts 0.15 s apart; a burst's end starts the 3-second timer, whose
// ticks start the next bursts.
TEST_F(EnemyTest, BurstKindsFireBurstsThreeSecondsApartFrameByFrame) {
    const struct {
        int kind;
        int volleysPerBurst;
        size_t bulletsPerVolley;
    } cases[] = {{2, 3, 2}, {5, 2, 1}, {7, 5, 2}, {9, 2, 3}};
    constexpr int kVolleyFrames = 9;    // 0.15 s
    constexpr int kPeriodFrames = 180;  // 3 s
    constexpr int kWatchedFrames = 800;
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        TearDown();
        SetUp();
        enemyAt(c.kind);
        std::vector<int> expected;
        for (int burst = 0;; ++burst) {
            // The timer starts when the first burst ends and then ticks every 180 frames, so later
            // bursts do not add their own length. Kind 2 has three volleys per burst: the first
            // burst fires on frames 9, 18 and 27, the second starts at 27 + 180 = 207 and fires on
            // 216, 225 and 234, and the third starts at 387.
            const int start = burst == 0 ? 0 : kVolleyFrames * c.volleysPerBurst + kPeriodFrames * burst;
            if (start > kWatchedFrames)
                break;
            // A burst can start inside the watched time and end after it. For kind 7 the fifth
            // burst starts at 45 + 720 = 765, so its volleys on frames 801 and 810 are listed here
            // and dropped again before the comparison.
            for (int volley = 1; volley <= c.volleysPerBurst; ++volley)
                expected.push_back(start + kVolleyFrames * volley);
        }
        std::vector<int> fired;
        for (int frame = 1; frame <= kWatchedFrames; ++frame) {
            const size_t before = enemy_bullet->count();
            frames(1);
            if (enemy_bullet->count() == before)
                continue;
            fired.push_back(frame);
            EXPECT_EQ(enemy_bullet->count() - before, c.bulletsPerVolley) << "frame " << frame;
        }
        while (!expected.empty() && expected.back() > kWatchedFrames) expected.pop_back();
        EXPECT_EQ(fired, expected);
    }
}

TEST_F(EnemyTest, SteadyKindsFireOnTheirOwnInterval) {
    const struct {
        int kind;
        int framesBetweenVolleys;
    } cases[] = {{8, 300}, {10, 180}, {11, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        TearDown();
        SetUp();
        enemyAt(c.kind);
        std::vector<int> fired;
        // Watching exactly two intervals shows that the first volley waits a full interval instead
        // of coming at once, and that nothing is fired in between.
        for (int frame = 1; frame <= 2 * c.framesBetweenVolleys; ++frame) {
            const size_t before = enemy_bullet->count();
            frames(1);
            if (enemy_bullet->count() != before)
                fired.push_back(frame);
        }
        EXPECT_EQ(fired, (std::vector<int>{c.framesBetweenVolleys, 2 * c.framesBetweenVolleys}));
    }
}

TEST_F(EnemyTest, RandomIntervalKindsFireWithinTheirWindow) {
    const struct {
        int kind;
        float base;
    } cases[] = {{0, 1}, {1, 1}, {3, 2}, {4, 1}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        TearDown();
        SetUp();
        // The enemy's interval is its base plus one random draw, so the same draw is worked out
        // here from seed 7. With a base of 1 and a draw of 0.5 it would be 1.5 s, or 90 frames.
        const float interval = c.base + float(enemytest::drawsAfterSeed(7, 1)[0]);
        enemyAt(c.kind);
        int firstVolley = 0;
        // The limit of 200 frames ends the wait if nothing is fired; firstVolley then stays 0 and
        // the comparison fails.
        for (int frame = 1; firstVolley == 0 && frame <= 200; ++frame) {
            frames(1);
            if (enemy_bullet->count() > 0)
                firstVolley = frame;
        }
        // A timer fires on the first frame at or past its interval, hence the rounding up: 90.6
        // frames gives 91. Taking off 1e-3 keeps a float result just above 90 from becoming 91.
        EXPECT_EQ(firstVolley, int(std::ceil(interval * 60 - 1e-3)));
    }
}

TEST_F(EnemyTest, SpiralShootersShareOneAngle) {
    Enemy* first = enemyAt(11, {100, 600});
    Enemy* second = enemyAt(11, {300, 600});
    const float step = kPi / 15;
    // The angle lives in Config and not in the enemy, so each shot moves it on by kPi / 15, about
    // 12 degrees, whichever enemy fires.
    first->shoot(0);
    second->shoot(0);
    first->shoot(0);
    EXPECT_FLOAT_EQ(Config::sharedConfig()->bossShotAngle, 3 * step);
    // Each shot leaves along the angle it was fired at: 0, one step, two steps.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        const Vec2 before = bullet(i)->position();
        // An update of a whole second makes the distance moved equal to the velocity, 200 units
        // along the angle.
        bullet(i)->update(1);
        const Vec2 moved = bullet(i)->position() - before;
        EXPECT_NEAR(moved.x, 200 * std::cos(float(i) * step), 1e-2);
        EXPECT_NEAR(moved.y, 200 * std::sin(float(i) * step), 1e-2);
    }
}

TEST_F(EnemyTest, AnAimedShotFliesTowardsWhereTheShipWas) {
    Config::sharedConfig()->shipPosition = {400, 100};
    Enemy* enemy = enemyAt(5, {100, 700});
    enemy->shoot(0);
    EBullet* shot = bullet(0);
    const Vec2 from = shot->position();
    const Vec2 toShip = Vec2(400, 100) - from;
    // The ship moves between launch and flight; the bullet must still head for (400, 100). The
    // direction is measured from the bullet's own starting point, which lies below the enemy.
    Config::sharedConfig()->shipPosition = {0, 0};
    shot->update(enemytest::kFrame);
    const Vec2 step = shot->position() - from;
    EXPECT_NEAR(step.x, toShip.x / toShip.length() * 3.8f, 1e-4);
    EXPECT_NEAR(step.y, toShip.y / toShip.length() * 3.8f, 1e-4);
}

TEST_F(EnemyTest, LaunchOperationsPlaceBulletsBelowTheEnemy) {
    Enemy* enemy = enemyAt(0, {200, 500});
    const float lift = 0.2f * enemy->contentSize().height;
    // The last two arguments shift the launch point: 20 and -30 put this bullet at x = 220 and y =
    // 470 - lift.
    enemy->addBossBullet(-300, "W1.png", 150, 2.5f, 20, -30);
    enemy->addBossBullet2(-300, "W1.png", 150, 2, -20, 0);
    // The 10 is the number of bullets, which take consecutive kinds from 140 to 149. With the two
    // single launches before them that makes 12.
    enemy->addEnemyBullet(-300, "W1.png", 140, 10, 0, 0);
    ASSERT_EQ(enemy_bullet->count(), 12u);
    EXPECT_FLOAT_EQ(bullet(0)->position().x, 220);
    EXPECT_FLOAT_EQ(bullet(0)->position().y, 470 - lift);
    EXPECT_FLOAT_EQ(bullet(1)->position().x, 180);
    for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(bullet(i)->isAimed());
    for (size_t i = 2; i < 12; ++i) {
        EXPECT_EQ(bullet(i)->kind(), 140 + int(i) - 2);
        EXPECT_TRUE(bullet(i)->isAimed());
    }
    // The whole-radian launch flies along 2 radians.
    const Vec2 before = bullet(1)->position();
    bullet(1)->update(1);
    EXPECT_NEAR((bullet(1)->position() - before).x, 150 * std::cos(2.0f), 1e-2);
    EXPECT_NEAR((bullet(1)->position() - before).y, 150 * std::sin(2.0f), 1e-2);
}

TEST_F(EnemyTest, AnEnemyOffTheLayerFiresNothing) {
    // The enemy is never added to the layer, so neither a pattern nor a direct launch has a place
    // to put a bullet.
    Enemy* enemy = Enemy::create(Config::sharedConfig()->enemyTypes[0]);
    enemy->shoot(0);
    enemy->addBossBullet(-300, "W1.png", 111, 0, 0, 0);
    EXPECT_EQ(enemy_bullet->count(), 0u);
}

}  // namespace
