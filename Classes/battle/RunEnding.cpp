#include "battle/RunEnding.h"

#include <string>

#include "app/Config.h"
#include "app/GameShape.h"
#include "app/NodeTags.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "app/SkillLayout.h"
#include "app/Widgets.h"
#include "battle/BattleHud.h"
#include "battle/ResultsPanel.h"
#include "battle/SkillBar.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "units/Ship.h"

namespace {

constexpr int kRebornFrames = 25;
constexpr float kLevelEndDelay = 0.2f;
constexpr int kPromptTag = 600;
constexpr int kPromptZ = node_tags::kPanelZ + 10;
constexpr int kAcceptTag = 770;
constexpr int kDeclineTag = 771;
constexpr int kShopOverBattleZ = node_tags::kPanelZ + 11;
constexpr int kResultsTag = 10000;
constexpr int kResultsZ = node_tags::kPanelZ + 1;
// The compact layout's offer, under the results buttons, in the panel's points.
constexpr float kOfferX = 60;
constexpr float kOfferY = -160;
constexpr float kOfferSwitchX = 300;
constexpr float kOfferSwitchHalf = 21;

using Phase = BattleState::Phase;

Config& config() {
    return *Config::sharedConfig();
}

}  // namespace

void RunEnding::watch() {
    Config& c = config();
    if (c.shipLife > 0) {
        if (c.isWin) {
            fight.phase = Phase::LevelWon;
            fight.ship = nullptr;
            layer.scheduleOnce(
                "gameOver", [this](float) { pauseForResults(); }, kLevelEndDelay);
        }
        return;
    }
    if (++rebornDelay > kRebornFrames) {
        fight.phase = Phase::ShipLost;
        fight.ship = nullptr;
        layer.scheduleOnce(
            "addGoOn", [this](float) { showContinuePrompt(); }, kLevelEndDelay);
        rebornDelay = 0;
    }
}

void RunEnding::showContinuePrompt() {
    engine::Director::instance().pause();
    SkillBar::setShown(layer, false);
    // The shop may call again while a prompt is still up; one prompt is enough.
    if (layer.getChildByTag(kPromptTag))
        return;
    const engine::Size screen = engine::Director::instance().winSize();
    const float w = screen.width;
    const float h = screen.height;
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
    const auto onTap = [this](engine::Node* node) { answerPrompt(node); };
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
    layer.addChild(panel, kPromptZ, kPromptTag);
}

void RunEnding::answerPrompt(engine::Node* node) {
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
        layer.removeChildByTag(kPromptTag);
        showResults();
    }
}

void RunEnding::revive() {
    Config& c = config();
    fight.phase = Phase::Playing;
    engine::Director::instance().resume();
    SkillBar::setShown(layer, true);
    --c.lifeCount;
    layer.removeChildByTag(kPromptTag);
    c.shipLife = 1;
    c.hudunLock = 1;
    fight.ship = Ship::create();
    if (!fight.ship) {
        engine::log("revive: no new ship could be built; the battle goes on without one");
        return;
    }
    // A revived ship has no tag.
    layer.addChild(fight.ship, node_tags::kShipZ);
    if (c.pendingOverAction) {
        // The boss fell in the moment the ship was lost: the level is still won.
        fight.ship->overaction();
        c.pendingOverAction = false;
    }
}

void RunEnding::openShopOverBattle() {
    Config& c = config();
    c.saveData();
    c.goOnToShop = true;
    c.menuToShop = c.selectToShop = c.gameToShop = false;
    layer.removeChildByTag(kPromptTag);
    engine::Layer* shop = Screens::newShopOverBattle();
    if (!shop) {
        engine::log("continue: the shop could not be built; the prompt shows again");
        c.goOnToShop = false;
        showContinuePrompt();
        return;
    }
    // The battle stays paused under the shop, which brings the prompt back when it closes.
    layer.addChild(shop, kShopOverBattleZ, node_tags::kShopOverBattle);
}

void RunEnding::closeShopOverBattle() {
    layer.removeChildByTag(node_tags::kShopOverBattle);
}

void RunEnding::pauseForResults() {
    // A won level gets here with the game still running, whereas a declined prompt has paused it
    // already and calls showResults directly.
    engine::Director::instance().pause();
    showResults();
}

void RunEnding::showResults() {
    Config& c = config();
    const bool won = fight.phase == Phase::LevelWon;
    Widgets::playFightSound(won ? FightSound::LevelWon : FightSound::LevelLost);
    const RunScore score{.earlier = fight.scoreBeforeFight,
                         .kills = c.killScore,
                         .coins = c.bonusItemCount,
                         .hitPoints = c.shipHp};
    // The hit points left are the last part of the run's score; from here on it is the total.
    c.scoreValue = score.total();
    hud.showRunScore();
    SkillBar::setShown(layer, false);
    engine::Sprite* panel =
        ResultsPanel::create(won, score, [this](engine::Node* sender) { leaveResults(sender); });
    offerCompactLayout(*panel);
    layer.addChild(panel, kResultsZ, kResultsTag);
}

void RunEnding::offerCompactLayout(engine::Node& panel) {
    // Once, after a new player's first fight, when the big buttons have had their chance to be in
    // the way; the options keep the same switch.
    if (!SkillLayout::stillToOffer() || SkillLayout::compact())
        return;
    SkillLayout::markOffered();
    Widgets::addLabel(&panel, "紧凑技能按钮", 0.8f, {0, 0.5f}, {kOfferX, kOfferY});
    engine::Menu* menu = engine::Menu::create(
        {Widgets::onOffSwitch(false, {kOfferSwitchX, kOfferY - kOfferSwitchHalf}, [](engine::Node*) {
            Widgets::playButtonSound();
            SkillLayout::setCompact(!SkillLayout::compact());
        })});
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel.addChild(menu);
}

void RunEnding::leaveResults(engine::Node* sender) {
    Widgets::playButtonSound();
    const bool won = fight.phase == Phase::LevelWon;
    if (fight.phase != Phase::ShipLost && !won)
        return;
    const int way = sender ? sender->tag() : ResultsPanel::kMenuTag;
    if (way == ResultsPanel::kRetryTag) {
        retryLevel();
    } else if (won) {
        way == ResultsPanel::kNextTag ? endWonLevel() : leaveWonRunForMenu();
    } else {
        endLostRun();
    }
    config().hudunLock = 1;
}

void RunEnding::endRun() {
    config().resetScoreOnStart = true;
    // Entered before the save, so the saved best is the rankings' new top.
    ScoreTable::enterRunScore();
    config().saveData();
}

void RunEnding::endLostRun() {
    endRun();
    Screens::showStartMenu(Screens::From::Battle);
    engine::Director::instance().resume();
    layer.removeChildByTag(kResultsTag);
}

void RunEnding::unlockNextLevel() {
    Config& c = config();
    // After the last level there is none to unlock: maxLevel stays within the levels there are.
    if (c.currentLevel == c.maxLevel - 1 && c.maxLevel < game_shape::kLevelCount)
        ++c.maxLevel;
}

void RunEnding::retryLevel() {
    if (fight.phase == Phase::LevelWon)
        unlockNextLevel();
    // Another try is a new run at the same level: this one is ranked as it stands.
    config().isWin = false;
    endRun();
    Screens::startBattle();
    engine::Director::instance().resume();
    layer.removeChildByTag(kResultsTag);
}

void RunEnding::leaveWonRunForMenu() {
    unlockNextLevel();
    ++config().currentLevel;
    endRun();
    Screens::showStartMenu(Screens::From::Battle);
    engine::Director::instance().resume();
    layer.removeChildByTag(kResultsTag);
}

void RunEnding::endWonLevel() {
    Config& c = config();
    unlockNextLevel();
    ++c.currentLevel;
    const bool campaignWon = c.currentLevel == game_shape::kLevelCount;
    if (campaignWon) {
        // The last level won ends the run: its score is ranked and the next battle starts anew.
        c.resetScoreOnStart = true;
        ScoreTable::enterRunScore();
    }
    c.gameToShop = true;
    c.selectToShop = false;
    c.menuToShop = false;
    engine::trace("selectToShop==%d", c.selectToShop);
    engine::trace("menuToShop==%d", c.menuToShop);
    engine::trace("gameToShop==%d", c.gameToShop);
    c.saveData();
    // Only the screen that is shown is built: a level select made for nothing would still take
    // over the scene number and the shared page markers.
    if (campaignWon) {
        Screens::showLevelSelect(Screens::From::Battle);
    } else {
        Screens::openShop(Screens::From::Battle);
    }
    engine::Director::instance().resume();
    layer.removeChildByTag(kResultsTag);
}
