/*
 * Finds the results panel by its tag and works out the outcome from a picture and the heights of
 * its numbers, leaving the scene untouched.
 */
#include "BattleResults.h"

#include <cstring>

#include "SceneReader.h"
#include "engine/Node.h"

namespace pilot {

namespace {

constexpr int kResultsTag = 10000;

}  // namespace

engine::Node* resultsPanel(const engine::Node* battleLayer) {
    return battleLayer->getChildByTag(kResultsTag);
}

BattleResult readResultsPanel(engine::Node* panel) {
    BattleResult result;
    result.won = findFrame(panel, "win.png") != nullptr;
    // The level number is the topmost number on the panel, the total the lowest.
    float lowest = 1e9f, highest = -1e9f;
    for (const engine::Node* part : panel->children()) {
        // The null test comes first because front() goes through that pointer; texts starting with
        // X are passed over.
        if (!part->snapshotText() || numberIn(part, -1) < 0 || part->snapshotText()->front() == 'X')
            continue;
        const float y = part->position().y;
        if (y < lowest) {
            lowest = y;
            result.score = numberIn(part, 0);
        }
        if (y > highest) {
            highest = y;
            // The panel counts from 1, the result from 0: a shown 12 gives 11. A lone number sets
            // both score and level.
            result.level = static_cast<int>(numberIn(part, 0)) - 1;
        }
    }
    return result;
}

std::optional<BattleResult> shownBattleResult() {
    const engine::Node* screen = currentScreen();
    if (!screen || std::strcmp(screen->className(), "GameLayer") != 0)
        return std::nullopt;
    engine::Node* panel = resultsPanel(screen);
    if (!panel)
        return std::nullopt;
    return readResultsPanel(panel);
}

}  // namespace pilot
