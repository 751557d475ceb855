#include "battle/CollisionPasses.h"

#include <type_traits>
#include <typeinfo>

#include "app/Config.h"
#include "battle/GameLayer.h"
#include "level/LevelManager.h"
#include "units/Bullet.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"
#include "engine/Director.h"
#include "engine/RefArray.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFieldMargin = 150;

// Pickup drops of an ordinary enemy: kind 0 at r <= 2, kind 5 at r > 60, r in 0..99.
constexpr int kWeaponDropKind = 0;
constexpr int kWeaponDropMaxRoll = 2;
constexpr int kCoinKind = 5;
constexpr int kCoinDropMinRoll = 60;

// The boss drops eight coins; each offset is its size times a fresh draw, x before y.
struct DropSpread {
    float x;
    float y;
};
constexpr DropSpread kBossDrops[] = {{30, 30},  {30, 30},  {-30, 30},  {-30, -50},
                                     {50, -50}, {30, -50}, {-50, -50}, {-30, -50}};

Config& config() {
    return *Config::sharedConfig();
}

int randomPercent() {
    return static_cast<int>(100 * Config::randomFraction());
}

float randomFraction() {
    return static_cast<float>(Config::randomFraction());
}

// The object as a T, or null: a dynamic cast, skipped where the answer is already known. The
// passes ask this for every unit and every pair of bullet and enemy each frame, and a list
// holds one concrete class, so checking the exact type first saves nearly every cast.
template <class T, class From>
T* castOrNull(From* object) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
    } else {
        static const std::type_info* lastMatch = nullptr;  // a concrete class seen to be a T
        if (lastMatch && typeid(*object) == *lastMatch)
            return static_cast<T*>(object);
        T* cast = dynamic_cast<T*>(object);
        if (cast)
            lastMatch = &typeid(*object);
        return cast;
    }
}

// Visit the units of a list in order, stopping at a null entry and skipping members that are
// not units. A unit the visit takes out of the list is replaced by the next one, which is
// visited in its turn.
template <class Unit, class Visit>
void forEachUnit(engine::RefArray* list, Visit&& visit) {
    if (!list)
        return;
    for (size_t i = 0; i < list->count();) {
        engine::Ref* member = list->objectAtIndex(i);
        if (!member)
            return;
        const size_t before = list->count();
        if (auto* unit = castOrNull<Unit>(member))
            visit(unit);
        if (list->count() >= before)
            ++i;
    }
}

}  // namespace

CollisionPasses::CollisionPasses(GameLayer& battle) : battle(battle) {}

void CollisionPasses::measureField() {
    const engine::Size size = engine::Director::instance().winSize();
    fieldRect = {0, 0, size.width, size.height + kFieldMargin};
}

bool CollisionPasses::collide(UnitSprite* a, UnitSprite* b) {
    if (!a || !b)
        return false;
    return a->collideRect().intersectsRect(b->collideRect());
}

bool CollisionPasses::outsideField(const engine::Node* node) const {
    // A box holds its anchor point; an anchor within the field means an overlap, box unneeded.
    const engine::Vec2 anchor = node->anchorPoint();
    if (anchor.x >= 0 && anchor.x <= 1 && anchor.y >= 0 && anchor.y <= 1 && fieldRect.containsPoint(node->position()))
        return false;
    return !node->boundingBox().intersectsRect(fieldRect);
}

bool CollisionPasses::shipCanBeTouched() const {
    return battle.ship && battle.ship->isActive();
}

void CollisionPasses::hitAll() {
    hitEnemies();
    collectPickups();
    hitShipWithEnemyBullets();
}

void CollisionPasses::hitEnemies() {
    // Nothing moves during the pass, so the first enemy's walk culls every stray bullet and the
    // later walks need not look again.
    bool strayBulletsCulled = false;
    forEachUnit<UnitSprite>(enemy_items, [this, &strayBulletsCulled](UnitSprite* enemy) {
        const engine::Rect enemyBox = enemy->collideRect();
        // Spent or stray bullets go here, so with no enemy left they are not culled at all.
        forEachUnit<Bullet>(play_bullet, [this, enemy, &enemyBox, strayBulletsCulled](Bullet* bullet) {
            if (enemyBox.intersectsRect(bullet->collideRect())) {
                enemy->hurt();
                bullet->hurt();
            }
            if (bullet->getHp() <= 0 || (!strayBulletsCulled && outsideField(bullet)))
                bullet->destroy();
        });
        strayBulletsCulled = true;
        if (shipCanBeTouched() && collide(enemy, battle.ship)) {
            // The enemy takes the hit even when the battle.ship's shield or immunity swallows it.
            enemy->hurt();
            if (battle.ship->canHurt && !battle.ship->shielded)
                battle.ship->hurt();
        }
        if (enemy->parent() && outsideField(enemy))
            enemy->removeFromParent();
    });
}

void CollisionPasses::collectPickups() {
    forEachUnit<UnitSprite>(play_items, [this](UnitSprite* item) {
        if (shipCanBeTouched() && collide(item, battle.ship))
            item->hurt();
        if (outsideField(item))
            item->destroy();
    });
}

void CollisionPasses::hitShipWithEnemyBullets() {
    // Nothing moves during the pass: the ship's box is the same for every bullet.
    const engine::Rect shipBox = battle.ship ? battle.ship->collideRect() : engine::Rect{};
    forEachUnit<UnitSprite>(enemy_bullet, [this, &shipBox](UnitSprite* bullet) {
        if (shipCanBeTouched() && battle.ship->canHurt && !battle.ship->shielded &&
            bullet->collideRect().intersectsRect(shipBox)) {
            bullet->hurt();
            battle.ship->hurt();
        }
        // Bullets already taken off stay in the list for the rest of the battle: no need to look.
        if (bullet->parent() && outsideField(bullet))
            bullet->removeFromParent();
    });
}

void CollisionPasses::removeInactive(float dt) {
    // By index, re-reading the count: units dropped or destroyed on the way change the list.
    for (size_t i = 0; i < battle.children().size();) {
        engine::Node* child = battle.children()[i];
        if (auto* sprite = castOrNull<engine::Sprite>(child))
            updateAndRemoveIfDead(sprite, dt);
        // A destroyed unit leaves its place to the next child, which must not miss its turn.
        if (i < battle.children().size() && battle.children()[i] == child)
            ++i;
    }
    if (battle.ship && !battle.ship->isActive()) {
        battle.ship->destroy();
        battle.ship = nullptr;
    }
}

void CollisionPasses::updateAndRemoveIfDead(engine::Sprite* sprite, float dt) {
    sprite->update(dt);
    const int tag = sprite->tag();
    if (tag != UnitSprite::kPlayerBulletTag && tag != UnitSprite::kEnemyBulletTag &&
        tag != UnitSprite::kPickupTag && tag != UnitSprite::kEnemyTag && tag != UnitSprite::kBossTag) {
        return;
    }
    auto* unit = castOrNull<UnitSprite>(sprite);
    if (!unit || unit->isActive())
        return;
    if (tag == UnitSprite::kEnemyTag) {
        removeDeadEnemy(unit);
    } else if (tag == UnitSprite::kBossTag) {
        if (battle.ship)
            removeDeadBoss(unit);
    } else {
        unit->destroy();
    }
}

void CollisionPasses::removeDeadEnemy(UnitSprite* enemy) {
    const engine::Vec2 at = enemy->position();
    if (randomPercent() <= kWeaponDropMaxRoll && battle.ship && drops) {
        drops->addItemToGameLayer(kWeaponDropKind, at);
    }
    if (randomPercent() > kCoinDropMinRoll && battle.ship && drops)
        drops->addItemToGameLayer(kCoinKind, at);
    enemy->destroy();
}

void CollisionPasses::removeDeadBoss(UnitSprite* boss) {
    battle.ship->canHurt = false;
    const engine::Vec2 at = boss->position();
    for (const DropSpread& spread : kBossDrops) {
        const float x = at.x + spread.x * randomFraction();
        const float y = at.y + spread.y * randomFraction();
        if (drops)
            drops->addItemToGameLayer(kCoinKind, {x, y});
    }
    boss->destroy();
    config().pendingOverAction = true;
    battle.ship->overaction();
}
