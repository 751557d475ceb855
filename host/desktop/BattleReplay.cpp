/*
 * Replays a recorded session headless, up to its first battle result or its last recorded frame.
 * Playback is set up first, because the paths, language, date and start level are then taken from
 * the same options. Each frame feeds its inputs, advances the game by a fixed sixtieth of a second
 * and looks for a result.
 */
#include "BattleReplay.h"

#include "HostSetup.h"
#include "NativeBridge.h"
#include "SessionInputs.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

}  // namespace

// False means only that setup failed; a recording that ends without a battle result also returns
// true, with replayed.result empty if any frame ran.
bool replayFirstBattle(const SessionRecording& recording, const std::string& resources,
                       ReplayedBattle& replayed, std::string& error) {
    HostOptions options;
    options.headless = true;
    options.resources = resources;
    SessionInputs inputs;
    if (!inputs.playBack(options, recording) || !applyPathOptions(options)) {
        error = "the replay could not be set up";
        return false;
    }
    engine::setLogToStderr(false);
    applyLanguageOptions(options);
    registerHostMethods(options.soundOn, [] {});
    inputs.start(options, "");
    if (options.dateYear > 0)
        ScoreTable::fixDate(options.dateYear, options.dateMonth, options.dateDay);
    pelagor::nativeInit(game_shape::kDesignWidth, game_shape::kDesignHeight);
    if (options.startLevel >= 0)
        Screens::startLevel(options.startLevel);

    engine::Director& director = engine::Director::instance();
    for (long frame = 0; frame < recording.frames; ++frame) {
        inputs.beforeStep(frame);
        director.mainLoop(kFrameSeconds, false);
        // Counts steps run, so a result seen after frame 0 gives 1.
        replayed.frames = frame + 1;
        // The recorder read the panel before the step that follows its showing; so does this.
        if ((replayed.result = pilot::shownBattleResult())) {
            replayed.difficulty = Difficulty::row(Difficulty::current()).word;
            return true;
        }
    }
    return true;
}
