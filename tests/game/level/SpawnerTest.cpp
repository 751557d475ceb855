/*
 * Spawns enemies and pickups through LevelManager on a battle field and checks where they appear,
 * how they move and when a spawn is refused. The path test takes the random draws that follow a
 * fixed seed, feeds them to the start and end formulas of a case table and compares the results
 * with the enemy's position after a counted number of frames. The other tests put records in
 * Config or call the spawner directly, then count what lands in the shared arrays, on the layer or
 * in the log. The spawner keeps the records and kinds it finds when it is built, so Config is
 * filled first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "EnemyForcesTestSupport.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"
#include "units/Item.h"

namespace {

using enemytest::drawsAfterSeed;
using engine::Vec2;

constexpr long kSeed = 20240611;
constexpr float w = 480;
constexpr float h = 854;

// The enemy's unscaled size.
struct Frame {
    float cw;
    float ch;
};
// Draw i of the path, counted from the path's first draw.
using Draw = std::function<float(int)>;

// The draw indexes used by start and end follow the order in which the spawner takes random
// numbers, so a draw added or moved there shifts the later ones here. For kind 4, fireDraws is 1
// and swayDraw is 3, so the sway width comes from element 4 of the seeded sequence.
struct PathCase {
    const char* name;
    int kind;
    int tag;
    float scale;
    int fireDraws;  // draws taken for the fire interval before the path draws
    std::function<Vec2(const Draw&, Frame)> start;
    float seconds;
    std::function<Vec2(const Draw&, Frame, Vec2 start)> end;
    std::optional<int> swayDraw;  // the sideways sway's draw, for paths that end in one
};

// The distance is truncated, not the end position. With cw 100, x = 230.5 gives -330.5, cut to
// -330, and the enemy ends at -99.5; x = 250.5 gives 169.5, cut to 169, and it ends at 419.5. An x
// of exactly 240 takes the left branch.
float veer(float x, float cw) {
    return std::trunc(x <= w / 2 ? -cw - x : 320 - x + cw);
}

// Kinds 3 and 9 share their formulas but not fireDraws, so under the same seed they read different
// draws and start at different places. Kind 10 has no row.
const PathCase pathCases[] = {
    {"0 straight down",
     0,
     1000,
     0.45f,
     1,
     [](const Draw& r, Frame) { return Vec2(w / 8 + 0.75f * w * r(0), h); },
     6,
     [](const Draw&, Frame f, Vec2 s) { return Vec2(s.x, -f.ch); },
     {}},
    {"1 curve",
     1,
     1000,
     0.45f,
     1,
     [](const Draw& r, Frame) { return Vec2(w / 2 * r(0), h); },
     7,
     [](const Draw&, Frame f, Vec2) { return Vec2(w / 2, -f.ch); },
     {}},
    {"2 curve",
     2,
     1000,
     0.45f,
     0,
     [](const Draw& r, Frame) { return Vec2(w / 2 * (r(0) + 1), h); },
     10,
     [](const Draw&, Frame f, Vec2) { return Vec2(320, -f.ch); },
     {}},
    {"3 descend and veer",
     3,
     1000,
     0.45f,
     1,
     [](const Draw& r, Frame) { return Vec2(80 * r(0) + w / 2 - 40, h); },
     8,
     [](const Draw&, Frame f, Vec2 s) { return Vec2(s.x + veer(s.x, f.cw), h - h / 3 - 220); },
     {}},
    {"4 drop and sway", 4, 1000, 0.45f, 1, [](const Draw& r, Frame) { return Vec2(w * r(0), h); }, 1.5f,
     [](const Draw& r, Frame, Vec2 s) { return Vec2(s.x - 50 - 100 * r(2), h - 100 - 200 * r(1)); }, 3},
    {"5 rise and sway", 5, 1000, 0.45f, 0, [](const Draw& r, Frame) { return Vec2(0, r(0) * h / 3); }, 4,
     [](const Draw& r, Frame, Vec2) { return Vec2(w / 2, h - 150 - 50 * r(1)); }, 2},
    {"6 cross upwards",
     6,
     1000,
     0.45f,
     1,
     [](const Draw&, Frame) { return Vec2(0, h); },
     10,
     [](const Draw&, Frame f, Vec2) { return Vec2(w + f.cw, h + f.ch); },
     {}},
    {"7 descend and hover",
     7,
     1000,
     0.45f,
     0,
     [](const Draw& r, Frame) { return Vec2(w / 3 + w * r(0) / 3, h); },
     3,
     [](const Draw& r, Frame, Vec2 s) { return Vec2(s.x, h - 100 - 200 * r(1)); },
     {}},
    {"8 slow curve",
     8,
     1000,
     0.45f,
     0,
     [](const Draw& r, Frame) { return Vec2(w / 2 * (r(0) + 1), h); },
     15,
     [](const Draw&, Frame f, Vec2) { return Vec2(320, -f.ch); },
     {}},
    {"9 moves like 3",
     9,
     1000,
     0.45f,
     0,
     [](const Draw& r, Frame) { return Vec2(80 * r(0) + w / 2 - 40, h); },
     8,
     [](const Draw&, Frame f, Vec2 s) { return Vec2(s.x + veer(s.x, f.cw), h - h / 3 - 220); },
     {}},
    {"11 moves like 7",
     11,
     1000,
     0.45f,
     0,
     [](const Draw& r, Frame) { return Vec2(w / 3 + w * r(0) / 3, h); },
     3,
     [](const Draw& r, Frame, Vec2 s) { return Vec2(s.x, h - 100 - 200 * r(1)); },
     {}},
    {"12 boss entry",
     12,
     1050,
     1.2f,
     0,
     [](const Draw&, Frame) { return Vec2(w / 2, h); },
     4,
     [](const Draw&, Frame, Vec2) { return Vec2(w / 2, h - h / 5); },
     {}},
};

class SpawnerTest : public enemytest::BattleField {
  protected:
    void SetUp() override {
        BattleField::SetUp();
        // Has to come before a test builds its LevelManager, because later changes to Config no
        // longer reach the spawner.
        Config::sharedConfig()->addenemytype();
        Enemy::sharedEnemy();
        Item::sharedItem();
    }

    // Rounds rather than truncates, since a float product can fall just below the whole number and
    // lose a frame. 14.6 seconds give 876 frames.
    static int framesFor(float seconds) { return int(std::lround(seconds * 60)); }

    // The tolerance absorbs float rounding that builds up over hundreds of small frame steps.
    static void expectAt(const engine::Node* node, Vec2 expected) {
        EXPECT_NEAR(node->position().x, expected.x, 1e-3);
        EXPECT_NEAR(node->position().y, expected.y, 1e-3);
    }
};

TEST_F(SpawnerTest, EachMoveTypeEntersAtItsStartAndFollowsItsPath) {
    for (const PathCase& c : pathCases) {
        SCOPED_TRACE(c.name);
        // The fixture has already been set up once, so each case first tears that field down.
        // Without a new field the second case would find two enemies and fail the count below.
        TearDown();
        SetUp();
        // Nothing may draw a random number between this line and the spawn: the expected values
        // are matched to the spawner's draws by position alone.
        const std::vector<double> draws = drawsAfterSeed(kSeed, 8);
        // Skips the fire interval's draw, so r(0) is the path's first draw for each kind. The
        // highest element read is 4, within the eight taken; at() would throw on one beyond them.
        const Draw r = [&](int i) { return float(draws.at(size_t(c.fireDraws + i))); };
        LevelManager spawner(layer);
        spawner.addEnemyToGameLayer(c.kind);
        ASSERT_EQ(enemy_items->count(), 1u);
        auto* enemy = static_cast<Enemy*>(enemy_items->objectAtIndex(0));
        EXPECT_EQ(enemy->parent(), layer);
        EXPECT_EQ(enemy->tag(), c.tag);
        EXPECT_FLOAT_EQ(enemy->scale(), c.scale);
        const Frame frame{enemy->contentSize().width, enemy->contentSize().height};
        const Vec2 start = c.start(r, frame);
        expectAt(enemy, start);

        frames(framesFor(c.seconds));
        const Vec2 end = c.end(r, frame, start);
        expectAt(enemy, end);
        if (!c.swayDraw)
            continue;
        // The sway starts the frame after the path ends: a pause, then d to the right.
        const float d = 100 + 100 * r(*c.swayDraw);
        // One frame for the sway to start plus two seconds. A sway draw of 0.25 makes d 125, and
        // the next 120 frames bring the enemy back.
        frames(121);
        expectAt(enemy, {end.x + d, end.y});
        frames(120);
        expectAt(enemy, end);
    }
}

TEST_F(SpawnerTest, AHoveringEnemyStaysWhereItsDescentEnded) {
    LevelManager spawner(layer);
    spawner.addEnemyToGameLayer(7);
    auto* enemy = static_cast<Enemy*>(enemy_items->objectAtIndex(0));
    frames(framesFor(3));
    const Vec2 hover = enemy->position();
    // The descent ends at h - 100 - 200 * draw, so it lies between 554 and 754 whatever the draw,
    // and this test needs no seed.
    EXPECT_GE(enemy->position().y, h - 300);
    EXPECT_LE(enemy->position().y, h - 100);
    frames(framesFor(5));
    expectAt(enemy, hover);
}

// Running three cycles from one fixed home shows up drift: an error left by one cycle would carry
// into the next and move the boss off the point.
TEST_F(SpawnerTest, TheBossSwayComesBackToTheSamePointAfterEveryCycle) {
    // A fixed seed: the generator's very first draw is 0, which would give a sway of no width.
    srand48(7);
    LevelManager spawner(layer);
    spawner.addEnemyToGameLayer(12);
    auto* boss = static_cast<Enemy*>(enemy_items->objectAtIndex(0));
    frames(framesFor(4));
    const Vec2 home = boss->position();
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Both minimums start at home, so the strict checks after the loop fail if the boss never
        // moves left or never dips.
        float leftmost = home.x;
        float lowest = home.y;
        for (int frame = 0; frame < framesFor(14.6f); ++frame) {
            frames(1);
            leftmost = std::min(leftmost, boss->position().x);
            lowest = std::min(lowest, boss->position().y);
        }
        expectAt(boss, home);
        EXPECT_LT(leftmost, home.x);
        EXPECT_LT(lowest, home.y);
    }
}

TEST_F(SpawnerTest, ARecordSpawnsItsSlotsInOrderEachWithItsOwnDraws) {
    Enemies twoOfKindZero{"Repeate", 5, {}};
    // The empty braces zero the slots, and 0 is a real kind, so unused slots have to be set to -1.
    twoOfKindZero.types.fill(-1);
    twoOfKindZero.types[0] = 0;
    twoOfKindZero.types[7] = 0;
    // Three slots name a kind but two enemies are expected. A full record asks for 12 enemies, so
    // a slot array that reaches index 12 has room for one that spawns nothing.
    twoOfKindZero.types[12] = 0;
    Enemies empty{"Repeate", 6, {}};
    empty.types.fill(-1);
    // Same second and same slots under another mode; if the mode were ignored, second 5 would
    // spawn four enemies instead of two.
    Enemies otherMode = twoOfKindZero;
    otherMode.mode = "Once";
    Config::sharedConfig()->levelEnemies = {twoOfKindZero, empty, otherMode};
    LevelManager spawner(layer);

    spawner.loadLevelResource(6);
    EXPECT_EQ(enemy_items->count(), 0u);
    spawner.loadLevelResource(5);
    ASSERT_EQ(enemy_items->count(), 2u);
    EXPECT_NE(static_cast<Enemy*>(enemy_items->objectAtIndex(0))->position().x,
              static_cast<Enemy*>(enemy_items->objectAtIndex(1))->position().x);
}

TEST_F(SpawnerTest, OneSecondSpawnsNoMoreThanTheLimitAndSaysSoOnce) {
    Enemies full{"Repeate", 3, {}};
    full.types.fill(0);
    Enemies other = full;
    other.showtime = 4;
    // Five full records at second 3 ask for 60 enemies; one at second 4 for 12.
    Config::sharedConfig()->levelEnemies = {full, full, full, other, full, full};
    LevelManager spawner(layer);
    // The message is expected before any second is loaded, so the count is made while the spawner
    // is built.
    EXPECT_EQ(loggedContaining("asks for more than 48 enemies in one second (first at second 3)"), 1);
    spawner.loadLevelResource(3);
    EXPECT_EQ(enemy_items->count(), size_t(LevelManager::kMaxSpawnsPerSecond));
    spawner.loadLevelResource(4);
    EXPECT_EQ(enemy_items->count(), size_t(LevelManager::kMaxSpawnsPerSecond) + 12);
}

TEST_F(SpawnerTest, AFullFieldSpawnsNoMoreEnemiesButStillTheBoss) {
    LevelManager spawner(layer);
    // No frames run in this test, so none of these enemies can move away and lower the count.
    for (int i = 0; i < LevelManager::kMaxLiveEnemies; ++i) spawner.addEnemyToGameLayer(7);
    ASSERT_EQ(childrenTagged(1000).size(), size_t(LevelManager::kMaxLiveEnemies));
    spawner.addEnemyToGameLayer(7);
    spawner.addEnemyToGameLayer(0);
    EXPECT_EQ(childrenTagged(1000).size(), size_t(LevelManager::kMaxLiveEnemies));
    // Two spawns were refused above, but the message is logged once.
    EXPECT_EQ(loggedContaining("enemies are on the field, the most at once"), 1);
    spawner.addEnemyToGameLayer(12);
    EXPECT_EQ(childrenTagged(1050).size(), 1u);
    // One leaves, one more may come.
    childrenTagged(1000).front()->removeFromParent();
    spawner.addEnemyToGameLayer(7);
    EXPECT_EQ(childrenTagged(1000).size(), size_t(LevelManager::kMaxLiveEnemies));
}

TEST_F(SpawnerTest, TheSpawnerKeepsTheRecordsAndKindsOfTheBattleStart) {
    LevelManager spawner(layer);
    const size_t records = spawner.records().size();
    // Clearing Config after construction would leave nothing to spawn from if the spawner still
    // read it.
    Config::sharedConfig()->levelEnemies.clear();
    Config::sharedConfig()->enemyTypes.clear();
    EXPECT_EQ(spawner.records().size(), records);
    spawner.addEnemyToGameLayer(12);
    EXPECT_EQ(childrenTagged(1050).size(), 1u);
}

TEST_F(SpawnerTest, KindsOutsideTheTableSpawnNothing) {
    LevelManager spawner(layer);
    for (int kind : {-1, -7, 13}) spawner.addEnemyToGameLayer(kind);
    for (int kind : {-1, -2, 6}) spawner.addItemToGameLayer(kind, {100, 100});
    EXPECT_EQ(enemy_items->count(), 0u);
    EXPECT_EQ(play_items->count(), 0u);
    // Only the kinds past the end of the tables are checked for a message; the negative ones are
    // checked just for spawning nothing.
    EXPECT_TRUE(logged("LevelManager: no enemy kind 13 in this level's table; nothing spawned"));
    EXPECT_TRUE(logged("LevelManager: no pickup kind 6; nothing dropped"));
}

TEST_F(SpawnerTest, WithoutABattleLayerTheSpawnerReportsAndSpawnsNothing) {
    LevelManager spawner(nullptr);
    spawner.addEnemyToGameLayer(0);
    spawner.addItemToGameLayer(0, {100, 100});
    // One report covers the construction and both refused calls.
    EXPECT_EQ(loggedContaining("game layer must be non-null"), 1);
    EXPECT_EQ(enemy_items->count(), 0u);
}

TEST_F(SpawnerTest, PickupsFollowThePathOfTheirKind) {
    const struct {
        int kind;
        // Times count from the drop, not from the stop before, so they have to be in ascending
        // order.
        std::vector<std::pair<float, Vec2>> stops;  // seconds after the drop, position
        size_t actionsAtTheEnd;                     // the coin keeps spinning
    } cases[] = {
        {0,
         {{3, {150, 600}},
          {5, {135, 625}},
          {7, {120, 600}},
          {51, {160, 600 - 3 * h / 4}},
          {52, {160 - w, 600 - 3 * h / 4}}},
         0},
        {5, {{0.5f, {101, 601}}, {5, {101, 601}}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pickup kind " + std::to_string(c.kind));
        TearDown();
        SetUp();
        LevelManager spawner(layer);
        spawner.addItemToGameLayer(c.kind, {100, 600});
        ASSERT_EQ(play_items->count(), 1u);
        auto* item = static_cast<Item*>(play_items->objectAtIndex(0));
        EXPECT_EQ(item->tag(), 1100);
        EXPECT_EQ(item->parent(), layer);
        int elapsed = 0;
        for (const auto& [seconds, at] : c.stops) {
            // Runs only the frames still missing: for kind 0 the stops at 3 and 5 seconds take 180
            // frames and then 120.
            frames(framesFor(seconds) - elapsed);
            elapsed = framesFor(seconds);
            expectAt(item, at);
        }
        EXPECT_EQ(item->numberOfRunningActions(), c.actionsAtTheEnd);
    }
}

}  // namespace
