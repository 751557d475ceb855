#include "battle/EnemyBulletPass.h"

#include "battle/GameLayer.h"
#include "battle/UnitLists.h"
#include "level/EBullet.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

using unit_lists::castOrNull;
using unit_lists::outsideField;
using unit_lists::walkMembers;

EnemyBulletPass::EnemyBulletPass(GameLayer& battle, const engine::Rect& field) : battle(battle), field(field) {}

void EnemyBulletPass::hitShip() {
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
        if (gone || !bullet->parent() || !outsideField(bullet, field))
            return;
        bullet->removeFromParent();
        if (dynamic_cast<EBullet*>(bullet)) {
            goneEnemyBullets.insert(goneEnemyBullets.begin() + long(nextGone), {member, bullet, bullet->collideRect()});
            ++nextGone;
        }
    });
}

bool EnemyBulletPass::shipCanBeHit() const {
    return battle.ship && battle.ship->isActive() && battle.ship->canHurt && !battle.ship->shielded;
}
