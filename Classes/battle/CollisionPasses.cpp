#include "battle/CollisionPasses.h"

#include <array>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "app/Config.h"
#include "battle/GameLayer.h"
#include "level/EBullet.h"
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

// The object as a T, or null: a dynamic cast, asked once per concrete class. The passes ask this
// for every unit and every pair of bullet and enemy each frame, and the answer depends on the
// object's class alone. Classes are told apart by their type records' addresses: comparing
// records by name costs a string compare on every mismatch, and a class with two records only
// takes two places in the table.
template <class T, class From>
T* castOrNull(From* object) {
    const std::type_info* type = &typeid(*object);
    if constexpr (std::is_final_v<T>) {
        if (type == &typeid(T))
            return static_cast<T*>(object);
    }
    struct Answer {
        const std::type_info* type;
        bool isT;
    };
    static std::array<Answer, 16> answers{};
    static size_t known = 0;
    static size_t last = 0;  // lists and children come in runs of one class
    if (answers[last].type != type) {
        size_t i = 0;
        while (i < known && answers[i].type != type) ++i;
        if (i == known) {
            T* cast = dynamic_cast<T*>(object);
            if (known == answers.size())
                return cast;
            answers[known++] = {type, cast != nullptr};
        }
        last = i;
    }
    return answers[last].isT ? static_cast<T*>(object) : nullptr;
}

// Visit the members of a list in order, stopping at a null entry. A member the visit takes out
// of the list leaves its place to the next one, which is visited in its turn; `removed` hears the
// place it left.
template <class Visit, class Removed>
void walkMembers(engine::RefArray* list, Visit&& visit, Removed&& removed) {
    if (!list)
        return;
    for (size_t i = 0; i < list->count();) {
        engine::Ref* member = list->objectAtIndex(i);
        if (!member)
            return;
        const size_t before = list->count();
        visit(member, i);
        if (list->count() >= before)
            ++i;
        else
            removed(i);
    }
}

template <class Visit>
void walkMembers(engine::RefArray* list, Visit&& visit) {
    walkMembers(list, std::forward<Visit>(visit), [](size_t) {});
}

// Visit the units of a list in order, as walkMembers does, skipping members that are not units.
template <class Unit, class Visit>
void forEachUnit(engine::RefArray* list, Visit&& visit) {
    walkMembers(list, [&visit](engine::Ref* member, size_t) {
        if (auto* unit = castOrNull<Unit>(member))
            visit(unit);
    });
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
    knownBullets.clear();
    bool firstWalk = true;
    forEachUnit<UnitSprite>(enemy_items, [this, &firstWalk](UnitSprite* enemy) {
        const engine::Rect enemyBox = enemy->collideRect();
        // Spent or stray bullets go in the first walk, so with no enemy left they are not culled at all.
        if (firstWalk) {
            cullAndHitBullets(enemy, enemyBox);
        } else {
            hitKnownBullets(enemy, enemyBox);
        }
        firstWalk = false;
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

CollisionPasses::KnownBullet CollisionPasses::walkOneBullet(UnitSprite* enemy, const engine::Rect& enemyBox,
                                                            engine::Ref* member) {
    Bullet* bullet = castOrNull<Bullet>(member);
    const engine::Rect box = bullet ? bullet->collideRect() : engine::Rect{};
    if (bullet) {
        if (enemyBox.intersectsRect(box)) {
            enemy->hurt();
            bullet->hurt();
        }
        if (bullet->getHp() <= 0 || outsideField(bullet))
            bullet->destroy();
    }
    return {member, bullet, box};
}

void CollisionPasses::cullAndHitBullets(UnitSprite* enemy, const engine::Rect& enemyBox) {
    walkMembers(
        play_bullet,
        [&](engine::Ref* member, size_t) { knownBullets.push_back(walkOneBullet(enemy, enemyBox, member)); },
        // A destroyed bullet leaves its place to the next one, which must not miss its turn.
        [this](size_t) { knownBullets.pop_back(); });
}

void CollisionPasses::hitKnownBullets(UnitSprite* enemy, const engine::Rect& enemyBox) {
    walkMembers(
        play_bullet,
        [&](engine::Ref* member, size_t i) {
            if (i < knownBullets.size() && knownBullets[i].member == member) {
                // Seen in this pass, unspent and in the field: only a hit can change it.
                const KnownBullet& known = knownBullets[i];
                if (known.bullet && enemyBox.intersectsRect(known.box)) {
                    enemy->hurt();
                    known.bullet->hurt();
                    if (known.bullet->getHp() <= 0)
                        known.bullet->destroy();
                }
                return;
            }
            // The list changed under the pass: look at this member as the first walk did.
            if (i >= knownBullets.size())
                knownBullets.resize(i + 1);
            knownBullets[i] = walkOneBullet(enemy, enemyBox, member);
        },
        [this](size_t i) {
            if (i < knownBullets.size())
                knownBullets.erase(knownBullets.begin() + long(i));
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
    if (goneBulletsList != enemy_bullet) {
        goneEnemyBullets.clear();
        goneBulletsList = enemy_bullet;
    }
    // Nothing moves during the pass: the ship's box is the same for every bullet.
    const engine::Rect shipBox = battle.ship ? battle.ship->collideRect() : engine::Rect{};
    size_t nextGone = 0;  // gone bullets come in the list's order
    // Only a hit changes it: the ship is then immune for the rest of the pass.
    bool canHit = shipCanBeHit();
    walkMembers(enemy_bullet, [&](engine::Ref* member, size_t) {
        const bool isGone = nextGone < goneEnemyBullets.size() && goneEnemyBullets[nextGone].member.get() == member;
        const GoneEnemyBullet* gone = isGone ? &goneEnemyBullets[nextGone++] : nullptr;
        UnitSprite* bullet = gone ? gone->bullet : castOrNull<UnitSprite>(member);
        if (!bullet)
            return;
        if (canHit && (gone ? gone->box : bullet->collideRect()).intersectsRect(shipBox)) {
            bullet->hurt();
            battle.ship->hurt();
            canHit = shipCanBeHit();
        }
        if (gone || !bullet->parent() || !outsideField(bullet))
            return;
        bullet->removeFromParent();
        if (dynamic_cast<EBullet*>(bullet)) {
            goneEnemyBullets.insert(goneEnemyBullets.begin() + long(nextGone), {member, bullet, bullet->collideRect()});
            ++nextGone;
        }
    });
}

bool CollisionPasses::shipCanBeHit() const {
    return shipCanBeTouched() && battle.ship->canHurt && !battle.ship->shielded;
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
