/*
 * Runs one enemy: it takes its stats from an EnemyType, fires its attack pattern on timers, takes
 * damage and leaves the field with effects and score. The shoot timer looks up the volley for
 * myType, fires it and then checks the burst counters. Burst patterns alternate between that timer
 * and a slower shoot2 timer, while the others run shoot at one fixed interval. Bullets are added
 * to the enemy's parent and, if it exists, to the shared enemy_bullet list, so an enemy without a
 * parent fires nothing. Types outside 0 to 11 start no timer here.
 */
#include "Enemy.h"

#include <array>
#include <iterator>

#include "Config.h"
#include "EBullet.h"
#include "Effect.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"

namespace {

constexpr float kPi = 3.1415f;
// A thirtieth of a full turn: at pattern 11's 0.1 s interval, 30 shots from one enemy take the
// angle once round in about 3 s.
constexpr float kSpiralStep = kPi / 15;
constexpr float kBurstVolleyInterval = 0.15f;
constexpr float kBurstPeriod = 3.0f;
constexpr float kDrawScale = 0.45f;
constexpr float kAimlessAngle = 1.0f;
constexpr int kBulletTag = 900;
constexpr int kFirstVictoryPattern = 12;
constexpr int kLastVictoryPattern = 17;
// Stands for the enemy's own bulletSpeed in the volley table.
constexpr int kOwnSpeed = 0;
constexpr bool kAimed = true;
constexpr bool kUnaimed = false;

// One call of a launch operation within a volley.
struct Shot {
    // kOwnSpeed (0) is replaced by the enemy's bulletSpeed, so a row cannot ask for a literal
    // speed of 0.
    int speed;
    int firstKind;
    int count;
    int dx;
    int dy;
    bool aimed;
};

}  // namespace

// A pattern's volley, how often it fires and which burst it counts towards.
struct Enemy::Volley {
    std::array<Shot, 2> shots{};
    int shotCount = 0;
    float interval = 0;           // seconds between volleys; 0 for the burst patterns
    bool randomExtra = false;     // one draw in [0, 1) is added to the interval
    int Enemy::*burst = nullptr;  // burst counter raised after the volley
    bool spiral = false;          // one shot along the shared spiral angle instead of the shots
};

struct Enemy::BurstLimit {
    int Enemy::*counter;
    int volleys;
};

// Patterns 0 to 11, by number. The boss's patterns from 12 on are not in this table.
const Enemy::Volley Enemy::volleys[12] = {
    {.shots = {{{kOwnSpeed, 0, 1, 0, 0, kAimed}}}, .shotCount = 1, .interval = 1, .randomExtra = true},
    {.shots = {{{-250, 11, 1, 13, 0, kAimed}, {-250, 12, 1, -13, 0, kAimed}}},
     .shotCount = 2,
     .interval = 1,
     .randomExtra = true},
    {.shots = {{{-250, 21, 1, 13, 0, kAimed}, {-250, 22, 1, -13, 0, kAimed}}},
     .shotCount = 2,
     .burst = &Enemy::burst2Count},
    {.shots = {{{-220, 31, 3, 0, 0, kAimed}}}, .shotCount = 1, .interval = 2, .randomExtra = true},
    {.shots = {{{-230, 41, 2, 0, 0, kAimed}}}, .shotCount = 1, .interval = 1, .randomExtra = true},
    {.shots = {{{-200, 51, 1, 0, 0, kAimed}}}, .shotCount = 1, .burst = &Enemy::burst5Count},
    {.shots = {{{kOwnSpeed, 61, 1, 13, 0, kUnaimed}, {kOwnSpeed, 62, 1, -13, 0, kUnaimed}}},
     .shotCount = 2,
     .interval = 1,
     .randomExtra = true},
    {.shots = {{{kOwnSpeed, 72, 1, -10, 0, kAimed}, {kOwnSpeed, 71, 1, 10, 0, kAimed}}},
     .shotCount = 2,
     .burst = &Enemy::burst7Count},
    {.shots = {{{kOwnSpeed, 81, 5, 0, 0, kAimed}}}, .shotCount = 1, .interval = 5},
    {.shots = {{{kOwnSpeed, 91, 3, 0, 0, kAimed}}}, .shotCount = 1, .burst = &Enemy::burst9Count},
    // The ring: kinds 100 to 110, then 1011.
    {.shots = {{{kOwnSpeed, 100, 11, 0, 5, kAimed}, {kOwnSpeed, 1011, 1, 0, 5, kAimed}}},
     .shotCount = 2,
     .interval = 3},
    {.interval = 0.1f, .spiral = true},
};

const Enemy::BurstLimit Enemy::burstLimits[4] = {
    {&Enemy::burst2Count, 3},
    {&Enemy::burst5Count, 2},
    {&Enemy::burst7Count, 5},
    {&Enemy::burst9Count, 2},
};

Enemy* Enemy::create(EnemyType type) {
    Enemy* enemy = new Enemy();
    if (!enemy->enemyInit(type)) {
        enemy->release();
        return nullptr;
    }
    enemy->autorelease();
    return enemy;
}

bool Enemy::enemyInit(const EnemyType& type) {
    setAnchorPoint({0.5f, 0.5f});
    hp = static_cast<float>(type.hp);
    moveType = type.moveType;
    score = type.score;
    bulletName = type.bulletName;
    myType = type.type;
    Effect::showFrame(this, type.spriteName);
    setScale(kDrawScale);
    // For a burst pattern this starts the shoot timer for the first burst; the interval patterns
    // have no burst counter, so it does nothing for them. myType must already be set.
    shoot2(0);
    const Volley* volley = ordinaryVolley();
    // The random part is drawn once, so each enemy keeps its own steady period: pattern 3 with a
    // draw of 0.4 fires every 2.4 s.
    if (volley && volley->interval > 0)
        scheduleShoot(volley->interval + (volley->randomExtra ? float(Config::randomFraction()) : 0.0f));
    return true;
}

const Enemy::Volley* Enemy::ordinaryVolley() const {
    return myType >= 0 && myType < static_cast<int>(std::size(volleys)) ? &volleys[myType] : nullptr;
}

void Enemy::scheduleShoot(float interval) {
    schedule(
        "shoot", [this](float dt) { shoot(dt); }, interval);
}

void Enemy::update(float) {
    if (hp < 0)
        active = false;
}

void Enemy::hurt() {
    hp -= Config::sharedConfig()->bulletDamage;
}

engine::Rect Enemy::collideRect() {
    const engine::Vec2 at = position();
    const engine::Size size = contentSize();
    // Half the content size, centred on the position because the anchor is the middle: a 100 by 80
    // enemy at (200, 300) gives a 50 by 40 box from (175, 280).
    return {at.x - size.width / 4, at.y - size.height / 4, size.width / 2, size.height / 2};
}

bool Enemy::isActive() {
    return active;
}

void Enemy::destroy() {
    Config* config = Config::sharedConfig();
    config->scoreValue += score;
    config->killScore += score;
    // The effects need the parent and the position, so they are created before removeFromParent
    // detaches the enemy.
    if (engine::Node* field = parent()) {
        Effect* effect = Effect::create();
        effect->explode(field, position());
        effect->spark(position(), field, 1.2f, 0.7f);
    }
    const bool bossBeaten = myType >= kFirstVictoryPattern && myType <= kLastVictoryPattern;
    // The array may hold the last reference: nothing of this enemy is used after it.
    removeFromParent();
    if (enemy_items)
        enemy_items->removeObject(this);
    if (bossBeaten)
        engine::log("胜利");
    engine::AudioEngine::instance().playEffect("Music/enemyBoom.mp3");
}

void Enemy::shoot(float) {
    if (const Volley* volley = ordinaryVolley())
        fireVolley(*volley);
    endCompleteBursts();
}

void Enemy::fireVolley(const Volley& volley) {
    // The angle lives in Config, so spiralling enemies share it and each shot moves the next one
    // on, whichever enemy fires it. The spiral row has a shotCount of 0, so the loop below adds
    // nothing.
    if (volley.spiral) {
        Config* config = Config::sharedConfig();
        addBossBullet(bulletSpeed, patternBulletName, 111, config->bossShotAngle, 0, 0);
        config->bossShotAngle += kSpiralStep;
    }
    for (int i = 0; i < volley.shotCount; ++i) {
        const Shot& shot = volley.shots[static_cast<size_t>(i)];
        const int speed = shot.speed == kOwnSpeed ? bulletSpeed : shot.speed;
        if (shot.aimed) {
            addEnemyBullet(speed, bulletName, shot.firstKind, shot.count, shot.dx, shot.dy);
        } else {
            for (int k = 0; k < shot.count; ++k)
                launch(speed, bulletName, shot.firstKind + k, kAimlessAngle, shot.dx, shot.dy);
        }
    }
    if (volley.burst)
        ++(this->*volley.burst);
}

void Enemy::endCompleteBursts() {
    for (const BurstLimit& limit : burstLimits) {
        // Pattern 2 fires at about 0.15, 0.30 and 0.45 s; the third volley meets its limit of 3,
        // shoot stops, and shoot2 starts it again 3 s later.
        if (this->*limit.counter != limit.volleys)
            continue;
        // The next burst starts on the 3-second timer; re-scheduling it only keeps its period.
        unschedule("shoot");
        schedule(
            "shoot2", [this](float dt) { shoot2(dt); }, kBurstPeriod);
        // Without the reset the counter would run past its limit in the next burst, and the
        // equality test would not stop the firing.
        this->*limit.counter = 0;
    }
}

void Enemy::shoot2(float) {
    const Volley* volley = ordinaryVolley();
    if (volley && volley->burst)
        scheduleShoot(kBurstVolleyInterval);
}

// Returns null without creating a bullet when the enemy has no parent; callers that use the bullet
// must check.
EBullet* Enemy::launch(int speed, const std::string& spriteName, int kind, float angle, int dx, int dy) {
    engine::Node* field = parent();
    if (!field)
        return nullptr;
    EBullet* bullet = EBullet::create(speed, spriteName, kind, angle);
    if (enemy_bullet)
        enemy_bullet->addObject(bullet);
    field->addChild(bullet, bulletZOrder, kBulletTag);
    const engine::Vec2 at = position();
    // Starts a fifth of the height below the centre: from (100, 400) with height 150, dx 13 and dy
    // 0 give (113, 370).
    bullet->setPosition(at.x + float(dx), at.y + float(dy) - 0.2f * contentSize().height);
    return bullet;
}

void Enemy::addEnemyBullet(int speed, const std::string& spriteName, int firstKind, int count, int dx,
                           int dy) {
    for (int k = 0; k < count; ++k) {
        // initstalk runs after launch, when the bullet already has its parent and start position.
        if (EBullet* bullet = launch(speed, spriteName, firstKind + k, kAimlessAngle, dx, dy))
            bullet->initstalk();
    }
}

void Enemy::addBossBullet(int speed, const std::string& spriteName, int kind, float angle, int dx, int dy) {
    launch(speed, spriteName, kind, angle, dx, dy);
}

void Enemy::addBossBullet2(int speed, const std::string& spriteName, int kind, int angle, int dx, int dy) {
    launch(speed, spriteName, kind, float(angle), dx, dy);
}

void Enemy::sharedEnemy() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("enemies.plist");
}
