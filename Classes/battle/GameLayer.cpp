#include "battle/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "units/Bullet.h"
#include "app/Config.h"
#include "level/Effect.h"
#include "level/Enemy.h"
#include "units/Item.h"
#include "level/LevelManager.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "units/Ship.h"
#include "app/Widgets.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ParticleBurst.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace {

constexpr int kLastLevel = 35;
constexpr int kTouchPriority = 4;

constexpr int kShipTag = 1001;
constexpr int kPauseOverlayTag = 1600;

constexpr int kShipZ = 3000;
constexpr int kPauseOverlayZ = 9999;
constexpr int kBackgroundZ = -10;
constexpr int kMeteoriteZ = -8;

// The battle clock: waves on spawn clock 1 to 26 with one empty tick between cycles, the
// warning three seconds before the boss.

constexpr int kRebornFrames = 25;
constexpr int kFullHp = 5;

// Past the first chapter, levels open with one message; the introduction is level 0's alone.

constexpr float kBackgroundSeconds = 30;
constexpr float kMeteoriteSeconds = 15;

struct Background {
    int lastLevel;
    const char* picture;
};
constexpr Background kBackgrounds[] = {
    {5, "levelBg1.png"},  {11, "levelBg2.png"}, {17, "levelBg3.png"},
    {23, "levelBg4.png"}, {29, "levelBg5.png"}, {34, "levelBg6.png"},
};
constexpr const char* kLastBackground = "levelBg7.png";

engine::RefArray** const kUnitLists[] = {&play_bullet, &enemy_bullet, &enemy_items, &play_items};

// Level end.
constexpr float kLevelEndDelay = 0.2f;
constexpr int kPromptTag = 600;
constexpr int kPromptZ = 100000;
constexpr int kAcceptTag = 770;
constexpr int kDeclineTag = 771;
constexpr int kShopOverBattleTag = 932;
constexpr int kShopOverBattleZ = 100001;
constexpr int kResultsTag = 10000;
constexpr int kResultsZ = 10000;
constexpr int kBonusItemPoints = 220;
constexpr int kHitPointPoints = 4000;
constexpr int kHitPointPercent = 20;
constexpr int kLevelCount = kLastLevel + 1;

Config& config() {
    return *Config::sharedConfig();
}

const char* backgroundFor(int level) {
    for (const Background& background : kBackgrounds) {
        if (level <= background.lastLevel)
            return background.picture;
    }
    return kLastBackground;
}

// Two copies of a picture, one above the other, scrolling down one screen per period forever.
std::pair<engine::Sprite*, engine::Sprite*> addScrollingPair(engine::Node* layer, const char* picture, int z,
                                                             float seconds, bool turnSecond) {
    const engine::Size size = engine::Director::instance().winSize();
    const engine::Vec2 middle{size.width / 2, size.height / 2};
    const engine::Vec2 below{size.width / 2, -size.height / 2};
    const engine::Vec2 above{size.width / 2, size.height * 3 / 2};
    engine::Sprite* first = engine::Sprite::create(picture);
    engine::Sprite* second = engine::Sprite::create(picture);
    if (turnSecond)
        second->setRotation(180);
    first->setPosition(middle);
    second->setPosition(above);
    layer->addChild(first, z);
    layer->addChild(second, z);
    first->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(seconds, below), engine::Place::create(above),
                                  engine::MoveTo::create(seconds, middle)})));
    second->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(seconds, middle),
                                  engine::MoveTo::create(seconds, below), engine::Place::create(above)})));
    return {first, second};
}

// A picture on a panel with its anchor, scale and place.
void addPicture(engine::Node* panel, engine::Sprite* picture, engine::Vec2 anchor, float scale,
                engine::Vec2 at) {
    picture->setAnchorPoint(anchor);
    picture->setScale(scale);
    picture->setPosition(at);
    panel->addChild(picture);
}

// One text of the results panel.
struct PanelText {
    std::string text;
    engine::Vec2 anchor;
    float scale;
    engine::Vec2 at;
};

}  // namespace

// Creation and stage ------------------------------------------------------------------------

GameLayer* GameLayer::create() {
    GameLayer* layer = new GameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void GameLayer::startLevel(int level) {
    if (level < 0 || level > kLastLevel) {
        engine::log("start level %d: there is no such level (0 to %d); ignored", level, kLastLevel);
        return;
    }
    config().isWin = false;
    config().currentLevel = level;
    engine::Director::instance().replaceScene(Widgets::sceneHolding(create()));
}

GameLayer::GameLayer() {
    // The first story tap needs its step flag before the first message is shown.
    BattleMessages::armFirstStep();
}

GameLayer::~GameLayer() {
    delete levelManager;
    for (size_t i = 0; i < unitLists.size(); ++i) {
        if (*kUnitLists[i] == unitLists[i].get())
            *kUnitLists[i] = nullptr;
    }
    // The shared state must not point at this battle once it is gone.
    if (config().gameLayer == this)
        config().gameLayer = nullptr;
}

bool GameLayer::init() {
    return engine::Layer::init();
}

void GameLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, kTouchPriority, true);
}

void GameLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Config& c = config();
    c.bonusItemCount = 0;
    setTouchEnabled(true);
    c.sceneId = 4;
    winSize = engine::Director::instance().winSize();
    c.gameLayer = this;
    addGame();
    messages.showFirst();
    c.pendingOverAction = false;
}

void GameLayer::onExit() {
    engine::Layer::onExit();
    config().saveData();
}

// HUD ---------------------------------------------------------------------------------------

void GameLayer::addGame() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ship2.plist");
    initBackground();
    passes.measureField();

    hud.build(*this, [this] { doPause(); });
    engine::AudioEngine::instance().playBackgroundMusic("Music/game1.mp3", true);
    addSkillIcon();
}

void GameLayer::initBackground() {
    const auto background =
        addScrollingPair(this, backgroundFor(config().currentLevel), kBackgroundZ, kBackgroundSeconds, false);
    bgA = background.first;
    bgB = background.second;
    addScrollingPair(this, "meteorite.png", kMeteoriteZ, kMeteoriteSeconds, true);
}

void GameLayer::updateUI() {
    hud.update(gameState == 0);
}

// The fight ---------------------------------------------------------------------------------

void GameLayer::addLogic() {
    for (size_t i = 0; i < unitLists.size(); ++i) {
        unitLists[i] = engine::RefArray::create();
        *kUnitLists[i] = unitLists[i].get();
    }
    Config& c = config();
    c.shipLife = 1;
    gameState = 0;
    Enemy::sharedEnemy();
    Item::sharedItem();
    Effect::sharedExplosion();
    c.resetConfig();
    if (c.resetScoreOnStart) {
        c.resetScoreOnStart = false;
        c.scoreValue = 0;
    }
    c.addenemytype();
    hud.startScoreAt(c.scoreValue);
    levelManager = new LevelManager(this);
    passes.dropThrough(levelManager);
    clock.spawnThrough(levelManager);
    ship = Ship::create();
    if (ship)
        addChild(ship, kShipZ, kShipTag);
    hud.enablePause();
    scheduleUpdate();
    schedule(
        "scoreCounter", [this](float) { clock.tick(); }, 1.0f);
}

void GameLayer::update(float dt) {
    if (gameState != 0)
        return;
    checkIsCollide();
    removeInactiveUnit(dt);
    checkIsReborn();
    updateUI();
    skills.followShip();
}

void GameLayer::doPause() {
    Config& c = config();
    if (gameState == 1 || gameState == 2 || gameState == 3 || c.isWin || messages.waiting())
        return;
    engine::Layer* overlay = Screens::newPauseOverlay();
    if (!overlay) {
        // Only the overlay can resume a paused battle, so without one the battle goes on.
        engine::log("pause: the pause overlay could not be built; the battle goes on");
        return;
    }
    gameState = 3;
    addChild(overlay, kPauseOverlayZ, kPauseOverlayTag);
    engine::Director::instance().pause();
    if (c.warningPlaying)
        engine::AudioEngine::instance().stopEffect(static_cast<unsigned>(c.warningSoundId));
}

// Input -------------------------------------------------------------------------------------

bool GameLayer::onTouchBegan(const engine::Touch& touch) {
    return touches.began(touch);
}

void GameLayer::onTouchMoved(const engine::Touch& touch) {
    touches.moved(touch);
}

void GameLayer::onTouchEnded(const engine::Touch&) {
    touches.ended();
}

// Passes ------------------------------------------------------------------------------------

bool GameLayer::collide(UnitSprite* a, UnitSprite* b) {
    return CollisionPasses::collide(a, b);
}

void GameLayer::checkIsCollide() {
    passes.hitAll();
}

void GameLayer::removeInactiveUnit(float dt) {
    passes.removeInactive(dt);
}

void GameLayer::checkIsReborn() {
    Config& c = config();
    if (c.shipLife > 0) {
        if (c.isWin) {
            gameState = 2;
            ship = nullptr;
            scheduleOnce(
                "gameOver", [this](float) { gameOver(); }, kLevelEndDelay);
        }
        return;
    }
    if (++rebornDelay > kRebornFrames) {
        gameState = 1;
        ship = nullptr;
        scheduleOnce(
            "addGoOn", [this](float) { addGoOn(); }, kLevelEndDelay);
        rebornDelay = 0;
    }
}

// Story -------------------------------------------------------------------------------------

void GameLayer::addWarning() {
    messages.showWarning();
}

// Skills ------------------------------------------------------------------------------------

void GameLayer::addSkillIcon() {
    skills.bar.build(*this);
}

void GameLayer::showSkillCount(int skill, int count) {
    if (skill >= 0 && skill < static_cast<int>(SkillBar::kSkillCount))
        skills.bar.showBoughtCount(static_cast<size_t>(skill), count);
}

// Level end ---------------------------------------------------------------------------------

void GameLayer::addGoOn() {
    engine::Director::instance().pause();
    // The shop may call again while a prompt is still up; one prompt is enough.
    if (getChildByTag(kPromptTag))
        return;
    const float w = winSize.width;
    const float h = winSize.height;
    const engine::Vec2 centre(0.5f, 0.5f);
    engine::Sprite* panel = engine::Sprite::create("back.png");
    panel->setPosition(w / 2, h / 2);
    Widgets::addLabel(panel, "是否使用1个生命复活", 0.9f, centre, {w / 2, h / 2 + 100});
    const int lives = config().lifeCount;
    if (lives < 1) {
        Widgets::addLabel(panel, "你已经没有剩余的生命，是否去商店", 0.8f, centre, {w / 2, h / 2 + 50});
    } else {
        Widgets::addLabel(panel, "你目前拥有  个生命", 0.8f, centre, {w / 2, h / 2 + 50});
        Widgets::addLabel(panel, std::to_string(lives), 0.8f, centre, {w / 2 + 29, h / 2 + 50});
    }
    const auto onTap = [this](engine::Node* node) { goOnBack(node); };
    engine::MenuItemSprite* accept = Widgets::labelledButton("dialogButton.png", "确定", onTap);
    accept->setPosition(w / 2 - 80, h / 2 - 20);
    accept->setTag(kAcceptTag);
    engine::MenuItemSprite* decline = Widgets::labelledButton("dialogButton.png", "取消", onTap);
    decline->setPosition(w / 2 + 80, h / 2 - 20);
    decline->setTag(kDeclineTag);
    engine::Menu* menu = engine::Menu::create({accept, decline});
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    addChild(panel, kPromptZ, kPromptTag);
}

void GameLayer::goOnBack(engine::Node* node) {
    if (!node)
        return;
    Widgets::playButtonSound();
    if (node->tag() == kAcceptTag) {
        if (config().lifeCount > 0) {
            revive();
        } else {
            openShopOverBattle();
        }
    } else if (node->tag() == kDeclineTag) {
        removeChildByTag(kPromptTag);
        addGameOver();
    }
}

void GameLayer::revive() {
    Config& c = config();
    gameState = 0;
    engine::Director::instance().resume();
    --c.lifeCount;
    removeChildByTag(kPromptTag);
    c.shipLife = 1;
    c.hudunLock = 1;
    ship = Ship::create();
    if (!ship) {
        engine::log("revive: no new ship could be built; the battle goes on without one");
        return;
    }
    // A revived ship has no tag.
    addChild(ship, kShipZ);
    if (c.pendingOverAction) {
        // The boss fell in the moment the ship was lost: the level is still won.
        ship->overaction();
        c.pendingOverAction = false;
    }
}

void GameLayer::openShopOverBattle() {
    Config& c = config();
    c.saveData();
    c.goOnToShop = true;
    c.menuToShop = c.selectToShop = c.gameToShop = false;
    removeChildByTag(kPromptTag);
    engine::Layer* shop = Screens::newShopOverBattle();
    if (!shop) {
        engine::log("continue: the shop could not be built; the prompt shows again");
        c.goOnToShop = false;
        addGoOn();
        return;
    }
    // The battle stays paused under the shop, which brings the prompt back when it closes.
    addChild(shop, kShopOverBattleZ, kShopOverBattleTag);
}

void GameLayer::gameOver() {
    engine::Director::instance().pause();
    addGameOver();
}

void GameLayer::addGameOver() {
    const Config& c = config();
    const bool won = gameState == 2;
    engine::Sprite* panel = engine::Sprite::create("gameOverBg.png");
    panel->setPosition(winSize.width / 2, winSize.height / 2);
    const engine::Size b = panel->contentSize();
    addPicture(panel, engine::Sprite::create(won ? "win.png" : "lose.png"), {0, 1}, 1, {10, b.height - 10});
    addPicture(panel, engine::Sprite::create("task.png"), {1, 1}, 1, {b.width - 70, b.height - 30});
    addPicture(panel, engine::Sprite::createWithSpriteFrameName("IG1.png"), {0, 0}, 1.3f, {60, 244});
    addPicture(panel, engine::Sprite::createWithSpriteFrameName("I00.png"), {0, 0}, 0.8f, {56, 183});

    resultTotal = c.bonusItemCount * kBonusItemPoints + c.shipHp * kHitPointPoints + c.killScore;
    const PanelText texts[] = {
        {std::to_string(c.currentLevel + 1), {1, 1}, 1, {b.width - 45, b.height - 32}},
        {"X " + std::to_string(c.bonusItemCount), {0, 0}, 0.75f, {117, 244}},
        {std::to_string(c.bonusItemCount * kBonusItemPoints), {1, 0.5f}, 1, {380, b.height / 2 + 75}},
        {"X " + std::to_string(c.shipHp * kHitPointPercent), {0, 0}, 0.75f, {117, 183}},
        {"%", {0, 0}, 0.9f, {182, 183}},
        {std::to_string(c.shipHp * kHitPointPoints), {1, 0.5f}, 1, {380, b.height / 2 + 8}},
        {std::to_string(c.killScore), {1, 0.5f}, 1, {380, b.height / 2 - 75}},
        {std::to_string(resultTotal), {1, 0}, 1, {380, 30}},
        {"得分", {0, 0}, 1, {60, 102}},
        {"总计", {0, 0}, 1, {60, 30}},
    };
    for (const PanelText& text : texts) Widgets::addLabel(panel, text.text, text.scale, text.anchor, text.at);

    engine::MenuItemSprite* button = Widgets::labelledButton(
        "button.png", won ? "继续" : "菜单", [this](engine::Node* sender) { gameOverMenuCallBack(sender); });
    button->setAnchorPoint({0, 0});
    button->setPosition(won ? 240 : 60, -122);
    engine::Menu* menu = engine::Menu::create({button});
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    addChild(panel, kResultsZ, kResultsTag);
}

void GameLayer::gameOverMenuCallBack(engine::Node*) {
    Widgets::playButtonSound();
    if (gameState == 1) {
        endLostRun();
    } else if (gameState == 2) {
        endWonLevel();
    }
    config().hudunLock = 1;
}

void GameLayer::endLostRun() {
    Config& c = config();
    c.resetScoreOnStart = true;
    if (resultTotal >= c.maxScore)
        c.maxScore = resultTotal;
    c.saveData();
    Screens::showStartMenu(Screens::From::Battle);
    engine::Director::instance().resume();
    removeChildByTag(kResultsTag);
    saveScore();
}

void GameLayer::endWonLevel() {
    Config& c = config();
    if (c.currentLevel == c.maxLevel - 1)
        ++c.maxLevel;
    ++c.currentLevel;
    if (resultTotal >= c.maxScore)
        c.maxScore = resultTotal;
    if (resultTotal >= c.scoreValue)
        c.scoreValue = resultTotal;
    c.gameToShop = true;
    c.selectToShop = false;
    c.menuToShop = false;
    engine::log("selectToShop==%d", c.selectToShop);
    engine::log("menuToShop==%d", c.menuToShop);
    engine::log("gameToShop==%d", c.gameToShop);
    c.saveData();
    // Only the screen that is shown is built: a level select made for nothing would still take
    // over the scene number and the shared page markers.
    if (c.currentLevel == kLevelCount) {
        Screens::showLevelSelect(Screens::From::Battle);
    } else {
        Screens::openShop(Screens::From::Battle);
    }
    engine::Director::instance().resume();
    removeChildByTag(kResultsTag);
}

void GameLayer::saveScore() {
    ScoreTable::enterRunScore();
}
