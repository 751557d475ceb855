/*
 * Runs one battle, from the end of the scene transition to the exit. Entering builds the
 * background, the HUD and the skill buttons and shows the first story message; addLogic() then
 * creates the unit lists, the spawner and the ship and starts the frame updates. From there
 * update() drives the passes, the ending and the HUD over one shared BattleState, and only while
 * its phase is Playing. Pausing and resuming switch that phase together with the director. Key
 * commands end in the same calls or taps that touches make.
 */
#include "battle/GameLayer.h"

#include "app/Config.h"
#include "app/GameShape.h"
#include "app/NodeTags.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "engine/Actions.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuFocus.h"
#include "engine/SpriteFrame.h"
#include "engine/Steering.h"
#include "level/Effect.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"
#include "units/Bullet.h"
#include "units/Item.h"
#include "units/Ship.h"

namespace {

constexpr int kTouchPriority = 4;
// Touch id of the taps that keys make.
constexpr int kKeyTapTouchId = 91;
constexpr int kShipTag = 1001;

// The level's background and the meteorites above it scroll at their own paces.
constexpr int kBackgroundZ = -10;
constexpr int kMeteoriteZ = -8;
constexpr float kBackgroundSeconds = 30;
constexpr float kMeteoriteSeconds = 15;

struct Background {
    int lastLevel;
    const char* picture;
};
// The first row whose lastLevel is not below the level wins, so the rows must stay in rising
// order. Level 5 gets levelBg1.png, level 6 fails 6 <= 5 and gets levelBg2.png, and level 35
// matches no row and gets kLastBackground.
constexpr Background kBackgrounds[] = {
    {5, "levelBg1.png"},  {11, "levelBg2.png"}, {17, "levelBg3.png"},
    {23, "levelBg4.png"}, {29, "levelBg5.png"}, {34, "levelBg6.png"},
};
constexpr const char* kLastBackground = "levelBg7.png";

// The global lists the units add themselves to, and the battle's own lists they stand for.
struct UnitList {
    // The address of the global pointer, so that addLogic() can set it and the destructor can
    // clear it.
    engine::RefArray** global;
    // A pointer to member, so that one constant table serves whichever battle applies it to its
    // own fight.
    engine::RefPtr<engine::RefArray> BattleState::*own;
};
constexpr UnitList kUnitLists[] = {
    {&play_bullet, &BattleState::playerBullets},
    {&enemy_bullet, &BattleState::enemyBullets},
    {&enemy_items, &BattleState::enemies},
    {&play_items, &BattleState::pickups},
};

// Where each overlay stands on the battle layer.
struct OverlayPlace {
    int tag;
    int z;
};
// Rows are picked by the numeric value of Overlay, so their order must follow that enum's.
constexpr OverlayPlace kOverlayPlaces[] = {
    {node_tags::kPauseOverlay, node_tags::kPauseOverlayZ},
    {node_tags::kOptionsOverBattle, node_tags::kOptionsOverBattleZ},
};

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
void addScrollingPair(engine::Node* layer, const char* picture, int z, float seconds, bool turnSecond) {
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
    // The two loops stay one screen apart. With a height of 800 the stops are 1200, 400 and -400:
    // the first copy starts at 400 and the second at 1200; after one period the first jumps from
    // -400 to 1200 as the second reaches 400, and after two both are back where they began. Every
    // move covers 800 in the same time, so the pace is even.
    first->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(seconds, below), engine::Place::create(above),
                                  engine::MoveTo::create(seconds, middle)})));
    second->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(seconds, middle),
                                  engine::MoveTo::create(seconds, below), engine::Place::create(above)})));
}

}  // namespace

// Creation and stage ------------------------------------------------------------------------

GameLayer* GameLayer::create() {
    GameLayer* layer = new GameLayer();
    if (!layer->init()) {
        // The layer is not in the autorelease pool yet, so a failed one is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void GameLayer::startLevel(int level) {
    // Checked before anything changes, so a refused level leaves the running battle and the shared
    // state as they were.
    if (level < 0 || level > game_shape::kLastLevelIndex) {
        engine::log("start level %d: there is no such level (0 to %d); ignored", level,
                    game_shape::kLastLevelIndex);
        return;
    }
    config().isWin = false;
    // Must be set before the new layer enters the scene, as initBackground() picks the picture by
    // it.
    config().currentLevel = level;
    engine::Director::instance().replaceScene(Widgets::sceneHolding(create()));
}

GameLayer::GameLayer() {
    // The first story tap needs its step flag before the first message is shown.
    BattleMessages::armFirstStep();
}

GameLayer::~GameLayer() {
    delete levelManager;
    for (const UnitList& list : kUnitLists) {
        // A global is cleared only if it still points at this battle's list. When one battle
        // replaces another, the new one may have set its own lists before the old one is
        // destroyed, and those must stay.
        if (*list.global == (fight.*list.own).get())
            *list.global = nullptr;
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

// The stage is built here and not in init(), so the level and the screen size are read once the
// transition is over. The fight does not start yet: the unit lists, the ship and the frame updates
// wait for addLogic().
void GameLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    Config& c = config();
    c.bonusItemCount = 0;
    setTouchEnabled(true);
    c.sceneId = 4;
    c.gameLayer = this;
    setKeypadEnabled(true);
    addGame();
    messages.showFirst();
    c.pendingOverAction = false;
}

void GameLayer::onExit() {
    // Pairs with the offer() at the end of addLogic().
    engine::Steering::instance().withdraw();
    engine::Layer::onExit();
    config().saveData();
}

// Background, HUD and skill buttons ---------------------------------------------------------

void GameLayer::addGame() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ship2.plist");
    initBackground();
    // Has to come before the first pass: until it is measured the field is an empty rectangle, and
    // units would count as being outside it.
    passes.measureField();

    hud.build(*this, [this] { doPause(); });
    engine::AudioEngine::instance().playBackgroundMusic("Music/game1.mp3", true);
    skills.bar.build(*this);
}

void GameLayer::initBackground() {
    addScrollingPair(this, backgroundFor(config().currentLevel), kBackgroundZ, kBackgroundSeconds, false);
    addScrollingPair(this, "meteorite.png", kMeteoriteZ, kMeteoriteSeconds, true);
}

void GameLayer::updateUI() {
    // Within update() this is false only when an earlier step of the same frame has ended or
    // halted the play.
    hud.update(fight.phase == Phase::Playing);
    bossBar.update(*this, fight.enemies.get());
}

// The fight ---------------------------------------------------------------------------------

void GameLayer::addLogic() {
    // The lists come first because units add themselves through the globals, which must point at
    // this battle's lists before the spawner or the ship is made.
    for (const UnitList& list : kUnitLists) {
        fight.*list.own = engine::RefArray::create();
        *list.global = (fight.*list.own).get();
    }
    Config& c = config();
    c.shipLife = 1;
    fight.phase = Phase::Playing;
    Enemy::sharedEnemy();
    Item::sharedItem();
    Effect::sharedExplosion();
    c.resetConfig();
    // The flag works once: it is put down as it is obeyed, and a later fight keeps the score it
    // finds. This has to precede the two readings of scoreValue below, or they would start from
    // the old score.
    if (c.resetScoreOnStart) {
        c.resetScoreOnStart = false;
        c.scoreValue = 0;
    }
    c.addenemytype();
    fight.scoreBeforeFight = c.scoreValue;
    hud.startScoreAt(c.scoreValue);
    // Owned by this layer and deleted in its destructor; the passes and the clock only borrow the
    // pointer.
    levelManager = new LevelManager(this);
    passes.dropThrough(levelManager);
    clock.spawnThrough(levelManager);
    fight.ship = Ship::create();
    if (fight.ship)
        addChild(fight.ship, node_tags::kShipZ, kShipTag);
    hud.enablePause();
    // Frames are asked for only now, when the lists, the spawner and the ship are in place for
    // update() to use.
    scheduleUpdate();
    schedule(
        "scoreCounter", [this](float) { clock.tick(); }, 1.0f);
    // Keys and sticks drag from mid-screen, clear of the skill and pause buttons.
    const engine::Size screen = engine::Director::instance().winSize();
    engine::Steering::instance().offer({screen.width / 2, screen.height / 2});
}

void GameLayer::update(float dt) {
    if (fight.phase != Phase::Playing)
        return;
    // The order matters. Hits come first, so that units they kill are removed in the same frame;
    // the ending then sees the ship after removal, when fight.ship may have become null, and the
    // HUD and the skill buttons follow the state that results.
    checkIsCollide();
    removeInactiveUnit(dt);
    ending.watch();
    updateUI();
    skills.followShip();
    skills.bar.clearTheField(fight);
}

void GameLayer::doPause() {
    Config& c = config();
    // The rules sit here because both the HUD's button and the keys come through this method.
    if (fight.phase != Phase::Playing || c.isWin || messages.waiting())
        return;
    engine::Layer* overlay = Screens::newPauseOverlay();
    if (!overlay) {
        // Only the overlay can resume a paused battle, so without one the battle goes on.
        engine::log("pause: the pause overlay could not be built; the battle goes on");
        return;
    }
    // Changed only once the overlay exists, so a failed build leaves nothing to undo.
    // resumeFromPause() reverses the phase, the hidden skill bar and the director's pause.
    fight.phase = Phase::Paused;
    SkillBar::setShown(*this, false);
    showOverlay(Overlay::Pause, overlay);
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

bool GameLayer::onKeyCommand(engine::KeyCommand command) {
    using engine::KeyCommand;
    // True tells the caller that the command was used here; false leaves it to others, such as an
    // overlay on top.
    switch (command) {
        case KeyCommand::Pause:
        case KeyCommand::Escape:
            // Before the fight, Esc and the pad's Start skip the story.
            if (messages.waiting()) {
                touches.skipStory();
                return true;
            }
            // Paused, Esc is for the overlay on top (the options' back button).
            if (command == KeyCommand::Escape && fight.phase == Phase::Paused)
                return false;
            // The command counts as used even when doPause() refuses, for instance a Pause command
            // while already paused.
            doPause();
            return true;
        case KeyCommand::Confirm:
            if (!messages.waiting())
                return false;
            // Enter takes the skip when the story offers it or the focus is on it, else reads on.
            if (BattleMessages::seenBefore() ||
                messages.isSkipButton(engine::MenuFocus::instance().focused())) {
                touches.skipStory();
            } else {
                tapAt({engine::Director::instance().winSize().width / 2,
                       engine::Director::instance().winSize().height / 2});
            }
            return true;
        case KeyCommand::Skill1:
        case KeyCommand::Skill2:
        case KeyCommand::Skill3: {
            // The three skill commands must be consecutive and in button order: Skill1 gives index
            // 0 and Skill3 gives 2.
            const engine::Sprite* button = skills.bar.buttons[size_t(command) - size_t(KeyCommand::Skill1)];
            if (!button || fight.phase != Phase::Playing)
                return false;
            const engine::Rect box = button->boundingBox();
            // The box is in this layer's coordinates while the dispatcher takes world ones, hence
            // the conversion.
            tapAt(convertToWorldSpace({box.midX(), box.midY()}));
            return true;
        }
        case KeyCommand::SlowFlightBegin:
        case KeyCommand::SlowFlightEnd:
            // One call serves both ends of the key press: true when slow flight begins, false when
            // it ends.
            touches.flySlowly(command == KeyCommand::SlowFlightBegin);
            return true;
        default:
            return false;
    }
}

// The same tap a finger makes there, so every rule of the story and the buttons holds.
void GameLayer::tapAt(engine::Vec2 point) {
    engine::TouchDispatcher::instance().touchBegan(kKeyTapTouchId, point);
    // Sent at once after the beginning, so no key tap is left open to turn into a drag.
    engine::TouchDispatcher::instance().touchEnded(kKeyTapTouchId, point);
}

// The rooms, as the rest of the game and the tests reach them ------------------------------

bool GameLayer::collide(UnitSprite* a, UnitSprite* b) {
    return CollisionPasses::collide(a, b);
}

void GameLayer::checkIsCollide() {
    passes.hitAll();
}

void GameLayer::removeInactiveUnit(float dt) {
    passes.removeInactive(dt);
}

void GameLayer::addWarning() {
    messages.showWarning();
}

void GameLayer::addGoOn() {
    ending.showContinuePrompt();
}

void GameLayer::addGameOver() {
    ending.showResults();
}

// What the screens over a paused battle ask of it -------------------------------------------

void GameLayer::showOverlay(Overlay which, engine::Layer* overlay) {
    const OverlayPlace& place = kOverlayPlaces[static_cast<size_t>(which)];
    addChild(overlay, place.z, place.tag);
}

void GameLayer::closeOverlay(Overlay which) {
    removeChildByTag(kOverlayPlaces[static_cast<size_t>(which)].tag);
}

void GameLayer::showSkillCount(int skill, int count) {
    // Tested while still signed: a skill of -1 cast to size_t would become a huge index. Numbers
    // out of range are ignored.
    if (skill >= 0 && skill < static_cast<int>(SkillBar::kSkillCount))
        skills.bar.showBoughtCount(static_cast<size_t>(skill), count);
}

void GameLayer::showGold() {
    hud.showGold();
}

void GameLayer::resumeFromPause() {
    // The bar was hidden by doPause() and is built anew before play goes on. The phase changes
    // last, since update() does nothing until it is Playing. The overlay is not removed here;
    // closeOverlay() does that.
    skills.bar.rebuild(*this);
    engine::Director::instance().resume();
    fight.phase = Phase::Playing;
}

void GameLayer::backToContinuePrompt() {
    // The shop goes first, so the prompt comes back with the shop closed and the gold on the HUD
    // up to date.
    ending.closeShopOverBattle();
    hud.showGold();
    ending.showContinuePrompt();
}
