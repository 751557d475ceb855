#include "HeadlessRunner.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "Autopilot.h"
#include "app/ScoreTable.h"
#include "battle/GameLayer.h"
#include "HostSetup.h"
#include "InputScript.h"
#include "NativeBridge.h"
#include "PilotInput.h"
#include "SessionRecording.h"
#include "Snapshot.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kDesignWidth = 480;
constexpr int kDesignHeight = 854;
constexpr int kUsageError = 2;

// Beside a replay, a script may only look: its input events would change the session.
void keepOnlyLooks(std::vector<ScriptEvent>& events) {
    const size_t before = events.size();
    std::erase_if(events, [](const ScriptEvent& e) {
        return e.verb != ScriptVerb::Snapshot && e.verb != ScriptVerb::Screenshot;
    });
    if (events.size() != before)
        std::fprintf(stderr, "pelagor: beside --replay the script's %zu input events are ignored\n",
                     before - events.size());
}

}  // namespace

int runHeadless(const HostOptions& given) {
    HostOptions options = given;
    std::optional<RecordingPlayer> replay;
    if (!options.replay.empty()) {
        SessionRecording recording;
        if (!loadRecordingFile(options.replay, recording)) return kUsageError;
        applyRecordedOptions(recording, options);
        replay.emplace(std::move(recording));
    }
    std::vector<ScriptEvent> events;
    if (!loadScriptFile(options.script, events)) return kUsageError;
    if (replay) keepOnlyLooks(events);
    if (!applyPathOptions(options)) return kUsageError;

    SnapshotWriter snapshots;
    bool quitRequested = false;
    bool snapshotFailed = false;
    registerHostMethods(options.soundOn, [&quitRequested] { quitRequested = true; });
    ScriptPlayer player(std::move(events),
                        {.snapshot =
                             [&](const ScriptEvent& event) {
                                 const long frame = static_cast<long>(engine::Director::instance().frameCount());
                                 snapshotFailed |= !snapshots.writeSnapshot(event.path, frame);
                             },
                         .screenshot =
                             [](const ScriptEvent& event) {
                                 engine::log("script line %d: screenshot needs a window; skipped headless",
                                             event.line);
                             },
                         .quit = [&quitRequested] { quitRequested = true; }});
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty()) recorder = std::make_unique<SessionRecorder>(options);
    std::unique_ptr<pilot::Autopilot> autopilot;
    if (options.autopilot && !replay)
        autopilot = std::make_unique<pilot::Autopilot>(pilotStyleOf(options.pilotStyle), feedPilotInput);

    if (options.dateYear > 0) ScoreTable::fixDate(options.dateYear, options.dateMonth, options.dateDay);
    pelagor::nativeInit(kDesignWidth, kDesignHeight);
    if (options.startLevel >= 0) GameLayer::startLevel(options.startLevel);

    // A replay runs its recorded frames; otherwise --frames, or until the script's last event.
    long frames = options.frames >= 0 ? options.frames : player.lastFrame() + 1;
    if (replay && options.frames < 0) frames = std::max(replay->frames(), player.lastFrame());
    engine::Director& director = engine::Director::instance();
    long frame = 0;
    for (; frame < frames && !quitRequested; ++frame) {
        if (recorder) recorder->setFrame(frame);
        if (replay) replay->applyFrame(frame);
        player.applyFrame(frame);
        if (autopilot && !quitRequested) autopilot->beforeFrame(frame);
        if (quitRequested) break;
        director.mainLoop(kFrameSeconds);
    }
    // Events written for the frame after the last step (a final snapshot) still apply.
    if (!quitRequested) player.applyFrame(frames);
    if (recorder && !recorder->save(options.record, frame)) return 1;
    return snapshotFailed ? 1 : 0;
}
