#pragma once
// One enemy shot: its motion by kind, its hit and its flash.
#include <string>

#include "units/HitArea.h"
#include "units/UnitSprite.h"

// An enemy bullet. Its kind picks a fixed velocity (straight, slanted, rings, fans, spirals)
// or an aimed fixed step per frame towards where the ship was when it was aimed.
class EBullet : public UnitSprite {
  public:
    // A bullet of the frame spriteName, auto-released; speedArg is negative for downward fire
    // and angle (radians) steers the spiral kinds.
    static EBullet* create(int speedArg, const std::string& spriteName, int kind, float angle);
    const char* className() const override { return "EBullet"; }

    // Aim at the ship's position now: the bullet keeps this direction whatever the ship does.
    void initstalk();
    // Move by (-vx, -vy) × seconds, then give up once the hit is used.
    void bulletPath(float vx, float vy, float seconds) {
        const engine::Vec2 at = position();
        setPosition(at.x - vx * seconds, at.y - vy * seconds);
        if (hp <= 0)
            active = false;
    }
    // One frame of motion by kind. Inline: the update pass moves every enemy bullet every frame.
    void update(float seconds) override {
        setScale(drawScale);
        if (!fixedStep) {
            bulletPath(-velocity.x, -velocity.y, seconds);
        } else if (aimed) {
            // Aimed shots step per frame, whatever the frame time, and fly on after a hit.
            setPosition(position() + aimVelocity);
        }
    }

    void destroy() override;
    void hurt() override;
    // The ball drawn at the kind's scale (0.25 to 0.5): 34 to 42 of its picture's 44 pixels, the
    // rest being soft glow. Inline: the enemy bullet pass asks it of every bullet each frame.
    engine::Rect collideRect() override { return hitArea.on(*this); }
    void writeSnapshotFields(engine::JsonWriter& out) const override { hitArea.writeField(out, *this); }
    // Inline: the update pass asks every unit every frame.
    bool isActive() override { return active; }

    // Remove the finished hit flash from its parent.
    static void removeExplode(engine::Node* node);

    // The motion kind the bullet was fired with.
    int kind() const { return kind_; }
    // True once initstalk has aimed the bullet.
    bool isAimed() const { return aimed; }

  private:
    EBullet(int speedArg, const std::string& spriteName, int kind, float angle);

    float angle;
    float speed;
    int hp = 1;
    int kind_;
    bool active = true;
    bool aimed = false;
    engine::Vec2 target;
    engine::Vec2 origin;
    engine::Vec2 aimVelocity;
    // Resolved once from the kind so a frame costs one position update.
    engine::Vec2 velocity;
    float drawScale = 1;
    bool fixedStep = false;
    // Measured once, from the bullet's picture.
    HitArea hitArea;
};
