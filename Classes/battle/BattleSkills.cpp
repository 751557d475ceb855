/*
 * Spends skills on a tap and plays out their effects through named timers on the battle layer. tap
 * finds the button, canUse refuses a skill that is running or would do nothing, and only then is
 * the count lowered and the effect started. The bomb and the shield each keep a step counter that
 * their timer callbacks advance and finally reset to 0, which lets the next use start. The
 * callbacks capture this object, so it has to live as long as the layer runs those timers.
 */
#include "battle/BattleSkills.h"

#include <vector>

#include "app/Config.h"
#include "app/NodeTags.h"
#include "app/Widgets.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/ParticleBurst.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "units/Ship.h"
#include "units/UnitSprite.h"

namespace {

constexpr int kBomb = 0;
constexpr int kHealthPack = 1;
constexpr int kFullHp = 5;

// The bomb: three bursts at the centre 0.1 s apart, then random bursts 0.15 s apart until the
// step counter reaches its end, with sweeps every 0.5 s meanwhile.
constexpr float kBomb1Seconds = 0.1f;
constexpr float kBomb2Seconds = 0.15f;
constexpr float kBombSweepSeconds = 0.5f;
constexpr int kLastCentreBurstStep = 2;
constexpr int kLastBombStep = 12;
// In the field with the units, above the ship: never over the HUD or a panel.
constexpr int kBurstZ = node_tags::kShipZ + 100;
constexpr unsigned kCentreBurstParticles = 1000;
constexpr unsigned kRandomBurstParticles = 150;

// The shield: ticks every 0.5 s; it ends on the tick after the tenth, 5.5 s after the tap.
constexpr float kShieldTickSeconds = 0.5f;
constexpr int kLastShieldTick = 9;
constexpr float kShieldScale = 1.5f;

Config& config() {
    return *Config::sharedConfig();
}

float randomFraction() {
    return static_cast<float>(Config::randomFraction());
}

}  // namespace

BattleSkills::BattleSkills(BattleState& fight, engine::Layer& layer) : fight(fight), layer(layer) {}

BattleSkills::~BattleSkills() = default;

void BattleSkills::tap(engine::Vec2 point) {
    const int skill = bar.skillAt(point);
    if (skill < 0)
        return;
    const size_t index = static_cast<size_t>(skill);
    // A reference, so the decrement below changes the stored count itself; showCount follows it to
    // draw the new number.
    int& count = SkillBar::count(index);
    if (count > 0 && canUse(index)) {
        --count;
        bar.showCount(index);
        use(index);
    }
}

bool BattleSkills::canUse(size_t skill) const {
    switch (skill) {
        case kBomb:
            return !bombActive;
        case kHealthPack:
            // A pack is refused at full hit points or with no ship, so it is not spent for
            // nothing.
            return fight.ship && fight.ship->hp != kFullHp;
        default:
            // Any index other than the bomb's and the health pack's means the shield, here and in
            // use(). The lock is 1 from startShield until the last shieldTick.
            return config().hudunLock == 0;
    }
}

void BattleSkills::use(size_t skill) {
    switch (skill) {
        case kBomb:
            Widgets::playFightSound(FightSound::Bomb);
            startBomb();
            break;
        case kHealthPack:
            Widgets::playFightSound(FightSound::HealthPack);
            useHealthPack();
            break;
        default:
            Widgets::playFightSound(FightSound::Shield);
            startShield();
            break;
    }
}

void BattleSkills::followShip() {
    // Kept up to date even with no shield on, so that showShield can place a new picture on the
    // ship straight away.
    shipPos = config().shipPosition;
    if (shieldOn && shieldSprite)
        shieldSprite->setPosition(shipPos);
}

// Bomb --------------------------------------------------------------------------------------

void BattleSkills::startBomb() {
    // Blocks a second bomb until burstAtRandom has made its last burst; sweeps run for the same
    // span.
    bombActive = true;
    layer.schedule(
        "bombremove", [this](float) { sweep(); }, kBombSweepSeconds);
    if (bombStep == 0) {
        layer.schedule(
            "bomb1", [this](float) { burstAtCentre(); }, kBomb1Seconds);
    }
}

void BattleSkills::burstAtCentre() {
    const engine::Size size = engine::Director::instance().winSize();
    addBurst(kCentreBurstParticles, 400, 100, {size.width / 2, size.height / 2});
    // The counter goes 0, 1, 2 over the three centre bursts. The third leaves it at 2 and hands
    // over to the random bursts, which run from 2 to 12: eleven more, about 1.65 s.
    if (bombStep == kLastCentreBurstStep) {
        layer.unschedule("bomb1");
        layer.schedule(
            "bomb2", [this](float) { burstAtRandom(); }, kBomb2Seconds);
    } else {
        ++bombStep;
    }
}

void BattleSkills::burstAtRandom() {
    const engine::Size size = engine::Director::instance().winSize();
    // Two statements, so x is drawn before y.
    const float x = size.width * randomFraction();
    const float y = size.height * randomFraction();
    addBurst(kRandomBurstParticles, 100, 30, {x, y});
    if (bombStep == kLastBombStep) {
        layer.unschedule("bomb2");
        layer.unschedule("bombremove");
        // Both the counter and the flag must be reset: canUse tests the flag, and startBomb
        // schedules the bursts only from step 0.
        bombStep = 0;
        bombActive = false;
    } else {
        ++bombStep;
    }
}

void BattleSkills::addBurst(unsigned particles, float speed, float speedVar, engine::Vec2 at) {
    engine::ParticleBurst* burst = engine::ParticleBurst::create(particles);
    burst->setTexture(engine::TextureCache::instance().addImage("stars.png"));
    engine::ParticleSettings& settings = burst->settings();
    settings.life = 1.0f;
    settings.lifeVar = 0;
    settings.speed = speed;
    settings.speedVar = speedVar;
    settings.emissionRate = 10000;
    settings.duration = 0;
    // Fourteen bursts a bomb: each leaves once its particles are gone.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(at);
    layer.addChild(burst, kBurstZ);
    bombParticle = burst;
}

void BattleSkills::sweep() {
    // Destroying units and their explosions reshuffle the children, so pick the targets first.
    std::vector<engine::RefPtr<UnitSprite>> swept;
    for (engine::Node* child : layer.children()) {
        // Bosses carry a tag of their own and are passed over, so a bomb does not destroy them.
        if (child->tag() != UnitSprite::kEnemyTag && child->tag() != UnitSprite::kEnemyBulletTag)
            continue;
        if (auto* unit = dynamic_cast<UnitSprite*>(child))
            swept.emplace_back(unit);
    }
    for (const engine::RefPtr<UnitSprite>& unit : swept) {
        // Destroying one unit may already have taken another off the layer. The RefPtr keeps such
        // a unit alive for this test, which then skips it.
        if (unit->parent() == &layer)
            unit->destroy();
    }
}

// Health pack and shield --------------------------------------------------------------------

void BattleSkills::useHealthPack() {
    if (fight.ship)
        fight.ship->hp = kFullHp;
}

void BattleSkills::startShield() {
    config().hudunLock = 1;
    if (fight.ship)
        fight.ship->shielded = true;
    // Set before showShield, which does nothing while this is false.
    shieldOn = true;
    if (shieldTicks == 0) {
        showShield();
        layer.schedule(
            "m_attack", [this](float) { shieldTick(); }, kShieldTickSeconds);
    }
}

void BattleSkills::showShield() {
    if (!shieldOn)
        return;
    shieldSprite = engine::Sprite::create("hudun.png");
    shieldSprite->setScale(kShieldScale);
    shieldSprite->setPosition(shipPos);
    // Drawing order 0 keeps it below the ship.
    layer.addChild(shieldSprite);
}

void BattleSkills::shieldTick() {
    // Ten ticks raise the counter from 0 to 10; the eleventh finds 10, above the limit of 9, and
    // falls through to the ending.
    if (shieldTicks <= kLastShieldTick) {
        ++shieldTicks;
        return;
    }
    // Back to 0, or the next startShield would neither show the picture nor schedule the ticks.
    shieldTicks = 0;
    if (fight.ship)
        fight.ship->shielded = false;
    config().hudunLock = 0;
    layer.unschedule("m_attack");
    if (shieldOn) {
        if (shieldSprite)
            shieldSprite->removeFromParent();
        // followShip tests this pointer each frame, so it must not keep pointing at the removed
        // sprite.
        shieldSprite = nullptr;
        shieldOn = false;
    }
}
