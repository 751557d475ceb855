#pragma once
// The results panel of a battle, read off the screen as a player reads it: the level, won or
// lost, and the total. The autopilot notes it; a recording names it as its claim; the rankings
// server reads it from the replayed game.
#include <optional>

namespace engine {
class Node;
}

namespace pilot {

struct BattleResult {
    int level = -1;  // level index 0 to 35
    bool won = false;
    long score = 0;
};

// The results panel's node on the battle layer, or null when none shows.
engine::Node* resultsPanel(const engine::Node* battleLayer);
// What the panel says.
BattleResult readResultsPanel(engine::Node* panel);
// The result shown over the running battle, if its results panel is up.
std::optional<BattleResult> shownBattleResult();

}  // namespace pilot
