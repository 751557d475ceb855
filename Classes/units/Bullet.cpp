#include "units/Bullet.h"

#include <array>
#include <string>

#include "app/Config.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "level/Effect.h"
#include "units/HitFlash.h"

namespace {

enum class Path : unsigned char {
    Still,  // kinds the ship never fires: no movement and never marked spent
    Own,    // own speed straight ahead
    Beam,   // own speed, x locked to the ship
    Climb,  // fixed climb with a fixed sideways drift
};

enum class Growth : unsigned char {
    Keep,   // scale left as it is
    Fixed,  // always the base scale
    Level,  // base scale plus 0.1 per weapon level
};

}  // namespace

struct Bullet::Flight {
    Path path;
    float sidePerSecond;  // Climb only; negative drifts left
    Growth growth;
    double baseScale;
};

namespace {

using Flight = Bullet::Flight;

constexpr float kClimbPerSecond = 700;

// clang-format off
constexpr std::array<Flight, 21> kFlights = {{
    {Path::Own, 0, Growth::Level, 0.5},       // 0: main gun, weapon kind 0
    {Path::Own, 0, Growth::Level, 0.8},       // 1: main gun, weapon kind 1
    {Path::Own, 0, Growth::Level, 0.5},       // 2: straight shot of the fan
    {Path::Beam, 0, Growth::Level, 1.3},      // 3: beam segment
    {Path::Beam, 0, Growth::Level, 1.3},      // 4: beam segment
    {Path::Still, 0, Growth::Keep, 0},        // 5 to 10: never fired
    {Path::Still, 0, Growth::Keep, 0},
    {Path::Still, 0, Growth::Keep, 0},
    {Path::Still, 0, Growth::Keep, 0},
    {Path::Still, 0, Growth::Keep, 0},
    {Path::Still, 0, Growth::Keep, 0},
    {Path::Climb, -150, Growth::Keep, 0},     // 11: escort V, left arm
    {Path::Climb, 150, Growth::Keep, 0},      // 12: escort V, right arm
    {Path::Climb, -100, Growth::Fixed, 0.5},  // 13 to 20: fan pairs, odd left, even right
    {Path::Climb, 100, Growth::Fixed, 0.5},
    {Path::Climb, -250, Growth::Fixed, 0.5},
    {Path::Climb, 250, Growth::Fixed, 0.5},
    {Path::Climb, -350, Growth::Fixed, 0.5},
    {Path::Climb, 350, Growth::Fixed, 0.5},
    {Path::Climb, -450, Growth::Fixed, 0.5},
    {Path::Climb, 450, Growth::Fixed, 0.5},
}};
// clang-format on

constexpr int kFlashTag = 500000;
constexpr int kFlashZOrder = 9999;
constexpr const char* kFlashPicture = "hit.png";
constexpr const char* kBulletSheet = "fuck.plist";

constexpr engine::Vec2 kCentre{0.5f, 0.5f};

// A sheet's frame and the hit area of its picture drawn on its centre.
struct KeptFrame {
    engine::SpriteFrame* frame = nullptr;
    HitArea area;
};

// The beam fires five bullets a frame and a mass removal leaves hundreds of flashes: loading
// the sheet and finding a frame, a picture or a hit area by a string key for each would be paid
// every frame. What was found is kept until its cache changes, so a kept pointer never outlives
// its entry.
class KeptFrames {
  public:
    // The sheet's frame of that name, or null when no loaded sheet has it.
    const KeptFrame* find(const char* name) {
        engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
        if (generation_ != cache.generation() || !sheetAsked_) {
            cache.addSpriteFramesWithFile(kBulletSheet);
            sheetAsked_ = true;
            count_ = 0;
            generation_ = cache.generation();
        }
        for (size_t i = 0; i < count_; ++i) {
            if (entries_[i].name == name)
                return &entries_[i].kept;
        }
        engine::SpriteFrame* frame = cache.spriteFrameByName(name);
        if (!frame)
            return nullptr;
        looked_ = {frame, HitArea::ofPicture(name, frame->rect().size, kCentre)};
        if (count_ < entries_.size())
            entries_[count_++] = {name, looked_};
        return &looked_;
    }

  private:
    struct Entry {
        std::string name;
        KeptFrame kept;
    };
    std::array<Entry, 8> entries_{};  // the guns use a handful of frames
    KeptFrame looked_;                // the last one found, kept or not
    size_t count_ = 0;
    unsigned generation_ = 0;
    bool sheetAsked_ = false;
};

engine::Texture* flashTexture() {
    static engine::Texture* texture = nullptr;
    static unsigned generation = 0;
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (!texture || generation != cache.generation()) {
        texture = cache.addImage(kFlashPicture);
        generation = cache.generation();
    }
    return texture;
}

const Flight* flightOf(int kind) {
    if (kind < 0 || kind >= static_cast<int>(kFlights.size()))
        return nullptr;
    const Flight& flight = kFlights[static_cast<size_t>(kind)];
    return flight.path == Path::Still ? nullptr : &flight;
}

}  // namespace

Bullet* Bullet::create(int speed, const char* frameName, int kind) {
    Bullet* bullet = new Bullet(speed, frameName, kind);
    bullet->autorelease();
    return bullet;
}

Bullet::Bullet(int speed, const char* frameName, int kind)
    : vy(static_cast<float>(-speed)), kind(kind), flight(flightOf(kind)) {
    static KeptFrames frames;
    const char* name = frameName ? frameName : "";
    setAnchorPoint(kCentre);
    if (const KeptFrame* kept = frames.find(name)) {
        setDisplayFrame(kept->frame);
        hitArea = kept->area;
    } else {
        Effect::showFrame(this, name);
        hitArea = HitArea::ofPicture(name, contentSize(), kCentre);
    }
    setBlendMode(engine::BlendMode::Additive);
}

bool Bullet::init() {
    return true;
}

void Bullet::update(float dt) {
    const Config& config = *Config::sharedConfig();
    if (!flight)
        return;
    engine::Vec2 at = position();
    switch (flight->path) {
        case Path::Own:
            at = {at.x - vx * dt, at.y - vy * dt};
            break;
        case Path::Beam:
            at = {config.shipPosition.x, at.y - vy * dt};
            break;
        case Path::Climb:
            at = {at.x + flight->sidePerSecond * dt, at.y + kClimbPerSecond * dt};
            break;
        case Path::Still:
            break;
    }
    setPosition(at);
    if (flight->growth == Growth::Level) {
        setScale(static_cast<float>(0.1 * config.weaponLevel + flight->baseScale));
    } else if (flight->growth == Growth::Fixed) {
        setScale(static_cast<float>(flight->baseScale));
    }
    if (hp < 1)
        active = false;
}

void Bullet::destroy() {
    // The lists may hold the last reference; keep this alive until both let go.
    retain();
    if (engine::Node* layer = parent()) {
        engine::Sprite* flash = engine::Sprite::createWithTexture(flashTexture());
        flash->setBlendMode(engine::BlendMode::Additive);
        flash->setPosition(position());
        flash->setRotation(static_cast<float>(Config::randomFraction() * 360));
        flash->setScale(1.0f);
        layer->addChild(flash, kFlashZOrder, kFlashTag);
        flash->runAction(HitFlash::create(0.5f, 0.7f, 0.2f));
    }
    removeFromParent();
    if (play_bullet)
        play_bullet->removeObject(this);
    release();
}

void Bullet::hurt() {
    --hp;
}
