// Hit areas follow the pictures: every unit is hit only inside what is drawn of it, the boss out to
// the rim of its hull, an ordinary enemy not beside its picture; a unit's snapshot node carries its
// hit area beside its box.
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "MiniJson.h"
#include "engine/NodeSnapshot.h"
#include "level/EBullet.h"
#include "level/Enemy.h"
#include "units/Bullet.h"
#include "units/Item.h"

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kBossScale = 1.2f;  // as the spawner brings the boss in
constexpr Vec2 kTarget{240, 520};

bool within(const Rect& inner, const Rect& outer) {
    return inner.size.width > 0 && inner.size.height > 0 && inner.minX() >= outer.minX() &&
           inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

class HitAreas : public battle::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        startFight();
        ship = parkShip({240, 100});
    }

    Enemy* addEnemy(const EnemyType& row, Vec2 at, float scale) {
        Enemy* enemy = Enemy::create(row);
        enemy->setPosition(at);
        enemy->setScale(scale);
        layer->addChild(enemy, 0, row.type == 12 ? UnitSprite::kBossTag : UnitSprite::kEnemyTag);
        enemy_items->addObject(enemy);
        return enemy;
    }

    // A main-gun shot as the gun fires it at weapon level 0, its hit area centred on the point.
    Bullet* shotAt(Vec2 at) {
        config().weaponLevel = 0;
        Bullet* bullet = Bullet::create(900, "w10.png", 0);
        bullet->update(0);
        bullet->setPosition(at);
        play_bullet->addObject(bullet);
        layer->addChild(bullet, 3000, UnitSprite::kPlayerBulletTag);
        return bullet;
    }

    // True when one collision pass with a shot there takes hit points from the enemy.
    bool hurts(Enemy* enemy, Vec2 shot) {
        const float hp = enemy->getHp();
        Bullet* bullet = shotAt(shot);
        layer->checkIsCollide();
        if (play_bullet->containsObject(bullet))
            bullet->destroy();
        return enemy->getHp() < hp;
    }

    Ship* ship = nullptr;
};

// The boss of level 1 is drawn 204 x 180 points; its hull, a crescent with a pod, reaches 88 points
// either side of its centre, 71 above it and 52 below. Each shot lands on that rim, which the half
// of the unscaled picture (85 x 75 points) that was its hit box never reached.
TEST_F(HitAreas, ABossHitAtTheEdgeOfItsPictureHurtsIt) {
    const EnemyType firstBoss{12, "dj02.png", "W1.png", 5200, 12, 1500};
    Enemy* boss = addEnemy(firstBoss, kTarget, kBossScale);
    ASSERT_EQ(boss->boundingBox().size, engine::Size(204, 180));
    struct Case {
        const char* where;
        Vec2 offset;
    };
    const Case cases[] = {
        {"the rim of the left wing", {-85, -6}},
        {"the rim of the right wing", {85, -6}},
        {"the top of the dome", {0, 68}},
        {"the bottom of the pod", {0, -50}},
    };
    for (const Case& c : cases) EXPECT_TRUE(hurts(boss, kTarget + c.offset)) << c.where;
}

// Every ordinary kind, drawn at 0.45: a shot whose own hit area lies a point outside the drawn
// picture misses on every side, and one on the enemy's centre hurts it.
TEST_F(HitAreas, AShotBesideAnOrdinaryEnemysPictureDoesNotHurtIt) {
    struct Side {
        const char* name;
        Vec2 direction;
    };
    const Side sides[] = {{"left", {-1, 0}}, {"right", {1, 0}}, {"above", {0, 1}}, {"below", {0, -1}}};
    const engine::Size shot = shotAt({-500, -500})->collideRect().size;
    for (size_t kind = 0; kind < 12; ++kind) {
        const EnemyType& row = config().enemyTypes.at(kind);
        SCOPED_TRACE(row.spriteName);
        Enemy* enemy = addEnemy(row, kTarget, 0.45f);
        const Rect drawn = enemy->boundingBox();
        // From the picture's centre to a shot's centre whose area is a point clear of the picture.
        const Vec2 clear{(drawn.size.width + shot.width) / 2 + 1, (drawn.size.height + shot.height) / 2 + 1};
        for (const Side& side : sides) {
            const Vec2 beside = Vec2{drawn.midX(), drawn.midY()} +
                                Vec2{side.direction.x * clear.x, side.direction.y * clear.y};
            EXPECT_FALSE(hurts(enemy, beside)) << side.name;
        }
        EXPECT_TRUE(hurts(enemy, kTarget));
        enemy->removeFromParent();
        enemy_items->removeObject(enemy);
    }
}

TEST_F(HitAreas, EveryKindIsHitWithinItsDrawnBox) {
    auto expectWithin = [](UnitSprite* unit, const std::string& what) {
        EXPECT_TRUE(within(unit->collideRect(), unit->boundingBox())) << what;
    };
    for (const EnemyType& row : config().enemyTypes) {
        for (const float scale : {0.45f, kBossScale})
            expectWithin(addEnemy(row, kTarget, scale), row.spriteName + " at " + std::to_string(scale));
    }
    // Every bullet picture at every scale the kinds draw them at.
    const int enemyBulletKinds[] = {0, 11, 21, 51, 91, 111, 132, 170, 201};
    for (int picture = 1; picture <= 13; ++picture) {
        const std::string frame = "W" + std::to_string(picture) + ".png";
        for (const int kind : enemyBulletKinds) {
            EBullet* bullet = EBullet::create(-300, frame, kind, 1.0f);
            bullet->setPosition(kTarget);
            layer->addChild(bullet, 1000, UnitSprite::kEnemyBulletTag);
            expectWithin(bullet, frame + " kind " + std::to_string(kind));
        }
    }
    struct Gun {
        const char* frame;
        int kind;
    };
    const Gun guns[] = {{"w10.png", 0},  {"w02.png", 1},  {"w03.png", 2},  {"w04.png", 3}, {"w05.png", 4},
                        {"w03.png", 13}, {"w06.png", 11}, {"w07.png", 12}, {"w09.png", 11}};
    for (const Gun& gun : guns) {
        for (int level = 0; level <= 4; ++level) {
            config().weaponLevel = level;
            Bullet* bullet = Bullet::create(900, gun.frame, gun.kind);
            bullet->update(0);
            layer->addChild(bullet, 3000, UnitSprite::kPlayerBulletTag);
            expectWithin(bullet, std::string(gun.frame) + " level " + std::to_string(level));
        }
    }
    for (const ItemType& row : config().itemTypes) {
        Item* item = Item::create(row);
        item->setPosition(kTarget);
        layer->addChild(item, 0, UnitSprite::kPickupTag);
        expectWithin(item, row.spriteName);
    }
    expectWithin(ship, "the ship");
}

TEST_F(HitAreas, AHitAreaScalesWithItsUnitAboutItsPosition) {
    Item* item = Item::create(config().itemTypes.at(5));
    layer->addChild(item, 0, UnitSprite::kPickupTag);
    EBullet* enemyShot = EBullet::create(-300, "W8.png", 0, 1.0f);
    layer->addChild(enemyShot, 1000, UnitSprite::kEnemyBulletTag);
    const std::pair<const char*, UnitSprite*> units[] = {
        {"enemy", addEnemy(config().enemyTypes.at(4), kTarget, 1)},
        {"enemy bullet", enemyShot},
        {"player bullet", shotAt(kTarget)},
        {"pickup", item},
        {"ship", ship},
    };
    for (const auto& [what, unit] : units) {
        unit->setPosition(kTarget);
        unit->setScale(1);
        const Rect unscaled = unit->collideRect();
        unit->setScale(3);
        const Rect tripled = unit->collideRect();
        EXPECT_NEAR(tripled.minX() - kTarget.x, 3 * (unscaled.minX() - kTarget.x), 1e-3) << what;
        EXPECT_NEAR(tripled.maxY() - kTarget.y, 3 * (unscaled.maxY() - kTarget.y), 1e-3) << what;
        EXPECT_FLOAT_EQ(tripled.size.width, 3 * unscaled.size.width) << what;
        EXPECT_FLOAT_EQ(tripled.size.height, 3 * unscaled.size.height) << what;
    }
}

TEST_F(HitAreas, AUnitsSnapshotNodeCarriesItsHitAreaBesideItsBox) {
    Enemy* enemy = addEnemy(config().enemyTypes.at(3), kTarget, 0.45f);
    const testjson::Value scene = testjson::parse(engine::snapshotNodeTree(*layer)).value();
    auto nodeTagged = [&scene](int tag) {
        for (const testjson::Value& node : scene["children"].items) {
            if (node["tag"].number == tag)
                return node;
        }
        return testjson::Value{};
    };
    const std::pair<int, UnitSprite*> units[] = {{UnitSprite::kEnemyTag, enemy}, {ship->tag(), ship}};
    for (const auto& [tag, unit] : units) {
        SCOPED_TRACE(tag);
        const testjson::Value node = nodeTagged(tag);
        const std::vector<std::string> keys = node.keys();
        ASSERT_GE(keys.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(keys.end() - 3, keys.end()),
                  (std::vector<std::string>{"box", "hit", "children"}));
        const Rect area = unit->collideRect();
        const float expected[] = {area.origin.x, area.origin.y, area.size.width, area.size.height};
        ASSERT_EQ(node["hit"].items.size(), 4u);
        // On the screen, as the box is: the battle layer adds only rounding.
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(node["hit"][i].number, expected[i], 1e-3) << i;
        for (const testjson::Value& child : node["children"].items) EXPECT_FALSE(child.has("hit"));
    }
    EXPECT_FALSE(scene.has("hit"));
}

}  // namespace
