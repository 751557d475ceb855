/*
 * Walks the fight's enemy bullets once, testing each against a single reading of the ship's box.
 * The field test goes first, and a bullet may strike only while canHit holds, which is worked out
 * before the walk and again after each hit.
 */
#include "battle/EnemyBulletPass.h"

#include "battle/UnitLists.h"
#include "level/EBullet.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

EnemyBulletPass::EnemyBulletPass(BattleState& fight, const engine::Rect& field)
    : fight(fight), field(field) {}

void EnemyBulletPass::hitShip() {
    // With no ship the box is empty, but canHit is then false, so meet() does not look at it.
    shipBox = fight.ship ? fight.ship->collideRect() : engine::Rect{};
    canHit = shipCanBeHit();
    unit_lists::walkMembers(fight.enemyBullets.get(), [this](engine::Ref* member, size_t) {
        if (UnitSprite* bullet = unit_lists::as<UnitSprite, EBullet>(member))
            meet(bullet);
    });
}

bool EnemyBulletPass::shipCanBeHit() const {
    return fight.ship && fight.ship->isActive() && fight.ship->canHurt && !fight.ship->shielded;
}

void EnemyBulletPass::meet(UnitSprite* bullet) {
    if (unit_lists::outsideField(bullet, field)) {
        // Without the flash and the sound of a hit: nobody sees it go.
        bullet->removeFromParent();
        fight.enemyBullets->removeObject(bullet);
        return;
    }
    if (canHit && bullet->collideRect().intersectsRect(shipBox)) {
        bullet->hurt();
        fight.ship->hurt();
        canHit = shipCanBeHit();
    }
}
