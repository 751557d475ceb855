/*
 * Combines replay, recorder and autopilot around the host's frame loop. The order is prepare,
 * start, beforeStep for each frame, then finish. A replay keeps the autopilot from being made, but
 * a recorder can run beside either.
 */
#include "SessionInputs.h"

#include <cstdio>

#include "PilotInput.h"

bool SessionInputs::prepare(HostOptions& options, std::vector<ScriptEvent>& scriptEvents) {
    if (options.replay.empty()) return true;
    SessionRecording recording;
    // The recording is local, so a failed load leaves options and script as they were.
    if (!loadRecordingFile(options.replay, recording)) return false;
    applyRecordedOptions(recording, options);
    replay_.emplace(std::move(recording));
    // A script beside a replay may only look: its input would change the session.
    const size_t before = scriptEvents.size();
    std::erase_if(scriptEvents, [](const ScriptEvent& e) {
        return e.verb != ScriptVerb::Snapshot && e.verb != ScriptVerb::Screenshot;
    });
    if (scriptEvents.size() != before)
        std::fprintf(stderr, "pelagor: beside --replay the script's %zu input events are ignored\n",
                     before - scriptEvents.size());
    return true;
}

void SessionInputs::start(const HostOptions& options, const std::string& recordPath) {
    recordPath_ = recordPath;
    if (!recordPath_.empty()) recorder_ = std::make_unique<SessionRecorder>(options);
    if (options.autopilot && !replay_)
        autopilot_ = std::make_unique<pilot::Autopilot>(pilotStyleOf(options.pilotStyle), feedPilotInput);
}

void SessionInputs::beforeStep(long frame) {
    // The recorder is stamped first, so input from the replay or autopilot below is recorded under
    // this frame.
    if (recorder_) recorder_->setFrame(frame);
    if (replay_) replay_->applyFrame(frame);
    if (autopilot_) autopilot_->beforeFrame(frame);
}

bool SessionInputs::finish(long framesRun) {
    const bool saved = !recorder_ || recorder_->save(recordPath_, framesRun);
    // Dropping the recorder, saved or not, ends its listening to input.
    recorder_.reset();
    return saved;
}
