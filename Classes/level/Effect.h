#pragma once
// Short-lived visual effects: explosions, sparks and the start menu's lens flare.
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class FiniteTimeAction;
class Sprite;
}  // namespace engine

// Hosts the game's effects. Each effect adds its own sprites to a parent, animates them and
// removes them when done, so callers keep no reference.
class Effect : public engine::Node {
  public:
    // A new effect host, auto-released.
    static Effect* create();
    const char* className() const override { return "Effect"; }

    // Load the explosion sheet and cache its 13-frame animation as "Explosion".
    static void sharedExplosion();

    // Play the explosion animation once at point in parent, then remove it.
    void explode(engine::Node* parent, engine::Vec2 point);
    // Three additive flashes at point that turn, grow to three times scale and fade over duration.
    void spark(engine::Vec2 point, engine::Node* parent, float scale, float duration);
    // Sweep a lens flare across the top of parent, then run the instant callback action once it
    // is gone (on parent, 2.2 s after the start).
    void flareEffect(engine::Node* parent, engine::FiniteTimeAction* callback);
    // Remove the node from its parent; the last step of every effect.
    static void killSprite(engine::Node* node);

    // Show a sheet frame on an existing sprite; a frame no loaded sheet holds shows the
    // engine's placeholder under that name.
    static void showFrame(engine::Sprite* sprite, const std::string& frameName);

  private:
    Effect() = default;
};
