#pragma once
// The battle's pass of enemy bullets against the ship.
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

class GameLayer;
class UnitSprite;

// Tests every enemy bullet against the ship once a frame, in list order, and takes the ones that
// left the field off the scene. Such a bullet stays in its list for the rest of the battle, frozen
// where it left, and still meets the ship there.
class EnemyBulletPass {
  public:
    // The field is read at every pass, so it may be measured later.
    EnemyBulletPass(GameLayer& battle, const engine::Rect& field);
    EnemyBulletPass(const EnemyBulletPass&) = delete;
    EnemyBulletPass& operator=(const EnemyBulletPass&) = delete;

    void hitShip();

  private:
    bool shipCanBeHit() const;

    GameLayer& battle;
    const engine::Rect& field;

    // An enemy bullet this pass took off the scene. It stays in its list for the rest of the
    // battle and never moves again, so its hit box is known for good. Held, so that its address
    // cannot come back as another bullet's.
    struct GoneEnemyBullet {
        engine::RefPtr<engine::Ref> member;
        UnitSprite* bullet = nullptr;
        engine::Rect box;
    };
    // In list order, for the list named beside them.
    std::vector<GoneEnemyBullet> goneEnemyBullets;
    const void* goneBulletsList = nullptr;
};
