#pragma once
// One hostile craft: an ordinary enemy kind or the level's boss.
#include <string>

#include "app/EnemyType.h"
#include "units/HitArea.h"
#include "units/UnitSprite.h"

class EBullet;

// An enemy made from one row of the kinds table. It takes the shared bullet damage, pays its
// score when destroyed and fires the pattern of its kind on its own timers; the boss walks
// through its level's list of patterns instead.
class Enemy : public UnitSprite {
  public:
    // A new enemy of the kind, auto-released; null when it cannot be initialised.
    static Enemy* create(EnemyType type);
    const char* className() const override { return "Enemy"; }

    // Take the kind's numbers and picture and start its fire timers.
    bool enemyInit(const EnemyType& type);

    // Lower the active flag once the hit points are gone. Inline, as is isActive: the update pass
    // asks every enemy every frame.
    void update(float) override {
        if (hp < 0)
            active = false;
    }
    void destroy() override;
    void hurt() override;
    // The box round the hull drawn at the enemy's scale (0.45, the boss 1.2): the pictures leave
    // 5 to 30 pixels of glow round hulls of other shapes than their frames (dj05 is 166 x 94 in
    // 190 x 170). Inline: the enemy pass asks it of every enemy each frame.
    engine::Rect collideRect() override { return hitArea.on(*this); }
    void writeSnapshotFields(engine::JsonWriter& out) const override { hitArea.writeField(out, *this); }
    bool isActive() override { return active; }

    // The current fire pattern.
    int getMyType() const { return myType; }
    // The movement pattern the spawner gives this enemy.
    int getMoveType() const { return moveType; }
    // Hit points left.
    float getHp() const { return hp; }
    // The boss's next step in its level's pattern list (12 is the first).
    int getPatternStep() const { return patternStep; }
    // Seconds between volleys of the boss's current pattern.
    float getFireInterval() const { return fireInterval; }
    // The sprite frame of the current pattern's bullets.
    const std::string& getPatternBulletName() const { return patternBulletName; }
    // Volleys fired so far in the running salvo.
    int getSalvoCount() const { return salvoCount; }

    // Fire one volley of the current pattern, then end a burst that is complete.
    void shoot(float dt);
    // Start (or keep) the 0.15-second volley timer of the burst-firing patterns.
    void shoot2(float dt);
    // Move the boss to the next step of its level's pattern list and set its fire timing.
    void bossbullet();
    // Mirror the shared spiral; during pattern 13 also fire one aimed shot.
    void shoot3(float dt);
    // Start a rapid salvo while the pattern is 23.
    void shoot23(float dt);
    // Fire one salvo volley while the pattern is 23, and end the salvo after its last volley.
    void shoot24(float dt);

    // Fire count bullets of kinds firstKind, firstKind + 1, …, each aimed at the ship.
    void addEnemyBullet(int speed, const std::string& spriteName, int firstKind, int count, int dx, int dy);
    // Fire one bullet along angle (radians), not aimed.
    void addBossBullet(int speed, const std::string& spriteName, int kind, float angle, int dx, int dy);
    // Fire one bullet along a whole number of radians, not aimed.
    void addBossBullet2(int speed, const std::string& spriteName, int kind, int angle, int dx, int dy);

    // Load the enemies' sprite sheet; called once at battle start.
    static void sharedEnemy();

  private:
    struct Spiral;
    struct Volley;
    struct BurstLimit;
    static const Volley volleys[24];
    static const Volley salvoVolley;
    static const BurstLimit burstLimits[4];

    Enemy() = default;
    // The row of the current pattern, or null for a pattern no row knows.
    const Volley* currentVolley() const;
    // Create, place and register one bullet; null when the enemy is not on a layer.
    EBullet* launch(int speed, const std::string& spriteName, int kind, float angle, int dx, int dy);
    void fireVolley(const Volley& volley);
    void fireSpiral(const Spiral& spiral);
    void endCompleteBursts();
    void scheduleShoot(float interval);
    void startBossFire();
    void setBossFireTiming();

    int patternStep = 12;
    float fireInterval = 0.15f;
    bool active = true;
    std::string bulletName = "W1.png";
    std::string patternBulletName = "W1.png";
    int bulletSpeed = -300;
    float hp = 15.0f;
    int moveType = 0;
    int score = 200;
    int bulletZOrder = 1000;
    int myType = 0;
    int burst2Count = 0;
    int burst5Count = 0;
    int burst7Count = 0;
    int burst9Count = 0;
    int salvoCount = 0;
    // Measured once, from the kind's picture.
    HitArea hitArea;
};
