#pragma once
// The player's craft: entry, banking, hits, weapons, escorts and the level-won fly-out.
#include <array>
#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "units/HitArea.h"
#include "units/UnitSprite.h"

// The player's ship. It enters from below, is dragged by the battle layer, fires three weapons
// on its own timers, carries two escorts and flies off the top when the level is won.
class Ship final : public UnitSprite {
  public:
    // A new ship with its entry sequence running, auto-released.
    static Ship* create();
    const char* className() const override { return "Ship"; }

    // Build the ship, its flame and escorts, reset the weapon and start the entry sequence.
    bool init();
    // Lower the active flag at no hit points; publish hit points and position to the shared state.
    void update(float dt) override;
    // Lose the life, explode and leave the battle layer.
    void destroy() override;
    // Take one hit when hits count, then stay immune for a short blink.
    void hurt() override;
    // A small square on the cockpit, far inside the picture (the reasons are by kCockpitSize).
    engine::Rect collideRect() override { return cockpit.on(*this); }
    void writeSnapshotFields(engine::JsonWriter& out) const override { cockpit.writeField(out, *this); }
    // False once the hit points are used up.
    bool isActive() override { return active; }

    // Bank towards the last drag step's direction (the shared state's moveDeltaX).
    void change();
    // Straighten up when the drag ends.
    void changeReverse();
    // The level is won: wait, stop taking drags, fly off the top, then report the win.
    void overaction();
    // Drawing order given to the ship's bullets.
    int getZoder() const { return zoder; }
    // Show or hide a small glowing dot over the hit area, so a player weaving slowly through fire
    // sees what must stay clear.
    void showHitDot(bool shown);
    bool hitDotShown() const { return hitDot != nullptr; }

    // Start the three fire timers.
    void shipShoot();
    // The escort volley (every 0.24 s).
    void shoot(float dt);
    // The main gun volley (every 0.16 s) while the weapon kind is 0, 1 or 2.
    void shootbullet(float dt);
    // The beam volley (every 0.01 s) while the weapon kind is 3 or 4.
    void shootlazer(float dt);
    // One bullet at an offset from the ship, added to the battle layer and the bullet list.
    void addShipBullet(int speed, const char* frameName, int kind, int dx, int dy);

    // End of the entry blink: hits count, banking is allowed and the flame loop starts.
    void makeAttack();
    // End of a hit blink: hits count again.
    void makeAttack2();
    // End of the entry: the shield button becomes usable.
    void chargeCanBeClick();
    // The flame's straight-flight loop.
    void fireAss();
    // The flame's banked loop, started once per bank.
    void fireSwing();
    // The fly-out no longer takes drags.
    void notcanbeMove();
    // The fly-out has finished: the level is won.
    void victory();

    // Hit points; 5 is full.
    int hp = 5;
    // Enemy hits count.
    bool canHurt = true;
    // The battle layer may drag the ship.
    bool canMove = false;
    // The shield skill is on; hits are ignored.
    bool shielded = false;

  private:
    Ship() = default;
    // Pick the selected model's frame names and show the straight frame.
    void chargeNormal();
    // Attach the two escort craft.
    void addlittleship();
    void computeDamageFactors();
    void startEntrySequence();
    // Play three of the model's frames once on the ship, replacing a bank still playing.
    void playShipFrames(int first, int second, int third, bool mirrored);
    // Play three of the model's flame frames once on the flame, then call back.
    void playFlameFrames(int first, int second, int third, void (Ship::*then)());
    void fireVolley(int weaponType);

    bool active = true;
    int zoder = 3000;
    engine::Vec2 startPosition{240, -100};
    int escortSpeed = 900;
    float planeFactor = 1.0f;
    float huhangFactor = 1.0f;
    std::array<std::string, 10> frameNames;
    // The frames of frameNames, looked up once.
    std::array<engine::RefPtr<engine::SpriteFrame>, 10> frames;
    engine::Sprite* flame = nullptr;
    engine::Sprite* leftEscort = nullptr;
    engine::Sprite* rightEscort = nullptr;
    bool bankLeftOk = false;
    bool bankRightOk = false;
    bool flameIdle = false;
    bool swingOn = false;
    HitArea cockpit;
    engine::Sprite* hitDot = nullptr;  // a child while shown
};
