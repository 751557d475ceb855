#include "battle/EnemyBulletPass.h"

#include <algorithm>
#include <typeinfo>

#include "battle/UnitLists.h"
#include "level/EBullet.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

using unit_lists::as;
using unit_lists::outsideField;

namespace {

// Every edge of the inner box within the outer one's. A box that misses the outer one by
// Rect::intersectsRect then misses the inner one too: it lies beyond one of the outer edges.
bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return outer.minX() <= inner.minX() && inner.maxX() <= outer.maxX() && outer.minY() <= inner.minY() &&
           inner.maxY() <= outer.maxY();
}

}  // namespace

EnemyBulletPass::EnemyBulletPass(BattleState& fight, const engine::Rect& field)
    : fight(fight), field(field) {}

void EnemyBulletPass::hitShip() {
    engine::RefArray* bullets = fight.enemyBullets.get();
    if (list.get() != bullets) {
        goneBullets.clear();
        steps.clear();
        stepsKnown = false;
        list = bullets;
    }
    if (!bullets)
        return;
    // Nothing moves during the pass: the ship's box is the same for every bullet.
    shipBox = fight.ship ? fight.ship->collideRect() : engine::Rect{};
    canHit = shipCanBeHit();
    if (stepsHold(*bullets) && !goneBulletsCanBeMet()) {
        const size_t from = walkSteps(*bullets);
        if (from == kWalkDone)
            return;
        walkWholeList(*bullets, from);
    } else {
        walkWholeList(*bullets, 0);
    }
    relearnSteps(*bullets);
}

bool EnemyBulletPass::shipCanBeHit() const {
    return fight.ship && fight.ship->isActive() && fight.ship->canHurt && !fight.ship->shielded;
}

bool EnemyBulletPass::stepsHold(const engine::RefArray& bullets) const {
    return stepsKnown && bullets.reshapes() == knownReshapes && bullets.count() >= knownCount &&
           field == knownField;
}

bool EnemyBulletPass::goneBulletsCanBeMet() const {
    return canHit && !within(shipBox, field);
}

bool EnemyBulletPass::canBeSkipped(const GoneBullet& gone) const {
    return !gone.box.intersectsRect(field);
}

inline bool EnemyBulletPass::quietTurn(UnitSprite* bullet) const {
    // Enemy bullets are the members, told by their type record: their box is then read directly.
    const engine::Rect box = &typeid(*bullet) == &typeid(EBullet)
                                 ? static_cast<EBullet*>(bullet)->EBullet::collideRect()
                                 : bullet->collideRect();
    return !(canHit && box.intersectsRect(shipBox)) && (!bullet->parent() || !outsideField(bullet, field));
}

size_t EnemyBulletPass::walkSteps(engine::RefArray& bullets) {
    learnSteps(bullets, knownCount);
    for (size_t k = 0; k < steps.size(); ++k) {
        const Step step = steps[k];  // the turn may add steps
        if (!step.gone && quietTurn(step.bullet))
            continue;
        const size_t before = bullets.count();
        const GoneBullet* gone = meet(bullets.objectAtIndex(step.index), step.bullet, step.gone);
        if (bullets.reshapes() != knownReshapes) {
            // Places moved: on as the whole walk goes, whose turn at this member it was.
            stepsKnown = false;
            return bullets.count() >= before ? step.index + 1 : step.index;
        }
        if (gone)
            steps[k] = canBeSkipped(*gone) ? Step{} : Step{step.index, step.bullet, gone};
        if (bullets.count() > knownCount)
            learnSteps(bullets, knownCount);
    }
    std::erase_if(steps, [](const Step& step) { return step.bullet == nullptr; });
    return kWalkDone;
}

void EnemyBulletPass::walkWholeList(engine::RefArray& bullets, size_t from) {
    unit_lists::walkMembersFrom(&bullets, from, [this](engine::Ref* member, size_t) {
        const auto known = goneBullets.find(member);
        if (known != goneBullets.end()) {
            meet(member, known->second.bullet, &known->second);
        } else if (UnitSprite* bullet = as<UnitSprite, EBullet>(member)) {
            meet(member, bullet, nullptr);
        }
    });
}

void EnemyBulletPass::relearnSteps(const engine::RefArray& bullets) {
    steps.clear();
    stepsKnown = true;
    knownReshapes = bullets.reshapes();
    knownField = field;
    learnSteps(bullets, 0);
}

void EnemyBulletPass::learnSteps(const engine::RefArray& bullets, size_t from) {
    for (size_t i = from; i < bullets.count(); ++i) {
        engine::Ref* member = bullets.objectAtIndex(i);
        const auto known = goneBullets.find(member);
        if (known != goneBullets.end()) {
            if (!canBeSkipped(known->second))
                steps.push_back({i, known->second.bullet, &known->second});
        } else if (UnitSprite* bullet = as<UnitSprite, EBullet>(member)) {
            steps.push_back({i, bullet, nullptr});
        }
    }
    knownCount = bullets.count();
}

const EnemyBulletPass::GoneBullet* EnemyBulletPass::meet(engine::Ref* member, UnitSprite* bullet,
                                                         const GoneBullet* gone) {
    if (canHit && (gone ? gone->box : bullet->collideRect()).intersectsRect(shipBox)) {
        bullet->hurt();
        fight.ship->hurt();
        canHit = shipCanBeHit();
    }
    if (gone || !bullet->parent() || !outsideField(bullet, field))
        return nullptr;
    bullet->removeFromParent();
    if (!dynamic_cast<EBullet*>(bullet))
        return nullptr;
    return &goneBullets.try_emplace(member, GoneBullet{member, bullet, bullet->collideRect()}).first->second;
}
