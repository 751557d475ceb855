#pragma once
// The battle's per-frame passes over its units: hits between them, then moves and removals.
#include "engine/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class GameLayer;
class LevelManager;
class UnitSprite;

// Walks the global unit lists and the battle layer's children once a frame. Units leaving the
// field (the screen and a margin above it) are taken away; dead enemies and the boss drop
// pickups through the spawner.
class CollisionPasses {
  public:
    explicit CollisionPasses(GameLayer& battle);
    CollisionPasses(const CollisionPasses&) = delete;
    CollisionPasses& operator=(const CollisionPasses&) = delete;

    // The field is the screen and a margin above it, where new waves come in.
    void measureField();
    // The spawner that places the drops; null drops nothing.
    void dropThrough(LevelManager* spawner) { drops = spawner; }

    // True when both units exist and their hit boxes meet.
    static bool collide(UnitSprite* a, UnitSprite* b);
    // Hit every touching pair: enemies with bullets and the ship, pickups and enemy bullets with the ship.
    void hitAll();
    // Move every unit by its own update, remove the dead ones and roll their drops.
    void removeInactive(float dt);

  private:
    void hitEnemies();
    void collectPickups();
    void hitShipWithEnemyBullets();
    void updateAndRemoveIfDead(engine::Sprite* sprite, float dt);
    void removeDeadEnemy(UnitSprite* enemy);
    void removeDeadBoss(UnitSprite* boss);
    bool outsideField(const engine::Node* node) const;
    bool shipCanBeTouched() const;

    GameLayer& battle;
    engine::Rect fieldRect;
    LevelManager* drops = nullptr;
};
