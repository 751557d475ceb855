#pragma once
// A recording played back headless to its first finished battle, for the rankings server: what
// the replayed game's results panel shows is the run's true result.
#include <optional>
#include <string>

#include "BattleResults.h"
#include "SessionRecording.h"

struct ReplayedBattle {
    std::optional<pilot::BattleResult> result;  // none: no battle finished within the recording
    long frames = 0;                            // frames stepped until the results showed
    std::string difficulty;                     // the mode the replayed game was in then
};

// Play the recording on the resources folder in a scratch data folder until its first battle's
// results show or its frames run out. The game is one per process: call it once, in a process
// of its own. False after saying why when the game cannot be set up.
bool replayFirstBattle(const SessionRecording& recording, const std::string& resources,
                       ReplayedBattle& replayed, std::string& error);
