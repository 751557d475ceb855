#include "HeadlessRunner.h"

#include <cstdio>

#include "HostSetup.h"
#include "InputScript.h"
#include "NativeBridge.h"
#include "Snapshot.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
constexpr int kDesignWidth = 480;
constexpr int kDesignHeight = 854;

bool loadScript(const std::string& path, std::vector<ScriptEvent>& events) {
    if (path.empty()) return true;
    const std::optional<std::string> text = engine::FileUtils::instance().readFile(path);
    if (!text) {
        std::fprintf(stderr, "pelagor: cannot read script \"%s\"\n", path.c_str());
        return false;
    }
    std::string error;
    if (!parseScript(*text, events, error)) {
        std::fprintf(stderr, "pelagor: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int runHeadless(const HostOptions& options) {
    std::vector<ScriptEvent> events;
    if (!loadScript(options.script, events)) return 2;
    applyPathOptions(options);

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

    pelagor::nativeInit(kDesignWidth, kDesignHeight);

    // Without --frames the run lasts until the script's last event.
    const long frames = options.frames >= 0 ? options.frames : player.lastFrame() + 1;
    engine::Director& director = engine::Director::instance();
    for (long frame = 0; frame < frames && !quitRequested; ++frame) {
        player.applyFrame(frame);
        if (quitRequested) break;
        director.mainLoop(kFrameSeconds);
    }
    // Events written for the frame after the last step (a final snapshot) still apply.
    if (!quitRequested) player.applyFrame(frames);
    return snapshotFailed ? 1 : 0;
}
