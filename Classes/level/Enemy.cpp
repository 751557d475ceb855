#include "level/Enemy.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "app/Config.h"
#include "app/Difficulty.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "level/EBullet.h"
#include "level/Effect.h"

namespace {

constexpr double kPi = 3.1415;
constexpr double kNarrowTurn = kPi / 15;
constexpr double kWideTurn = kPi / 3;
constexpr double kQuarterTurn = 1.57075;
constexpr float kBurstVolleyInterval = 0.15f;
constexpr float kBurstPeriod = 3.0f;
constexpr float kDrawScale = 0.45f;
constexpr float kAimlessAngle = 1.0f;
constexpr int kFirstVictoryPattern = 12;
constexpr int kLastVictoryPattern = 17;
// Stands for the enemy's own bulletSpeed in the volley tables.
constexpr int kOwnSpeed = 0;
constexpr bool kAimed = true;
constexpr bool kUnaimed = false;

constexpr int kBossKind = 12;
constexpr int kFirstBossStep = 12;
constexpr int kBossPeriodBase = 7;
constexpr int kLevelsPerBand = 6;
constexpr float kMirrorInterval = 1.0f;
constexpr float kSalvoPeriod = 2.0f;
constexpr float kSalvoVolleyInterval = 0.05f;
constexpr int kSalvoVolleys = 8;
constexpr int kSalvoPattern = 23;
constexpr int kCrossingStreamsPattern = 13;

// Named once, so re-timing a timer builds no key.
const std::string kShootTimer = "shoot";
const std::string kShoot2Timer = "shoot2";
const std::string kBossStepTimer = "bossbullet";
const std::string kMirrorTimer = "shoot3";
const std::string kSalvoTimer = "shoot23";
const std::string kSalvoVolleyTimer = "shoot24";

// A fire timer's interval at the difficulty mode's fire rate; the boss's pattern steps keep theirs.
float atFireRate(float seconds) {
    return seconds / Difficulty::scale().enemyFireRate;
}

// One call of a launch operation within a volley.
struct Shot {
    int speed;
    int firstKind;
    int count;
    int dx;
    int dy;
    bool aimed;
};

// An aimed shot at the enemy's own speed, as every boss volley fires them.
constexpr Shot aimedShot(int firstKind, int count, int dx, int dy) {
    return {kOwnSpeed, firstKind, count, dx, dy, kAimed};
}

// The sideline shot of the crossing-streams pattern: once a second, at the ship.
constexpr Shot kCrossingStreamsExtra{-200, 132, 1, 0, 0, kAimed};

// One step of a boss's pattern list: the pattern and the frame of its bullets.
struct BossStep {
    int pattern;
    const char* sprite;
};

constexpr int kMaxBossSteps = 12;

// The steps a level's boss walks through, from step 12 on; unused steps have pattern 0.
struct BossPlan {
    std::array<BossStep, kMaxBossSteps> steps;
};

// Bullet frames, named as the pattern lists write them.
constexpr const char* W1 = "W1.png";
constexpr const char* W2 = "W2.png";
constexpr const char* W3 = "W3.png";
constexpr const char* W4 = "W4.png";
constexpr const char* W5 = "W5.png";
constexpr const char* W6 = "W6.png";
constexpr const char* W7 = "W7.png";
constexpr const char* W8 = "W8.png";
constexpr const char* W10 = "W10.png";
constexpr const char* W12 = "W12.png";

// Indexed by level: the pattern steps 12, 13, … of each level's boss.
// clang-format off
constexpr BossPlan bossPlans[] = {
    {{{{12, W1}, {14, W2}, {17, W12}, {19, W7}, {20, W5}, {21, W1}}}},
    {{{{13, W2}, {19, W7}, {17, W12}, {21, W5}, {23, W7}, {18, W8}}}},
    {{{{14, W3}, {17, W12}, {19, W7}, {20, W4}, {21, W5}, {22, W10}}}},
    {{{{16, W6}, {23, W7}, {19, W7}, {21, W5}, {22, W10}, {17, W12}}}},
    {{{{17, W12}, {22, W10}, {20, W4}, {21, W5}, {19, W7}, {23, W7}}}},
    {{{{12, W1}, {19, W7}, {14, W3}, {16, W6}, {13, W2}, {21, W5}}}},
    {{{{21, W5}, {22, W10}, {18, W8}, {12, W1}, {14, W3}, {19, W7}}}},
    {{{{22, W10}, {13, W2}, {14, W3}, {18, W8}, {19, W7}, {23, W7}}}},
    {{{{19, W7}, {16, W6}, {23, W7}, {14, W5}, {20, W4}, {22, W10}}}},
    {{{{18, W8}, {22, W10}, {20, W4}, {12, W1}, {14, W3}, {19, W7}}}},
    {{{{20, W4}, {13, W2}, {16, W6}, {19, W7}, {12, W1}, {23, W7}}}},
    {{{{23, W7}, {21, W5}, {14, W3}, {18, W8}, {20, W4}, {22, W10}}}},
    {{{{14, W3}, {17, W12}, {19, W7}, {13, W2}, {21, W5}, {22, W10}}}},
    {{{{21, W5}, {22, W10}, {18, W8}, {23, W7}, {14, W3}, {19, W7}}}},
    {{{{17, W12}, {22, W10}, {16, W6}, {21, W5}, {19, W7}, {12, W1}}}},
    {{{{13, W2}, {21, W5}, {16, W6}, {14, W3}, {23, W7}, {18, W8}}}},
    {{{{19, W7}, {17, W12}, {23, W7}, {14, W3}, {20, W4}, {22, W10}}}},
    {{{{16, W6}, {23, W7}, {19, W7}, {21, W5}, {22, W10}, {17, W12}, {15, W4}}}},
    {{{{12, W1}, {23, W7}, {17, W12}, {19, W7}, {15, W4}, {21, W5}, {22, W10}}}},
    {{{{22, W10}, {16, W6}, {14, W3}, {18, W8}, {20, W4}, {23, W7}, {21, W5}}}},
    {{{{18, W8}, {22, W10}, {20, W4}, {13, W2}, {14, W3}, {19, W7}, {17, W12}}}},
    {{{{15, W4}, {22, W10}, {17, W12}, {21, W5}, {19, W7}, {23, W7}, {13, W2}}}},
    {{{{18, W8}, {20, W4}, {21, W5}, {13, W2}, {14, W3}, {19, W7}, {15, W4}}}},
    {{{{20, W4}, {14, W3}, {16, W6}, {19, W7}, {12, W1}, {23, W7}, {17, W12}}}},
    {{{{23, W7}, {15, W4}, {14, W3}, {18, W8}, {20, W4}, {12, W1}, {17, W12}}}},
    {{{{14, W3}, {17, W12}, {19, W7}, {13, W2}, {21, W5}, {22, W10}, {18, W8}}}},
    {{{{21, W5}, {13, W2}, {18, W8}, {23, W7}, {14, W3}, {19, W7}, {16, W6}}}},
    {{{{17, W12}, {22, W10}, {16, W6}, {21, W5}, {19, W7}, {12, W1}, {20, W4}}}},
    {{{{13, W2}, {15, W4}, {16, W6}, {14, W3}, {23, W7}, {18, W8}, {12, W1}}}},
    {{{{19, W7}, {16, W6}, {23, W7}, {14, W3}, {20, W4}, {22, W10}, {12, W1}}}},
    {{{{16, W6}, {23, W7}, {19, W7}, {21, W5}, {22, W10}, {17, W12}, {18, W8}, {12, W1}}}},
    {{{{12, W1}, {23, W7}, {17, W12}, {19, W7}, {22, W10}, {21, W5}, {12, W1}, {15, W4}}}},
    {{{{22, W10}, {16, W6}, {15, W4}, {18, W8}, {20, W4}, {23, W7}, {14, W3}, {21, W5}}}},
    {{{{18, W10}, {22, W6}, {20, W4}, {13, W8}, {14, W4}, {15, W7}, {12, W3}, {21, W1}}}},
    {{{{15, W10}, {22, W6}, {17, W4}, {21, W8}, {20, W4}, {23, W7}, {16, W3}, {12, W6}, {18, W6}}}},
    {{{{12, W1}, {13, W2}, {14, W3}, {15, W4}, {16, W6}, {17, W12}, {18, W8}, {19, W7}, {20, W8}, {21, W7},
       {22, W8}, {23, W7}}}},
};
// clang-format on
static_assert(std::size(bossPlans) == 36, "one plan per level");

// The plan of the level, or null for a level without a boss plan.
const BossPlan* bossPlanOf(int level) {
    return level >= 0 && level < static_cast<int>(std::size(bossPlans)) ? &bossPlans[level] : nullptr;
}

int stepCount(const BossPlan& plan) {
    return static_cast<int>(std::count_if(plan.steps.begin(), plan.steps.end(),
                                          [](const BossStep& step) { return step.pattern != 0; }));
}

}  // namespace

// A shot along the shared spiral angle, which then turns by step.
struct Enemy::Spiral {
    int kind = 0;  // 0: the pattern has no spiral
    double step = 0;
    bool trailingArm = false;   // a second shot one step behind the first
    bool wholeRadians = false;  // the angle is cut to whole radians
    bool mirrored = false;      // and multiplied by the shared sign first
};

// A pattern's volley, how often it fires and which burst it counts towards.
struct Enemy::Volley {
    std::array<Shot, 4> shots{};
    int shotCount = 0;
    // Seconds between volleys: at creation for the ordinary kinds, per step for the boss; 0 for
    // the burst patterns and the salvo.
    float interval = 0;
    bool randomExtra = false;     // one draw in [0, 1) is added to the interval
    int Enemy::*burst = nullptr;  // burst counter raised after the volley
    Spiral spiral{};
    bool patternSprite = false;  // the shots take the pattern's frame, not the kind's
};

struct Enemy::BurstLimit {
    int Enemy::*counter;
    int volleys;
};

// Patterns by number: 0 to 11 for the ordinary kinds, 12 to 23 for the boss.
const Enemy::Volley Enemy::volleys[24] = {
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
    {.interval = 0.1f, .spiral = {.kind = 111, .step = kNarrowTurn}},
    // The boss's patterns.
    {.interval = 0.15f, .spiral = {.kind = 170, .step = kNarrowTurn, .trailingArm = true}},
    // Two streams from either side that cross below the boss.
    {.shots = {{aimedShot(131, 1, -60, -30), aimedShot(130, 1, 60, -30)}},
     .shotCount = 2,
     .interval = 0.15f,
     .patternSprite = true},
    {.shots = {{aimedShot(140, 10, 0, 0)}}, .shotCount = 1, .interval = 0.15f, .patternSprite = true},
    {.interval = 0.01f, .spiral = {.kind = 150, .step = kWideTurn, .wholeRadians = true, .mirrored = true}},
    {.interval = 0.01f, .spiral = {.kind = 150, .step = kWideTurn, .wholeRadians = true}},
    {.interval = 0.01f, .spiral = {.kind = 150, .step = kQuarterTurn, .wholeRadians = true}},
    {.interval = 0.01f,
     .spiral = {.kind = 150, .step = kQuarterTurn, .wholeRadians = true, .mirrored = true}},
    {.shots = {{aimedShot(86, 5, 0, 0)}}, .shotCount = 1, .interval = 1, .patternSprite = true},
    {.shots = {{aimedShot(100, 11, 0, 5), aimedShot(1011, 1, 0, 5)}},
     .shotCount = 2,
     .interval = 1,
     .patternSprite = true},
    {.shots = {{aimedShot(180, 11, 0, 5), aimedShot(1911, 1, 0, 5)}},
     .shotCount = 2,
     .interval = 0.35f,
     .patternSprite = true},
    // Three fans from the right, below and the left of the boss.
    {.shots = {{aimedShot(201, 5, 30, 0), aimedShot(201, 5, 0, -30), aimedShot(201, 5, -30, 0)}},
     .shotCount = 3,
     .interval = 1,
     .patternSprite = true},
    // The salvo pattern: its own timers fire salvoVolley instead.
    {},
};

// One volley of the pattern-23 salvo: two streams that cross and two that fall straight.
const Enemy::Volley Enemy::salvoVolley = {
    .shots = {{aimedShot(211, 1, 50, 0), aimedShot(212, 1, -50, 0), aimedShot(213, 1, 20, 0),
               aimedShot(214, 1, -20, 0)}},
    .shotCount = 4,
    .patternSprite = true,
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
    hitArea = HitArea::ofPicture(type.spriteName, contentSize(), anchorPoint());
    setScale(kDrawScale);
    shoot2(0);
    if (myType == kBossKind) {
        startBossFire();
        return true;
    }
    const Volley* volley = currentVolley();
    if (volley && volley->interval > 0)
        scheduleShoot(volley->interval + (volley->randomExtra ? float(Config::randomFraction()) : 0.0f));
    return true;
}

const Enemy::Volley* Enemy::currentVolley() const {
    return myType >= 0 && myType < static_cast<int>(std::size(volleys)) ? &volleys[myType] : nullptr;
}

void Enemy::scheduleShoot(float interval) {
    schedule(
        kShootTimer, [this](float dt) { shoot(dt); }, atFireRate(interval));
}

void Enemy::hurt() {
    hp -= Config::sharedConfig()->bulletDamage;
}

void Enemy::destroy() {
    Config* config = Config::sharedConfig();
    config->scoreValue += score;
    config->killScore += score;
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
        engine::trace("胜利");
    engine::AudioEngine::instance().playEffect("Music/enemyBoom.mp3");
}

void Enemy::shoot(float) {
    if (const Volley* volley = currentVolley())
        fireVolley(*volley);
    endCompleteBursts();
}

void Enemy::fireVolley(const Volley& volley) {
    if (volley.spiral.kind != 0)
        fireSpiral(volley.spiral);
    const std::string& sprite = volley.patternSprite ? patternBulletName : bulletName;
    for (int i = 0; i < volley.shotCount; ++i) {
        const Shot& shot = volley.shots[static_cast<size_t>(i)];
        const int speed = shot.speed == kOwnSpeed ? bulletSpeed : shot.speed;
        if (shot.aimed) {
            addEnemyBullet(speed, sprite, shot.firstKind, shot.count, shot.dx, shot.dy);
        } else {
            for (int k = 0; k < shot.count; ++k)
                launch(speed, sprite, shot.firstKind + k, kAimlessAngle, shot.dx, shot.dy);
        }
    }
    if (volley.burst)
        ++(this->*volley.burst);
}

// Every spiral shooter alive turns the one shared angle, so together they spin faster.
void Enemy::fireSpiral(const Spiral& spiral) {
    Config* config = Config::sharedConfig();
    const float angle = config->bossShotAngle;
    if (spiral.wholeRadians) {
        const float turned = spiral.mirrored ? float(config->shotSign) * angle : angle;
        addBossBullet2(bulletSpeed, patternBulletName, spiral.kind, static_cast<int>(turned), 0, 0);
    } else {
        addBossBullet(bulletSpeed, patternBulletName, spiral.kind, angle, 0, 0);
        if (spiral.trailingArm)
            addBossBullet(bulletSpeed, patternBulletName, spiral.kind, float(angle - spiral.step), 0, 0);
    }
    config->bossShotAngle = float(angle + spiral.step);
}

void Enemy::startBossFire() {
    bossbullet();
    const int period = Config::sharedConfig()->currentLevel / kLevelsPerBand + kBossPeriodBase;
    schedule(
        kBossStepTimer, [this](float) { bossbullet(); }, float(period));
    schedule(
        kMirrorTimer, [this](float dt) { shoot3(dt); }, atFireRate(kMirrorInterval));
    schedule(
        kSalvoTimer, [this](float dt) { shoot23(dt); }, atFireRate(kSalvoPeriod));
}

void Enemy::bossbullet() {
    if (const BossPlan* plan = bossPlanOf(Config::sharedConfig()->currentLevel)) {
        // Past the last step the boss keeps its pattern for one more period, then starts over.
        if (patternStep - kFirstBossStep >= stepCount(*plan)) {
            patternStep = kFirstBossStep;
        } else {
            const BossStep& step = plan->steps[static_cast<size_t>(patternStep - kFirstBossStep)];
            myType = step.pattern;
            patternBulletName = step.sprite;
            ++patternStep;
        }
    }
    setBossFireTiming();
}

// Re-timing a running shoot timer keeps the time it has gathered, so a new pattern's first
// volley can come early.
void Enemy::setBossFireTiming() {
    const Volley* volley = currentVolley();
    if (!volley)
        return;
    if (volley->interval > 0) {
        fireInterval = volley->interval;
        scheduleShoot(fireInterval);
    } else {
        unschedule(kShootTimer);
    }
}

void Enemy::shoot3(float) {
    Config* config = Config::sharedConfig();
    config->shotSign = -config->shotSign;
    if (myType == kCrossingStreamsPattern) {
        const Shot& shot = kCrossingStreamsExtra;
        addEnemyBullet(shot.speed, bulletName, shot.firstKind, shot.count, shot.dx, shot.dy);
    }
}

void Enemy::shoot23(float) {
    if (myType == kSalvoPattern)
        schedule(
            kSalvoVolleyTimer, [this](float dt) { shoot24(dt); }, atFireRate(kSalvoVolleyInterval));
}

// A salvo cut short by a change of pattern waits, silent, until the pattern comes back.
void Enemy::shoot24(float) {
    if (myType == kSalvoPattern) {
        fireVolley(salvoVolley);
        ++salvoCount;
    }
    if (salvoCount != kSalvoVolleys)
        return;
    unschedule(kSalvoVolleyTimer);
    schedule(
        kSalvoTimer, [this](float dt) { shoot23(dt); }, atFireRate(kSalvoPeriod));
    salvoCount = 0;
}

void Enemy::endCompleteBursts() {
    for (const BurstLimit& limit : burstLimits) {
        if (this->*limit.counter != limit.volleys)
            continue;
        // The next burst starts on the 3-second timer; re-scheduling it only keeps its period.
        unschedule(kShootTimer);
        schedule(
            kShoot2Timer, [this](float dt) { shoot2(dt); }, atFireRate(kBurstPeriod));
        this->*limit.counter = 0;
    }
}

void Enemy::shoot2(float) {
    const Volley* volley = currentVolley();
    if (volley && volley->burst)
        scheduleShoot(kBurstVolleyInterval);
}

EBullet* Enemy::launch(int speed, const std::string& spriteName, int kind, float angle, int dx, int dy) {
    engine::Node* field = parent();
    if (!field)
        return nullptr;
    EBullet* bullet = EBullet::create(speed, spriteName, kind, angle);
    if (enemy_bullet)
        enemy_bullet->addObject(bullet);
    field->addChild(bullet, bulletZOrder, kEnemyBulletTag);
    const engine::Vec2 at = position();
    bullet->setPosition(at.x + float(dx), at.y + float(dy) - 0.2f * contentSize().height);
    return bullet;
}

void Enemy::addEnemyBullet(int speed, const std::string& spriteName, int firstKind, int count, int dx,
                           int dy) {
    for (int k = 0; k < count; ++k) {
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
