#include "battle/CollisionPasses.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "app/Config.h"
#include "battle/UnitLists.h"
#include "level/EBullet.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"
#include "units/Bullet.h"
#include "units/Item.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/RefArray.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFieldMargin = 150;

// Sorting the known bullets' boxes into rows costs about as much as testing them all for two
// enemies; it pays from this many enemies after the first one on. Fewer test every box.
constexpr size_t kEnemiesForRows = 3;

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

// The same value, bit for bit: signed zeros and numbers that are not told apart by ==.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

using unit_lists::as;
using unit_lists::walkMembers;
using unit_lists::walkMembersFrom;

// Only children with these tags are units the update pass removes once they are dead.
bool isUnitTag(int tag) {
    return tag == UnitSprite::kPlayerBulletTag || tag == UnitSprite::kEnemyBulletTag ||
           tag == UnitSprite::kPickupTag || tag == UnitSprite::kEnemyTag || tag == UnitSprite::kBossTag;
}

}  // namespace

CollisionPasses::CollisionPasses(BattleState& fight, engine::Layer& layer)
    : fight(fight), layer(layer), enemyBullets(fight, fieldRect) {}

void CollisionPasses::measureField() {
    const engine::Size size = engine::Director::instance().winSize();
    fieldRect = {0, 0, size.width, size.height + kFieldMargin};
}

bool CollisionPasses::collide(UnitSprite* a, UnitSprite* b) {
    if (!a || !b)
        return false;
    return a->collideRect().intersectsRect(b->collideRect());
}

inline CollisionPasses::HeldBox CollisionPasses::holdBox(UnitSprite* unit, const engine::Rect& box) {
    return {unit, unit->position(), unit->contentSize(), box};
}

inline const engine::Rect& CollisionPasses::boxOf(UnitSprite* unit, HeldBox& held) {
    const bool moved = !sameBits(held.at, unit->position()) || !sameBits(held.size, unit->contentSize());
    if (held.unit != unit || moved)
        held = holdBox(unit, unit->collideRect());
    return held.box;
}

inline bool CollisionPasses::touchesShip(const engine::Rect& box) {
    // As collide(unit, ship) would tell, with the ship's box read again only if the ship moved.
    return box.intersectsRect(boxOf(fight.ship, heldShipBox));
}

inline bool CollisionPasses::outsideField(const engine::Node* node) const {
    return unit_lists::outsideField(node, fieldRect);
}

inline bool CollisionPasses::shipCanBeTouched() const {
    return fight.ship && fight.ship->isActive();
}

void CollisionPasses::hitAll() {
    heldShipBox = {};
    hitEnemies();
    collectPickups();
    enemyBullets.hitShip();
}

void CollisionPasses::hitEnemies() {
    knownMembers.clear();
    knownBoxes.clear();
    boxesByPlace = false;
    size_t walks = 0;
    const size_t enemies = fight.enemies ? fight.enemies->count() : 0;
    walkMembers(fight.enemies.get(), [&](engine::Ref* member, size_t) {
        // Enemies are the list's members, told by their type record without a call; their box is
        // then read directly.
        auto* exact = &typeid(*member) == &typeid(Enemy) ? static_cast<Enemy*>(member) : nullptr;
        UnitSprite* enemy = exact ? exact : as<UnitSprite>(member);
        if (!enemy)
            return;
        HeldBox held = holdBox(enemy, exact ? exact->Enemy::collideRect() : enemy->collideRect());
        const engine::Rect enemyBox = held.box;
        // Spent or stray bullets go in the first walk, so with no enemy left they are not culled at all.
        bool metNone = false;  // no bullet's turn came, so nothing can have moved the enemy
        if (walks == 0) {
            cullAndHitBullets(enemy, enemyBox);
        } else if (boxesByPlace || useKnownBoxes(walks + kEnemiesForRows <= enemies)) {
            metNone = missesKnownBullets(enemyBox);
            if (!metNone)
                hitNearBullets(enemy, enemyBox);
        } else {
            hitKnownBullets(enemy, enemyBox, fight.playerBullets.get());
        }
        ++walks;
        if (shipCanBeTouched() && touchesShip(metNone ? held.box : boxOf(enemy, held))) {
            // The enemy takes the hit even when the ship's shield or immunity swallows it.
            enemy->hurt();
            if (fight.ship->canHurt && !fight.ship->shielded)
                fight.ship->hurt();
        }
        if (enemy->parent() && outsideField(enemy))
            enemy->removeFromParent();
    });
    boxesList.reset();
}

inline CollisionPasses::KnownBox CollisionPasses::walkOneBullet(UnitSprite* enemy,
                                                                const engine::Rect& enemyBox,
                                                                engine::Ref* member) {
    // Bullets are the list's members, told by their type record without a call.
    Bullet* bullet = as<Bullet>(member);
    const engine::Rect box = bullet ? bullet->collideRect() : engine::Rect{};
    if (bullet) {
        if (enemyBox.intersectsRect(box)) {
            enemy->hurt();
            bullet->hurt();
        }
        if (bullet->getHp() <= 0 || outsideField(bullet))
            bullet->destroy();
    }
    return {bullet, box};
}

void CollisionPasses::cullAndHitBullets(UnitSprite* enemy, const engine::Rect& enemyBox) {
    walkMembers(
        fight.playerBullets.get(),
        [&](engine::Ref* member, size_t) {
            knownMembers.push_back(member);
            knownBoxes.push_back(walkOneBullet(enemy, enemyBox, member));
        },
        // A destroyed bullet leaves its place to the next one, which must not miss its turn.
        [this](size_t) {
            knownMembers.pop_back();
            knownBoxes.pop_back();
        });
}

void CollisionPasses::hitKnownBullets(UnitSprite* enemy, const engine::Rect& enemyBox, engine::RefArray* list,
                                      size_t first) {
    walkMembersFrom(
        list, first,
        [&](engine::Ref* member, size_t i) {
            if (i < knownMembers.size() && knownMembers[i] == member) {
                // Seen in this pass, unspent and in the field: only a hit can change it.
                const KnownBox& known = knownBoxes[i];
                if (known.bullet && enemyBox.intersectsRect(known.box)) {
                    enemy->hurt();
                    known.bullet->hurt();
                    if (known.bullet->getHp() <= 0)
                        known.bullet->destroy();
                }
                return;
            }
            // The list changed under the pass: look at this member as the first walk did.
            if (i >= knownMembers.size()) {
                knownMembers.resize(i + 1);
                knownBoxes.resize(i + 1);
            }
            knownMembers[i] = member;
            knownBoxes[i] = walkOneBullet(enemy, enemyBox, member);
        },
        [this](size_t i) {
            if (i < knownMembers.size()) {
                knownMembers.erase(knownMembers.begin() + long(i));
                knownBoxes.erase(knownBoxes.begin() + long(i));
            }
        });
}

bool CollisionPasses::useKnownBoxes(bool inRows) {
    if (!fight.playerBullets || fight.playerBullets->objects() != knownMembers)
        return false;
    boxesList = fight.playerBullets.get();
    boxesReshapes = fight.playerBullets->reshapes();
    takenOut.clear();
    boxesInRows = inRows;
    if (inRows) {
        nearBullets.clear();
        for (const KnownBox& known : knownBoxes) {
            if (known.bullet)
                nearBullets.add(known.box);
            else
                nearBullets.addNothing();
        }
        nearBullets.sort(fieldRect.minY(), fieldRect.maxY());
    }
    boxesByPlace = true;
    return true;
}

inline bool CollisionPasses::listAsExpected() {
    if (!(boxesList == fight.playerBullets.get()))
        return false;
    // Without a change of shape and with as many members, nothing changed since it was compared.
    if (fight.playerBullets->reshapes() == boxesReshapes &&
        fight.playerBullets->count() == knownMembers.size())
        return true;
    if (fight.playerBullets->objects() != knownMembers)
        return false;
    boxesReshapes = fight.playerBullets->reshapes();
    return true;
}

inline bool CollisionPasses::missesKnownBullets(const engine::Rect& enemyBox) {
    // Most enemies are far from every bullet: the walk of the bullets met would visit none.
    return boxesInRows && listAsExpected() && nearBullets.missesAll(enemyBox);
}

void CollisionPasses::hitNearBullets(UnitSprite* enemy, const engine::Rect& enemyBox) {
    engine::RefArray* list = fight.playerBullets.get();
    if (!listAsExpected()) {
        stopUsingKnownBoxes();
        hitKnownBullets(enemy, enemyBox, list);
        return;
    }
    // The walk over the whole list would do nothing at a bullet whose box misses the enemy's, and
    // the boxes do not change, so only the bullets met are visited, in list order, as it would.
    // A hit may change the list; whenever it holds anything else than expected, the walk goes on.
    if (boxesInRows) {
        nearBullets.meeting(enemyBox, meetingBullets);
    } else {
        meetingBullets.clear();
        for (uint32_t place = 0; place < knownBoxes.size(); ++place) {
            if (knownBoxes[place].bullet && enemyBox.intersectsRect(knownBoxes[place].box))
                meetingBullets.push_back(place);
        }
    }
    for (const uint32_t place : meetingBullets) {
        const size_t at =
            place - size_t(std::lower_bound(takenOut.begin(), takenOut.end(), place) - takenOut.begin());
        Bullet* bullet = knownBoxes[place].bullet;
        const size_t before = list->count();
        enemy->hurt();
        bullet->hurt();
        if (bullet->getHp() <= 0)
            bullet->destroy();
        const bool shrank = list->count() < before;
        if (shrank) {
            // As the walk would have it: the place is given up whatever left the list.
            knownMembers.erase(knownMembers.begin() + long(at));
            takenOut.insert(std::upper_bound(takenOut.begin(), takenOut.end(), place), place);
            knownBoxes[place].bullet = nullptr;
            if (boxesInRows)
                nearBullets.forget(place);
        }
        if (!listAsExpected()) {
            stopUsingKnownBoxes();
            hitKnownBullets(enemy, enemyBox, list, shrank ? at : at + 1);
            return;
        }
    }
}

void CollisionPasses::stopUsingKnownBoxes() {
    size_t kept = 0;
    auto gone = takenOut.begin();
    for (size_t place = 0; place < knownBoxes.size(); ++place) {
        if (gone != takenOut.end() && *gone == place) {
            ++gone;
            continue;
        }
        knownBoxes[kept++] = knownBoxes[place];
    }
    knownBoxes.resize(kept);
    boxesByPlace = false;
}

void CollisionPasses::collectPickups() {
    walkMembers(fight.pickups.get(), [this](engine::Ref* member, size_t) {
        // Pickups are the list's members, told by their type record without a call; their box is
        // then read directly.
        auto* exact = &typeid(*member) == &typeid(Item) ? static_cast<Item*>(member) : nullptr;
        UnitSprite* item = exact ? exact : as<UnitSprite>(member);
        if (!item)
            return;
        if (shipCanBeTouched() && touchesShip(exact ? exact->Item::collideRect() : item->collideRect()))
            item->hurt();
        if (outsideField(item))
            item->destroy();
    });
}

void CollisionPasses::removeInactive(float dt) {
    // By index, re-reading the children after each removal: units dropped or destroyed on the way
    // change them.
    const std::vector<engine::Node*>* children = &layer.children();
    for (size_t i = 0; i < children->size();) {
        engine::Node* child = (*children)[i];
        // Most children are bullets, pickups, enemies and hit flashes (plain sprites), told apart
        // by their type records alone: a unit's calls are then direct, and a plain sprite's update
        // does nothing and it is no unit. Their own updates touch no children, so only a removal
        // can change them.
        const std::type_info* type = &typeid(*child);
        bool changed = false;
        if (type == &typeid(Bullet)) {
            changed = updateExactly(static_cast<Bullet*>(child), dt);
        } else if (type == &typeid(EBullet)) {
            changed = updateExactly(static_cast<EBullet*>(child), dt);
        } else if (type == &typeid(Item)) {
            changed = updateExactly(static_cast<Item*>(child), dt);
        } else if (type == &typeid(Enemy)) {
            changed = updateExactly(static_cast<Enemy*>(child), dt);
        } else if (type != &typeid(engine::Sprite)) {
            updateAndRemoveIfDead(child, dt);
            changed = true;  // any other update may add or remove children
        }
        if (!changed) {
            ++i;
            continue;
        }
        // A destroyed unit leaves its place to the next child, which must not miss its turn.
        children = &layer.children();
        if (i < children->size() && (*children)[i] == child)
            ++i;
    }
    if (fight.ship && !fight.ship->isActive()) {
        fight.ship->destroy();
        fight.ship = nullptr;
    }
}

template <class Unit>
bool CollisionPasses::updateExactly(Unit* unit, float dt) {
    unit->Unit::update(dt);
    // Nearly every unit is alive: that answer alone settles it.
    if (unit->Unit::isActive() || !isUnitTag(unit->tag()))
        return false;
    removeDead(unit, unit->tag());
    return true;
}

void CollisionPasses::updateAndRemoveIfDead(engine::Node* child, float dt) {
    auto* sprite = as<engine::Sprite>(child);
    if (!sprite)
        return;
    sprite->update(dt);
    const int tag = sprite->tag();
    if (!isUnitTag(tag))
        return;
    auto* unit = as<UnitSprite>(sprite);
    if (unit && !unit->isActive())
        removeDead(unit, tag);
}

void CollisionPasses::removeDead(UnitSprite* unit, int tag) {
    if (tag == UnitSprite::kEnemyTag) {
        removeDeadEnemy(unit);
    } else if (tag == UnitSprite::kBossTag) {
        if (fight.ship)
            removeDeadBoss(unit);
    } else {
        unit->destroy();
    }
}

void CollisionPasses::removeDeadEnemy(UnitSprite* enemy) {
    const engine::Vec2 at = enemy->position();
    if (randomPercent() <= kWeaponDropMaxRoll && fight.ship && drops) {
        drops->addItemToGameLayer(kWeaponDropKind, at);
    }
    if (randomPercent() > kCoinDropMinRoll && fight.ship && drops)
        drops->addItemToGameLayer(kCoinKind, at);
    enemy->destroy();
}

void CollisionPasses::removeDeadBoss(UnitSprite* boss) {
    fight.ship->canHurt = false;
    const engine::Vec2 at = boss->position();
    for (const DropSpread& spread : kBossDrops) {
        const float x = at.x + spread.x * randomFraction();
        const float y = at.y + spread.y * randomFraction();
        if (drops)
            drops->addItemToGameLayer(kCoinKind, {x, y});
    }
    boss->destroy();
    config().pendingOverAction = true;
    fight.ship->overaction();
}
