/*
 * Checks the tables held by the shared Config: the enemy kinds of a level, the pickup kinds, the
 * prices and the rates. The enemy tests go through kindsOfLevel, which sets a level and has Config
 * fill enemyTypes for it, then compare rows with expected values. Twelve ordinary kinds take
 * indexes 0 to 11, and a level from 0 to 35 adds its boss at index 12. The pickup test reads
 * Config without building a level.
 */
#include <gtest/gtest.h>

#include <string>

#include "EnemyForcesTestSupport.h"
#include "app/Config.h"

namespace {

class KindTableTest : public enemytest::BattleField {
  protected:
    // Sets the level before addenemytype, because the rows depend on it. The result refers to the
    // shared vector, so the next call changes what an earlier reference shows; finish with one
    // level's rows before asking for another.
    const std::vector<EnemyType>& kindsOfLevel(int level) const {
        Config::sharedConfig()->currentLevel = level;
        Config::sharedConfig()->addenemytype();
        return Config::sharedConfig()->enemyTypes;
    }
};

TEST_F(KindTableTest, OrdinaryKindsGainHitPointsWithEachBandOfSixLevels) {
    // Hit points rise by 35 a band: kind 0 has 70 up to level 5, 105 at level 6, and 70 + 5 * 35 =
    // 245 at level 30.
    const struct {
        int level;
        int kind;
        int hp;
    } cases[] = {{0, 0, 70},   {5, 0, 70},   {6, 0, 105},  {11, 11, 365},
                 {12, 3, 210}, {30, 0, 245}, {35, 11, 505}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " kind " + std::to_string(c.kind));
        EXPECT_EQ(kindsOfLevel(c.level).at(size_t(c.kind)).hp, c.hp);
        // The line is expected from the kindsOfLevel call just above, so this check must come
        // after it.
        EXPECT_TRUE(logged("curr_leve==" + std::to_string(c.level)));
    }
}

TEST_F(KindTableTest, OrdinaryKindsHaveTheirPicturesMovesAndScores) {
    const struct {
        int kind;
        const char* sprite;
        const char* bullet;
        int moveType;
        int score;
    } cases[] = {
        {0, "dj01.png", "W12.png", 0, 200}, {1, "dj02.png", "W10.png", 1, 225},
        {2, "dj03.png", "W8.png", 2, 255},  {3, "dj04.png", "W5.png", 3, 270},
        {4, "dj05.png", "W7.png", 4, 295},  {5, "dj06.png", "W3.png", 5, 310},
        {6, "dj07.png", "W4.png", 6, 335},  {7, "dj08.png", "W7.png", 7, 350},
        {8, "dj09.png", "W6.png", 8, 375},  {9, "dj10.png", "W1.png", 3, 400},
        {10, "dj11.png", "W3.png", 7, 455}, {11, "dj12.png", "W3.png", 7, 500},
    };
    const std::vector<EnemyType>& kinds = kindsOfLevel(20);
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const EnemyType& row = kinds.at(size_t(c.kind));
        EXPECT_EQ(row.type, c.kind);
        EXPECT_EQ(row.spriteName, c.sprite);
        EXPECT_EQ(row.bulletName, c.bullet);
        EXPECT_EQ(row.moveType, c.moveType);
        EXPECT_EQ(row.score, c.score);
    }
}

TEST_F(KindTableTest, EachLevelHasItsBoss) {
    // Boss values grow in a straight line: hp is 5000 + 200 * level and score 1000 + 500 * level,
    // so level 8 gives 6600 and 5000.
    const struct {
        int level;
        const char* sprite;
        const char* bullet;
        int hp;
        int score;
    } cases[] = {
        {0, "dj02.png", "W1.png", 5000, 1000},    {1, "dj01.png", "W5.png", 5200, 1500},
        {8, "dj09.png", "W13.png", 6600, 5000},   {13, "dj01.png", "W2.png", 7600, 7500},
        {25, "dj01.png", "W2.png", 10000, 13500}, {35, "dj12.png", "W3.png", 12000, 18500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const std::vector<EnemyType>& kinds = kindsOfLevel(c.level);
        // Stops the test before kinds[12], which is not bounds-checked. It also shows that
        // repeated calls replace the rows instead of piling them up.
        ASSERT_EQ(kinds.size(), 13u);
        const EnemyType& boss = kinds[12];
        EXPECT_EQ(boss.type, 12);
        EXPECT_EQ(boss.spriteName, c.sprite);
        EXPECT_EQ(boss.bulletName, c.bullet);
        EXPECT_EQ(boss.hp, c.hp);
        EXPECT_EQ(boss.moveType, 12);
        EXPECT_EQ(boss.score, c.score);
    }
}

TEST_F(KindTableTest, ALevelOutsideTheCampaignHasNoBoss) {
    // The nearest levels on either side of 0 to 35; the ordinary kinds are still there.
    for (int level : {-1, 36}) EXPECT_EQ(kindsOfLevel(level).size(), 12u) << level;
}

TEST_F(KindTableTest, PickupKindsPricesAndBonusesAreFilledAtConstruction) {
    // Only coins count in the run's score.
    const struct {
        // Row order is the kind number and does not follow the picture names: kind 1 shows
        // I04.png.
        const char* sprite;
        int moveType;
        int score;
        int gold;
    } pickups[] = {{"I01.png", 0, 0, 0}, {"I04.png", 0, 0, 0}, {"I03.png", 0, 0, 0},
                   {"I02.png", 0, 0, 0}, {"I05.png", 0, 0, 0}, {"IG1.png", 5, 220, 30}};
    const Config& config = *Config::sharedConfig();
    ASSERT_EQ(config.itemTypes.size(), std::size(pickups));
    for (size_t kind = 0; kind < std::size(pickups); ++kind) {
        SCOPED_TRACE("pickup " + std::to_string(kind));
        const ItemType& row = config.itemTypes[kind];
        EXPECT_EQ(row.type, int(kind));
        EXPECT_EQ(row.spriteName, pickups[kind].sprite);
        EXPECT_EQ(row.hp, 1);
        EXPECT_EQ(row.moveType, pickups[kind].moveType);
        EXPECT_EQ(row.score, pickups[kind].score);
        EXPECT_EQ(row.gold, pickups[kind].gold);
    }
    using Pair = std::array<int, 2>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(config.skillPackPrice,
              (std::array<Pair, 4>{{{3000, 7000}, {2500, 3500}, {2000, 3000}, {2000, 3000}}}));
    EXPECT_EQ(config.skillPackCount, (std::array<Pair, 4>{{{1, 3}, {1, 3}, {1, 3}, {1, 3}}}));
    EXPECT_EQ(config.pauseSkillPrice, (std::array<int, 3>{2500, 2000, 2000}));
    EXPECT_EQ(config.huhangPrice, (std::array<int, 3>{6000, 12000, 22000}));
    // Arrays compare with ==, so the floats must match exactly, not nearly.
    EXPECT_EQ(config.planeRate, (std::array<float, 6>{0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.8f}));
    EXPECT_EQ(config.huhangRate, (std::array<float, 5>{0.0f, 0.2f, 0.3f, 0.4f, 0.6f}));
}

}  // namespace
