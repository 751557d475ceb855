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
constexpr int kWarningTag = 909;
constexpr int kPauseOverlayTag = 1600;

constexpr int kShipZ = 3000;
constexpr int kStoryZ = 3500;
constexpr int kWarningZ = 10000;
constexpr int kPauseOverlayZ = 9999;
constexpr int kBackgroundZ = -10;
constexpr int kMeteoriteZ = -8;

// The battle clock: waves on spawn clock 1 to 26 with one empty tick between cycles, the
// warning three seconds before the boss.
constexpr int kLastWaveSecond = 105;
constexpr int kLastWaveIndexBeforeReset = 25;
constexpr int kWarningSecond = 103;
constexpr int kBossSecond = 106;
constexpr int kBossWave = 100;

constexpr int kRebornFrames = 25;
constexpr int kFullHp = 5;
constexpr float kFieldMargin = 150;

// Past the first chapter, levels open with one message; the introduction is level 0's alone.
constexpr int kLastChapterOneLevel = 7;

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

// Pickup drops of an ordinary enemy: kind 0 at r <= 2, kind 5 at r > 60, r in 0..99.
constexpr int kWeaponDropKind = 0;
constexpr int kWeaponDropMaxRoll = 2;
constexpr int kCoinKind = 5;
constexpr int kCoinDropMinRoll = 60;

// The boss drops eight coins; each offset is its size times a fresh draw, x before y.
struct DropSpread {
    float x;
    float y;
};
constexpr DropSpread kBossDrops[] = {{30, 30},  {30, 30},  {-30, 30},  {-30, -50},
                                     {50, -50}, {30, -50}, {-50, -50}, {-30, -50}};

// What a story tap does: the flag it acts on, the panel it takes away, and the flag and panel
// of the next message; no next flag means the fight starts.
struct StoryStep {
    bool ConfigFields::*flag;
    StoryPanel removed;
    bool ConfigFields::*nextFlag;
    StoryPanel next;
};
constexpr StoryStep kStorySteps[] = {
    {&ConfigFields::tapToFirstTwo, StoryPanel::FirstOne, &ConfigFields::tapToFirstTask, StoryPanel::FirstTwo},
    {&ConfigFields::tapToFirstTask, StoryPanel::FirstTwo, &ConfigFields::tapToSecondTask,
     StoryPanel::FirstTask},
    {&ConfigFields::tapToSecondTask, StoryPanel::FirstTask, &ConfigFields::tapToThirdTask,
     StoryPanel::SecondTask},
    {&ConfigFields::tapToThirdTask, StoryPanel::SecondTask, &ConfigFields::tapToFourthTask,
     StoryPanel::ThirdTask},
    {&ConfigFields::tapToFourthTask, StoryPanel::ThirdTask, &ConfigFields::tapToStart,
     StoryPanel::FourthTask},
    {&ConfigFields::tapToStart, StoryPanel::FourthTask, nullptr, StoryPanel::FourthTask},
};
// Past the first chapter the single message leads straight into the fight.
constexpr StoryStep kOneWordStep = {&ConfigFields::tapToSecondTask, StoryPanel::OneWordTask, nullptr,
                                    StoryPanel::OneWordTask};

engine::RefArray** const kUnitLists[] = {&play_bullet, &enemy_bullet, &enemy_items, &play_items};

// Skill buttons: buttons 700 to 702, icons 703 to 705, count labels 706 to 708, in the order
// bomb, health pack, shield.
constexpr size_t kSkillCount = 3;
constexpr int kFirstSkillButtonTag = 700;
constexpr int kFirstSkillIconTag = 703;
constexpr int kFirstSkillLabelTag = 706;
constexpr int kSkillZ = 3001;
constexpr float kSkillButtonScale = 0.9f;
constexpr float kSkillIconScale = 0.6f;
constexpr float kSkillLabelScale = 0.8f;
constexpr float kSkillEdgeMargin = 10;
constexpr float kSkillLabelLeftX = 60;
constexpr float kSkillLabelRightMargin = 5;

// The bomb: three bursts at the centre 0.1 s apart, then random bursts 0.15 s apart until the
// step counter reaches its end, with sweeps every 0.5 s meanwhile.
constexpr float kBomb1Seconds = 0.1f;
constexpr float kBomb2Seconds = 0.15f;
constexpr float kBombSweepSeconds = 0.5f;
constexpr int kLastCentreBurstStep = 2;
constexpr int kLastBombStep = 12;
constexpr int kBurstZ = 10;
constexpr unsigned kCentreBurstParticles = 1000;
constexpr unsigned kRandomBurstParticles = 150;

// The shield: ticks every 0.5 s; it ends on the tick after the tenth, 5.5 s after the tap.
constexpr float kShieldTickSeconds = 0.5f;
constexpr int kLastShieldTick = 9;
constexpr float kShieldScale = 1.5f;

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

int randomPercent() {
    return static_cast<int>(100 * Config::randomFraction());
}

float randomFraction() {
    return static_cast<float>(Config::randomFraction());
}

// Visit the units of a list in order, stopping at a null entry and skipping members that are
// not units. A unit the visit takes out of the list is replaced by the next one, which is
// visited in its turn.
template <class Unit, class Visit>
void forEachUnit(engine::RefArray* list, Visit&& visit) {
    if (!list)
        return;
    for (size_t i = 0; i < list->count();) {
        engine::Ref* member = list->objectAtIndex(i);
        if (!member)
            return;
        const size_t before = list->count();
        if (auto* unit = dynamic_cast<Unit*>(member))
            visit(unit);
        if (list->count() >= before)
            ++i;
    }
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
    if (config().currentLevel == 0) {
        config().tapToFirstTwo = true;
    } else {
        config().tapToSecondTask = true;
    }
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
    showFirstStoryMessage();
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
    const float w = winSize.width;
    const float h = winSize.height;
    fieldRect = {0, 0, w, h + kFieldMargin};

    hud.build(*this, [this] { doPause(); });
    engine::AudioEngine::instance().playBackgroundMusic("Music/game1.mp3", true);
    addSkillIcon();
    hudunTicks = 0;
    bombStep = 0;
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
    ship = Ship::create();
    if (ship)
        addChild(ship, kShipZ, kShipTag);
    hud.enablePause();
    scheduleUpdate();
    schedule(
        "scoreCounter", [this](float) { scoreCounter(); }, 1.0f);
}

void GameLayer::update(float dt) {
    if (gameState != 0)
        return;
    checkIsCollide();
    removeInactiveUnit(dt);
    checkIsReborn();
    updateUI();
    shipPos = config().shipPosition;
    if (hudunOn && hudunSprite)
        hudunSprite->setPosition(shipPos);
}

void GameLayer::scoreCounter() {
    if (gameState == 0 && secondsElapsed <= kLastWaveSecond) {
        if (waveIndex <= kLastWaveIndexBeforeReset) {
            ++waveIndex;
            if (levelManager)
                levelManager->loadLevelResource(waveIndex);
        } else {
            waveIndex = 0;
        }
    }
    ++secondsElapsed;
    if (secondsElapsed == kWarningSecond)
        addWarning();
    if (secondsElapsed == kBossSecond) {
        Config& c = config();
        c.warningPlaying = false;
        engine::AudioEngine::instance().stopEffect(static_cast<unsigned>(c.warningSoundId));
        if (levelManager)
            levelManager->loadLevelResource(kBossWave);
        removeChildByTag(kWarningTag);
    }
}

void GameLayer::doPause() {
    Config& c = config();
    if (gameState == 1 || gameState == 2 || gameState == 3 || c.isWin || storyWaiting())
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
    if (!engine::Rect(0, 0, winSize.width, winSize.height).containsPoint(touch.location))
        return false;
    if (storyWaiting()) {
        advanceStory();
        return true;
    }
    Config& c = config();
    if (gameState != 1 && gameState != 3 && !c.isWin && ship) {
        tapSkillButtons(convertToNodeSpace(touch.location));
        c.saveData();
    }
    return true;
}

void GameLayer::onTouchMoved(const engine::Touch& touch) {
    if (storyWaiting() || gameState != 0 || !ship || !ship->canMove)
        return;
    dragging = true;
    const engine::Vec2 step = touch.location - touch.previousLocation;
    config().moveDeltaX = step.x;
    const engine::Size size = ship->contentSize();
    engine::Vec2 target = ship->position() + step;
    target.x = std::max(size.width, std::min(winSize.width - size.width, target.x));
    target.y = std::max(0.75f * size.height, std::min(winSize.height - size.height, target.y));
    ship->change();
    ship->setPosition(target);
}

void GameLayer::onTouchEnded(const engine::Touch&) {
    if (storyWaiting() || gameState != 0 || !ship || !ship->canMove)
        return;
    if (!dragging)
        return;
    ship->changeReverse();
    dragging = false;
}

// Passes ------------------------------------------------------------------------------------

bool GameLayer::collide(UnitSprite* a, UnitSprite* b) {
    if (!a || !b)
        return false;
    return a->collideRect().intersectsRect(b->collideRect());
}

bool GameLayer::outsideField(const engine::Node* node) const {
    return !node->boundingBox().intersectsRect(fieldRect);
}

bool GameLayer::shipCanBeTouched() const {
    return ship && ship->isActive();
}

void GameLayer::checkIsCollide() {
    hitEnemies();
    collectPickups();
    hitShipWithEnemyBullets();
}

void GameLayer::hitEnemies() {
    // Nothing moves during the pass, so the first enemy's walk culls every stray bullet and the
    // later walks need not look again.
    bool strayBulletsCulled = false;
    forEachUnit<UnitSprite>(enemy_items, [this, &strayBulletsCulled](UnitSprite* enemy) {
        const engine::Rect enemyBox = enemy->collideRect();
        // Spent or stray bullets go here, so with no enemy left they are not culled at all.
        forEachUnit<Bullet>(play_bullet, [this, enemy, &enemyBox, strayBulletsCulled](Bullet* bullet) {
            if (enemyBox.intersectsRect(bullet->collideRect())) {
                enemy->hurt();
                bullet->hurt();
            }
            if (bullet->getHp() <= 0 || (!strayBulletsCulled && outsideField(bullet)))
                bullet->destroy();
        });
        strayBulletsCulled = true;
        if (shipCanBeTouched() && collide(enemy, ship)) {
            // The enemy takes the hit even when the ship's shield or immunity swallows it.
            enemy->hurt();
            if (ship->canHurt && !ship->shielded)
                ship->hurt();
        }
        if (outsideField(enemy))
            enemy->removeFromParent();
    });
}

void GameLayer::collectPickups() {
    forEachUnit<UnitSprite>(play_items, [this](UnitSprite* item) {
        if (shipCanBeTouched() && collide(item, ship))
            item->hurt();
        if (outsideField(item))
            item->destroy();
    });
}

void GameLayer::hitShipWithEnemyBullets() {
    forEachUnit<UnitSprite>(enemy_bullet, [this](UnitSprite* bullet) {
        if (shipCanBeTouched() && ship->canHurt && !ship->shielded && collide(bullet, ship)) {
            bullet->hurt();
            ship->hurt();
        }
        if (outsideField(bullet))
            bullet->removeFromParent();
    });
}

void GameLayer::removeInactiveUnit(float dt) {
    // By index, re-reading the count: units dropped or destroyed on the way change the list.
    for (size_t i = 0; i < children().size();) {
        engine::Node* child = children()[i];
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
            updateAndRemoveIfDead(sprite, dt);
        // A destroyed unit leaves its place to the next child, which must not miss its turn.
        if (i < children().size() && children()[i] == child)
            ++i;
    }
    if (ship && !ship->isActive()) {
        ship->destroy();
        ship = nullptr;
    }
}

void GameLayer::updateAndRemoveIfDead(engine::Sprite* sprite, float dt) {
    sprite->update(dt);
    const int tag = sprite->tag();
    if (tag != UnitSprite::kPlayerBulletTag && tag != UnitSprite::kEnemyBulletTag &&
        tag != UnitSprite::kPickupTag && tag != UnitSprite::kEnemyTag && tag != UnitSprite::kBossTag) {
        return;
    }
    auto* unit = dynamic_cast<UnitSprite*>(sprite);
    if (!unit || unit->isActive())
        return;
    if (tag == UnitSprite::kEnemyTag) {
        removeDeadEnemy(unit);
    } else if (tag == UnitSprite::kBossTag) {
        if (ship)
            removeDeadBoss(unit);
    } else {
        unit->destroy();
    }
}

void GameLayer::removeDeadEnemy(UnitSprite* enemy) {
    const engine::Vec2 at = enemy->position();
    if (randomPercent() <= kWeaponDropMaxRoll && ship && levelManager) {
        levelManager->addItemToGameLayer(kWeaponDropKind, at);
    }
    if (randomPercent() > kCoinDropMinRoll && ship && levelManager)
        levelManager->addItemToGameLayer(kCoinKind, at);
    enemy->destroy();
}

void GameLayer::removeDeadBoss(UnitSprite* boss) {
    ship->canHurt = false;
    const engine::Vec2 at = boss->position();
    for (const DropSpread& spread : kBossDrops) {
        const float x = at.x + spread.x * randomFraction();
        const float y = at.y + spread.y * randomFraction();
        if (levelManager)
            levelManager->addItemToGameLayer(kCoinKind, {x, y});
    }
    boss->destroy();
    config().pendingOverAction = true;
    ship->overaction();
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

void GameLayer::addFirstOne() {
    showStoryPanel(StoryPanel::FirstOne);
}
void GameLayer::addFirstTwo() {
    showStoryPanel(StoryPanel::FirstTwo);
}
void GameLayer::addFirstTask() {
    showStoryPanel(StoryPanel::FirstTask);
}
void GameLayer::addSecondTask() {
    showStoryPanel(StoryPanel::SecondTask);
}
void GameLayer::addThirdTask() {
    showStoryPanel(StoryPanel::ThirdTask);
}
void GameLayer::addFourthTask() {
    showStoryPanel(StoryPanel::FourthTask);
}
void GameLayer::addOneWordTask() {
    showStoryPanel(StoryPanel::OneWordTask);
}

void GameLayer::showFirstStoryMessage() {
    const int level = config().currentLevel;
    if (level > kLastChapterOneLevel) {
        addOneWordTask();
    } else if (level != 0) {
        addFirstTask();
    } else {
        addFirstOne();
    }
}

bool GameLayer::storyWaiting() const {
    const Config& c = config();
    return std::any_of(std::begin(kStorySteps), std::end(kStorySteps),
                       [&c](const StoryStep& step) { return c.*step.flag; });
}

void GameLayer::advanceStory() {
    Config& c = config();
    for (const StoryStep& row : kStorySteps) {
        if (!(c.*row.flag))
            continue;
        const bool oneWord = row.flag == kOneWordStep.flag && c.currentLevel > kLastChapterOneLevel;
        const StoryStep& step = oneWord ? kOneWordStep : row;
        c.*step.flag = false;
        removeChildByTag(BattleStory::tag(step.removed));
        if (step.nextFlag) {
            c.*step.nextFlag = true;
            showStoryPanel(step.next);
        } else {
            addLogic();
        }
        return;
    }
}

void GameLayer::showStoryPanel(StoryPanel which) {
    const int level = config().currentLevel;
    const StoryMessage* message = BattleStory::message(which, level);
    engine::Layer* panel = engine::Layer::create();
    engine::Sprite* background = engine::Sprite::create("taskbg.png");
    background->setScaleY(1.4f);
    background->setPosition(winSize.width / 2, winSize.height / 2);
    panel->addChild(background);
    if (message) {
        engine::BitmapLabel* text =
            engine::BitmapLabel::create(message->text, BattleStory::font(which, level));
        text->setScale(0.8f);
        text->setAnchorPoint({0, 0});
        text->setPosition(message->x, message->y);
        panel->addChild(text);
    } else {
        engine::log("story: panel %d has no message for level %d", BattleStory::tag(which), level);
    }
    engine::Sprite* portrait =
        message && message->portrait ? engine::Sprite::create(message->portrait) : engine::Sprite::create();
    const engine::Size frame = background->contentSize();
    if (BattleStory::portraitOnRight(which)) {
        portrait->setAnchorPoint({1, 1});
        portrait->setPosition(frame.width - 30, frame.height - 30);
    } else {
        portrait->setAnchorPoint({0, 1});
        portrait->setPosition(30, frame.height - 30);
    }
    background->addChild(portrait);
    addChild(panel, kStoryZ, BattleStory::tag(which));
}

void GameLayer::addWarning() {
    Config& c = config();
    c.warningPlaying = true;
    c.warningSoundId =
        static_cast<int>(engine::AudioEngine::instance().playEffect("Music/warning.mp3", true));
    engine::Sprite* warning = engine::Sprite::create("warning.png");
    warning->setPosition(winSize.width / 2, winSize.height / 6 * 4);
    addChild(warning, kWarningZ, kWarningTag);
    warning->runAction(engine::Blink::create(3.0f, 9));
}

// Skills ------------------------------------------------------------------------------------

// One skill: its count, its button and count label, its icon, the height of its button, where
// the icon sits from the button on either side, and when and how it is used.
struct GameLayer::SkillSlot {
    size_t index;
    int ConfigFields::*count;
    engine::Sprite* GameLayer::*button;
    engine::BitmapLabel* GameLayer::*label;
    const char* icon;
    float buttonY;
    engine::Vec2 iconOnLeft;
    engine::Vec2 iconOnRight;
    bool (GameLayer::*canUse)() const;
    void (GameLayer::*use)();
};

const GameLayer::SkillSlot& GameLayer::skillSlot(size_t index) {
    static constexpr SkillSlot kSlots[kSkillCount] = {
        {0,
         &ConfigFields::boomCount,
         &GameLayer::bombButton,
         &GameLayer::boomLabel,
         "jn02.png",
         457,
         {5, 0},
         {-8, 0},
         &GameLayer::canUseBomb,
         &GameLayer::startBomb},
        {1,
         &ConfigFields::bloodCount,
         &GameLayer::bloodButton,
         &GameLayer::bloodLabel,
         "jn03.png",
         366,
         {5, 0},
         {-8, 0},
         &GameLayer::canUseHealthPack,
         &GameLayer::useHealthPack},
        {2,
         &ConfigFields::hudunCount,
         &GameLayer::hudunButton,
         &GameLayer::hudunLabel,
         "jn04.png",
         275,
         {0, -2},
         {0, -2},
         &GameLayer::canUseShield,
         &GameLayer::startShield},
    };
    return kSlots[index];
}

void GameLayer::addSkillIcon() {
    for (size_t i = 0; i < kSkillCount; ++i) placeSkill(skillSlot(i));
}

void GameLayer::placeSkill(const SkillSlot& slot) {
    const Config& c = config();
    engine::Sprite* button = engine::Sprite::create("noLock.png");
    button->setScale(kSkillButtonScale);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(slot.icon);
    icon->setScale(kSkillIconScale);
    engine::BitmapLabel* label = engine::BitmapLabel::create("", "ziti.fnt");
    label->setScale(kSkillLabelScale);
    this->*slot.button = button;
    this->*slot.label = label;
    showSkillCount(slot);

    // With no side chosen the nodes keep their default anchors at the origin.
    if (c.skillLeft || c.skillRight) {
        const bool left = c.skillLeft;
        const engine::Vec2 anchor = left ? engine::Vec2(0, 0) : engine::Vec2(1, 0);
        const engine::Vec2 buttonAt(left ? kSkillEdgeMargin : winSize.width - kSkillEdgeMargin, slot.buttonY);
        const engine::Vec2 iconAt = buttonAt + (left ? slot.iconOnLeft : slot.iconOnRight);
        const float labelX = left ? kSkillLabelLeftX : winSize.width - kSkillLabelRightMargin;
        button->setAnchorPoint(anchor);
        button->setPosition(buttonAt);
        icon->setAnchorPoint(anchor);
        icon->setPosition(iconAt);
        label->setAnchorPoint(anchor);
        label->setPosition(labelX, iconAt.y);
    }
    const int offset = static_cast<int>(slot.index);
    addChild(button, kSkillZ, kFirstSkillButtonTag + offset);
    addChild(icon, kSkillZ, kFirstSkillIconTag + offset);
    addChild(label, kSkillZ, kFirstSkillLabelTag + offset);
}

void GameLayer::showSkillCount(const SkillSlot& slot) {
    const Config& c = config();
    std::array<char, 30>& text = skillText[slot.index];
    std::snprintf(text.data(), text.size(), "%d", c.*slot.count);
    engine::BitmapLabel* label = this->*slot.label;
    if (!label)
        return;
    label->setString(text.data());
    if (c.skillLeft) {
        label->setAnchorPoint({0, 0});
    } else if (c.skillRight) {
        label->setAnchorPoint({1, 0});
    }
}

void GameLayer::tapSkillButtons(engine::Vec2 point) {
    Config& c = config();
    for (size_t i = 0; i < kSkillCount; ++i) {
        const SkillSlot& slot = skillSlot(i);
        const engine::Sprite* button = this->*slot.button;
        if (!button || !button->boundingBox().containsPoint(point))
            continue;
        // The first button hit decides, even when its skill cannot be used now.
        if (c.*slot.count > 0 && (this->*slot.canUse)()) {
            --(c.*slot.count);
            showSkillCount(slot);
            (this->*slot.use)();
        }
        return;
    }
}

bool GameLayer::canUseBomb() const {
    return !bombActive;
}

bool GameLayer::canUseHealthPack() const {
    return ship && ship->hp != kFullHp;
}

bool GameLayer::canUseShield() const {
    return config().hudunLock == 0;
}

void GameLayer::startBomb() {
    bombActive = true;
    schedule(
        "bombremove", [this](float) { bombremove(); }, kBombSweepSeconds);
    if (bombStep == 0) {
        schedule(
            "bomb1", [this](float) { bomb1(); }, kBomb1Seconds);
    }
}

void GameLayer::bomb1() {
    addBombBurst(kCentreBurstParticles, 400, 100, {winSize.width / 2, winSize.height / 2});
    if (bombStep == kLastCentreBurstStep) {
        unschedule("bomb1");
        schedule(
            "bomb2", [this](float) { bomb2(); }, kBomb2Seconds);
    } else {
        ++bombStep;
    }
}

void GameLayer::bomb2() {
    // Two statements, so x is drawn before y.
    const float x = winSize.width * randomFraction();
    const float y = winSize.height * randomFraction();
    addBombBurst(kRandomBurstParticles, 100, 30, {x, y});
    if (bombStep == kLastBombStep) {
        unschedule("bomb2");
        unschedule("bombremove");
        bombStep = 0;
        bombActive = false;
    } else {
        ++bombStep;
    }
}

void GameLayer::addBombBurst(unsigned particles, float speed, float speedVar, engine::Vec2 at) {
    engine::Node* scene = parent();
    if (!scene)
        return;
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
    scene->addChild(burst, kBurstZ);
    bombParticle = burst;
}

void GameLayer::bombremove() {
    // Destroying units and their explosions reshuffle the children, so pick the targets first.
    std::vector<engine::RefPtr<UnitSprite>> swept;
    for (engine::Node* child : children()) {
        if (child->tag() != UnitSprite::kEnemyTag && child->tag() != UnitSprite::kEnemyBulletTag)
            continue;
        if (auto* unit = dynamic_cast<UnitSprite*>(child))
            swept.emplace_back(unit);
    }
    for (const engine::RefPtr<UnitSprite>& unit : swept) {
        if (unit->parent() == this)
            unit->destroy();
    }
}

void GameLayer::useHealthPack() {
    if (ship)
        ship->hp = kFullHp;
}

void GameLayer::startShield() {
    config().hudunLock = 1;
    if (ship)
        ship->shielded = true;
    hudunOn = true;
    if (hudunTicks == 0) {
        m_hudun();
        schedule(
            "m_attack", [this](float) { m_attack(); }, kShieldTickSeconds);
    }
}

void GameLayer::m_hudun() {
    if (!hudunOn)
        return;
    hudunSprite = engine::Sprite::create("hudun.png");
    hudunSprite->setScale(kShieldScale);
    hudunSprite->setPosition(shipPos);
    // Drawing order 0 keeps it below the ship.
    addChild(hudunSprite);
}

void GameLayer::m_attack() {
    if (hudunTicks <= kLastShieldTick) {
        ++hudunTicks;
        return;
    }
    hudunTicks = 0;
    if (ship)
        ship->shielded = false;
    config().hudunLock = 0;
    unschedule("m_attack");
    if (hudunOn) {
        if (hudunSprite)
            hudunSprite->removeFromParent();
        hudunSprite = nullptr;
        hudunOn = false;
    }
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
