#pragma once
// Recording a session's input and playing it back exactly.
//
// A recording is text: a header naming the build's version and the start options, one line per
// input event ("FRAME VERB ID X Y", applied before that frame's step), and a last line
// "end FRAMES CHECKSUM" with the number of frames run and an FNV-1a checksum of everything
// before it. The header also holds the saved progress the session started from, so a replay can
// start from it in a scratch folder; played back from there (or from the same given data
// folder), it gives the same session frame by frame. A session that finished a battle ends its
// events with "claim LEVEL SCORE DIFFICULTY": the first finished battle's level index, total and
// difficulty mode, which a rankings server checks against its own replay.
#include <optional>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "engine/Touch.h"

// What a recording holds.
struct SessionRecording {
    struct Event {
        long frame = 0;
        enum class Kind {
            Began,
            Moved,
            Ended,
            Cancelled,
            Back,
            Command,
            Background,
            Foreground
        } kind = Kind::Began;
        int id = 0;
        engine::Vec2 location;
    };
    int startLevel = -1;
    bool soundOn = true;
    int date[3] = {0, 0, 0};      // --date: year, month, day; 0 for the real day
    std::string language = "zh";  // the language the session was shown in: zh or en
    // The bytes of the store file the session started with; none when it started fresh (or the
    // recording is older than this line).
    std::optional<std::string> startProgress;
    long frames = 0;
    std::vector<Event> events;
    // The first battle the session finished, as its results showed it; none when no battle
    // ended (or the recording is older than this line).
    struct Claim {
        int level = -1;
        long score = 0;
        std::string difficulty = "normal";  // the mode's word: easy, normal or hard
    };
    std::optional<Claim> claim;
};

// The build's version as recordings name it.
const char* recordingVersion();

// Recordings past this size are refused unread: a real one of the longest run is far smaller.
inline constexpr long kMaxRecordingBytes = 64L << 20;

// Text of a recording, and back; parse fails with a message for another version, damage or a
// field out of its range.
std::string formatRecording(const SessionRecording& recording);
bool parseRecording(const std::string& text, SessionRecording& recording, std::string& error);
// Read and check a recording file; false after printing why.
bool loadRecordingFile(const std::string& path, SessionRecording& recording);
// Take the start options a recording holds.
void applyRecordedOptions(const SessionRecording& recording, HostOptions& options);

// Writes down every input fed to the game while it exists (one at a time).
class SessionRecorder {
  public:
    // Notes the options and the store file as the session finds it (none: a fresh start).
    SessionRecorder(const HostOptions& options);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The frame whose step comes next; events are stamped with it.
    void setFrame(long frame) { frame_ = frame; }
    // The first battle's results are up: the recording claims them.
    void noteResult(const SessionRecording::Claim& claim);
    bool claimed() const { return recording_.claim.has_value(); }
    // Write the recording of the frames run so far (safely: a planted link is replaced, not
    // followed); logs nothing, false when it cannot.
    bool save(const std::string& path, long framesRun) const;
    // Going to the background or coming back is input too; the one recorder in use hears it.
    static void noteLifecycle(bool background);

  private:
    void add(SessionRecording::Event::Kind kind, int id, engine::Vec2 location);

    SessionRecording recording_;
    long frame_ = 0;
};

// Applies a recording's events frame by frame, in order.
class RecordingPlayer {
  public:
    explicit RecordingPlayer(SessionRecording recording) : recording_(std::move(recording)) {}
    // Apply every event of the frame (frames in increasing order).
    void applyFrame(long frame);
    long frames() const { return recording_.frames; }

  private:
    SessionRecording recording_;
    size_t next_ = 0;
};
