#include "level/EBullet.h"

#include <cmath>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "level/Effect.h"

namespace {

constexpr float kPi = 3.1415f;
constexpr float kRingStep = kPi / 6;
constexpr float kAimStepPerFrame = 3.8f;

// The velocity of a kind, from the kind itself, the bullet's speed and its angle.
using VelocityRule = engine::Vec2 (*)(int kind, float speed, float angle);

engine::Vec2 down(int, float speed, float) {
    return {0, -speed};
}

template <int vx>
engine::Vec2 slanted(int, float speed, float) {
    return {float(vx), -speed};
}

// The crossing streams fall 20 units per second slower than the bullet's speed.
template <int vx>
engine::Vec2 slantedSlower(int, float speed, float) {
    return {float(vx), -(speed - 20)};
}

template <int vx, int vy>
engine::Vec2 fixed(int, float, float) {
    return {float(vx), float(vy)};
}

// Step k of a ring is k × 30° below the horizontal, counted from the left.
template <int radius, int kindOfStepZero>
engine::Vec2 ring(int kind, float, float) {
    const float k = float(kind - kindOfStepZero);
    return {-radius * std::cos(k * kRingStep), -radius * std::sin(k * kRingStep)};
}

// Five bullets that widen by 30 sideways and fall 10 faster with each step; side is -1 or 1.
template <int firstKind, int side>
engine::Vec2 spray(int kind, float, float) {
    const int j = kind - firstKind;
    return {float(side * (50 + 30 * j)), float(-170 - 10 * j)};
}

// A downward fan from 60° to 120° in steps of 15°.
engine::Vec2 fan(int kind, float, float) {
    const float theta = float(4 + kind - 201) * kPi / 12;
    return {-150 * std::cos(theta), -150 * std::sin(theta)};
}

// Spirals keep the direction they were fired in.
template <int factor>
engine::Vec2 alongAngle(int, float, float angle) {
    return {factor * std::cos(angle), factor * std::sin(angle)};
}

struct MotionRow {
    int firstKind;
    int lastKind;
    float scale;
    VelocityRule velocity;  // null: the aimed fixed step per frame
};

constexpr MotionRow motionRows[] = {
    {0, 0, 0.35f, down},
    {11, 12, 0.5f, down},
    {21, 22, 0.3f, down},
    {32, 32, 0.3f, down},
    {31, 31, 0.3f, slanted<-150>},
    {33, 33, 0.3f, slanted<150>},
    {41, 41, 0.3f, slanted<-100>},
    {42, 42, 0.3f, slanted<100>},
    {51, 51, 0.25f, nullptr},
    {61, 62, 0.25f, down},
    {71, 71, 0.5f, fixed<-50, -166>},
    {72, 72, 0.5f, fixed<50, -166>},
    {81, 85, 0.5f, ring<100, 80>},
    {86, 90, 0.5f, ring<100, 85>},
    {91, 91, 0.45f, slanted<-150>},
    {92, 92, 0.45f, down},
    {93, 93, 0.45f, slanted<150>},
    {100, 110, 0.25f, ring<100, 100>},
    {1011, 1011, 0.25f, ring<100, 1000>},
    {111, 111, 0.35f, alongAngle<200>},
    {130, 130, 0.25f, slantedSlower<-150>},
    {131, 131, 0.25f, slantedSlower<150>},
    {132, 132, 0.4f, nullptr},
    {140, 144, 0.25f, spray<140, -1>},
    {145, 149, 0.25f, spray<145, 1>},
    {150, 150, 0.4f, alongAngle<150>},
    {170, 170, 0.4f, alongAngle<200>},
    {180, 190, 0.25f, ring<130, 180>},
    {1911, 1911, 0.25f, ring<130, 1900>},
    {201, 205, 0.4f, fan},
    {211, 211, 0.45f, slanted<-100>},
    {212, 212, 0.45f, slanted<100>},
    {213, 214, 0.45f, down},
};

// A kind no table row knows falls straight down, so it still leaves the field.
constexpr MotionRow unknownKind{0, 0, 0.35f, down};

const MotionRow& motionOfKind(int kind) {
    for (const MotionRow& row : motionRows) {
        if (kind >= row.firstKind && kind <= row.lastKind)
            return row;
    }
    engine::log("EBullet: kind %d has no motion; it falls straight down", kind);
    return unknownKind;
}

void loadBulletSheet() {
    // A missing sheet is reported once per resource folder, not once per bullet.
    static std::string failedRoot;
    const std::string& root = engine::FileUtils::instance().resourceRoot();
    if (root == failedRoot)
        return;
    if (!engine::SpriteFrameCache::instance().addSpriteFramesWithFile("packer1.plist"))
        failedRoot = root;
}

}  // namespace

EBullet* EBullet::create(int speedArg, const std::string& spriteName, int kind, float angle) {
    EBullet* bullet = new EBullet(speedArg, spriteName, kind, angle);
    bullet->autorelease();
    return bullet;
}

EBullet::EBullet(int speedArg, const std::string& spriteName, int kind, float bulletAngle)
    : angle(bulletAngle), speed(float(-speedArg)), kind_(kind) {
    setAnchorPoint({0.5f, 0.5f});
    loadBulletSheet();
    Effect::showFrame(this, spriteName);
    hitArea = HitArea::ofPicture(spriteName, contentSize(), anchorPoint());
    // Normal blending: added light could never show the picture's dark rim over bright stars.
    setBlendMode(engine::BlendMode::Normal);
    const MotionRow& motion = motionOfKind(kind);
    drawScale = motion.scale;
    fixedStep = motion.velocity == nullptr;
    if (!fixedStep)
        velocity = motion.velocity(kind, speed, angle) * Difficulty::scale().enemyBulletSpeed;
    setScale(drawScale);
}

void EBullet::initstalk() {
    target = Config::sharedConfig()->shipPosition;
    origin = position();
    const engine::Vec2 toTarget = target - origin;
    const float distance = toTarget.length();
    // A bullet fired from the ship's own spot has no direction; it falls.
    const engine::Vec2 direction = distance > 0 ? toTarget * (1 / distance) : engine::Vec2(0, -1);
    aimVelocity = direction * (kAimStepPerFrame * Difficulty::scale().enemyBulletSpeed);
    aimed = true;
}

void EBullet::hurt() {
    hp -= 1;
}

void EBullet::destroy() {
    engine::Node* field = parent();
    engine::Sprite* flash = nullptr;
    const float turn = static_cast<float>(Config::randomFraction() * 360);
    if (field) {
        flash = engine::Sprite::create("hit.png");
        flash->setBlendMode(engine::BlendMode::Additive);
        flash->setPosition(position());
        flash->setRotation(turn);
        flash->setScale(0.75f);
        field->addChild(flash, 9999);
    }
    // The array may hold the last reference, so leave the parent first and touch nothing after.
    removeFromParent();
    if (enemy_bullet)
        enemy_bullet->removeObject(this);
    if (!flash)
        return;
    flash->runAction(engine::ScaleBy::create(0.3f, 2));
    flash->runAction(engine::Sequence::create(
        {engine::FadeOut::create(0.3f), engine::CallFuncN::create(&EBullet::removeExplode)}));
}

void EBullet::removeExplode(engine::Node* node) {
    if (node)
        node->removeFromParent();
}
