/*
 * Hands each frame to the menu pilot or the battle pilot, judged by the class name of the current
 * screen. Both work through one shared finger, so every path that does not fly the ship releases
 * the battle pilot's touch.
 */
#include "Autopilot.h"

#include <cstring>

#include "BattlePilot.h"
#include "Finger.h"
#include "MenuPilot.h"
#include "SceneReader.h"
#include "engine/Node.h"

namespace pilot {

struct Autopilot::State {
    State(Style style, InputSink sink, uint64_t seed, int lastLevel)
        : finger(std::move(sink)), battle(style, finger, seed), menus(finger, lastLevel) {}

    // Has to stay declared before the two pilots: members are built in this order, and both
    // constructors are given the finger.
    Finger finger;
    BattlePilot battle;
    MenuPilot menus;
    std::vector<BattleRecord> battles;
    const engine::Node* battleLayer = nullptr;
    ChildrenByTag battleChildren;
};

Autopilot::Autopilot(Style style, InputSink sink, uint64_t seed, int lastLevel)
    : state_(std::make_unique<State>(style, std::move(sink), seed, lastLevel)) {}

Autopilot::~Autopilot() = default;

const std::vector<BattleRecord>& Autopilot::battles() const {
    return state_->battles;
}

bool Autopilot::campaignDone() const {
    return state_->menus.campaignDone();
}

void Autopilot::beforeFrame(long) {
    State& s = *state_;
    engine::Node* screen = currentScreen();
    if (!screen) {
        s.battle.release();
        return;
    }
    const bool inBattle = std::strcmp(screen->className(), "GameLayer") == 0;
    if (inBattle && screen != s.battleLayer) {
        // A new battle scene: a new record and fresh eyes.
        s.battleLayer = screen;
        s.battles.emplace_back();
        s.battle.reset();
    }
    if (!inBattle) {
        // Forgetting the layer makes the next battle count as new even if its node is allocated at
        // the same address.
        s.battleLayer = nullptr;
        s.battle.release();
        s.menus.onScreen(screen, s.battles);
        return;
    }
    s.battleChildren.read(screen);
    if (s.menus.onBattleOverlay(s.battleChildren, s.battles)) {
        s.battle.release();
        return;
    }
    // The last record exists here, because battleLayer is only set together with a new one.
    s.battle.fly(s.battleChildren, s.battles.back());
}

}  // namespace pilot
