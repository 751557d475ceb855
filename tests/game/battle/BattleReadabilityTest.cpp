// What the battle tells the player beyond the fight itself: a boss health bar that follows the
// boss, and skill counts that stay on their buttons up to 999.
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "engine/BitmapLabel.h"
#include "engine/Sprite.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"

namespace {

using battle::BattleTest;

constexpr int kBossBarTag = 13;
constexpr int kFirstBossKind = 12;
constexpr float kRightOverhang = 5;

class BattleReadabilityTest : public BattleTest {
  protected:
    // The bar's fill: the frame, fill and name share the tag, the fill shows part of "hp.png".
    engine::Sprite* bossBarFill() const {
        for (engine::Node* child : layer->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (child->tag() == kBossBarTag && sprite && sprite->snapshotFrame() == "hp.png")
                return sprite;
        }
        return nullptr;
    }
};

TEST_F(BattleReadabilityTest, TheBossBarComesWithTheBossShrinksWithItsHitPointsAndGoesWithIt) {
    startFight();
    step();
    EXPECT_EQ(countTagged(kBossBarTag), 0) << "no boss, no bar";

    LevelManager spawner(layer);
    spawner.addEnemyToGameLayer(kFirstBossKind);
    step();
    engine::Sprite* fill = bossBarFill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(countTagged(kBossBarTag), 3) << "frame, fill and name";
    const float fullWidth = fill->contentSize().width;
    EXPECT_GT(fullWidth, 0);

    Enemy* boss = dynamic_cast<Enemy*>(findTagged(layer, UnitSprite::kBossTag));
    ASSERT_NE(boss, nullptr);
    const float fullHp = boss->getHp();
    for (int i = 0; i < 5; ++i) boss->hurt();
    step();
    EXPECT_NEAR(fill->contentSize().width, fullWidth * boss->getHp() / fullHp, 0.5f);
    EXPECT_LT(fill->contentSize().width, fullWidth);

    boss->destroy();
    step();
    EXPECT_EQ(countTagged(kBossBarTag), 0) << "the bar leaves with the boss";
}

TEST_F(BattleReadabilityTest, SkillCountsUpTo999StayOnTheirButtons) {
    struct Case {
        int count;
        bool left;
    };
    for (const Case c : {Case{3, true}, Case{999, true}, Case{3, false}, Case{99, false}, Case{999, false}}) {
        const int count = c.count;
        SCOPED_TRACE(std::to_string(count) + (c.left ? " on the left" : " on the right"));
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().boomCount = config().bloodCount = config().hudunCount = count;
        config().skillLeft = c.left;
        config().skillRight = !c.left;
        startFight();
        for (int skill = 0; skill < 3; ++skill) {
            engine::Node* button = findTagged(layer, 700 + skill);
            auto* label = dynamic_cast<engine::BitmapLabel*>(findTagged(layer, 706 + skill));
            ASSERT_NE(button, nullptr);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), std::to_string(count));
            const engine::Rect b = button->worldBoundingBox(), l = label->worldBoundingBox();
            // On the right the count has always ended 5 points past the button's box, over its glow.
            EXPECT_LE(l.maxX(), b.maxX() + (c.left ? 0 : kRightOverhang)) << "skill " << skill;
            EXPECT_GE(l.minX(), b.minX()) << "skill " << skill;
        }
    }
}

}  // namespace
