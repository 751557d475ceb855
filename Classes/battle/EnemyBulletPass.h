#pragma once
// The battle's pass of enemy bullets against the ship.
#include "battle/BattleState.h"
#include "engine/Geometry.h"

class UnitSprite;

// Tests every enemy bullet against the ship once a frame, in list order. A bullet whose picture
// has wholly left the field leaves the scene and its list first, so it hits nothing: the player
// could not see it.
class EnemyBulletPass {
  public:
    // The field is read at every pass, so it may be measured later.
    EnemyBulletPass(BattleState& fight, const engine::Rect& field);
    EnemyBulletPass(const EnemyBulletPass&) = delete;
    EnemyBulletPass& operator=(const EnemyBulletPass&) = delete;

    void hitShip();

  private:
    bool shipCanBeHit() const;
    // One bullet's turn: it leaves if it is out of the field, else it may hit the ship.
    void meet(UnitSprite* bullet);

    BattleState& fight;
    const engine::Rect& field;

    // Set at the start of each pass: nothing moves during it.
    engine::Rect shipBox;
    bool canHit = false;  // changes only after a hit: the ship is then immune for the rest of the pass
};
