#pragma once
// The battle's per-frame passes over its units: hits between them, then moves and removals.
#include <cstdint>
#include <vector>

#include "battle/BattleState.h"
#include "battle/BoxRows.h"
#include "battle/EnemyBulletPass.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {
class Layer;
class Node;
class Sprite;
}  // namespace engine

class LevelManager;
class UnitSprite;

// Walks the fight's unit lists and the battle layer's children once a frame. Units leaving the
// field (the screen and a margin above it) are taken away; dead enemies and the boss drop
// pickups through the spawner.
class CollisionPasses {
  public:
    // The fight's units are children of the battle layer.
    CollisionPasses(BattleState& fight, engine::Layer& layer);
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
    // A unit as the enemy pass found it, with its hit box; held, so that a unit a hit takes out of
    // its list can still be told apart for the rest of the pass.
    struct Found {
        engine::RefPtr<engine::Ref> held;
        UnitSprite* unit = nullptr;
        engine::Rect box;
    };

    // Enemies against player bullets, then each enemy against the ship. The enemies and bullets
    // are collected first with their boxes (units do not move during the pass), then the hits are
    // applied enemy by enemy in list order, each enemy meeting the bullets in list order.
    void hitEnemies();
    void collectEnemies();
    void collectBullets();
    // The first enemy meets every bullet, and takes away the spent ones and those out of the field.
    void firstEnemyMeetsBullets(const Found& enemy);
    // The bullets still standing after the first enemy, sorted into rows by their boxes.
    void sortStandingBullets();
    // A later enemy meets the standing bullets whose boxes meet its own.
    void laterEnemyMeetsBullets(const Found& enemy);
    // One hit of a bullet on an enemy; true when it spent the bullet, which is then taken away.
    bool hitBullet(UnitSprite* enemy, uint32_t place);
    // A bullet that left the scene since it was collected is not met any more.
    bool standing(uint32_t place) const;
    // An enemy touching the ship takes a hit, and gives one unless the ship is immune or shielded.
    void touchShip(const Found& enemy);
    void collectPickups();
    // A child whose class is known to be exactly Unit; true when it was removed.
    template <class Unit>
    bool updateExactly(Unit* unit, float dt);
    void updateAndRemoveIfDead(engine::Sprite* sprite, float dt);
    // A dead unit with a unit tag: an enemy or the boss rolls its drops, the others just go.
    void removeDead(UnitSprite* unit, int tag);
    void removeDeadEnemy(UnitSprite* enemy);
    void removeDeadBoss(UnitSprite* boss);
    bool outsideField(const engine::Node* node) const;
    bool shipCanBeTouched() const;

    BattleState& fight;
    engine::Layer& layer;
    engine::Rect fieldRect;
    LevelManager* drops = nullptr;
    // Collected by each enemy pass and let go at its end; a bullet's place is its index here.
    std::vector<Found> enemies;
    std::vector<Found> bullets;
    engine::Rect shipBox;
    // Set by the pass's first hit: the units' own code has run and may have moved them, so their
    // boxes for the ship's touch are read again from then on.
    bool hitsRan = false;
    BoxRows standingBullets;
    std::vector<uint32_t> meetingBullets;

    EnemyBulletPass enemyBullets;
};
