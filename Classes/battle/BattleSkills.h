#pragma once
// The three skills the player spends in battle: the bomb, the health pack and the shield.
#include "battle/BattleState.h"
#include "battle/SkillBar.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {
class Layer;
class ParticleBurst;
class Sprite;
}  // namespace engine

// Spends a skill when its button is tapped and runs its effect on the battle layer's timers.
class BattleSkills {
  public:
    BattleSkills(BattleState& fight, engine::Layer& layer);
    ~BattleSkills();
    BattleSkills(const BattleSkills&) = delete;
    BattleSkills& operator=(const BattleSkills&) = delete;

    // The buttons and their counts.
    SkillBar bar;

    // A tap during the fight: the first button hit decides, even when its skill cannot be used
    // now; a usable skill with a count left is spent and started.
    void tap(engine::Vec2 point);
    // One frame: the shield picture follows the ship.
    void followShip();

  private:
    bool canUse(size_t skill) const;
    void use(size_t skill);

    void startBomb();
    // The bomb's opening bursts at the screen centre (every 0.1 s).
    void burstAtCentre();
    // The bomb's bursts at random points (every 0.15 s), the last one ending the bomb.
    void burstAtRandom();
    // The bomb's sweep of ordinary enemies and enemy bullets (every 0.5 s while it runs).
    void sweep();
    void addBurst(unsigned particles, float speed, float speedVar, engine::Vec2 at);

    void useHealthPack();

    void startShield();
    // Show the shield picture on the ship while the shield is on.
    void showShield();
    // One half-second tick of the shield; the eleventh ends it.
    void shieldTick();

    BattleState& fight;
    engine::Layer& layer;
    bool bombActive = false;
    int bombStep = 0;
    // The last bomb burst; held so the pointer stays good after the burst removed itself.
    engine::RefPtr<engine::ParticleBurst> bombParticle;
    bool shieldOn = false;
    int shieldTicks = 0;
    engine::Sprite* shieldSprite = nullptr;
    engine::Vec2 shipPos;
};
