/*
 * Joins a replay, a recorder and an autopilot to a session behind one set of calls. prepare
 * settles the options and the script before the game is set up, start builds the recorder and the
 * pilot, beforeStep runs ahead of each step, and finish saves the recording. The recorder stamps
 * input with the frame it was last given, so the order inside beforeStep matters.
 */
#include "SessionInputs.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "BattleResults.h"
#include "PilotInput.h"
#include "app/Difficulty.h"
#include "engine/FileUtils.h"

namespace {

// A replay plays on the progress its recording started from, in a folder of its own, so the
// player's progress is neither used nor changed. Empty after saying why when it cannot be made.
std::string makeReplayFolder(const SessionRecording& recording) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "pelagor-replay-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in pattern, which is the
    // path used from here on.
    if (error || !::mkdtemp(pattern.data())) {
        std::fprintf(stderr, "pelagor: cannot make a scratch data folder for the replay in %s\n",
                     pattern.c_str());
        return "";
    }
    std::string failure;
    // Without recorded progress the folder stays empty, so the replay starts as a new player
    // would.
    if (recording.startProgress && !engine::FileUtils::instance().writeFileAtomically(
                                       pattern + "/pelagor.store", *recording.startProgress, &failure)) {
        std::fprintf(stderr, "pelagor: cannot lay out the replay's progress in %s (%s)\n", pattern.c_str(),
                     failure.c_str());
        std::filesystem::remove_all(pattern, error);
        return "";
    }
    return pattern;
}

}  // namespace

SessionInputs::~SessionInputs() {
    // Only the folder made for a replay is removed, not one named by the user; this also covers a
    // start that is refused after prepare.
    std::error_code ignored;
    if (!scratchDir_.empty())
        std::filesystem::remove_all(scratchDir_, ignored);
}

bool SessionInputs::prepare(HostOptions& options, std::vector<ScriptEvent>& scriptEvents) {
    std::string failure;
    if (!options.record.empty() && !engine::FileUtils::instance().canReplace(options.record, &failure)) {
        std::fprintf(stderr, "pelagor: cannot write the recording \"%s\" (%s)\n", options.record.c_str(),
                     failure.c_str());
        return false;
    }
    if (options.replay.empty())
        return true;
    SessionRecording recording;
    if (!loadRecordingFile(options.replay, recording) || !playBack(options, std::move(recording)))
        return false;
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

bool SessionInputs::playBack(HostOptions& options, SessionRecording recording) {
    applyRecordedOptions(recording, options);
    // A data folder named by the user is used as it stands, without laying out the recorded
    // progress.
    if (options.dataDir.empty()) {
        scratchDir_ = makeReplayFolder(recording);
        if (scratchDir_.empty())
            return false;
        options.dataDir = scratchDir_;
    }
    // The recording is moved from only now, after makeReplayFolder has read its progress.
    replay_.emplace(std::move(recording));
    return true;
}

void SessionInputs::start(const HostOptions& options, const std::string& recordPath) {
    recordPath_ = recordPath;
    if (!recordPath_.empty())
        recorder_ = std::make_unique<SessionRecorder>(options);
    // A replay shuts out the autopilot, whose input would change the recorded session.
    if (options.autopilot && !replay_)
        autopilot_ = std::make_unique<pilot::Autopilot>(pilotStyleOf(options.pilotStyle), feedPilotInput);
}

void SessionInputs::beforeStep(long frame) {
    if (recorder_) {
        // The stamp comes first, so input fed further down is recorded under this frame.
        recorder_->setFrame(frame);
        // The panel is built whole, so the first frame it shows already has the total.
        if (!recorder_->claimed())
            if (const std::optional<pilot::BattleResult> result = pilot::shownBattleResult())
                recorder_->noteResult(
                    {result->level, result->score, Difficulty::row(Difficulty::current()).word});
    }
    if (replay_)
        replay_->applyFrame(frame);
    if (autopilot_)
        autopilot_->beforeFrame(frame);
}

bool SessionInputs::finish(long framesRun) {
    const bool saved = !recorder_ || recorder_->save(recordPath_, framesRun);
    // The recorder goes even when saving failed, which also takes its input tap away.
    recorder_.reset();
    return saved;
}
