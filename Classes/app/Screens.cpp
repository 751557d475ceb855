/*
 * Turns each request for another screen into a scene change or an overlay swap on the running
 * battle. Most scene changes take a transition, either fixed or looked up by the screen they start
 * from, and go() wraps the new scene in it and hands it to the director. Requests that touch a
 * battle find it through gameLayer in the shared Config and test that pointer first.
 */
#include "app/Screens.h"

#include <span>

#include "app/Config.h"
#include "app/Widgets.h"
#include "battle/GameLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Transition.h"
#include "menus/SelectLayer.h"
#include "menus/ShopLayer.h"
#include "menus/StartMenu.h"
#include "overlays/Juqing.h"
#include "overlays/Medal.h"
#include "overlays/OptionLayer.h"
#include "overlays/PauseLayer.h"
#include "overlays/SetLayer.h"

namespace Screens {
namespace {

enum class Motion { Fade, SlideInLeft, SlideInRight };

struct Transition {
    Motion motion;
    float seconds;
};

struct Way {
    From from;
    Transition transition;
};

// Stands in for a From that has no row in the destination's table, so that the screen still
// changes.
constexpr Transition kUnknownWay{Motion::Fade, 0.8f};

// Help is the only row that slides: the menu comes in from the left, the reverse of the slide from
// the right in kToHelp.
constexpr Way kToStartMenu[] = {
    {From::LevelSelect, {Motion::Fade, 0.7f}}, {From::Leaderboard, {Motion::Fade, 1.2f}},
    {From::Options, {Motion::Fade, 1.2f}},     {From::Help, {Motion::SlideInLeft, 0.7f}},
    {From::Shop, {Motion::Fade, 0.5f}},        {From::ShopNotice, {Motion::Fade, 0.8f}},
    {From::Pause, {Motion::Fade, 0.8f}},       {From::Battle, {Motion::Fade, 0.8f}},
};
constexpr Way kToLevelSelect[] = {
    {From::StartMenu, {Motion::Fade, 0.8f}},
    {From::StoryIntro, {Motion::Fade, 0.8f}},
    {From::Shop, {Motion::Fade, 0.5f}},
    {From::Battle, {Motion::Fade, 0.8f}},
};
constexpr Way kToShop[] = {
    {From::StartMenu, {Motion::Fade, 0.7f}},
    {From::LevelSelect, {Motion::Fade, 0.7f}},
    {From::Battle, {Motion::Fade, 0.8f}},
};
constexpr Transition kToStoryIntro{Motion::Fade, 0.8f};
constexpr Transition kToLeaderboard{Motion::Fade, 1.2f};
constexpr Transition kToHelp{Motion::SlideInRight, 0.8f};
constexpr Transition kToOptions{Motion::Fade, 1.2f};
constexpr Transition kToBattle{Motion::Fade, 0.5f};

Config& config() {
    return *Config::sharedConfig();
}

// Searches the rows in order and takes the first match, so a second row for the same From would
// have no effect. Opening the shop from Pause, for example, finds no row, logs screen 8 (the
// position of Pause in From) and fades for 0.8 seconds.
Transition transitionOf(std::span<const Way> ways, From from, const char* destination) {
    for (const Way& way : ways) {
        if (way.from == from)
            return way.transition;
    }
    engine::log("screens: no way to %s from screen %d; fading", destination, static_cast<int>(from));
    return kUnknownWay;
}

// Each Motion needs its case here: without one, shown stays null and that null reaches
// replaceScene.
void go(Transition transition, engine::Scene* next) {
    engine::Scene* shown = nullptr;
    switch (transition.motion) {
        case Motion::Fade:
            shown = engine::TransitionFade::create(transition.seconds, next);
            break;
        case Motion::SlideInLeft:
            shown = engine::TransitionSlideInLeft::create(transition.seconds, next);
            break;
        case Motion::SlideInRight:
            shown = engine::TransitionSlideInRight::create(transition.seconds, next);
            break;
    }
    engine::Director::instance().replaceScene(shown);
}

}  // namespace

// runWithScene starts the director on its first scene; later changes, relaunch included, replace
// the scene that is running.
void launch() {
    engine::Director::instance().runWithScene(StartMenu::scene());
}

void relaunch() {
    engine::Director::instance().replaceScene(StartMenu::scene());
}

void startLevel(int level) {
    GameLayer::startLevel(level);
}

void showStartMenu(From from) {
    go(transitionOf(kToStartMenu, from, "the start menu"), StartMenu::scene());
}

void showLevelSelect(From from) {
    // A null layer still gives a scene, though an empty one, for the transition to lead to.
    go(transitionOf(kToLevelSelect, from, "level select"), Widgets::sceneHolding(SelectLayer::create()));
}

void showStoryIntro() {
    go(kToStoryIntro, Juqing::scene());
}

void showLeaderboard() {
    go(kToLeaderboard, Medal::scene());
}

void showHelp() {
    go(kToHelp, SetLayer::scene());
}

void showOptions() {
    Config& c = config();
    // Both flags are written, since the other may still be set from an earlier visit, and both
    // stand before the options scene is built.
    c.menuToOption = true;
    c.pauseToOption = false;
    go(kToOptions, OptionLayer::scene());
}

void openShop(From from) {
    Config& c = config();
    // Each flag is assigned from its own comparison, which also clears the ones left by an earlier
    // visit: at most one is true, and none for a From other than these three.
    c.menuToShop = from == From::StartMenu;
    c.selectToShop = from == From::LevelSelect;
    c.gameToShop = from == From::Battle;
    go(transitionOf(kToShop, from, "the shop"), Widgets::sceneHolding(ShopLayer::create()));
}

void startBattle() {
    go(kToBattle, Widgets::sceneHolding(GameLayer::create()));
}

engine::Layer* newPauseOverlay() {
    return PauseLayer::create();
}

engine::Layer* newShopOverBattle() {
    return ShopLayer::create();
}

void openOptionsOverBattle() {
    Config& c = config();
    GameLayer* game = c.gameLayer;
    // Leaves before anything is saved, flagged or closed, so a call without a battle changes
    // nothing.
    if (!game) {
        engine::log("PauseLayer: no battle to open the options over");
        return;
    }
    c.saveData();
    c.pauseToOption = true;
    c.menuToOption = false;
    game->closeOverlay(GameLayer::Overlay::Pause);
    if (OptionLayer* options = OptionLayer::create())
        game->showOverlay(GameLayer::Overlay::Options, options);
}

void backToPauseOverBattle() {
    GameLayer* game = config().gameLayer;
    if (!game) {
        engine::log("OptionLayer: no battle to return to");
        return;
    }
    // The old overlay closes before the new one is created, the same order as in
    // openOptionsOverBattle.
    game->closeOverlay(GameLayer::Overlay::Options);
    if (PauseLayer* overlay = PauseLayer::create())
        game->showOverlay(GameLayer::Overlay::Pause, overlay);
}

void showBattleSkillCount(int skill, int count) {
    if (GameLayer* game = config().gameLayer)
        game->showSkillCount(skill, count);
}

void showBattleGold() {
    if (GameLayer* game = config().gameLayer)
        game->showGold();
}

void resumeBattle() {
    if (GameLayer* game = config().gameLayer) {
        game->resumeFromPause();
    } else {
        // Without a battle to resume the director itself, it has to be resumed here or a paused
        // one would stay stopped.
        engine::Director::instance().resume();
    }
}

bool backToContinuePrompt() {
    GameLayer* battle = config().gameLayer;
    if (!battle)
        return false;
    battle->backToContinuePrompt();
    return true;
}

void setSoundAnswer(int answer) {
    // Kept in a static member, so the answer can be set before any start menu exists.
    StartMenu::soundTag = answer;
}

}  // namespace Screens
