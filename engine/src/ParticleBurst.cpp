/*
 * Simulates and draws a burst of short-lived particles in the node's own space. Entering the scene
 * schedules update, which emits new particles while the burst is active, then ages and moves the
 * living ones; draw turns each into one tinted quad. All randomness comes from one seeded
 * sequence, so the same seed, settings and time steps replay the same burst. Once emission has
 * ended and the last particle has died, the burst can remove itself from its parent.
 */
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Bursts made one after another get different, but reproducible, sequences.
uint32_t nextDefaultSeed() {
    // The step is odd and the sum wraps at 32 bits, so no seed repeats until all 2^32 have been
    // used.
    static uint32_t seed = 0;
    seed += 0x9E3779B9u;
    return seed;
}

float clampUnit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Rounds to nearest: 0.5 becomes 127.5, then 128. The clamp keeps drifting colours from wrapping
// round in the byte.
uint8_t toByte(float unit) {
    return uint8_t(std::lround(clampUnit(unit) * 255));
}

ParticleColor perSecond(const ParticleColor& from, const ParticleColor& to, float life) {
    return {(to.r - from.r) / life, (to.g - from.g) / life, (to.b - from.b) / life, (to.a - from.a) / life};
}

}  // namespace

ParticleBurst* ParticleBurst::create(unsigned totalParticles) {
    ParticleBurst* burst = new ParticleBurst();
    burst->totalParticles_ = totalParticles;
    burst->particles_.reserve(totalParticles);
    // This rate fills the burst in one default lifetime: 50 particles living 2 seconds would give
    // 25 a second.
    burst->settings_.emissionRate = float(totalParticles) / burst->settings_.life;
    burst->setBlendMode(BlendMode::Additive);
    burst->setSeed(nextDefaultSeed());
    burst->autorelease();
    return burst;
}

void ParticleBurst::setSeed(uint32_t seed) {
    // Scramble the seed (xorshift must not start at zero).
    uint32_t mixed = seed * 0x85EBCA6Bu;
    mixed ^= mixed >> 13;
    random_ = mixed ? mixed : 1;
}

// Returns a value from -1 up to but not including 1: the top 24 bits, 0 to 16777215, are divided
// by 8388608 and lowered by 1.
float ParticleBurst::randomSigned() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return float(random_ >> 8) / float(1u << 23) - 1.0f;
}

ParticleColor ParticleBurst::randomColor(const ParticleColor& base, const ParticleColor& variance) {
    const float r = clampUnit(base.r + variance.r * randomSigned());
    const float g = clampUnit(base.g + variance.g * randomSigned());
    const float b = clampUnit(base.b + variance.b * randomSigned());
    const float a = clampUnit(base.a + variance.a * randomSigned());
    return {r, g, b, a};
}

void ParticleBurst::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleBurst::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// The order of the random draws is part of the result: adding or moving one changes what every
// seed produces.
void ParticleBurst::emitOne() {
    const ParticleSettings& s = settings_;
    Particle p;
    // A particle must live a moment, or its colour and size rates divide by zero.
    p.timeToLive = std::max(s.life + s.lifeVar * randomSigned(), 1e-3f);
    p.position = {s.positionVar.x * randomSigned(), s.positionVar.y * randomSigned()};
    const float radians = (s.angle + s.angleVar * randomSigned()) * std::numbers::pi_v<float> / 180.0f;
    const float speed = s.speed + s.speedVar * randomSigned();
    p.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
    p.radialAccel = s.radialAccel + s.radialAccelVar * randomSigned();
    p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * randomSigned();
    p.color = randomColor(s.startColor, s.startColorVar);
    p.colorPerSecond = perSecond(p.color, randomColor(s.endColor, s.endColorVar), p.timeToLive);
    p.size = std::max(0.0f, s.startSize + s.startSizeVar * randomSigned());
    // A negative end size means the particle keeps its starting size, and no random number is
    // drawn for it.
    const float endSize = s.endSize < 0 ? p.size : std::max(0.0f, s.endSize + s.endSizeVar * randomSigned());
    p.sizePerSecond = (endSize - p.size) / p.timeToLive;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleBurst::emitParticles(float dt) {
    if (settings_.emissionRate > 0)
        emitCounter_ += dt * settings_.emissionRate;
    // The fraction left over carries to the next update: at 100 a second and steps of 0.016, the
    // counter reaches 1.6 and emits one, then 2.2 and emits two.
    while (particles_.size() < totalParticles_ && emitCounter_ >= 1) {
        emitOne();
        emitCounter_ -= 1;
    }
    // A full burst does not save up particles to release all at once later.
    if (particles_.size() >= totalParticles_)
        emitCounter_ = 0;
    // A negative duration never ends the emission here.
    elapsed_ += dt;
    // The update that reaches the duration still emits its share: a duration of 0 is one burst.
    if (settings_.duration >= 0 && elapsed_ >= settings_.duration)
        active_ = false;
}

void ParticleBurst::moveParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, so removal is cheap but the order changes. The
            // index stays put because the moved particle has not been updated yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        const float distance = p.position.length();
        // A particle exactly at the origin has no outward direction, so only gravity acts on it.
        const Vec2 radial = distance > 0 ? p.position * (1.0f / distance) : Vec2();
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
        p.velocity = p.velocity + accel * dt;
        p.position = p.position + p.velocity * dt;
        p.color = {p.color.r + p.colorPerSecond.r * dt, p.color.g + p.colorPerSecond.g * dt,
                   p.color.b + p.colorPerSecond.b * dt, p.color.a + p.colorPerSecond.a * dt};
        p.size = std::max(0.0f, p.size + p.sizePerSecond * dt);
        ++i;
    }
}

// Particles emitted in this update are also moved by it, so they have aged by dt before they are
// first drawn.
void ParticleBurst::update(float dt) {
    if (active_)
        emitParticles(dt);
    moveParticles(dt);
    if (!active_ && particles_.empty() && autoRemove_ && parent()) {
        // Keep this burst alive until the frame ends: the scheduler is still calling it.
        retain();
        autorelease();
        removeFromParent();
    }
}

void ParticleBurst::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (particles_.empty() || opacity() == 0)
        return;
    const float fade = float(opacity()) / 255.0f;
    // The buffer is a member so that its memory is reused from frame to frame.
    quads_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        const Color4B tint{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * fade)};
        const float half = p.size * 0.5f;
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        const float us[4] = {0, 1, 0, 1};
        // v runs against y: the lower corners take 1 and the upper ones 0, so the texture's v = 0
        // edge is on top.
        const float vs[4] = {1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            quads_[i].corners[k] = {nodeToWorld.apply(p.position + corners[k]), us[k], vs[k], tint};
        }
    }
    renderer.drawQuads(texture_.get(), quads_.data(), quads_.size(), blendMode());
}

}  // namespace engine
