/*
 * Puts bosses on a battle field and checks which fire patterns they walk through, which bullets a
 * pattern launches and on which frames these come. A test places a boss for a level, then either
 * calls bossbullet and shoot directly or lets frames pass. Fired bullets gather in the shared
 * enemy_bullet list, where tests read them in launch order or take them out frame by frame. The
 * spiral angle and the shot sign live in the shared Config, so tests that loop over cases rebuild
 * the whole field between them. Steps are counted from 12, as the patterns are, but a step number
 * says where the boss is in its level's list and not which pattern it fires.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "EnemyForcesTestSupport.h"
#include "level/EBullet.h"
#include "level/Enemy.h"

namespace {

using engine::Vec2;

// Deliberately short: the expected turns rest on this value, and 1.57075 is exactly half of it.
// With a fuller pi the float comparison of the shared angle would fail.
constexpr double kPi = 3.1415;
// Both the boss's index in enemyTypes and the lowest type that onField tags as a boss.
constexpr int kBossKind = 12;

struct Step {
    int pattern;
    // Without the ".png", which the checks add.
    std::string sprite;
};

// Bullets that appeared in one frame: their kinds in launch order and the first one's frame.
struct Volley {
    std::vector<int> kinds;
    std::string sprite;
    // Compares kinds, their order and the sprite, which lets whole maps of volleys be compared at
    // once.
    bool operator==(const Volley&) const = default;
};

// Used by the test framework to print a volley when a check fails, for example "W1.png [ 170 170
// ]".
std::ostream& operator<<(std::ostream& out, const Volley& volley) {
    out << volley.sprite << " [";
    for (int kind : volley.kinds) out << ' ' << kind;
    return out << " ]";
}

std::vector<int> kindRun(int first, int count) {
    std::vector<int> kinds;
    for (int k = 0; k < count; ++k) kinds.push_back(first + k);
    return kinds;
}

// A ring is eleven kinds in a row and a twelfth out of the row: ringOf(100, 1011) gives 100 to 110
// and then 1011.
std::vector<int> ringOf(int first, int last) {
    std::vector<int> kinds = kindRun(first, 11);
    kinds.push_back(last);
    return kinds;
}

// Seconds between volleys of a boss pattern; the salvo pattern 23 keeps the previous value.
float intervalOfPattern(int pattern) {
    if (pattern <= 14)
        return 0.15f;
    if (pattern <= 18)
        return 0.01f;
    // Patterns 19, 20 and 22 wait 1 s. Pattern 23 would get 1 s here as well, so callers must not
    // ask for it.
    return pattern == 21 ? 0.35f : 1.0f;
}

class BossFireTest : public enemytest::BattleField {
  protected:
    void SetUp() override {
        BattleField::SetUp();
        Enemy::sharedEnemy();
    }

    // The level's boss at the point on the battle layer, its fire started.
    Enemy* bossOfLevel(int level, Vec2 at = {240, 600}) {
        // The level has to be set before addenemytype fills the table, because the boss's entry is
        // taken from that table right after.
        Config* config = Config::sharedConfig();
        config->currentLevel = level;
        config->addenemytype();
        return onField(Enemy::create(config->enemyTypes.at(size_t(kBossKind))), at);
    }

    Enemy* onField(Enemy* enemy, Vec2 at) {
        enemy->setPosition(at);
        // A boss's type changes with its pattern but stays at 12 or more, so the comparison holds
        // for any of them, and lower types get the ordinary enemy tag.
        layer->addChild(enemy, 0, enemy->getMyType() >= kBossKind ? 1050 : 1000);
        enemy_items->addObject(enemy);
        return enemy;
    }

    // Neither the index nor the type is checked here, so callers make sure of the count first.
    static EBullet* bullet(size_t i) { return static_cast<EBullet*>(enemy_bullet->objectAtIndex(i)); }

    // The bullets fired since the last call; they leave the field so long runs stay light.
    static Volley takeFired() {
        Volley fired;
        for (engine::Ref* ref : enemy_bullet->objects()) {
            auto* shot = static_cast<EBullet*>(ref);
            if (fired.kinds.empty())
                fired.sprite = shot->snapshotFrame();
            fired.kinds.push_back(shot->kind());
            shot->removeFromParent();
        }
        // Emptied after the loop, since the loop is still walking this list while it takes the
        // bullets off the layer.
        enemy_bullet->removeAllObjects();
        return fired;
    }

    // Every frame of n that fired something, with what it fired.
    std::map<int, Volley> recordFrames(int n) {
        std::map<int, Volley> fired;
        for (int frame = 1; frame <= n; ++frame) {
            // One frame at a time, so that a volley is filed under the very frame it came on.
            // Frames count from 1, and frame 9 is 0.15 s. Silent frames get no entry.
            frames(1);
            Volley volley = takeFired();
            if (!volley.kinds.empty())
                fired[frame] = volley;
        }
        return fired;
    }

    // The movement of a bullet in one second along its own motion.
    static Vec2 motionPerSecond(EBullet* shot) {
        const Vec2 before = shot->position();
        // This really moves the bullet, so the distance is measured on its live state and not
        // worked out from its settings.
        shot->update(1);
        return shot->position() - before;
    }
};

TEST_F(BossFireTest, TheFirstStepIsTakenWhenTheBossAppears) {
    Enemy* boss = bossOfLevel(0);
    EXPECT_EQ(boss->getMyType(), 12);
    EXPECT_EQ(boss->getPatternBulletName(), "W1.png");
    EXPECT_FLOAT_EQ(boss->getFireInterval(), 0.15f);
    // The counter names the step to come: step 12 was taken at creation, so it already reads 13.
    EXPECT_EQ(boss->getPatternStep(), 13);
}

TEST_F(BossFireTest, EachLevelWalksItsStepsThenStartsOver) {
    const struct {
        int level;
        std::vector<Step> steps;
    } cases[] = {
        {0, {{12, "W1"}, {14, "W2"}, {17, "W12"}, {19, "W7"}, {20, "W5"}, {21, "W1"}}},
        {1, {{13, "W2"}, {19, "W7"}, {17, "W12"}, {21, "W5"}, {23, "W7"}, {18, "W8"}}},
        {17, {{16, "W6"}, {23, "W7"}, {19, "W7"}, {21, "W5"}, {22, "W10"}, {17, "W12"}, {15, "W4"}}},
        {33,
         {{18, "W10"}, {22, "W6"}, {20, "W4"}, {13, "W8"}, {14, "W4"}, {15, "W7"}, {12, "W3"}, {21, "W1"}}},
        {34,
         {{15, "W10"},
          {22, "W6"},
          {17, "W4"},
          {21, "W8"},
          {20, "W4"},
          {23, "W7"},
          {16, "W3"},
          {12, "W6"},
          {18, "W6"}}},
        {35,
         {{12, "W1"},
          {13, "W2"},
          {14, "W3"},
          {15, "W4"},
          {16, "W6"},
          {17, "W12"},
          {18, "W8"},
          {19, "W7"},
          {20, "W8"},
          {21, "W7"},
          {22, "W8"},
          {23, "W7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Clears the field from the case before. The framework calls TearDown once more at the
        // end, so the order must be TearDown, then SetUp, to leave one field standing.
        TearDown();
        SetUp();
        Enemy* boss = bossOfLevel(c.level);
        float interval = 0.15f;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(12 + i));
            // Creation has already taken the first step, so a call in the first round would skip
            // it.
            if (i > 0)
                boss->bossbullet();
            const Step& step = c.steps[i];
            // Pattern 23 leaves the interval alone, so the last value is carried on: in level 1 it
            // follows pattern 21 and still reads 0.35.
            if (step.pattern != 23)
                interval = intervalOfPattern(step.pattern);
            EXPECT_EQ(boss->getMyType(), step.pattern);
            EXPECT_EQ(boss->getPatternBulletName(), step.sprite + ".png");
            EXPECT_EQ(boss->getPatternStep(), 13 + int(i));
            EXPECT_FLOAT_EQ(boss->getFireInterval(), interval);
            // The salvo pattern does not use the "shoot" timer, which must be off during it and on
            // again afterwards.
            EXPECT_EQ(boss->isScheduled("shoot"), step.pattern != 23);
        }
        // Past the last step the last pattern holds one more period, then the list starts over.
        boss->bossbullet();
        // In level 0 the sixth step leaves the counter at 18. The next call just sets it back to
        // 12 and keeps pattern 21, and the call after that takes pattern 12 again.
        EXPECT_EQ(boss->getPatternStep(), 12);
        EXPECT_EQ(boss->getMyType(), c.steps.back().pattern);
        boss->bossbullet();
        EXPECT_EQ(boss->getMyType(), c.steps.front().pattern);
        EXPECT_EQ(boss->getPatternStep(), 13);
    }
}

TEST_F(BossFireTest, ABossOfALevelWithoutAPlanKeepsPatternTwelve) {
    Config::sharedConfig()->currentLevel = 36;
    // The type is written out here instead of being taken from the level's table, so the boss does
    // not depend on level 36 having an entry.
    Enemy* boss = onField(Enemy::create({kBossKind, "dj02.png", "W1.png", 5000, 12, 1000}), {240, 600});
    for (int call = 0; call < 3; ++call) boss->bossbullet();
    EXPECT_EQ(boss->getMyType(), 12);
    EXPECT_EQ(boss->getPatternStep(), 12);
    EXPECT_FLOAT_EQ(boss->getFireInterval(), 0.15f);
    // Nine frames are 0.15 s, just enough for one volley of two bullets.
    frames(9);
    EXPECT_EQ(takeFired().kinds, (std::vector<int>{170, 170}));
}

// Level 35 walks the patterns 12 to 23 in order, so n steps reach pattern 12 + n.
TEST_F(BossFireTest, EachPatternFiresItsVolleyFromItsOwnPoints) {
    struct Group {
        // Kinds count up within a group: first kind 201 with a count of 5 stands for 201 to 205.
        int firstKind;
        int count;
        Vec2 offset;
    };
    const struct {
        int pattern;
        std::string sprite;
        std::vector<Group> groups;
        bool aimed;
    } cases[] = {
        {12, "W1", {{170, 1, {0, 0}}, {170, 1, {0, 0}}}, false},
        {13, "W2", {{131, 1, {-60, -30}}, {130, 1, {60, -30}}}, true},
        {14, "W3", {{140, 10, {0, 0}}}, true},
        {15, "W4", {{150, 1, {0, 0}}}, false},
        {16, "W6", {{150, 1, {0, 0}}}, false},
        {17, "W12", {{150, 1, {0, 0}}}, false},
        {18, "W8", {{150, 1, {0, 0}}}, false},
        {19, "W7", {{86, 5, {0, 0}}}, true},
        {20, "W8", {{100, 11, {0, 5}}, {1011, 1, {0, 5}}}, true},
        {21, "W7", {{180, 11, {0, 5}}, {1911, 1, {0, 5}}}, true},
        {22, "W8", {{201, 5, {30, 0}}, {201, 5, {0, -30}}, {201, 5, {-30, 0}}}, true},
        {23, "W7", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(c.pattern));
        TearDown();
        SetUp();
        Enemy* boss = bossOfLevel(35, {200, 500});
        while (boss->getMyType() != c.pattern) boss->bossbullet();
        // A direct call fires one volley at once, without waiting for the timer.
        boss->shoot(0);
        // Taken off the height, so bullets start a fifth of the boss's height below its position,
        // before the group's own offset.
        const float lift = 0.2f * boss->contentSize().height;
        size_t i = 0;
        for (const Group& group : c.groups) {
            // The index runs on across the groups, so the launch order between them is checked
            // too. Pattern 22 fills 0 to 14 with three groups of five.
            for (int k = 0; k < group.count; ++k, ++i) {
                SCOPED_TRACE("bullet " + std::to_string(i));
                ASSERT_LT(i, enemy_bullet->count());
                EXPECT_EQ(bullet(i)->kind(), group.firstKind + k);
                EXPECT_EQ(bullet(i)->snapshotFrame(), c.sprite + ".png");
                EXPECT_EQ(bullet(i)->isAimed(), c.aimed);
                EXPECT_EQ(bullet(i)->tag(), 900);
                EXPECT_FLOAT_EQ(bullet(i)->position().x, 200 + group.offset.x);
                EXPECT_FLOAT_EQ(bullet(i)->position().y, 500 + group.offset.y - lift);
            }
        }
        // Nothing may be fired beyond the groups. For pattern 23, which has none, the list has to
        // stay empty.
        EXPECT_EQ(enemy_bullet->count(), i);
    }
}

TEST_F(BossFireTest, SpiralPatternsFireAlongTheSharedAngleAndTurnIt) {
    const struct {
        int pattern;
        int shotSign;
        float radius;
        // In radians, starting from a shared angle of 2.5. Pattern 12 uses it as it is, while 15
        // to 18 cut it to 2. With a sign of -1, patterns 15 and 18 fire at -2, but 16 and 17 stay
        // at 2.
        std::vector<double> firedAngles;
        double turn;
    } cases[] = {
        {12, 1, 200, {2.5, 2.5 - kPi / 15}, kPi / 15},
        {15, -1, 150, {-2}, kPi / 3},
        {15, 1, 150, {2}, kPi / 3},
        {16, -1, 150, {2}, kPi / 3},
        {17, -1, 150, {2}, 1.57075},
        {18, -1, 150, {-2}, 1.57075},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern " + std::to_string(c.pattern) + ", sign " + std::to_string(c.shotSign));
        TearDown();
        SetUp();
        Enemy* boss = bossOfLevel(35);
        while (boss->getMyType() != c.pattern) boss->bossbullet();
        Config* config = Config::sharedConfig();
        // The fraction of .5 makes the cut to whole radians visible, which an angle of 2 would
        // not.
        config->bossShotAngle = 2.5f;
        config->shotSign = c.shotSign;
        boss->shoot(0);
        // The turn is added to the full angle and not to the cut one: pattern 15 fires at 2 but
        // leaves 2.5 + kPi / 3.
        EXPECT_FLOAT_EQ(config->bossShotAngle, float(2.5 + c.turn));
        ASSERT_EQ(enemy_bullet->count(), c.firedAngles.size());
        for (size_t i = 0; i < c.firedAngles.size(); ++i) {
            const Vec2 moved = motionPerSecond(bullet(i));
            // For an angle of 2 and a radius of 150 the bullet should move by about (-62.4, 136.4)
            // in a second.
            EXPECT_NEAR(moved.x, c.radius * std::cos(c.firedAngles[i]), 1e-2);
            EXPECT_NEAR(moved.y, c.radius * std::sin(c.firedAngles[i]), 1e-2);
        }
    }
}

// The boss, a second boss and a kind-11 enemy all turn one angle: each shot leaves where the
// previous shooter left it.
TEST_F(BossFireTest, EverySpiralShooterTurnsTheOneSharedAngle) {
    Enemy* first = bossOfLevel(3);  // pattern 16: whole radians, 60° a shot
    Enemy* second =
        onField(Enemy::create(Config::sharedConfig()->enemyTypes.at(size_t(kBossKind))), {100, 600});
    Enemy* ordinary = onField(Enemy::create(Config::sharedConfig()->enemyTypes.at(11)), {300, 600});
    Config* config = Config::sharedConfig();
    config->bossShotAngle = 0.5f;
    // The order of the three calls matters. The angle goes from 0.5 to about 1.547, then 1.757,
    // then 2.804, and a shooter fires from the value it finds.
    first->shoot(0);
    ordinary->shoot(0);
    second->shoot(0);
    const double afterAll = 0.5 + kPi / 3 + kPi / 15 + kPi / 3;
    EXPECT_NEAR(config->bossShotAngle, afterAll, 1e-5);
    ASSERT_EQ(enemy_bullet->count(), 3u);
    const double fired[] = {0, 0.5 + kPi / 3, 1};  // trunc(0.5), the free angle, trunc(1.76)
    const float radius[] = {150, 200, 150};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("shot " + std::to_string(i));
        const Vec2 moved = motionPerSecond(bullet(i));
        EXPECT_NEAR(moved.x, radius[i] * std::cos(fired[i]), 1e-2);
        EXPECT_NEAR(moved.y, radius[i] * std::sin(fired[i]), 1e-2);
    }
}

TEST_F(BossFireTest, EachBossFlipsTheSignEverySecondAndAimsAnExtraShotInPatternThirteen) {
    const struct {
        int level;
        int bosses;
        int signAfterOneSecond;
        bool extraShot;
    } cases[] = {
        {0, 1, -1, false},
        {0, 2, 1, false},
        {1, 1, -1, true},  // level 1 starts with pattern 13; its kind bullet is W5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", bosses " + std::to_string(c.bosses));
        TearDown();
        SetUp();
        bossOfLevel(c.level);
        // Each boss flips the shared sign by itself, so after one second a single boss leaves -1
        // and two bosses bring it back to 1.
        for (int more = 1; more < c.bosses; ++more)
            onField(Enemy::create(Config::sharedConfig()->enemyTypes.at(size_t(kBossKind))), {100, 600});
        Config::sharedConfig()->shipPosition = {240, 100};
        // Stops one frame short of the first second, so the flip and the extra shot can be tied to
        // frame 60.
        frames(59);
        EXPECT_EQ(Config::sharedConfig()->shotSign, 1);
        // Drops the bullets of the first 59 frames, so that what is found afterwards came on frame
        // 60.
        takeFired();
        frames(1);
        EXPECT_EQ(Config::sharedConfig()->shotSign, c.signAfterOneSecond);
        std::vector<EBullet*> extras;
        // Sorted out by kind 132, so regular bullets in the list do not disturb the count.
        for (engine::Ref* ref : enemy_bullet->objects())
            if (static_cast<EBullet*>(ref)->kind() == 132)
                extras.push_back(static_cast<EBullet*>(ref));
        ASSERT_EQ(extras.size(), c.extraShot ? 1u : 0u);
        if (c.extraShot) {
            EXPECT_EQ(extras[0]->snapshotFrame(), "W5.png");
            EXPECT_TRUE(extras[0]->isAimed());
        }
    }
}

// Level 0 over its whole cycle: each pattern for 7 s, the last one for a seventh period.
// Re-timing the running shoot timer keeps its gathered time, so after a change the first volley
// comes when the time since the last volley reaches the new interval.
TEST_F(BossFireTest, LevelZeroFiresItsCycleFrameByFrame) {
    // The pattern changes every 420 frames. The last volley of pattern 12 comes on frame 414, so 6
    // frames are already gathered at the change and pattern 14 starts on 423 instead of 429. An
    // interval of 0.01 s is shorter than a frame and gives one volley a frame.
    const struct {
        int first;
        int last;
        int every;
        Volley volley;
    } segments[] = {
        {9, 414, 9, {{170, 170}, "W1.png"}},
        {423, 837, 9, {kindRun(140, 10), "W2.png"}},
        {841, 1260, 1, {{150}, "W12.png"}},
        {1320, 1680, 60, {kindRun(86, 5), "W7.png"}},
        {1740, 2100, 60, {ringOf(100, 1011), "W5.png"}},
        {2121, 2940, 21, {ringOf(180, 1911), "W1.png"}},
        {2949, 2949, 1, {{170, 170}, "W1.png"}},
    };
    std::map<int, Volley> expected;
    for (const auto& s : segments)
        for (int frame = s.first; frame <= s.last; frame += s.every) expected[frame] = s.volley;
    bossOfLevel(0);
    const std::map<int, Volley> fired = recordFrames(2949);
    // The loop below looks up expected frames and would not notice extra ones. Equal sizes rule
    // those out.
    EXPECT_EQ(fired.size(), expected.size());
    for (const auto& [frame, volley] : expected) {
        const auto found = fired.find(frame);
        // Has to end the test here, because the next check reads through found.
        ASSERT_NE(found, fired.end()) << "nothing fired on frame " << frame;
        ASSERT_EQ(found->second, volley) << "frame " << frame;
    }
}

// Level 11 starts with the salvo: on each 2-second tick, 8 volleys of 4 bullets 0.05 s apart.
TEST_F(BossFireTest, SalvosFireEightVolleysOnEachTwoSecondTick) {
    const Volley salvo{{211, 212, 213, 214}, "W7.png"};
    const Volley ring{ringOf(180, 1911), "W5.png"};
    std::map<int, Volley> expected;
    // 0.05 s is 3 frames, so the salvo of tick 120 fires on 123, 126 and so on up to 144.
    for (int tick : {120, 240, 360})
        for (int volley = 1; volley <= 8; ++volley) expected[tick + 3 * volley] = salvo;
    // Level 11 steps every 8 s: the pattern turns 21 before the fourth salvo tick at frame 480,
    // and the new shoot timer counts from the next frame.
    expected[501] = ring;
    // Pattern 21 fires every 0.35 s, or 21 frames. The run ends at 530, before the next ring would
    // come on 543.
    expected[522] = ring;
    Enemy* boss = bossOfLevel(11);
    const std::map<int, Volley> fired = recordFrames(530);
    EXPECT_EQ(fired, expected);
    // After its eighth volley a salvo sets its count back to 0 and takes its own timer off.
    EXPECT_EQ(boss->getSalvoCount(), 0);
    EXPECT_FALSE(boss->isScheduled("shoot24"));
}

TEST_F(BossFireTest, ASalvoCutShortFinishesOnceThePatternReturns) {
    Enemy* boss = bossOfLevel(11);  // 23, 21, 14, 18, 20, 22
    // The tick is on frame 120 and volleys follow on 123 and 126, so the salvo is cut after two of
    // eight.
    frames(126);
    EXPECT_EQ(boss->getSalvoCount(), 2);
    boss->bossbullet();  // now 21
    takeFired();
    frames(60);
    for (int kind : takeFired().kinds) EXPECT_TRUE(kind < 211 || kind > 214) << kind;
    // Under another pattern the salvo is on hold: its count stays at 2 and its timer stays
    // scheduled without firing.
    EXPECT_EQ(boss->getSalvoCount(), 2);
    EXPECT_TRUE(boss->isScheduled("shoot24"));
    // From 21 the calls lead to 14, 18, 20 and 22, then one holds 22, and the sixth starts over at
    // 23.
    for (int call = 0; call < 6; ++call) boss->bossbullet();
    ASSERT_EQ(boss->getMyType(), 23);
    frames(30);
    // Six volleys were still owed and take 18 of the 30 frames. Just 216 frames have passed in
    // all, so the 8 s pattern change has not come in between.
    EXPECT_EQ(takeFired().kinds.size(), 6u * 4);
    EXPECT_EQ(boss->getSalvoCount(), 0);
    EXPECT_FALSE(boss->isScheduled("shoot24"));
}

TEST_F(BossFireTest, ABossThatIsGoneFiresNoMore) {
    const struct {
        int level;
        int framesFirst;
        // Level 11 runs 130 frames first so that the boss goes in the middle of a salvo, begun on
        // frame 120. Both the shoot timer and the salvo timer are thus covered.
        bool destroyed;  // otherwise detached, as when it leaves the screen
    } cases[] = {{3, 30, true}, {3, 30, false}, {11, 130, true}, {11, 130, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.destroyed ? ", destroyed" : ", detached"));
        TearDown();
        SetUp();
        Enemy* boss = bossOfLevel(c.level);
        frames(c.framesFirst);
        EXPECT_FALSE(takeFired().kinds.empty());
        if (c.destroyed)
            boss->destroy();
        else
            boss->removeFromParent();
        // 25 s reach across several pattern changes and many salvo ticks, so a timer that outlived
        // the boss would have time to fire.
        frames(25 * 60);
        EXPECT_TRUE(takeFired().kinds.empty());
    }
}

TEST_F(BossFireTest, EveryLevelsBossFiresForThirtySecondsWithoutComplaint) {
    constexpr int kFrames = 30 * 60;
    for (int level = 0; level <= 35; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TearDown();
        SetUp();
        Enemy* boss = bossOfLevel(level);
        // Made after the boss, so it gathers what is logged while the boss fires and not what was
        // logged while it was set up.
        const testsupport::LogCapture fireLog;
        size_t bullets = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            frames(1);
            bullets += takeFired().kinds.size();
        }
        EXPECT_GT(bullets, 0u);
        EXPECT_EQ(fireLog.lines(), std::vector<std::string>{});
        // One step at creation, then one per (level / 6 + 7) seconds.
        EXPECT_EQ(boss->getPatternStep(), 13 + kFrames / (60 * (level / 6 + 7)));
    }
}

}  // namespace
