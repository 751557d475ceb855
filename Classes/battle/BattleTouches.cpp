/*
 * Routes each touch by the state of the battle: a waiting message takes the tap first, and only
 * without one does it reach the skills. Drags move the ship by the finger's step, and the count of
 * fingers down, together with the slow-flight key, decides whether the hit dot shows.
 */
#include "battle/BattleTouches.h"

#include <algorithm>

#include "app/Config.h"
#include "battle/BattleMessages.h"
#include "battle/BattleSkills.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "units/Ship.h"

namespace {

using Phase = BattleState::Phase;

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

bool BattleTouches::began(const engine::Touch& touch) {
    const engine::Size size = engine::Director::instance().winSize();
    if (!engine::Rect(0, 0, size.width, size.height).containsPoint(touch.location))
        return false;
    ++fingersDown;
    showSlowFlight();
    if (messages.waiting()) {
        if (messages.onSkipButton(touch.location)) {
            skipStory();
        } else if (messages.advance()) {
            startFight();
        }
        // The tap ends here, so the one that closes the last message cannot also spend a skill.
        return true;
    }
    Config& c = config();
    if (fight.phase != Phase::ShipLost && fight.phase != Phase::Paused && !c.isWin && fight.ship) {
        skills.tap(layer.convertToNodeSpace(touch.location));
        c.saveData();
    }
    return true;
}

void BattleTouches::skipStory() {
    if (messages.skipAll())
        startFight();
}

// Includes the null test on the ship, so moved and ended may use it freely after a true answer.
bool BattleTouches::shipCanMove() const {
    return !messages.waiting() && fight.phase == Phase::Playing && fight.ship && fight.ship->canMove;
}

void BattleTouches::moved(const engine::Touch& touch) {
    showSlowFlight();  // a ship that came in since (a revive) shows the dot too
    if (!shipCanMove())
        return;
    dragging = true;
    Ship* ship = fight.ship;
    const engine::Size screen = engine::Director::instance().winSize();
    const engine::Vec2 step = touch.location - touch.previousLocation;
    // Holds the finger's raw step, even when the clamp below shortens the ship's own move.
    config().moveDeltaX = step.x;
    const engine::Size size = ship->contentSize();
    engine::Vec2 target = ship->position() + step;
    // A ship 60 wide on a screen 480 wide keeps its x between 60 and 420.
    target.x = std::max(size.width, std::min(screen.width - size.width, target.x));
    target.y = std::max(0.75f * size.height, std::min(screen.height - size.height, target.y));
    ship->change();
    ship->setPosition(target);
}

void BattleTouches::ended() {
    fingersDown = std::max(0, fingersDown - 1);
    showSlowFlight();
    // A plain tap never set dragging, so it does not call changeReverse.
    if (!shipCanMove() || !dragging)
        return;
    fight.ship->changeReverse();
    dragging = false;
}

void BattleTouches::flySlowly(bool held) {
    slowKeyHeld = held;
    showSlowFlight();
}

void BattleTouches::showSlowFlight() {
    if (fight.ship)
        fight.ship->showHitDot(slowKeyHeld || fingersDown >= 2);
}
