// The difficulty modes: each factor of the one table reaches the number it changes, Normal
// leaves every table as it is, and the hosts' forced choice is taken at launch.
#include "app/Difficulty.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EnemyForcesTestSupport.h"
#include "engine/KeyValueStore.h"
#include "level/EBullet.h"
#include "level/Enemy.h"

namespace {

using Difficulty::Mode;
using engine::Vec2;

constexpr int kRingKind = 10;  // one volley of 12 bullets every 3 seconds
constexpr int kRingBullets = 12;
constexpr float kRingInterval = 3;
constexpr int kBossKind = 12;
constexpr int kCoinKind = 5;
constexpr int kAimedKind = 51;

// What a mode can change, measured in play.
struct Measured {
    // Read from the level 0 table; the next field comes from level 35.
    int firstBossHp;
    int lastBossHp;
    // Kind 0, read from the level 35 table, which is the last one built when it is taken.
    int ordinaryHp;
    int coinGold;
    // Units per second, unlike aimedStep, which is the distance covered in a single frame.
    Vec2 fallingVelocity;
    float aimedStep;
    int ringVolleys;
};

class DifficultyTest : public enemytest::BattleField {
  protected:
    void SetUp() override {
        BattleField::SetUp();
        // Choosing a mode loads its rankings.
        engine::KeyValueStore::instance().setFilePath(testsupport::scratchStorePath("difficulty-test"));
        Enemy::sharedEnemy();
    }
    void TearDown() override {
        BattleField::TearDown();
        // The store is one instance for the whole process, so it is reset here to keep one test's
        // choice out of the next.
        engine::KeyValueStore::instance().resetForTests();
    }

    static Config& config() { return *Config::sharedConfig(); }

    // Rebuilds the shared enemy table for the level and returns a copy, so a later call cannot
    // change an earlier result. The level stays set afterwards, and whoever needs another must set
    // it and rebuild.
    static EnemyType bossOf(int level) {
        config().currentLevel = level;
        config().addenemytype();
        return config().enemyTypes.at(kBossKind);
    }

    EBullet* fire(int kind) {
        EBullet* bullet = EBullet::create(-300, "W1.png", kind, 1.0f);
        layer->addChild(bullet, 1000, 900);
        enemy_bullet->addObject(bullet);
        bullet->setPosition({240, 600});
        return bullet;
    }

    // Updates this bullet alone, by one frame, so nothing else in the battle moves while it is
    // measured.
    static Vec2 stepOf(EBullet* bullet) {
        const Vec2 before = bullet->position();
        bullet->update(enemytest::kFrame);
        return bullet->position() - before;
    }

    // Volleys a ring enemy fires in 20 seconds.
    int ringVolleys() {
        // measure() leaves the level at 35, so the table is built again for level 0 before the
        // ring enemy is taken from it.
        config().currentLevel = 0;
        config().addenemytype();
        Enemy* enemy = Enemy::create(config().enemyTypes.at(kRingKind));
        enemy->setPosition({240, 600});
        layer->addChild(enemy, 0, 1000);
        enemy_items->addObject(enemy);
        const size_t before = enemy_bullet->count();
        frames(20 * 60);
        // Counts by growth of the bullet list, so bullets already fired by measure() are
        // subtracted. Normal adds 72 bullets in 1200 frames, which gives 6 volleys.
        const int volleys = static_cast<int>(enemy_bullet->count() - before) / kRingBullets;
        // One test measures several modes in turn; an enemy left in the field could add its
        // volleys to the next count.
        enemy->destroy();
        return volleys;
    }

    Measured measure(Mode mode) {
        // The mode has to be chosen before anything is read, because the tables and bullets below
        // are made under the mode in force.
        Difficulty::choose(mode);
        Measured m{};
        m.firstBossHp = bossOf(0).hp;
        m.lastBossHp = bossOf(35).hp;
        m.ordinaryHp = config().enemyTypes.at(0).hp;
        m.coinGold = config().getItemType().at(kCoinKind).gold;
        // A step of -5 in one frame becomes -300 per second.
        m.fallingVelocity = stepOf(fire(0)) * 60;
        EBullet* aimed = fire(kAimedKind);
        config().shipPosition = {240, 0};
        aimed->initstalk();
        // Only the length is kept, so the comparison does not depend on the direction of flight.
        m.aimedStep = stepOf(aimed).length();
        m.ringVolleys = ringVolleys();
        return m;
    }
};

TEST_F(DifficultyTest, NormalLeavesEveryTableAsItIs) {
    const Difficulty::Multipliers& normal = Difficulty::row(Mode::Normal).scale;
    EXPECT_EQ(normal.enemyFireRate, 1.0f);
    EXPECT_EQ(normal.enemyBulletSpeed, 1.0f);
    EXPECT_EQ(normal.coinValue, 1.0f);
    EXPECT_EQ(normal.bossHp, 1.0f);
    EXPECT_EQ(Difficulty::current(), Mode::Normal) << "a fresh state plays Normal";

    const Measured m = measure(Mode::Normal);
    EXPECT_EQ(m.firstBossHp, 5000);
    EXPECT_EQ(m.lastBossHp, 12000);
    EXPECT_EQ(m.ordinaryHp, 245);
    EXPECT_EQ(m.coinGold, 30);
    EXPECT_NEAR(m.fallingVelocity.y, -300, 1e-3);
    EXPECT_NEAR(m.aimedStep, 3.8f, 1e-4);
    EXPECT_EQ(m.ringVolleys, 6);
}

// Easy gives every factor the player's way, Hard the other way.
TEST_F(DifficultyTest, EasyAndHardLeanTheirWays) {
    for (const Difficulty::ModeRow& row : Difficulty::modes()) {
        if (row.mode == Mode::Normal)
            continue;
        // The sign lets one set of checks serve both modes. An Easy fire rate of 0.8, for example,
        // gives (0.8 - 1) * -1 = 0.2, which passes; a factor of exactly 1 fails in either mode.
        const float towardsHard = row.mode == Mode::Hard ? 1.0f : -1.0f;
        EXPECT_GT((row.scale.enemyFireRate - 1) * towardsHard, 0) << row.word;
        EXPECT_GT((row.scale.enemyBulletSpeed - 1) * towardsHard, 0) << row.word;
        EXPECT_LT((row.scale.coinValue - 1) * towardsHard, 0) << row.word;
        EXPECT_GT((row.scale.bossHp - 1) * towardsHard, 0) << row.word;
    }
}

TEST_F(DifficultyTest, EachModesFactorsReachWhatTheyChange) {
    const Measured normal = measure(Mode::Normal);
    // Normal is measured again here as well, which shows that a second measurement in the same
    // test gives the same numbers.
    for (const Difficulty::ModeRow& row : Difficulty::modes()) {
        SCOPED_TRACE(row.word);
        const Difficulty::Multipliers& k = row.scale;
        const Measured m = measure(row.mode);
        EXPECT_EQ(m.firstBossHp, std::lround(normal.firstBossHp * double(k.bossHp)));
        EXPECT_EQ(m.lastBossHp, std::lround(normal.lastBossHp * double(k.bossHp)));
        EXPECT_EQ(m.ordinaryHp, normal.ordinaryHp) << "only the boss's hit points change";
        // Scaled gold is a whole number with halves rounded up: 30 coins at a factor of 1.25 would
        // be 37.5, so 38.
        EXPECT_EQ(m.coinGold, std::lround(normal.coinGold * double(k.coinValue)));
        EXPECT_NEAR(m.fallingVelocity.y, normal.fallingVelocity.y * k.enemyBulletSpeed, 1e-3);
        EXPECT_NEAR(m.aimedStep, normal.aimedStep * k.enemyBulletSpeed, 1e-4);
        // A timer restarts from zero once it fires, so a volley comes every whole frame past
        // the interval.
        const int framesPerVolley = static_cast<int>(std::ceil(kRingInterval / k.enemyFireRate * 60 - 1e-3));
        // At Normal a volley takes 180 frames, and 1200 / 180 leaves 6 whole volleys; a fire rate
        // of 1.25 would take 144 frames and give 8. The 1e-3 taken off before rounding up keeps a
        // float error just above 144 from becoming 145.
        EXPECT_EQ(m.ringVolleys, 20 * 60 / framesPerVolley);
    }
}

TEST_F(DifficultyTest, TheShopsTableKeepsItsGoldWhileTheSpawnersCopyPaysTheMode) {
    Difficulty::choose(Mode::Easy);
    EXPECT_EQ(config().itemTypes.at(kCoinKind).gold, 30);
    EXPECT_GT(config().getItemType().at(kCoinKind).gold, 30);
    EXPECT_EQ(config().getItemType().at(0).gold, 0) << "weapon pickups pay no gold in any mode";
}

TEST_F(DifficultyTest, AForcedModeIsChosenAtLaunchOnlyForAWordTheTableKnows) {
    EXPECT_FALSE(Difficulty::force("extreme"));
    // The refused word must leave nothing waiting, so applying it keeps Normal.
    Difficulty::applyForced();
    EXPECT_EQ(Difficulty::current(), Mode::Normal);

    EXPECT_TRUE(Difficulty::force("hard"));
    EXPECT_EQ(Difficulty::current(), Mode::Normal) << "not before the launch";
    Difficulty::applyForced();
    EXPECT_EQ(config().difficulty, 2);
    EXPECT_EQ(Difficulty::current(), Mode::Hard);

    // Taken once: a later choice in the options stays.
    Difficulty::choose(Mode::Easy);
    Difficulty::applyForced();
    EXPECT_EQ(Difficulty::current(), Mode::Easy);
}

TEST_F(DifficultyTest, ANumberOutsideTheModesPlaysNormal) {
    // Hard is number 2, so 3 is the first value past it and -1 lies below the range. The number is
    // written straight into the config, without going through choose().
    for (int number : {-1, 3, 99}) {
        config().difficulty = number;
        EXPECT_EQ(Difficulty::current(), Mode::Normal) << number;
    }
}

}  // namespace
