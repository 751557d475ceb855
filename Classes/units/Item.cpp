#include "units/Item.h"

#include <array>
#include <vector>

#include "app/Config.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "level/Effect.h"

namespace {

constexpr float kKindCyclePeriod = 5.0f;
constexpr int kLastWeaponKind = 4;
constexpr float kCoinPullPerFrame = 11.0f;
// The ship pulls a coin that is less than 200 points away sideways and 300 vertically.
constexpr float kPullReachX = 200.0f;
constexpr float kPullReachY = 300.0f;
constexpr const char* kCoinSpinName = "CoinSpin";
constexpr std::array<const char*, 4> coinSpinFrames{"IG3.png", "IG4.png", "IG5.png", "IG6.png"};
constexpr float kCoinSpinDelay = 0.1f;

// What a weapon pickup turns into at each step of its cycle; the step after the last keeps it.
struct CycleStep {
    const char* spriteName;
    int kind;
};

constexpr std::array<CycleStep, 5> kindCycle{{
    {"I02.png", 1},
    {"I03.png", 2},
    {"I04.png", 3},
    {"I05.png", 4},
    {"I01.png", 0},
}};

// Frames the sheets lack are left out, so a coin without art keeps its placeholder.
engine::Animation* buildCoinSpin() {
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : coinSpinFrames) {
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(name))
            frames.push_back(frame);
    }
    if (frames.empty())
        return nullptr;
    engine::Animation* spin = engine::Animation::create(frames, kCoinSpinDelay);
    engine::AnimationCache::instance().addAnimation(spin, kCoinSpinName);
    return spin;
}

engine::Animation* coinSpin() {
    if (engine::Animation* spin = engine::AnimationCache::instance().animationByName(kCoinSpinName))
        return spin;
    return buildCoinSpin();
}

}  // namespace

Item* Item::create(ItemType type) {
    Item* item = new Item();
    if (!item->itemInit(type)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool Item::itemInit(const ItemType& type) {
    setAnchorPoint({0.5f, 0.5f});
    hp = type.hp;
    moveType = type.moveType;
    score = type.score;
    gold = type.gold;
    m_itemtype = type.type;
    spriteName = type.spriteName;
    // The row's picture goes up before the spin starts, so a coin spins from its first frame.
    Effect::showFrame(this, spriteName);
    hitArea = HitArea::ofPicture(spriteName, contentSize(), anchorPoint());
    goldrote();
    schedule(
        "itemchange", [this](float dt) { itemchange(dt); }, kKindCyclePeriod);
    return true;
}

void Item::sharedItem() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    frames.addSpriteFramesWithFile("fuck.plist");
    frames.addSpriteFramesWithFile("coin.plist");
    buildCoinSpin();
}

bool Item::isCoin() const {
    return m_itemtype >= 5 && m_itemtype <= 7;
}

void Item::goldrote() {
    if (!isCoin())
        return;
    if (engine::Animation* spin = coinSpin())
        runAction(engine::RepeatForever::create(engine::Animate::create(spin)));
}

void Item::itemchange(float) {
    if (m_itemtype > kLastWeaponKind)
        return;
    if (cycleStep >= static_cast<int>(kindCycle.size())) {
        cycleStep = 0;
    } else {
        const CycleStep& step = kindCycle[static_cast<size_t>(cycleStep)];
        spriteName = step.spriteName;
        m_itemtype = moveType = step.kind;
        ++cycleStep;
    }
    Effect::showFrame(this, spriteName);
}

void Item::initstalk() {
    const engine::Vec2 target = Config::sharedConfig()->shipPosition;
    const engine::Vec2 toShip = target - position();
    const float distance = toShip.length();
    const engine::Vec2 direction = distance > 0 ? toShip * (1 / distance) : engine::Vec2(1, 0);
    stalkStep = direction * kCoinPullPerFrame;
}

void Item::update(float) {
    if (hp < 1)
        active = false;
    if (!isCoin())
        return;
    const engine::Vec2 toShip = Config::sharedConfig()->shipPosition - position();
    // A fixed step per frame, not scaled by the frame time; aimed only when it is taken.
    if (toShip.x * toShip.x < kPullReachX * kPullReachX && toShip.y * toShip.y < kPullReachY * kPullReachY) {
        initstalk();
        setPosition(position() + stalkStep);
    }
}

void Item::hurt() {
    hp -= 1;
    engine::trace("m_itemtype == %d", m_itemtype);
    if (m_itemtype > kLastWeaponKind)
        return;
    Config* config = Config::sharedConfig();
    if (m_itemtype == config->weaponType) {
        config->weaponLevel += 1;
    } else {
        config->weaponType = m_itemtype;
    }
}

void Item::destroy() {
    Config* config = Config::sharedConfig();
    config->scoreValue += score;
    config->coin += gold;
    if (m_itemtype == 5)
        config->bonusItemCount += 1;
    // The array may hold the last reference: nothing of this pickup is used after it.
    removeFromParent();
    if (play_items)
        play_items->removeObject(this);
    engine::AudioEngine::instance().playEffect("Music/eatProp.mp3");
}
