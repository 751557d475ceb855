#pragma once
// The base of every battle unit, and the global lists of live units.
#include "app/NodeTags.h"
#include "engine/RefArray.h"
#include "engine/Sprite.h"

// A sprite that takes part in combat: the battle scene hits, damages and removes it through
// these four operations without knowing its class.
class UnitSprite : public engine::Sprite {
  public:
    // End the unit: its end effect and reward, then off its parent and out of its list.
    virtual void destroy() = 0;
    // Take one hit.
    virtual void hurt() = 0;
    // The hit area in the battle layer's coordinates: within what is drawn of the unit.
    virtual engine::Rect collideRect() = 0;
    // False once the unit is dead.
    virtual bool isActive() = 0;

    const char* className() const override { return "UnitSprite"; }

    // The tags units carry on the battle layer; its passes tell the kinds apart by them.
    static constexpr int kPlayerBulletTag = node_tags::kPlayerBullet;
    static constexpr int kEnemyBulletTag = node_tags::kEnemyBullet;
    static constexpr int kEnemyTag = node_tags::kEnemy;
    static constexpr int kBossTag = node_tags::kBoss;
    static constexpr int kPickupTag = node_tags::kPickup;

  protected:
    UnitSprite() = default;
};

// The running battle's unit lists (battle/BattleState.h holds them), which units join and leave
// themselves. Live player bullets (tag 950).
extern engine::RefArray* play_bullet;
// Live enemy bullets (tag 900); one whose picture leaves the field leaves the list.
extern engine::RefArray* enemy_bullet;
// Live enemies and bosses (tags 1000 and 1050).
extern engine::RefArray* enemy_items;
// Live pickups (tag 1100).
extern engine::RefArray* play_items;
