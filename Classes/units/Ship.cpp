/*
 * Runs the player's ship: its pictures and damage factors come from the selections in Config, an
 * entry sequence brings it in, and then it fires on three timers and banks with the sideways
 * movement. Config is the shared state: the ship reads weapon kind, level and movement from it and
 * writes its hp and position back in update, where Item's coin pull finds the position. The firing
 * timers start partway through the entry, while banking and being hit stay locked until makeAttack
 * ends it. Bullets go into the ship's parent, so a ship without one fires nothing.
 */
#include "units/Ship.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

#include "app/Config.h"
#include "app/GameShape.h"
#include "app/Widgets.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "level/Effect.h"
#include "units/Bullet.h"

namespace {

// Indices into frameNames: the ship's three bank frames, then the flame's seven.
enum Frame { kStraight, kHalfBank, kFullBank, kFlame1, kFlame2, kFlame3, kFlame4, kFlame5, kFlame6, kFlame7 };

constexpr int kFlameTag = 101;
// Equal to kFlameTag without a clash: that one tags a child node, this one an action on the flame,
// and the two are looked up separately.
constexpr int kFlameLoopTag = 101;
constexpr int kSwingLoopTag = 102;
constexpr int kBankTag = 103;
constexpr int kMaterialiseTag = 99999;
constexpr int kMaterialiseZOrder = 3000;
constexpr int kGunSpeed = 900;

constexpr float kBankFrameDelay = 0.08f;
constexpr float kFlameFrameDelay = 0.04f;

// The ship is hit only on its cockpit, as shooters of this kind do: a 10-point square, the width
// of the canopy (8 to 11 points across on the seven models) and about an eighth of the ship's
// span, centred 27 points above the middle of the picture, where every model's canopy is centred
// within a point or two. Shots that cross the wings or the nose pass, so fire can be weaved through.
constexpr engine::Vec2 kCockpitCentre{0, game_shape::kShipHitAbove};
constexpr engine::Size kCockpitSize{game_shape::kShipHitSide, game_shape::kShipHitSide};

// The dot over the hit area: the pale ball no enemy fires, its bright body as wide as the area.
constexpr const char* kHitDotFrame = "W9.png";
constexpr const char* kHitDotSheet = "packer1.plist";
constexpr int kHitDotTag = 104;
constexpr int kHitDotZOrder = 10;

// A weapon kind's volleys: per level 0..3, either the dx of each bullet (all of the weapon's
// own bullet kind) or, for the fan, the bullet kind of each (all at dx 0).
struct WeaponKind {
    const char* frame;
    float damage;  // times the model and escort factors
    int dy;
    bool listsBulletKinds;
    std::array<std::span<const int>, 4> perLevel;
};

// Neighbours stand 26 points apart at every level, so an even count straddles the ship's middle
// and an odd one has a bullet on it.
constexpr int kParallel0[] = {-13, 13};
constexpr int kParallel1[] = {-26, 0, 26};
constexpr int kParallel2[] = {-39, -13, 39, 13};
constexpr int kParallel3[] = {-52, -26, 0, 26, 52};
// The fan grows by two bullets a level: 3, 5, 7, then 9. They all start at one point, so only the
// kind tells them apart.
constexpr int kFan0[] = {2, 13, 14};
constexpr int kFan1[] = {13, 14, 2, 15, 16};
constexpr int kFan2[] = {18, 17, 13, 14, 2, 15, 16};
constexpr int kFan3[] = {2, 17, 18, 13, 14, 15, 16, 19, 20};
// At levels 0 and 1 the bullets lie exactly on one another, so a level adds hits rather than
// width; levels 2 and 3 spread by a point or two.
constexpr int kBeam0[] = {0, 0};
constexpr int kBeam1[] = {0, 0, 0};
constexpr int kBeam2[] = {-1, 0, 0, 1};
constexpr int kBeam3[] = {-2, -1, 0, 1, 2};

constexpr std::array<std::span<const int>, 4> kParallel{kParallel0, kParallel1, kParallel2, kParallel3};
constexpr std::array<std::span<const int>, 4> kFan{kFan0, kFan1, kFan2, kFan3};
constexpr std::array<std::span<const int>, 4> kBeam{kBeam0, kBeam1, kBeam2, kBeam3};

// Indexed by Config's weaponType, the same 0 to 4 that Item::hurt stores there, so the order of
// the rows must match the pickup kinds.
constexpr std::array<WeaponKind, 5> kWeapons{{
    {"w10.png", 5.0f, 0, false, kParallel},
    {"w02.png", 5.0f, 0, false, kParallel},
    {"w03.png", 5.0f, 0, true, kFan},
    {"w04.png", 1.0f, 3, false, kBeam},
    {"w05.png", 1.0f, 3, false, kBeam},
}};
// Splits kWeapons between two timers: rows below it belong to shootbullet, rows from it on to
// shootlazer. Beam rows therefore have to stay last.
constexpr int kFirstBeamKind = 3;

// Each escort fires a V: kind 12 drifts right, kind 11 left.
struct EscortShot {
    int kind;
    int dx;
};
// The dx is measured from the ship's middle, not from the escort sprites, so moving the escorts
// means changing these numbers too.
constexpr EscortShot kEscortVolley[] = {{12, 60}, {11, 60}, {12, -60}, {11, -60}};
constexpr int kEscortDy = -5;
constexpr float kEscortDamage = 2.0f;
constexpr std::array<const char*, 5> kEscortBulletFrames{"w06.png", "w07.png", "w07.png", "w09.png",
                                                         "w09.png"};

template <size_t N>
std::array<bool, N> selection(const Config& c, const std::array<bool ConfigFields::*, N>& family) {
    // Goes through pointers to members, so flags that are separate fields in Config can be
    // searched by index.
    std::array<bool, N> flags{};
    for (size_t i = 0; i < N; ++i) flags[i] = c.*family[i];
    return flags;
}

std::array<bool, 6> planeSelection(const Config& c) {
    return selection(c, kIsSelectPlane);
}

std::array<bool, 5> escortSelection(const Config& c) {
    return selection(c, kIsSelectHuhang);
}

// Index of the first set flag, or -1.
template <size_t N>
int firstSelected(const std::array<bool, N>& flags) {
    const auto it = std::find(flags.begin(), flags.end(), true);
    return it == flags.end() ? -1 : static_cast<int>(it - flags.begin());
}

// 1 plus the rate of the last set flag, or 1 when none is set.
template <size_t N>
float factorOfLastSelected(const std::array<bool, N>& flags, const std::array<float, N>& rates) {
    // A later set flag replaces the factor instead of adding to it: with rates 0.1 and 0.3 both
    // set, the result is 1.3, not 1.4.
    float factor = 1.0f;
    for (size_t i = 0; i < N; ++i) {
        if (flags[i])
            factor = 1.0f + rates[i];
    }
    return factor;
}

int selectedEscort(const Config& config) {
    // With no escort selected the -1 becomes 0, the first escort, so the result can index
    // kEscortBulletFrames directly.
    return std::max(0, firstSelected(escortSelection(config)));
}

engine::FiniteTimeAction* call(Ship* ship, void (Ship::*method)()) {
    return engine::CallFunc::create([ship, method] { (ship->*method)(); });
}

}  // namespace

Ship* Ship::create() {
    Ship* ship = new Ship();
    if (!ship->init()) {
        delete ship;
        return nullptr;
    }
    ship->autorelease();
    return ship;
}

bool Ship::init() {
    setAnchorPoint({0.5f, 0.5f});
    cockpit = HitArea::around(kCockpitCentre, kCockpitSize);
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ship2.plist");
    // Has to follow the loading of the sheet, since it looks frames up by name, and precede
    // contentSize, since it gives the ship the picture that is measured.
    chargeNormal();

    const engine::Size size = contentSize();
    flame = engine::Sprite::create();
    flame->setPosition(size.width / 2, size.height / 2 - 3);
    // Drawn behind the ship. The flame has no picture until fireAss starts its loop at the end of
    // the entry.
    addChild(flame, -1, kFlameTag);
    swingOn = bankLeftOk = bankRightOk = false;

    setPosition(startPosition);
    Config& config = *Config::sharedConfig();
    // Every new ship starts again from weapon 1 at level 0, whatever an earlier ship had
    // collected.
    config.weaponType = 1;
    config.weaponLevel = 0;
    // The factors are kept from here on; a selection changed later does not alter the damage until
    // this runs again.
    computeDamageFactors();
    addlittleship();
    canHurt = false;
    canMove = true;
    shielded = false;
    startEntrySequence();
    return true;
}

void Ship::chargeNormal() {
    const int selected = firstSelected(planeSelection(*Config::sharedConfig()));
    // Model 1 is the one without a flag, so flag 0 means model 2 and flag 5 model 7.
    const int model = selected < 0 ? 1 : selected + 2;
    char name[32];
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    for (size_t i = 0; i < frameNames.size(); ++i) {
        // Bank frames count from 1 with two digits and flame frames from 1 again with three: for
        // model 2, index 0 is fj02_01.png and index 3 is fj02_001.png.
        const int suffix = i < kFlame1 ? static_cast<int>(i) + 1 : static_cast<int>(i) - kFlame1 + 1;
        std::snprintf(name, sizeof name, i < kFlame1 ? "fj%02d_%02d.png" : "fj%02d_%03d.png", model, suffix);
        frameNames[i] = name;
        frames[i] = cache.spriteFrameByName(name);
    }
    Effect::showFrame(this, frameNames[kStraight]);
}

void Ship::computeDamageFactors() {
    const Config& config = *Config::sharedConfig();
    planeFactor = factorOfLastSelected(planeSelection(config), config.planeRate);
    huhangFactor = factorOfLastSelected(escortSelection(config), config.huhangRate);
}

void Ship::addlittleship() {
    char name[32];
    std::snprintf(name, sizeof name, "bd%02d.png", selectedEscort(*Config::sharedConfig()) + 1);
    const engine::Size size = contentSize();
    leftEscort = engine::Sprite::createWithSpriteFrameName(name);
    rightEscort = engine::Sprite::createWithSpriteFrameName(name);
    leftEscort->setScale(0.3f);
    rightEscort->setScale(0.3f);
    // A child's position counts from the ship's bottom left corner, so these two lines put the
    // escorts 25 points outside either edge.
    leftEscort->setPosition(-25, 40);
    rightEscort->setPosition(size.width + 25, 40);
    addChild(leftEscort);
    addChild(rightEscort);
}

void Ship::startEntrySequence() {
    // The ship appears blown up and bright, shrinking onto itself.
    const engine::Size size = contentSize();
    engine::Sprite* glow = engine::Sprite::create();
    Effect::showFrame(glow, frameNames[kStraight]);
    glow->setBlendMode(engine::BlendMode::Additive);
    glow->setScale(5.0f);
    glow->setPosition(size.width / 2, size.height / 2);
    addChild(glow, kMaterialiseZOrder, kMaterialiseTag);
    glow->runAction(engine::ScaleTo::create(0.5f, 1.0f));

    // Firing starts after 2 seconds, with the ship 150 points above its start, and it blinks
    // unhurt for 3 more. makeAttack then unlocks the rest at second 5.
    runAction(engine::Sequence::create({
        engine::MoveBy::create(1.0f, {0, 300}),
        engine::MoveBy::create(1.0f, {0, -150}),
        call(this, &Ship::shipShoot),
        engine::Blink::create(3.0f, 9),
        call(this, &Ship::makeAttack),
        call(this, &Ship::chargeCanBeClick),
    }));
}

void Ship::makeAttack() {
    bankLeftOk = bankRightOk = true;
    canHurt = true;
    // Blink works by toggling visibility, so the ship is shown explicitly in case it was left
    // hidden.
    setVisible(true);
    removeChildByTag(kMaterialiseTag);
    fireAss();
    flameIdle = true;
}

// Ends only the pause after a hit. The bank flags and the flame are left alone because the ship
// may be in the middle of a bank.
void Ship::makeAttack2() {
    canHurt = true;
    setVisible(true);
}

void Ship::chargeCanBeClick() {
    Config::sharedConfig()->hudunLock = 0;
}

void Ship::fireAss() {
    flame->setFlipX(false);
    engine::Animation* loop = engine::Animation::create(
        {frames[kFlame1].get(), frames[kFlame2].get(), frames[kFlame3].get(), frames[kFlame4].get()},
        kFlameFrameDelay);
    engine::Action* action = flame->runAction(engine::RepeatForever::create(engine::Animate::create(loop)));
    if (action)
        action->setTag(kFlameLoopTag);
}

void Ship::fireSwing() {
    if (swingOn)
        return;
    engine::Animation* loop =
        engine::Animation::create({frames[kFlame6].get(), frames[kFlame7].get()}, kFlameFrameDelay);
    engine::Action* action = flame->runAction(engine::RepeatForever::create(engine::Animate::create(loop)));
    if (action)
        action->setTag(kSwingLoopTag);
    swingOn = true;
}

void Ship::notcanbeMove() {
    canMove = false;
}

void Ship::victory() {
    Config::sharedConfig()->isWin = true;
}

void Ship::update(float) {
    if (hp <= 0)
        active = false;
    Config& config = *Config::sharedConfig();
    // A negative hp is not passed on, but zero is, so readers of Config see the ship run out.
    if (hp >= 0)
        config.shipHp = hp;
    // Once the ship is lost the last living position stays in Config, and coins go on using it.
    if (active && hp > 0)
        config.shipPosition = position();
}

void Ship::hurt() {
    if (!canHurt)
        return;
    engine::trace("under fire!");
    --hp;
    Widgets::playFightSound(FightSound::ShipHit);
    // Hits are ignored until makeAttack2 runs half a second later, so two bullets landing in one
    // frame cost a single hp.
    canHurt = false;
    runAction(engine::Sequence::create({engine::Blink::create(0.5f, 2), call(this, &Ship::makeAttack2)}));
}

void Ship::showHitDot(bool shown) {
    if (shown == hitDotShown())
        return;
    if (!shown) {
        hitDot->removeFromParent();
        hitDot = nullptr;
        return;
    }
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kHitDotSheet);
    hitDot = engine::Sprite::create();
    Effect::showFrame(hitDot, kHitDotFrame);
    const HitArea ball = HitArea::ofPicture(kHitDotFrame, hitDot->contentSize(), hitDot->anchorPoint());
    // Measured while the sprite is still at scale 1. A ball body 20 points wide over a 10-point
    // area would give a scale of 0.5; a width of zero is skipped to avoid dividing by it.
    const float ballWidth = ball.on(*hitDot).size.width;
    if (ballWidth > 0)
        hitDot->setScale(kCockpitSize.width / ballWidth);
    const engine::Size size = contentSize();
    // The cockpit offset counts from the ship's middle but a child's position from its corner,
    // hence the added half size.
    hitDot->setPosition(size.width / 2 + kCockpitCentre.x, size.height / 2 + kCockpitCentre.y);
    addChild(hitDot, kHitDotZOrder, kHitDotTag);
}

void Ship::destroy() {
    engine::trace("destroy one ship");
    Widgets::playFightSound(FightSound::ShipLost);
    Config& config = *Config::sharedConfig();
    config.updateLifeCount();
    engine::trace("life count is %d", config.shipLife);
    // The explosion goes into the layer, not the ship, which is about to leave it; the parent must
    // be read before the removal.
    if (engine::Node* layer = parent())
        Effect::create()->explode(layer, position());
    removeFromParent();
}

void Ship::playShipFrames(int first, int second, int third, bool mirrored) {
    // A bank still playing would fight the new one over the picture.
    stopActionByTag(kBankTag);
    setFlipX(mirrored);
    engine::Animation* animation = engine::Animation::create(
        {frames[first].get(), frames[second].get(), frames[third].get()}, kBankFrameDelay);
    engine::Action* action = runAction(engine::Animate::create(animation));
    if (action)
        action->setTag(kBankTag);
}

void Ship::playFlameFrames(int first, int second, int third, void (Ship::*then)()) {
    engine::Animation* animation = engine::Animation::create(
        {frames[first].get(), frames[second].get(), frames[third].get()}, kBankFrameDelay);
    // The loop begins only after the three frames, 0.24 seconds in. Callers clear the flame's
    // actions first, or two animations would fight over its picture.
    flame->runAction(engine::Sequence::create({engine::Animate::create(animation), call(this, then)}));
}

void Ship::change() {
    const float dx = Config::sharedConfig()->moveDeltaX;
    // Movement within 1 point either way starts no bank. Starting one clears its own flag and sets
    // the other, so holding left does not restart the bank, yet the ship can swing straight to the
    // right.
    if (dx < -1 && bankLeftOk) {
        playShipFrames(kStraight, kHalfBank, kFullBank, true);
        bankLeftOk = false;
        bankRightOk = true;
        // Also drops a half-played flame sequence, whose closing call would otherwise start its
        // loop over the new one.
        flame->stopAllActions();
        flame->setFlipX(true);
        playFlameFrames(kFlame1, kFlame5, kFlame6, &Ship::fireSwing);
        flameIdle = false;
    } else if (dx > 1 && bankRightOk) {
        flame->stopActionByTag(kFlameLoopTag);
        flameIdle = false;
        playShipFrames(kStraight, kHalfBank, kFullBank, false);
        bankLeftOk = true;
        bankRightOk = false;
        flame->stopAllActions();
        flame->setFlipX(false);
        playFlameFrames(kFlame1, kFlame5, kFlame6, &Ship::fireSwing);
    }
}

void Ship::changeReverse() {
    if (!bankLeftOk && !bankRightOk)
        return;
    // A left bank cleared bankLeftOk and shows mirrored pictures, so the way back to level must be
    // mirrored as well.
    const bool mirrored = !bankLeftOk;
    playShipFrames(kFullBank, kHalfBank, kStraight, mirrored);
    bankLeftOk = bankRightOk = true;
    if (!flameIdle) {
        flame->stopAllActions();
        flame->setFlipX(mirrored);
        playFlameFrames(kFlame6, kFlame5, kFlame1, &Ship::fireAss);
    }
    flameIdle = true;
    swingOn = false;
}

void Ship::overaction() {
    canHurt = false;
    // The ship's middle stops a quarter of its height above the screen: with a height of 100 on a
    // 960 screen that is y 985, leaving the lowest 25 points in view.
    const float top = engine::Director::instance().winSize().height + contentSize().height / 4;
    // The x is fixed at this call, so movement during the 2-second delay is undone by MoveTo.
    // isWin is set 5 seconds after the call.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(2.0f),
        call(this, &Ship::notcanbeMove),
        engine::MoveTo::create(3.0f, {position().x, top}),
        call(this, &Ship::victory),
    }));
}

void Ship::shipShoot() {
    // All three timers keep running and the two weapon ones check the kind on each tick, so
    // picking up another weapon needs no rescheduling.
    schedule(
        "shoot", [this](float dt) { shoot(dt); }, 0.24f);
    schedule(
        "shootbullet", [this](float dt) { shootbullet(dt); }, 0.16f);
    schedule(
        "shootlazer", [this](float dt) { shootlazer(dt); }, 0.01f);
}

void Ship::shoot(float) {
    Config& config = *Config::sharedConfig();
    // This field is shared with fireVolley, which stores another value, so each sets it again
    // before making bullets. Escort shots take no model or escort factor.
    config.bulletDamage = kEscortDamage;
    const char* frame = kEscortBulletFrames[static_cast<size_t>(selectedEscort(config))];
    for (const EscortShot& shot : kEscortVolley)
        addShipBullet(escortSpeed, frame, shot.kind, shot.dx, kEscortDy);
}

void Ship::shootbullet(float) {
    const int weaponType = Config::sharedConfig()->weaponType;
    // The guns' volleys have a sound; the beam, fired every frame, has none of its own.
    if (weaponType >= 0 && weaponType < kFirstBeamKind) {
        fireVolley(weaponType);
        Widgets::playFightSound(FightSound::PlayerShot);
    }
}

void Ship::shootlazer(float) {
    const int weaponType = Config::sharedConfig()->weaponType;
    if (weaponType >= kFirstBeamKind && weaponType < static_cast<int>(kWeapons.size()))
        fireVolley(weaponType);
}

void Ship::fireVolley(int weaponType) {
    Config& config = *Config::sharedConfig();
    // There is no range check here: shootbullet and shootlazer let through only kinds 0 to 4.
    const WeaponKind& weapon = kWeapons[static_cast<size_t>(weaponType)];
    // For example, 5 with factors 1.2 and 1.1 gives 6.6 a bullet.
    config.bulletDamage = weapon.damage * planeFactor * huhangFactor;
    // Volleys stop growing at level 3; the bullets' scale keeps growing with the level.
    const size_t level = static_cast<size_t>(std::clamp(config.weaponLevel, 0, 3));
    for (const int value : weapon.perLevel[level]) {
        if (weapon.listsBulletKinds) {
            addShipBullet(kGunSpeed, weapon.frame, value, 0, weapon.dy);
        } else {
            addShipBullet(kGunSpeed, weapon.frame, weaponType, value, weapon.dy);
        }
    }
}

void Ship::addShipBullet(int speed, const char* frameName, int kind, int dx, int dy) {
    engine::Node* layer = parent();
    // Checked before the bullet is made, as it needs both the array and the layer to go into.
    if (!layer || !play_bullet)
        return;
    Bullet* bullet = Bullet::create(speed, frameName, kind);
    play_bullet->addObject(bullet);
    layer->addChild(bullet, zoder, kPlayerBulletTag);
    const engine::Vec2 at = position();
    // Bullets share the ship's parent, so its position can be used as it is. They start 0.3 of the
    // ship's height above its middle: at height 100, a beam's dy of 3 gives 33 and an escort's -5
    // gives 25.
    bullet->setPosition(at.x + static_cast<float>(dx),
                        at.y + static_cast<float>(dy) + 0.3f * contentSize().height);
}
