#pragma once
// A radial particle burst with its own random numbers, drawn additively.
#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

// A colour with channels from 0 to 1, so particles can fade smoothly.
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// How a burst emits and moves its particles. Each "Var" is the most a particle may differ
// either way. The defaults are a blue galaxy swirl that fades to black.
struct ParticleSettings {
    float duration = -1;      // seconds of emission; negative: forever
    float emissionRate = 50;  // particles per second (create sets total / life)
    float life = 4, lifeVar = 1;
    float angle = 90, angleVar = 360;  // launch direction in degrees, counter-clockwise from +x
    float speed = 60, speedVar = 10;
    float radialAccel = -80, radialAccelVar = 0;         // towards (-) or away from (+) the centre
    float tangentialAccel = 80, tangentialAccelVar = 0;  // around the centre, counter-clockwise
    Vec2 gravity;
    Vec2 positionVar;
    float startSize = 37, startSizeVar = 10;
    float endSize = -1, endSizeVar = 0;  // negative end size: keep the start size
    ParticleColor startColor{0.12f, 0.25f, 0.76f, 1}, startColorVar{0, 0, 0, 0};
    ParticleColor endColor{0, 0, 0, 1}, endColorVar{0, 0, 0, 0};
};

// Emits particles from its position outward until its duration ends, then lets the last ones
// die out; optionally removes itself when nothing is left. It never touches lrand48, so the
// game's random sequence does not depend on effects.
class ParticleBurst : public Node {
  public:
    // A burst of at most totalParticles live particles with the galaxy settings.
    static ParticleBurst* create(unsigned totalParticles = 200);

    const char* className() const override { return "ParticleBurst"; }

    // The picture every particle shows (null: plain squares).
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* texture() const { return texture_.get(); }
    // The emission and motion parameters; change them before the burst starts running.
    ParticleSettings& settings() { return settings_; }
    // Remove the burst from its parent once it stopped emitting and every particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    // Restart the private random sequence (each burst gets its own seed otherwise).
    void setSeed(uint32_t seed);

    // True while the burst still emits.
    bool isActive() const { return active_; }
    // Particles alive now.
    size_t particleCount() const { return particles_.size(); }
    unsigned totalParticles() const { return totalParticles_; }
    // Particles emitted since the burst was created.
    unsigned emittedCount() const { return emitted_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    std::string snapshotFrame() const override { return texture_ ? texture_->name() : std::string(); }

  protected:
    ParticleBurst() = default;

  private:
    struct Particle {
        Vec2 position;  // relative to the emitter
        Vec2 velocity;
        float radialAccel;
        float tangentialAccel;
        ParticleColor color;
        ParticleColor colorPerSecond;
        float size;
        float sizePerSecond;
        float timeToLive;
    };

    void emitParticles(float dt);
    void emitOne();
    void moveParticles(float dt);
    // A uniform number in [-1, 1] from the private generator.
    float randomSigned();
    ParticleColor randomColor(const ParticleColor& base, const ParticleColor& variance);

    ParticleSettings settings_;
    RefPtr<Texture> texture_;
    unsigned totalParticles_ = 0;
    std::vector<Particle> particles_;
    std::vector<Quad> quads_;  // reused every frame
    float emitCounter_ = 0;
    float elapsed_ = 0;
    unsigned emitted_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    uint32_t random_ = 1;
};

}  // namespace engine
