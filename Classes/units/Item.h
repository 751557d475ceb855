#pragma once
// A pickup in the battle: a weapon upgrade or a gold coin.
#include <string>

#include "app/ItemType.h"
#include "units/HitArea.h"
#include "units/UnitSprite.h"

// A pickup made from one row of the pickup kinds table. Weapon pickups change their kind
// every 5 seconds; the coin spins and homes in on a ship that comes near.
class Item : public UnitSprite {
  public:
    // A new pickup of the kind, auto-released; null when it cannot be initialised.
    static Item* create(ItemType type);
    const char* className() const override { return "Item"; }

    // Take the kind's numbers and picture, start the coin's spin and the kind cycle.
    bool itemInit(const ItemType& type);
    // Load the pickups' sprite sheets; called once at battle start.
    static void sharedItem();

    // The path number the spawner picks the pickup's path by.
    int getMoveType() const { return moveType; }
    // The kind the pickup gives now: 0 to 4 a weapon, 5 gold.
    int getItemType() const { return m_itemtype; }

    // Spin the coin through its four pictures; other kinds do not spin.
    void goldrote();
    // One step of the 5-second kind cycle of weapon pickups.
    void itemchange(float dt);
    // Aim the coin's per-frame step at the ship.
    void initstalk();

    // Lower the active flag once taken, and pull a coin towards a ship that is near.
    void update(float dt) override;
    void destroy() override;
    void hurt() override;
    // The capsule or coin as drawn: a solid shape (38 x 42 of the capsules' 48 x 48 pixels, the
    // coin's 28 of 36 face on) in a thin glow. Kept from the kind's first picture: the capsules
    // all share one outline, and a spinning coin is the same coin. Inline: the pickup pass asks it
    // of every pickup each frame.
    engine::Rect collideRect() override { return hitArea.on(*this); }
    void writeSnapshotFields(engine::JsonWriter& out) const override { hitArea.writeField(out, *this); }
    // Inline: the update pass asks every unit every frame.
    bool isActive() override { return active; }

  private:
    Item() = default;
    bool isCoin() const;

    int m_itemtype = 0;
    std::string spriteName = "I01.png";
    int hp = 0;
    int moveType = 0;
    int score = 0;
    int gold = 0;
    bool active = true;
    int cycleStep = 0;
    engine::Vec2 stalkStep;
    HitArea hitArea;
};
