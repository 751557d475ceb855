#pragma once
// The battle's per-frame passes over its units: hits between them, then moves and removals.
#include <vector>

#include "battle/BattleState.h"
#include "battle/BoxRows.h"
#include "battle/EnemyBulletPass.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefArray.h"

namespace engine {
class Layer;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class Bullet;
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
    // A player bullet's hit box, as the first enemy's walk saw it.
    struct KnownBox {
        Bullet* bullet = nullptr;  // null for a member that is not a bullet
        engine::Rect box;
    };

    void hitEnemies();
    // One bullet against one enemy as the first walk sees it: the hit, then a spent bullet or
    // one out of the field is taken away.
    KnownBox walkOneBullet(UnitSprite* enemy, const engine::Rect& enemyBox, engine::Ref* member);
    // The first enemy's walk: hits, then takes away spent bullets and those out of the field.
    void cullAndHitBullets(UnitSprite* enemy, const engine::Rect& enemyBox);
    // A later enemy's walk, from the boxes the first one saw: nothing moves during the pass, and
    // a bullet that survived the first walk is only taken away when a hit spends it. It may start
    // at a later place of the list.
    void hitKnownBullets(UnitSprite* enemy, const engine::Rect& enemyBox, engine::RefArray* list,
                         size_t first = 0);
    // The same walk, visiting only the bullets whose boxes meet the enemy's, while the list holds
    // exactly what the pass expects; otherwise it goes on as hitKnownBullets.
    void hitNearBullets(UnitSprite* enemy, const engine::Rect& enemyBox);
    // Start using the known boxes by place, sorted into rows or not, if the known members are the list.
    bool useKnownBoxes(bool inRows);
    bool listAsExpected();
    // True when the list is as expected and the enemy's box misses every known box in rows.
    bool missesKnownBullets(const engine::Rect& enemyBox);
    // The known boxes parallel to the list again, as hitKnownBullets keeps them.
    void stopUsingKnownBoxes();
    // A unit's box with the position and size it was worked out from. Units' boxes follow from
    // these alone, so it holds while both stay the same, bit for bit.
    struct HeldBox {
        const UnitSprite* unit = nullptr;
        engine::Vec2 at;
        engine::Size size;
        engine::Rect box;
    };
    // The unit's box as it is now, with what it follows from.
    static HeldBox holdBox(UnitSprite* unit, const engine::Rect& box);
    static const engine::Rect& boxOf(UnitSprite* unit, HeldBox& held);
    bool touchesShip(const engine::Rect& box);
    void collectPickups();
    // A child whose class is known to be exactly Unit; true when it was removed.
    template <class Unit>
    bool updateExactly(Unit* unit, float dt);
    void updateAndRemoveIfDead(engine::Node* child, float dt);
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
    // The player bullet list as the enemy pass expects it, and the boxes of its members: parallel
    // to it, or while the boxes are used by place, as the first walk left them. Then `takenOut`
    // holds the places taken out of the list since, in increasing order.
    std::vector<engine::Ref*> knownMembers;
    std::vector<KnownBox> knownBoxes;
    bool boxesByPlace = false;
    bool boxesInRows = false;
    // Held during the pass, so that its address cannot come back as another list's.
    engine::RefPtr<engine::RefArray> boxesList;
    unsigned long long boxesReshapes = 0;
    std::vector<uint32_t> takenOut;
    BoxRows nearBullets;
    std::vector<uint32_t> meetingBullets;

    HeldBox heldShipBox;

    EnemyBulletPass enemyBullets;
};
