#pragma once
// What a session may add to the player's own input, the same in the window and headless:
// a recording played back, a recorder writing the input down, and the autopilot.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "SessionRecording.h"

class SessionInputs {
  public:
    SessionInputs() = default;
    ~SessionInputs();
    SessionInputs(const SessionInputs&) = delete;
    SessionInputs& operator=(const SessionInputs&) = delete;

    // Load the replay named by the options and take its start options; without a --data-dir it
    // plays in a scratch folder holding the progress it started from, removed at the end. Beside
    // a replay the script keeps only its snapshot and screenshot events. A --record file that
    // could not be written is refused here, not at the end. False after printing why.
    bool prepare(HostOptions& options, std::vector<ScriptEvent>& scriptEvents);
    // Play this recording back, as prepare does with the one --replay names.
    bool playBack(HostOptions& options, SessionRecording recording);
    // Start recording to recordPath (none when empty) and the autopilot when asked for.
    void start(const HostOptions& options, const std::string& recordPath);

    // Before each frame's step: stamp the recorder, apply the replay's events, let the pilot act.
    void beforeStep(long frame);
    // True while nothing but the replay or the autopilot may touch the game.
    bool ownsInput() const { return replay_.has_value() || autopilot_ != nullptr; }
    bool replaying() const { return replay_.has_value(); }
    long replayFrames() const { return replay_ ? replay_->frames() : -1; }
    // Write the recording of the frames run; false when it cannot be written.
    bool finish(long framesRun);

  private:
    std::optional<RecordingPlayer> replay_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::unique_ptr<pilot::Autopilot> autopilot_;
    std::string recordPath_;
    std::string scratchDir_;
};
