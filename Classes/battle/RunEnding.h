#pragma once
// The end of a run: a lost ship's continue prompt and revive, the results, and the way out.
#include "battle/BattleState.h"

class BattleHud;

namespace engine {
class Layer;
class Node;
}  // namespace engine

// Notices a lost ship or a won level, then pauses the battle for the continue prompt (a stored
// life revives the ship, none offers the shop over the battle) or for the results panel, whose
// total the run's score becomes and whose button saves the run and leaves for the next screen.
// A lost run, and the won last level, enter the run's score into the rankings.
class RunEnding {
  public:
    // The end of the fight on the battle layer, whose timers it uses, and whose HUD shows the
    // run's score as the results total it.
    RunEnding(BattleState& fight, engine::Layer& layer, BattleHud& hud)
        : fight(fight), layer(layer), hud(hud) {}
    RunEnding(const RunEnding&) = delete;
    RunEnding& operator=(const RunEnding&) = delete;

    // One frame: a ship lost for 25 frames brings the prompt, a won level the results, each
    // 0.2 s later.
    void watch();
    // Pause the battle and offer to spend a stored life, or the shop when none is left.
    void showContinuePrompt();
    // Show the results panel of the level, won or lost; the run's score takes its total.
    void showResults();
    // The shop opened over the battle from the prompt goes.
    void closeShopOverBattle();

  private:
    // The prompt's buttons: tag 770 accepts, tag 771 declines.
    void answerPrompt(engine::Node* node);
    void revive();
    void openShopOverBattle();
    void pauseForResults();
    // The results buttons: after a win the next level (through the shop, or level select after
    // the last), after a loss the start menu; Retry plays the same level again at once.
    void leaveResults(engine::Node* sender);
    // Offer the compact skill buttons once, under the results of a new player's first fight.
    void offerCompactLayout(engine::Node& panel);
    void endLostRun();
    void endWonLevel();
    // A won level unlocks the next (there is none after the last).
    void unlockNextLevel();
    // The run is over: its score goes into the rankings and the next one starts from zero.
    void endRun();
    void retryLevel();
    void leaveWonRunForMenu();

    BattleState& fight;
    engine::Layer& layer;
    BattleHud& hud;
    int rebornDelay = 0;
};
