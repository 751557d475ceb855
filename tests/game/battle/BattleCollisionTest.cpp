// The collision and removal passes on the real battle layer: who hits whom, in which order,
// what leaves the field, and what dead enemies and the boss drop.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "BattleTestSupport.h"
#include "level/EBullet.h"
#include "units/Bullet.h"
#include "units/Item.h"

namespace {

using battle::BattleTest;
using battle::kFrame;
using battle::ProbeUnit;

constexpr int kEnemyTag = 1000;
constexpr int kBossTag = 1050;
constexpr int kPickupTag = 1100;
constexpr int kEnemyBulletTag = 900;
constexpr engine::Vec2 kShipAt{240, 200};

class BattleCollision : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        startFight();
        ship = parkShip(kShipAt);
    }

    ProbeUnit* add(const std::string& name, engine::RefArray* list, int tag, engine::Vec2 at, int hp = 1,
                   engine::Size size = {20, 20}) {
        ProbeUnit* unit = ProbeUnit::create(name, events, list, hp, size);
        unit->setPosition(at);
        list->addObject(unit);
        layer->addChild(unit, 0, tag);
        return unit;
    }

    // A shot whose hit area is a 6-point square on the point, as the edges below are counted: the
    // core of its picture, 12 x 32 pixels on its centre, squeezed to that.
    Bullet* addBullet(engine::Vec2 at) {
        Bullet* bullet = Bullet::create(900, "w02.png", 1);
        bullet->setScaleX(6.0f / 12);
        bullet->setScaleY(6.0f / 32);
        bullet->setPosition(at);
        play_bullet->addObject(bullet);
        layer->addChild(bullet, 3000, 950);
        return bullet;
    }

    EBullet* fire(engine::Vec2 at) {
        EBullet* bullet = EBullet::create(-300, "W1.png", 1, 1.0f);
        bullet->setPosition(at);
        enemy_bullet->addObject(bullet);
        layer->addChild(bullet, 1000, kEnemyBulletTag);
        return bullet;
    }

    // The centre of the ship's hit area, on its cockpit.
    engine::Vec2 shipBoxCentre() const {
        const engine::Rect box = ship->collideRect();
        return {box.midX(), box.midY()};
    }

    std::vector<std::string> events;
    Ship* ship = nullptr;
};

TEST_F(BattleCollision, EnemiesThenPickupsThenEnemyBulletsAreTestedAgainstTheShip) {
    add("B", enemy_bullet, kEnemyBulletTag, shipBoxCentre());
    add("I", play_items, kPickupTag, shipBoxCentre());
    layer->checkIsCollide();
    EXPECT_EQ(events, (std::vector<std::string>{"hurt I", "hurt B"}));
    EXPECT_EQ(ship->hp, 4);

    // The enemy is tested first: its touch takes the ship's hit, and the bullet then passes
    // through the blinking ship.
    events.clear();
    ship->canHurt = true;
    add("E", enemy_items, kEnemyTag, shipBoxCentre(), 5);
    layer->checkIsCollide();
    EXPECT_EQ(events, (std::vector<std::string>{"hurt E", "hurt I"}));
    EXPECT_EQ(ship->hp, 3);
    EXPECT_FALSE(ship->canHurt);
}

TEST_F(BattleCollision, ShieldOrImmunityLetsEnemyBulletsThroughButEnemiesStillTakeTheirHit) {
    struct Case {
        bool canHurt;
        bool shielded;
        bool shipHit;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false},
                         Case{false, true, false}}) {
        events.clear();
        ship->hp = 5;
        ship->canHurt = c.canHurt;
        ship->shielded = c.shielded;
        ProbeUnit* bullet = add("B", enemy_bullet, kEnemyBulletTag, shipBoxCentre());
        layer->checkIsCollide();
        EXPECT_EQ(events, c.shipHit ? std::vector<std::string>{"hurt B"} : std::vector<std::string>{})
            << c.canHurt << c.shielded;
        EXPECT_EQ(ship->hp, c.shipHit ? 4 : 5) << c.canHurt << c.shielded;
        EXPECT_TRUE(enemy_bullet->containsObject(bullet));
        bullet->destroy();

        events.clear();
        ship->hp = 5;
        ship->canHurt = c.canHurt;
        ProbeUnit* enemy = add("E", enemy_items, kEnemyTag, shipBoxCentre(), 5);
        layer->checkIsCollide();
        EXPECT_EQ(events, std::vector<std::string>{"hurt E"}) << c.canHurt << c.shielded;
        EXPECT_EQ(ship->hp, c.shipHit ? 4 : 5) << c.canHurt << c.shielded;
        enemy->destroy();
    }
}

TEST_F(BattleCollision, ASpentBulletGoesAtOnceAndTheNextOneIsStillExamined) {
    add("E1", enemy_items, kEnemyTag, {100, 500}, 10);
    add("E2", enemy_items, kEnemyTag, {100, 500}, 10);
    Bullet* first = addBullet({100, 500});
    Bullet* second = addBullet({100, 505});
    layer->checkIsCollide();
    // Each bullet hits once: both hit the first enemy and are gone before the second one.
    EXPECT_EQ(events, (std::vector<std::string>{"hurt E1", "hurt E1"}));
    EXPECT_FALSE(play_bullet->containsObject(first));
    EXPECT_FALSE(play_bullet->containsObject(second));
    EXPECT_EQ(countTagged(950), 0);
    EXPECT_EQ(countTagged(500000), 2) << "every removed bullet leaves a flash";
}

TEST_F(BattleCollision, EachEnemyMeetsTheBulletsTheEnemiesBeforeItLeft) {
    // An enemy just above the field leaves the layer but stays in its list, where it is.
    add("E1", enemy_items, kEnemyTag, {100, 100}, 10);
    ProbeUnit* gone = add("Off", enemy_items, kEnemyTag, {240, 854 + 150 + 11}, 10);
    layer->checkIsCollide();
    ASSERT_EQ(gone->parent(), nullptr);
    ASSERT_TRUE(enemy_items->containsObject(gone));
    add("E3", enemy_items, kEnemyTag, {400, 500}, 10);
    add("E4", enemy_items, kEnemyTag, {400, 500}, 10);

    const engine::Vec2 edge{240, 854 + 150 - 0.5f};  // in the field; its box reaches the gone enemy's
    addBullet(edge);
    addBullet({400, 500});
    ProbeUnit* notABullet = add("P", play_bullet, 950, {400, 500});
    addBullet({400, 505});
    addBullet({240, 854 + 200});  // stray: the first enemy's walk takes it away
    events.clear();
    layer->checkIsCollide();

    // One hit each, in list order: the gone enemy takes the edge bullet, E3 both others, E4 none.
    EXPECT_EQ(events, (std::vector<std::string>{"hurt Off", "hurt E3", "hurt E3"}));
    EXPECT_EQ(play_bullet->count(), 1u);
    EXPECT_TRUE(play_bullet->containsObject(notABullet)) << "only bullets are hit or culled";
    std::vector<engine::Vec2> flashes;
    for (engine::Node* child : layer->children()) {
        if (child->tag() == 500000)
            flashes.push_back(child->position());
    }
    const std::vector<engine::Vec2> removalOrder{{240, 854 + 200}, edge, {400, 500}, {400, 505}};
    EXPECT_EQ(flashes, removalOrder) << "a flash marks each removal, in order";
}

std::vector<engine::Vec2> flashesInOrder(GameLayer* layer) {
    std::vector<engine::Vec2> flashes;
    for (engine::Node* child : layer->children()) {
        if (child->tag() == 500000)
            flashes.push_back(child->position());
    }
    return flashes;
}

// Each later enemy meets the bullets the enemies before it left, edges included, one hit each, in
// list order, however many enemies follow; the boss's box spans much of the field.
TEST_F(BattleCollision, EveryLaterEnemyMeetsTheBulletsLeftToItEdgesIncluded) {
    const std::vector<engine::Vec2> met{
        {300, 500},     // E2
        {300, 513},     // E2: its box's bottom touches E2's top
        {300, 513.5f},  // misses E2 and E3 by half a point: the boss
        {313, 500},     // E2: touches its right edge
        {100, 300},     // the boss
        {240, 863},     // the boss: touches its top edge
    };
    for (const bool crowded : {false, true}) {
        events.clear();
        play_bullet->removeAllObjects();
        enemy_items->removeAllObjects();
        for (engine::Node* child : std::vector<engine::Node*>(layer->children())) {
            if (child->tag() == 500000)
                child->removeFromParent();
        }
        add("E1", enemy_items, kEnemyTag, {100, 100}, 10);
        add("E2", enemy_items, kEnemyTag, {300, 500}, 10);  // box 290..310 x 490..510
        if (crowded)
            add("E3", enemy_items, kEnemyTag, {300, 500}, 10);
        add("Boss", enemy_items, kBossTag, {240, 560}, 100, {400, 600});  // box 40..440 x 260..860
        if (crowded) {
            add("E5", enemy_items, kEnemyTag, {300, 500}, 10);
            for (int i = 0; i < 10; ++i) add("Idle", enemy_items, kEnemyTag, {20, float(100 * i)}, 10);
        }
        for (const engine::Vec2 at : met) addBullet(at);
        std::vector<Bullet*> missing;
        for (int i = 0; i < 40; ++i)
            missing.push_back(addBullet({470, float(20 + 24 * i)}));  // right of everyone
        layer->checkIsCollide();

        EXPECT_EQ(events, (std::vector<std::string>{"hurt E2", "hurt E2", "hurt E2", "hurt Boss", "hurt Boss",
                                                    "hurt Boss"}))
            << crowded;
        EXPECT_EQ(flashesInOrder(layer),
                  (std::vector<engine::Vec2>{met[0], met[1], met[3], met[2], met[4], met[5]}))
            << crowded;
        EXPECT_EQ(play_bullet->count(), missing.size()) << crowded;
        for (Bullet* bullet : missing) EXPECT_TRUE(play_bullet->containsObject(bullet)) << crowded;
    }
}

// An enemy that, when hit, changes the bullet list itself. The pass meets the bullets it found when
// it began: one taken out meanwhile is not met any more, one added waits for the next pass.
class Meddler : public UnitSprite {
  public:
    static Meddler* create(std::vector<std::string>& events, std::function<void()> change) {
        auto* meddler = new Meddler(events, std::move(change));
        meddler->setContentSize({20, 20});
        meddler->autorelease();
        return meddler;
    }
    void destroy() override {}
    void hurt() override {
        events.push_back("hurt M");
        if (change)
            std::exchange(change, nullptr)();
    }
    engine::Rect collideRect() override {
        const engine::Size size = contentSize();
        return {position().x - size.width / 2, position().y - size.height / 2, size.width, size.height};
    }
    bool isActive() override { return true; }
    void update(float) override {}

  private:
    Meddler(std::vector<std::string>& events, std::function<void()> change)
        : events(events), change(std::move(change)) {}
    std::vector<std::string>& events;
    std::function<void()> change;
};

TEST_F(BattleCollision, ABulletAHitTakesOutIsNotMetAndOneItAddsIsMetFromTheNextPass) {
    constexpr engine::Vec2 kMeddlerAt{300, 500};
    constexpr engine::Vec2 kThirdAt{150, 700};
    const engine::Vec2 second{kMeddlerAt.x, kMeddlerAt.y + 2};
    const engine::Vec2 third{kMeddlerAt.x, kMeddlerAt.y + 4};
    const engine::Vec2 joining{kThirdAt.x, kThirdAt.y + 5};
    struct Case {
        const char* what;
        bool takeOut;  // else a bullet joins the list where the third enemy is
        bool onShip;   // the meddler is hit by touching the ship, after its walk
        std::vector<std::string> hurt;
        std::vector<std::string> hurtInTheNextPass;
        std::vector<engine::Vec2> removals;  // in both passes
    };
    const Case cases[] = {
        // The bullet taken out is not met; the one after it still is.
        {"takes out the bullet it would meet next",
         true,
         false,
         {"hurt M", "hurt M", "hurt E3"},
         {},
         {second, kMeddlerAt, third, kThirdAt}},
        {"adds a bullet during its walk",
         false,
         false,
         {"hurt M", "hurt E3"},
         {"hurt E3"},
         {kMeddlerAt, kThirdAt, joining}},
        // Between two walks; in the next pass the meddler touches the ship again.
        {"adds a bullet after its walk",
         false,
         true,
         {"hurt M", "hurt E4"},
         {"hurt M", "hurt E3"},
         {kMeddlerAt, joining}},
    };
    for (const int idle : {0, 10}) {
        for (const Case& c : cases) {
            events.clear();
            play_bullet->removeAllObjects();
            enemy_items->removeAllObjects();
            add("E1", enemy_items, kEnemyTag, {100, 100}, 10);
            addBullet(kMeddlerAt);
            Bullet* takenOut = c.takeOut ? addBullet(second) : nullptr;
            if (c.takeOut)
                addBullet(third);
            if (!c.onShip)
                addBullet(kThirdAt);
            Meddler* meddler = Meddler::create(events, [&] {
                if (c.takeOut)
                    takenOut->destroy();
                else
                    addBullet(joining);
            });
            meddler->setPosition(c.onShip ? shipBoxCentre() : kMeddlerAt);
            enemy_items->addObject(meddler);
            layer->addChild(meddler, 0, kEnemyTag);
            add("E3", enemy_items, kEnemyTag, kThirdAt, 10);
            add("E4", enemy_items, kEnemyTag, kMeddlerAt, 10);
            for (int i = 0; i < idle; ++i) add("Idle", enemy_items, kEnemyTag, {20, float(100 * i)}, 10);
            layer->checkIsCollide();
            EXPECT_EQ(events, c.hurt) << c.what << idle;
            EXPECT_EQ(play_bullet->count(), c.takeOut ? 0u : 1u) << c.what << idle;

            events.clear();
            layer->checkIsCollide();
            EXPECT_EQ(events, c.hurtInTheNextPass) << c.what << idle;
            EXPECT_EQ(play_bullet->count(), 0u) << c.what << idle;
            const std::vector<engine::Vec2> flashes = flashesInOrder(layer);
            ASSERT_GE(flashes.size(), c.removals.size()) << c.what << idle;
            EXPECT_EQ(std::vector<engine::Vec2>(flashes.end() - long(c.removals.size()), flashes.end()),
                      c.removals)
                << c.what << idle << ": a flash marks each removal, in order";
        }
    }
}

// The ship test takes each box where its unit is at that moment, even when a hit moved a unit.
TEST_F(BattleCollision, AUnitMovedDuringThePassMeetsTheShipWhereItIsThen) {
    constexpr engine::Vec2 kMeddlerAt{300, 500};
    constexpr engine::Vec2 kThirdAt{150, 700};
    enum class Change { MovesItself, GrowsItself, MovesShip };
    struct Case {
        const char* what;
        Change change;
        std::vector<std::string> hurt;
    };
    const Case cases[] = {
        {"the hit enemy moves onto the ship", Change::MovesItself, {"hurt M", "hurt M"}},
        {"the hit enemy grows over the ship", Change::GrowsItself, {"hurt M", "hurt M"}},
        {"the ship is moved onto a later enemy", Change::MovesShip, {"hurt M", "hurt E3"}},
    };
    for (const Case& c : cases) {
        events.clear();
        play_bullet->removeAllObjects();
        enemy_items->removeAllObjects();
        ship->setPosition(kShipAt);
        ship->canHurt = true;
        const int hp = ship->hp;
        add("E1", enemy_items, kEnemyTag, {100, 100}, 10);
        addBullet(kMeddlerAt);
        Meddler* meddler = nullptr;
        meddler = Meddler::create(events, [&] {
            const engine::Vec2 shipToBox = shipBoxCentre() - ship->position();
            if (c.change == Change::MovesShip)
                ship->setPosition(kThirdAt - shipToBox);
            else if (c.change == Change::MovesItself)
                meddler->setPosition(shipBoxCentre());
            else
                meddler->setContentSize({700, 700});
        });
        meddler->setPosition(kMeddlerAt);
        enemy_items->addObject(meddler);
        layer->addChild(meddler, 0, kEnemyTag);
        add("E3", enemy_items, kEnemyTag, kThirdAt, 10);
        layer->checkIsCollide();

        EXPECT_EQ(events, c.hurt) << c.what;
        EXPECT_EQ(ship->hp, hp - 1) << c.what;
    }
}

// An enemy bullet whose picture has wholly left the field leaves the scene and its list in the pass
// that finds it there, and hits nothing, not where the ship's hit area reaches past the edge. A
// sliver of its picture in the field keeps it in play. (Its own hit area lies within its picture,
// so it cannot reach back into the field.)
TEST_F(BattleCollision, AnEnemyBulletWhosePictureLeftTheFieldLeavesItsListAndHitsNothing) {
    struct Case {
        const char* what;
        bool sliverInTheField;
        bool leaves;
    };
    const Case cases[] = {
        {"below the bottom, where the ship's hit area reaches", false, true},
        {"a sliver above the bottom", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship->hp = 5;
        ship->canHurt = true;
        ship->setPosition({240, -40});  // the ship's hit area reaches below the field
        const engine::Rect shipBox = ship->collideRect();
        EBullet* bullet = fire({shipBox.midX(), shipBox.minY() + 2});
        const float pictureTop = bullet->boundingBox().maxY();
        ASSERT_LT(pictureTop, 0);
        if (c.sliverInTheField)
            bullet->setPosition(bullet->position() + engine::Vec2(0, 0.5f - pictureTop));
        ASSERT_TRUE(bullet->collideRect().intersectsRect(ship->collideRect()));
        const engine::RefPtr<EBullet> held = bullet;

        layer->checkIsCollide();
        EXPECT_EQ(ship->hp, c.leaves ? 5 : 4);
        EXPECT_EQ(enemy_bullet->containsObject(bullet), !c.leaves);
        EXPECT_EQ(bullet->parent() != nullptr, !c.leaves);
        // Nor does it come back to hit the ship later.
        ship->canHurt = true;
        layer->checkIsCollide();
        EXPECT_EQ(ship->hp, c.leaves ? 5 : 3);
        if (!c.leaves)
            bullet->destroy();
    }
}

// Of two enemy bullets on the ship, the first in list order hits and the ship's immunity spares
// it from the second.
TEST_F(BattleCollision, OfTwoEnemyBulletsOnTheShipTheFirstInListOrderHits) {
    EBullet* first = fire(shipBoxCentre());
    EBullet* second = fire(shipBoxCentre());
    const int hp = ship->hp;
    layer->checkIsCollide();
    EXPECT_EQ(ship->hp, hp - 1);
    // A bullet that has used its hit gives up at its next move.
    for (EBullet* bullet : {first, second}) bullet->bulletPath(0, 0, 0);
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive()) << "the ship was immune by its turn";
}

// Members that leave or join the list between two passes or inside a hit are met as the list
// then stands: the one after the change and the one it added are still taken off the scene, and
// one that left the list is not met any more.
TEST_F(BattleCollision, EnemyBulletsThatGoOrComeAreMetAsTheListStands) {
    struct Case {
        const char* name;
        bool inTheHit;
        bool destroyEarlier;
        bool laterLeavesTheList;
        bool addLater;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"between passes", false, true, false, true, {"destroy A", "hurt S"}},
        {"an earlier one goes in the hit", true, true, false, false, {"hurt S", "destroy A"}},
        {"a later one leaves the list in the hit", true, false, true, false, {"hurt S"}},
        {"one comes in the hit", true, false, false, true, {"hurt S"}},
    };
    const engine::Vec2 below{240, -100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ship->canHurt = false;
        // Held: the members that leave the field leave the scene and their list.
        const engine::RefPtr<EBullet> gone = fire(below);
        ProbeUnit* earlier = add("A", enemy_bullet, kEnemyBulletTag, {100, 500});
        ProbeUnit* onShip = add("S", enemy_bullet, kEnemyBulletTag, shipBoxCentre());
        const engine::RefPtr<ProbeUnit> after = add("O", enemy_bullet, kEnemyBulletTag, {100, 500});
        layer->checkIsCollide();
        ASSERT_EQ(gone->parent(), nullptr);

        events.clear();
        engine::RefPtr<ProbeUnit> added;
        auto change = [&] {
            if (c.destroyEarlier)
                earlier->destroy();
            if (c.laterLeavesTheList)
                enemy_bullet->removeObject(after.get());
            if (c.addLater)
                added = add("L", enemy_bullet, kEnemyBulletTag, below);
        };
        if (c.inTheHit) {
            onShip->onHurt = change;
        } else {
            change();
        }
        after->setPosition(below);
        ship->canHurt = true;
        const int hp = ship->hp;
        layer->checkIsCollide();

        EXPECT_EQ(events, c.events);
        EXPECT_EQ(ship->hp, hp - 1);
        if (c.laterLeavesTheList) {
            EXPECT_NE(after->parent(), nullptr) << "out of the list, so not met";
        } else {
            EXPECT_EQ(after->parent(), nullptr) << "the member after the change";
        }
        if (c.addLater) {
            ASSERT_TRUE(added);
            EXPECT_EQ(added->parent(), nullptr) << "the member the change added";
            EXPECT_FALSE(enemy_bullet->containsObject(added.get()));
        }
        onShip->onHurt = nullptr;
        onShip->destroy();
    }
}

TEST_F(BattleCollision, StrayBulletsAreCulledOnlyWhileAnEnemyExists) {
    Bullet* stray = addBullet({240, 854 + 200});
    layer->checkIsCollide();
    EXPECT_TRUE(play_bullet->containsObject(stray));
    add("E", enemy_items, kEnemyTag, {100, 100}, 10);
    layer->checkIsCollide();
    EXPECT_FALSE(play_bullet->containsObject(stray));
    EXPECT_TRUE(events.empty());
}

TEST_F(BattleCollision, UnitsLeavingTheFieldLeaveTheLayerAndOnlyPickupsAreDestroyed) {
    ProbeUnit* enemy = add("E", enemy_items, kEnemyTag, {240, -100});
    // Held: it leaves the scene and its list.
    const engine::RefPtr<ProbeUnit> bullet = add("B", enemy_bullet, kEnemyBulletTag, {-100, 400});
    ProbeUnit* item = add("I", play_items, kPickupTag, {240, 854 + 200});
    ProbeUnit* inside = add("J", play_items, kPickupTag, {240, 854 + 140});
    layer->checkIsCollide();
    EXPECT_EQ(enemy->parent(), nullptr);
    EXPECT_TRUE(enemy_items->containsObject(enemy));
    EXPECT_EQ(bullet->parent(), nullptr);
    EXPECT_FALSE(enemy_bullet->containsObject(bullet.get())) << "an enemy bullet leaves its list too";
    EXPECT_FALSE(play_items->containsObject(item));
    EXPECT_TRUE(play_items->containsObject(inside)) << "the field reaches 150 points above the screen";
    EXPECT_EQ(events, std::vector<std::string>{"destroy I"});
    // Off the layer, the enemy and the bullet are no longer updated.
    events.clear();
    layer->removeInactiveUnit(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"update J"});
}

TEST_F(BattleCollision, DeadUnitsAreDestroyedByTagAfterTheirUpdate) {
    add("B", enemy_bullet, kEnemyBulletTag, {50, 700}, 0);
    add("I", play_items, kPickupTag, {150, 700}, 0);
    add("O", play_items, 4242, {250, 700}, 0);
    layer->removeInactiveUnit(kFrame);
    EXPECT_EQ(events,
              (std::vector<std::string>{"update B", "destroy B", "update I", "destroy I", "update O"}));
}

TEST_F(BattleCollision, SpentUnitsGoAfterTheirUpdateOnlyWhenTheyCarryTheirTag) {
    struct Case {
        const char* kind;
        std::function<UnitSprite*(engine::Vec2)> make;
        engine::RefArray* list;
        bool moves;
    };
    const Case cases[] = {
        {"player bullet", [this](engine::Vec2 at) { return addBullet(at); }, play_bullet, true},
        {"enemy bullet", [this](engine::Vec2 at) { return fire(at); }, enemy_bullet, true},
        {"pickup",
         [this](engine::Vec2 at) {
             Item* item = Item::create(Config::sharedConfig()->itemTypes.at(0));
             item->setPosition(at);
             play_items->addObject(item);
             layer->addChild(item, 0, kPickupTag);
             return item;
         },
         play_items, false},
    };
    for (const Case& c : cases) {
        UnitSprite* spent = c.make({100, 400});
        UnitSprite* untagged = c.make({200, 400});
        UnitSprite* live = c.make({300, 400});
        untagged->setTag(4242);
        for (UnitSprite* unit : {spent, untagged})
            while (unit->isActive()) {
                unit->hurt();
                unit->update(0);
            }
        layer->removeInactiveUnit(kFrame);
        EXPECT_FALSE(c.list->containsObject(spent)) << c.kind;
        EXPECT_EQ(untagged->parent(), layer) << c.kind;
        EXPECT_EQ(live->parent(), layer) << c.kind;
        EXPECT_EQ(live->position() != engine::Vec2(300, 400), c.moves) << c.kind << " moves in the pass";
        for (UnitSprite* unit : {untagged, live}) {
            unit->removeFromParent();
            c.list->removeObject(unit);
        }
    }
}

// The drops of a dead enemy depend on the next two draws of the game's generator.
struct Draws {
    int first;
    int second;
};

Draws nextDraws(long seed) {
    srand48(seed);
    const int first = static_cast<int>(100 * Config::randomFraction());
    const int second = static_cast<int>(100 * Config::randomFraction());
    srand48(seed);
    return {first, second};
}

// A seed whose next two rolls satisfy the test.
template <class Pick>
long seedWhere(Pick pick) {
    for (long seed = 1; seed < 100000; ++seed) {
        const Draws draws = nextDraws(seed);
        if (pick(draws))
            return seed;
    }
    return -1;
}

int pickupsOfKind(GameLayer* layer, int kind) {
    int count = 0;
    for (engine::Node* child : layer->children()) {
        if (auto* item = dynamic_cast<Item*>(child))
            count += item->getItemType() == kind;
    }
    return count;
}

TEST_F(BattleCollision, DeadEnemyDropsByTwoRollsAndNothingWithoutAShip) {
    struct Case {
        const char* name;
        bool (*pick)(const Draws&);
        int weapons;
        int coins;
    };
    const Case cases[] = {
        {"weapon only", [](const Draws& d) { return d.first <= 2 && d.second <= 60; }, 1, 0},
        {"coin only", [](const Draws& d) { return d.first > 2 && d.second > 60; }, 0, 1},
        {"nothing", [](const Draws& d) { return d.first > 2 && d.second <= 60; }, 0, 0},
    };
    for (const Case& c : cases) {
        const long seed = seedWhere(c.pick);
        ASSERT_GT(seed, 0) << c.name;
        for (const bool withShip : {true, false}) {
            for (engine::Node* child : std::vector<engine::Node*>(layer->children())) {
                if (child->tag() == kPickupTag)
                    child->removeFromParent();
            }
            Ship* kept = layer->state().ship;
            if (!withShip)
                layer->state().ship = nullptr;
            add("E", enemy_items, kEnemyTag, {200, 500}, 0);
            srand48(seed);
            layer->removeInactiveUnit(kFrame);
            layer->state().ship = kept;
            EXPECT_EQ(pickupsOfKind(layer, 0), withShip ? c.weapons : 0) << c.name << withShip;
            EXPECT_EQ(pickupsOfKind(layer, 5), withShip ? c.coins : 0) << c.name << withShip;
            EXPECT_EQ(enemy_items->count(), 0u);
        }
    }
}

TEST_F(BattleCollision, DeadBossDropsEightCoinsNearItAndSendsTheShipOut) {
    add("Boss", enemy_items, kBossTag, {240, 600}, 0);
    layer->removeInactiveUnit(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"update Boss", "destroy Boss"}));
    EXPECT_EQ(pickupsOfKind(layer, 5), 8);
    for (engine::Node* child : layer->children()) {
        if (child->tag() != kPickupTag)
            continue;
        EXPECT_LE(std::abs(child->position().x - 240), 50.0f);
        EXPECT_LE(std::abs(child->position().y - 600), 50.0f);
    }
    EXPECT_FALSE(ship->canHurt);
    EXPECT_TRUE(config().pendingOverAction);
    EXPECT_GT(ship->numberOfRunningActions(), 0u) << "the fly-out runs";

    // Without a ship a dead boss waits.
    events.clear();
    ProbeUnit* boss = add("Boss2", enemy_items, kBossTag, {240, 600}, 0);
    layer->state().ship = nullptr;
    layer->removeInactiveUnit(kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"update Boss2"});
    EXPECT_TRUE(enemy_items->containsObject(boss));
    layer->state().ship = ship;
}

TEST_F(BattleCollision, CollideNeedsTwoUnitsWhoseBoxesMeetEdgesIncluded) {
    ProbeUnit* a = add("A", enemy_items, kEnemyTag, {100, 100});
    ProbeUnit* b = add("B", enemy_items, kEnemyTag, {120, 100});
    EXPECT_TRUE(GameLayer::collide(a, b));
    b->setPosition(120.5f, 100);
    EXPECT_FALSE(GameLayer::collide(a, b));
    EXPECT_FALSE(GameLayer::collide(a, nullptr));
    EXPECT_FALSE(GameLayer::collide(nullptr, b));
}

}  // namespace
