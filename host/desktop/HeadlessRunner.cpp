/*
 * Plays the game without a window for a counted number of fixed steps and turns the outcome into
 * an exit status: 2 when the setup is refused, 1 when a recording or snapshot cannot be written,
 * otherwise 0. Script and replay are loaded first because they settle the options the engine
 * starts with. Each pass of the loop feeds the session's inputs, applies the script's events, then
 * steps the director.
 */
#include "HeadlessRunner.h"

#include <algorithm>
#include <cstdio>

#include "DataFolderClaim.h"
#include "HostSetup.h"
#include "InputScript.h"
#include "NativeBridge.h"
#include "QuitSignals.h"
#include "SessionInputs.h"
#include "Snapshot.h"
#include "app/GameShape.h"
#include "app/ScoreTable.h"
#include "app/Screens.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kUsageError = 2;

}  // namespace

int runHeadless(const HostOptions& given) {
    catchQuitSignals();
    HostOptions options = given;
    std::vector<ScriptEvent> events;
    if (!loadScriptFile(options.script, events))
        return kUsageError;
    SessionInputs inputs;
    // prepare may change both arguments: a replay overwrites start options, may name a scratch
    // data folder and drops script events. It therefore runs before the paths are applied and
    // before the events go to the player.
    if (!inputs.prepare(options, events))
        return kUsageError;
    if (!applyPathOptions(options) || claimDataFolder(options) == FolderClaim::Refused)
        return kUsageError;
    applyLanguageOptions(options);
    applyDifficultyOption(options);

    // Headless frames reach no screen; a script that takes snapshots or screenshots still has
    // every frame drawn, as a window would.
    const bool draw = std::any_of(events.begin(), events.end(), [](const ScriptEvent& event) {
        return event.verb == ScriptVerb::Snapshot || event.verb == ScriptVerb::Screenshot;
    });
    SnapshotWriter snapshots;
    bool quitRequested = false;
    bool snapshotFailed = false;
    registerHostMethods(options.soundOn, [&quitRequested] { quitRequested = true; });
    ScriptPlayer player(
        std::move(events),
        {.snapshot =
             [&](const ScriptEvent& event) {
                 const long frame = static_cast<long>(engine::Director::instance().frameCount());
                 snapshotFailed |= !snapshots.writeSnapshot(event.path, frame);
             },
         .screenshot =
             [](const ScriptEvent& event) {
                 engine::log("script line %d: screenshot needs a window; skipped headless", event.line);
             },
         .quit = [&quitRequested] { quitRequested = true; },
         .device =
             [](const ScriptEvent& event) {
                 engine::log("script line %d: keys, pads and focus need a window; skipped headless",
                             event.line);
             }});
    // The recorder reads the store file and the current language as it is built, so this follows
    // the path and language options and precedes the game's start.
    inputs.start(options, options.record);

    if (options.dateYear > 0)
        ScoreTable::fixDate(options.dateYear, options.dateMonth, options.dateDay);
    pelagor::nativeInit(game_shape::kDesignWidth, game_shape::kDesignHeight);
    if (options.startLevel >= 0)
        Screens::startLevel(options.startLevel);

    // A replay runs its recorded frames; otherwise --frames, or until the script's last event.
    long frames = options.frames >= 0 ? options.frames : player.lastFrame() + 1;
    // A replay of 300 frames with a snapshot at frame 300 takes 300 steps, and the snapshot is
    // applied after the loop; one more step would pass the recorded end.
    if (inputs.replaying() && options.frames < 0)
        frames = std::max(inputs.replayFrames(), player.lastFrame());
    engine::Director& director = engine::Director::instance();
    long frame = 0;
    for (; frame < frames && !quitRequested && !quitSignalled(); ++frame) {
        inputs.beforeStep(frame);
        player.applyFrame(frame);
        // A quit at frame 5 leaves after steps 0 to 4 with frame still 5, so finish gets the
        // number of steps run.
        if (quitRequested)
            break;
        director.mainLoop(kFrameSeconds, draw);
    }
    // Events written for the frame after the last step (a final snapshot) still apply.
    if (!quitRequested && !quitSignalled())
        player.applyFrame(frames);
    if (!inputs.finish(frame))
        return 1;
    return snapshotFailed ? 1 : 0;
}
