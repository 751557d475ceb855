#pragma once
// The base of every battle unit, and the global lists of live units.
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
    // The hit box in the battle layer's coordinates, from position and unscaled content size.
    virtual engine::Rect collideRect() = 0;
    // False once the unit is dead.
    virtual bool isActive() = 0;

    const char* className() const override { return "UnitSprite"; }

    // The tags units carry on the battle layer; its passes tell the kinds apart by them.
    static constexpr int kPlayerBulletTag = 950;
    static constexpr int kEnemyBulletTag = 900;
    static constexpr int kEnemyTag = 1000;
    static constexpr int kBossTag = 1050;
    static constexpr int kPickupTag = 1100;

protected:
    UnitSprite() = default;
};

// Live player bullets (tag 950).
extern engine::RefArray* play_bullet;
// Live enemy bullets (tag 900).
extern engine::RefArray* enemy_bullet;
// Live enemies and bosses (tags 1000 and 1050).
extern engine::RefArray* enemy_items;
// Live pickups (tag 1100).
extern engine::RefArray* play_items;
