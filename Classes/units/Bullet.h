#pragma once
// The player's projectiles: main gun, beam and escort shots.
#include "units/HitArea.h"
#include "units/UnitSprite.h"

// One player bullet: moves by its kind every frame, grows with the weapon level, hits once and
// leaves a short flash when it is removed. Its damage lives in the shared state.
class Bullet final : public UnitSprite {
  public:
    // A new bullet of the sheet frame and movement kind, auto-released; speed > 0 flies up.
    static Bullet* create(int speed, const char* frameName, int kind);

    // Sets the fields, shows the frame from "fuck.plist" and draws additively.
    Bullet(int speed, const char* frameName, int kind);

    const char* className() const override { return "Bullet"; }

    // Always true: everything is set up by the constructor.
    bool init();
    // Move by the kind, take the scale of the weapon level, and die once spent.
    void update(float dt) override;
    // Leave a flash, then get off the battle layer and out of the player bullet list.
    void destroy() override;
    // Spend one hit point.
    void hurt() override;
    // The shot drawn at its scale (growing with the weapon level): its picture's core, 6 to 18
    // pixels wide, without the glow round it. Inline: the enemy pass asks it of every bullet each
    // frame.
    engine::Rect collideRect() override { return hitArea.on(*this); }
    void writeSnapshotFields(engine::JsonWriter& out) const override { hitArea.writeField(out, *this); }
    // False once the bullet has been spent.
    bool isActive() override { return active; }
    // Hit points left.
    int getHp() const { return hp; }
    // Hit points left (same as getHp).
    int getHP() const { return hp; }
    // Movement kind.
    int getKind() const { return kind; }
    // Drawing order the bullet is added with.
    int getZoder() const { return zoder; }

    // How a kind flies (path, drift, growth); the table of kinds is with the bullet's code.
    struct Flight;

  private:
    float vx = 0;
    float vy;
    int hp = 1;
    int kind;
    bool active = true;
    int zoder = 3000;
    const Flight* flight;  // the kind's row, looked up once; null for kinds that never move
    HitArea hitArea;       // measured once per picture
};
