#include "battle/CollisionPasses.h"

#include <typeinfo>

#include "app/Config.h"
#include "app/Widgets.h"
#include "battle/UnitLists.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/RefArray.h"
#include "engine/Sprite.h"
#include "level/EBullet.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"
#include "units/Bullet.h"
#include "units/Item.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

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

using unit_lists::as;
using unit_lists::walkMembers;

// Only children with these tags are units the update pass removes once they are dead.
bool isUnitTag(int tag) {
    return tag == UnitSprite::kPlayerBulletTag || tag == UnitSprite::kEnemyBulletTag ||
           tag == UnitSprite::kPickupTag || tag == UnitSprite::kEnemyTag || tag == UnitSprite::kBossTag;
}

// Children the update pass has nothing to do with: plain sprites, and nodes that are no sprites.
bool isPassedOver(const std::type_info* type) {
    return type == &typeid(engine::Sprite) || type == &typeid(engine::BitmapLabel) ||
           type == &typeid(engine::Menu);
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

inline bool CollisionPasses::outsideField(const engine::Node* node) const {
    return unit_lists::outsideField(node, fieldRect);
}

inline bool CollisionPasses::shipCanBeTouched() const {
    return fight.ship && fight.ship->isActive();
}

void CollisionPasses::hitAll() {
    hitEnemies();
    collectPickups();
    enemyBullets.hitShip();
}

// Enemies and bullets ----------------------------------------------------------------------

void CollisionPasses::hitEnemies() {
    collectEnemies();
    // With no enemy, spent or stray bullets are not taken away either.
    if (enemies.empty())
        return;
    collectBullets();
    shipBox = fight.ship ? fight.ship->collideRect() : engine::Rect{};
    hitsRan = false;
    for (size_t k = 0; k < enemies.size(); ++k) {
        if (k == 0) {
            firstEnemyMeetsBullets(enemies[k]);
        } else {
            if (k == 1)
                sortStandingBullets();
            laterEnemyMeetsBullets(enemies[k]);
        }
        touchShip(enemies[k]);
        UnitSprite* enemy = enemies[k].unit;
        if (enemy->parent() && outsideField(enemy))
            enemy->removeFromParent();
    }
    enemies.clear();
    bullets.clear();
}

void CollisionPasses::collectEnemies() {
    enemies.clear();
    if (!fight.enemies)
        return;
    for (engine::Ref* member : fight.enemies->objects()) {
        if (UnitSprite* enemy = as<UnitSprite, Enemy>(member))
            enemies.push_back({member, enemy, enemy->collideRect()});
    }
}

void CollisionPasses::collectBullets() {
    bullets.clear();
    if (!fight.playerBullets)
        return;
    // Members that are not bullets keep their places, meeting nothing.
    for (engine::Ref* member : fight.playerBullets->objects()) {
        Bullet* bullet = as<Bullet>(member);
        bullets.push_back({member, bullet, bullet ? bullet->collideRect() : engine::Rect{}});
    }
}

void CollisionPasses::firstEnemyMeetsBullets(const Found& enemy) {
    for (uint32_t place = 0; place < bullets.size(); ++place) {
        if (!standing(place))
            continue;
        if (enemy.box.intersectsRect(bullets[place].box) && hitBullet(enemy.unit, place))
            continue;
        auto* bullet = static_cast<Bullet*>(bullets[place].unit);
        if (bullet->getHp() <= 0 || outsideField(bullet))
            bullet->destroy();
    }
}

void CollisionPasses::sortStandingBullets() {
    standingBullets.clear();
    for (uint32_t place = 0; place < bullets.size(); ++place) {
        if (standing(place))
            standingBullets.add(bullets[place].box);
        else
            standingBullets.addNothing();
    }
    standingBullets.sort(fieldRect.minY(), fieldRect.maxY());
}

void CollisionPasses::laterEnemyMeetsBullets(const Found& enemy) {
    standingBullets.meeting(enemy.box, meetingBullets);
    for (const uint32_t place : meetingBullets) {
        if (standing(place) && hitBullet(enemy.unit, place))
            standingBullets.forget(place);
    }
}

inline bool CollisionPasses::standing(uint32_t place) const {
    const UnitSprite* bullet = bullets[place].unit;
    return bullet && bullet->parent();
}

bool CollisionPasses::hitBullet(UnitSprite* enemy, uint32_t place) {
    auto* bullet = static_cast<Bullet*>(bullets[place].unit);
    hitsRan = true;
    enemy->hurt();
    bullet->hurt();
    if (bullet->getHp() > 0)
        return false;
    bullet->destroy();
    return true;
}

void CollisionPasses::touchShip(const Found& enemy) {
    if (!shipCanBeTouched())
        return;
    if (hitsRan)
        shipBox = fight.ship->collideRect();
    if (!(hitsRan ? enemy.unit->collideRect() : enemy.box).intersectsRect(shipBox))
        return;
    hitsRan = true;
    // The enemy takes the hit even when the ship's shield or immunity swallows it.
    enemy.unit->hurt();
    if (fight.ship->canHurt && !fight.ship->shielded)
        fight.ship->hurt();
}

// Pickups and updates ----------------------------------------------------------------------

void CollisionPasses::collectPickups() {
    walkMembers(fight.pickups.get(), [this](engine::Ref* member, size_t) {
        UnitSprite* item = as<UnitSprite, Item>(member);
        if (!item)
            return;
        if (shipCanBeTouched() && collide(item, fight.ship))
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
        // The children are told apart by their type records alone: bullets, pickups and enemies,
        // whose calls are then direct and whose own updates touch no children, so only a removal
        // can change them; the ship; plain sprites (hit flashes), whose update does nothing, and
        // the HUD's labels and menu, which are no sprites. Anything else is cast.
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
        } else if (type == &typeid(Ship)) {
            updateAndRemoveIfDead(static_cast<Ship*>(child), dt);
            changed = true;  // its update, as any other, may add or remove children
        } else if (!isPassedOver(type)) {
            if (auto* sprite = as<engine::Sprite>(child))
                updateAndRemoveIfDead(sprite, dt);
            changed = true;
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

void CollisionPasses::updateAndRemoveIfDead(engine::Sprite* sprite, float dt) {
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
    Widgets::playFightSound(FightSound::BossDown);
    config().pendingOverAction = true;
    fight.ship->overaction();
}
