/*
 * Turns a level's records into live enemies, each with a scripted way onto the screen, and drops
 * pickups. The constructor first cleans its copy of the records; after that a clock value picks
 * the matching records, their slots name kinds, and a kind's move type selects the builder that
 * places the enemy and returns its path. The enemy then joins the battle layer under a tag, which
 * the limit on live enemies counts.
 */
#include "level/LevelManager.h"

#include <iterator>
#include <map>

#include "app/Config.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "level/Enemy.h"
#include "units/Item.h"

namespace {

// Kinds above this are spawned as bosses: they get the boss tag and skip both the per-second cap
// and the live limit.
constexpr int kLastOrdinaryKind = 11;
constexpr int kSpawningSlots = 12;
constexpr int kEmptySlot = -1;
constexpr float kBossScale = 1.2f;
// Compared letter for letter with a record's mode; records of another mode are neither capped nor
// spawned.
constexpr const char* kRepeatMode = "Repeate";

float draw() {
    return static_cast<float>(Config::randomFraction());
}

engine::FiniteTimeAction* slide(float seconds, engine::Vec2 delta) {
    return engine::MoveBy::create(seconds, delta);
}

engine::FiniteTimeAction* call(void (*function)(engine::Node*)) {
    return engine::CallFuncN::create(function);
}

}  // namespace

// Indexed by move type; 9 to 11 occur in no kind and have no path.
const LevelManager::PathBuilder LevelManager::pathsByMoveType[13] = {
    &LevelManager::straightDown,
    &LevelManager::curveFromLeft,
    &LevelManager::curveFromRight,
    &LevelManager::descendThenVeer,
    &LevelManager::dropAndSway,
    &LevelManager::riseAndSway,
    &LevelManager::crossUpwards,
    &LevelManager::descendAndHover,
    &LevelManager::slowCurveFromRight,
    nullptr,
    nullptr,
    nullptr,
    &LevelManager::bossEntry,
};

LevelManager::LevelManager(engine::Layer* layer)
    : enemies(Config::sharedConfig()->getEnemise()),
      enemyTypes(Config::sharedConfig()->getEnemyType()),
      itemTypes(Config::sharedConfig()->getItemType()),
      gameLayer(layer) {
    ENGINE_ASSERT(gameLayer != nullptr, "game layer must be non-null");
    // Unknown kinds go first, because the cap would otherwise count them: in a table of 3 kinds, a
    // slot naming kind 5 would use up one of the 48 places.
    dropUnknownKinds();
    capSpawnsPerSecond();
}

void LevelManager::dropUnknownKinds() {
    const int kindCount = static_cast<int>(enemyTypes.size());
    for (size_t record = 0; record < enemies.size(); ++record) {
        for (int slot = 0; slot < kSpawningSlots; ++slot) {
            int& kind = enemies[record].types[static_cast<size_t>(slot)];
            if (kind == kEmptySlot || (kind >= 0 && kind < kindCount))
                continue;
            engine::log(
                "Level record %d (showtime %d): slot %d names enemy kind %d, but the level has kinds 0 to "
                "%d; the slot stays empty",
                static_cast<int>(record) + 1, enemies[record].showtime, slot, kind, kindCount - 1);
            kind = kEmptySlot;
        }
    }
}

// Counts ordinary enemies per showtime over the whole list, even when records of one second are
// not neighbours. Earlier records win: four records with 12 ordinary slots each fill the 48
// places, and a fifth has its ordinary slots emptied.
void LevelManager::capSpawnsPerSecond() {
    std::map<int, int> spawnsAt;
    int firstCutSecond = 0;
    for (Enemies& record : enemies) {
        if (record.mode != kRepeatMode)
            continue;
        int& spawns = spawnsAt[record.showtime];
        for (int slot = 0; slot < kSpawningSlots; ++slot) {
            int& kind = record.types[static_cast<size_t>(slot)];
            if (kind == kEmptySlot || kind > kLastOrdinaryKind)
                continue;
            if (spawns < kMaxSpawnsPerSecond) {
                ++spawns;
            } else {
                kind = kEmptySlot;
                if (firstCutSecond == 0)
                    firstCutSecond = record.showtime;
            }
        }
    }
    if (firstCutSecond != 0)
        engine::log(
            "Level file XML/%03d.xml asks for more than %d enemies in one second (first at second %d); "
            "the rest of each such second are left out",
            Config::sharedConfig()->currentLevel + 1, kMaxSpawnsPerSecond, firstCutSecond);
}

bool LevelManager::fieldIsFull() {
    int live = 0;
    // A match adds 1, anything else 0. Bosses carry another tag and are not counted, and counting
    // afresh makes room as soon as an enemy leaves the layer.
    for (const engine::Node* child : gameLayer->children()) live += child->tag() == UnitSprite::kEnemyTag;
    if (live < kMaxLiveEnemies)
        return false;
    if (!fullFieldLogged)
        engine::log(
            "LevelManager: %d enemies are on the field, the most at once; more spawn only when some have "
            "gone",
            kMaxLiveEnemies);
    fullFieldLogged = true;
    return true;
}

// Nothing is marked as used, so asking for the same clock again spawns the same slots again.
void LevelManager::loadLevelResource(int clock) {
    for (const Enemies& record : enemies) {
        if (record.mode != kRepeatMode || record.showtime != clock)
            continue;
        for (int slot = 0; slot < kSpawningSlots; ++slot)
            addEnemyToGameLayer(record.types[static_cast<size_t>(slot)]);
    }
}

void LevelManager::addEnemyToGameLayer(int kind) {
    if (kind == kEmptySlot)
        return;
    if (!gameLayer)
        return;
    if (kind < 0 || kind >= static_cast<int>(enemyTypes.size())) {
        engine::log("LevelManager: no enemy kind %d in this level's table; nothing spawned", kind);
        return;
    }
    // Tested before the enemy is created, so a full field costs no object; the kind test comes
    // first and spares bosses the count.
    if (kind <= kLastOrdinaryKind && fieldIsFull())
        return;
    const engine::Size win = engine::Director::instance().winSize();
    Enemy* enemy = Enemy::create(enemyTypes[static_cast<size_t>(kind)]);
    if (!enemy)
        return;
    const engine::Size content = enemy->contentSize();
    const int moveType = enemy->getMoveType();
    const bool hasPath = moveType >= 0 && moveType < static_cast<int>(std::size(pathsByMoveType)) &&
                         pathsByMoveType[moveType] != nullptr;
    if (!hasPath) {
        engine::log("LevelManager: enemy kind %d has move type %d, which has no path; nothing spawned", kind,
                    moveType);
        // The enemy has no parent yet and is auto-released, so nothing has to be freed here.
        return;
    }
    engine::FiniteTimeAction* path =
        (this->*pathsByMoveType[moveType])(enemy, {win.width, win.height, content.width, content.height});
    const int tag = kind > kLastOrdinaryKind ? UnitSprite::kBossTag : UnitSprite::kEnemyTag;
    gameLayer->addChild(enemy, enemy->zOrder(), tag);
    if (enemy_items)
        enemy_items->addObject(enemy);
    enemy->runAction(path);
}

// Builds a cubic curve to absolute points, unlike the offsets of slide. The builders pass the
// enemy's own position as control1, so they must place it first; it then sets off from rest and
// control2 alone bends the way.
engine::FiniteTimeAction* LevelManager::curve(float seconds, engine::Vec2 control1, engine::Vec2 control2,
                                              engine::Vec2 end) {
    bezier.control1 = control1;
    bezier.control2 = control2;
    bezier.end = end;
    return engine::BezierTo::create(seconds, bezier);
}

// In a 480-wide window a draw of 0 starts it at x = 60 and a draw of 1 at 420. The slide ends at y
// = -ch, one picture height below the bottom edge.
engine::FiniteTimeAction* LevelManager::straightDown(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 8 + 0.75f * f.w * draw(), f.h);
    return slide(6, {0, -f.h - f.ch});
}

engine::FiniteTimeAction* LevelManager::curveFromLeft(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 2 * draw(), f.h);
    return curve(7, enemy->position(), {320, 240}, {f.w / 2, -f.ch});
}

engine::FiniteTimeAction* LevelManager::curveFromRight(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 2 * (draw() + 1), f.h);
    return curve(10, enemy->position(), {0, 240}, {320, -f.ch});
}

engine::FiniteTimeAction* LevelManager::descendThenVeer(Enemy* enemy, const PathFrame& f) {
    const float x = 80 * draw() + f.w / 2 - 40;
    enemy->setPosition(x, f.h);
    // Left of the middle it leaves off the left edge, right of it towards x = 320 + cw.
    const float dx = x <= f.w / 2 ? -f.cw - x : 320 - x + f.cw;
    // The cast drops the fraction: x = 210.5 and cw = 60 give dx = -270.5, which becomes -270.
    return engine::Sequence::create({slide(5, {0, -f.h / 3}), slide(3, {float(int(dx)), -220})});
}

// Drops 100 to 300 points and shifts 50 to 150 to the left. The sway is started as the last step,
// so it swings from wherever these random slides ended.
engine::FiniteTimeAction* LevelManager::dropAndSway(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w * draw(), f.h);
    const float drop = -100 - 200 * draw();
    const float shift = -50 - 100 * draw();
    return engine::Sequence::create(
        {slide(0.5f, {0, drop}), slide(1, {shift, 0}), call(&LevelManager::repeatAction)});
}

engine::FiniteTimeAction* LevelManager::riseAndSway(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(0, draw() * f.h / 3);
    const engine::Vec2 end{f.w / 2, f.h - 150 - 50 * draw()};
    return engine::Sequence::create(
        {curve(4, enemy->position(), {f.w / 2 - 50, 0.75f * f.h}, end), call(&LevelManager::repeatAction)});
}

// Begins and ends at the top, with the bottom middle only as a control point: the curve dips to a
// little over half the height, then leaves past the top right corner.
engine::FiniteTimeAction* LevelManager::crossUpwards(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(0, f.h);
    return curve(10, enemy->position(), {f.w / 2, 0}, {f.w + f.cw, f.h + f.ch});
}

engine::FiniteTimeAction* LevelManager::descendAndHover(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 3 + f.w * draw() / 3, f.h);
    return engine::Sequence::create({slide(3, {0, -100 - 200 * draw()})});
}

engine::FiniteTimeAction* LevelManager::slowCurveFromRight(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 2 * (draw() + 1), f.h);
    return curve(15, enemy->position(), {0, 240}, {320, -f.ch});
}

engine::FiniteTimeAction* LevelManager::bossEntry(Enemy* enemy, const PathFrame& f) {
    enemy->setPosition(f.w / 2, f.h);
    enemy->setScale(kBossScale);
    return engine::Sequence::create({slide(4, {0, -f.h / 5}), call(&LevelManager::repeat2Action)});
}

// The distance is drawn once, 100 to 200 points, and kept for every round. Going d right and d
// back adds up to nothing, so repeating cannot make the enemy wander off.
void LevelManager::repeatAction(engine::Node* node) {
    const float d = 100 + 100 * draw();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(1),
        slide(1, {d, 0}),
        engine::DelayTime::create(1),
        slide(1, {-d, 0}),
    })));
}

// The four reaches, up to 150 points each, are drawn once and stay the same in every round. Eight
// moves of 1.2 seconds and five waits of 1 second make a round of 14.6 seconds.
void LevelManager::repeat2Action(engine::Node* node) {
    const float r1 = draw();
    const float r2 = draw();
    const float r3 = draw();
    const float r4 = draw();
    // Each move is undone by its exact reverse, so a cycle always ends where it began.
    engine::MoveBy* left = engine::MoveBy::create(1.2f, {-150 * r1, 0});
    engine::MoveBy* right = engine::MoveBy::create(1.2f, {150 * r2, 0});
    engine::MoveBy* down = engine::MoveBy::create(1.2f, {0, -150 * r3});
    engine::MoveBy* up = engine::MoveBy::create(1.2f, {0, 150 * r4});
    auto wait = [] { return engine::DelayTime::create(1); };
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        wait(),
        left,
        wait(),
        left->reverse(),
        right,
        wait(),
        right->reverse(),
        down,
        wait(),
        down->reverse(),
        up,
        wait(),
        up->reverse(),
    })));
}

void LevelManager::addItemToGameLayer(int kind, engine::Vec2 point) {
    if (kind == kEmptySlot)
        return;
    if (!gameLayer)
        return;
    if (kind < 0 || kind >= static_cast<int>(itemTypes.size())) {
        engine::log("LevelManager: no pickup kind %d; nothing dropped", kind);
        return;
    }
    const engine::Size win = engine::Director::instance().winSize();
    Item* item = Item::create(itemTypes[static_cast<size_t>(kind)]);
    if (!item)
        return;
    item->setPosition(point);
    // Stays null for move types other than 0 and 5; such a pickup is added and rests at its point.
    engine::FiniteTimeAction* path = nullptr;
    if (item->getMoveType() == 0) {
        // One round takes 17 seconds and moves the pickup 20 points right (50 - 15 - 15) and a
        // quarter of the height down. Three rounds sink it by three quarters of the height before
        // the last slide takes it a full width left.
        engine::FiniteTimeAction* zigzag = engine::Sequence::create({
            slide(3, {50, 0}),
            slide(2, {-15, 25}),
            slide(2, {-15, -25}),
            slide(10, {0, -win.height / 4}),
        });
        path = engine::Sequence::create({engine::Repeat::create(zigzag, 3), slide(1, {-win.width, 0})});
    } else if (item->getMoveType() == 5) {
        path = slide(0.5f, {1, 1});
    }
    gameLayer->addChild(item, item->zOrder(), UnitSprite::kPickupTag);
    if (play_items)
        play_items->addObject(item);
    if (path)
        item->runAction(path);
}
