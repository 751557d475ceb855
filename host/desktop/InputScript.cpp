/*
 * Reads an input script into a list of events in frame order and plays them into the game. Text
 * passes through parseScript, which hands each meaningful line to parseLine and stops at the first
 * bad one. ScriptPlayer then walks the list with a cursor that moves only forward: touches, the
 * Back key and lifecycle changes go straight to the engine and the game, while files, quitting and
 * window devices go to the host's hooks.
 */
#include "InputScript.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "HostOptions.h"
#include "NativeBridge.h"
#include "SessionRecording.h"
#include "engine/FileUtils.h"
#include "engine/Touch.h"

namespace {

struct VerbInfo {
    const char* name;
    ScriptVerb verb;
    // Path means the rest of the line as one string, which is also how key and pad take their
    // words.
    enum class Args { None, Point, Path } args;
};

constexpr VerbInfo kVerbs[] = {
    {"down", ScriptVerb::Down, VerbInfo::Args::Point},
    {"move", ScriptVerb::Move, VerbInfo::Args::Point},
    {"up", ScriptVerb::Up, VerbInfo::Args::Point},
    {"tap", ScriptVerb::Tap, VerbInfo::Args::Point},
    {"back", ScriptVerb::Back, VerbInfo::Args::None},
    {"background", ScriptVerb::Background, VerbInfo::Args::None},
    {"foreground", ScriptVerb::Foreground, VerbInfo::Args::None},
    {"snapshot", ScriptVerb::Snapshot, VerbInfo::Args::Path},
    {"screenshot", ScriptVerb::Screenshot, VerbInfo::Args::Path},
    {"quit", ScriptVerb::Quit, VerbInfo::Args::None},
    {"key", ScriptVerb::Key, VerbInfo::Args::Path},
    {"pad", ScriptVerb::Pad, VerbInfo::Args::Path},
    {"unfocus", ScriptVerb::Unfocus, VerbInfo::Args::None},
};

// Touches may land off the screen, but not absurdly far (nor at NaN or infinity).
constexpr int kMaxReach = 10000;

// NaN fails both comparisons, so it counts as out of reach.
bool onReach(float value) {
    return value >= -kMaxReach && value <= kMaxReach;
}

const VerbInfo* findVerb(const std::string& name) {
    for (const VerbInfo& info : kVerbs) {
        if (name == info.name)
            return &info;
    }
    return nullptr;
}

// Fills the event from one line: "120 tap 240 400" gives frame 120, Tap and the point (240, 400).
// On failure the event may be half filled, and the caller drops it.
bool parseLine(const std::string& text, int lineNumber, ScriptEvent& event, std::string& problem) {
    std::istringstream fields(text);
    std::string verbName;
    // A frame of 1.5 is read as 1 and leaves ".5" to be refused as an unknown verb.
    if (!(fields >> event.frame) || event.frame < 0 || event.frame > kMaxFrames) {
        problem = "expected a frame number from 0 to " + std::to_string(kMaxFrames) + " first";
        return false;
    }
    if (!(fields >> verbName)) {
        problem = "expected a verb after the frame number";
        return false;
    }
    const VerbInfo* info = findVerb(verbName);
    if (!info) {
        problem = "unknown verb \"" + verbName + "\"";
        return false;
    }
    event.verb = info->verb;
    event.line = lineNumber;
    if (info->args == VerbInfo::Args::Point && !(fields >> event.point.x >> event.point.y)) {
        problem = verbName + " needs X and Y";
        return false;
    }
    if (info->args == VerbInfo::Args::Point && !(onReach(event.point.x) && onReach(event.point.y))) {
        problem = verbName + " needs X and Y from " + std::to_string(-kMaxReach) + " to " +
                  std::to_string(kMaxReach);
        return false;
    }
    if (info->args == VerbInfo::Args::Path) {
        // The path may hold spaces, since everything after the leading blanks is taken, trailing
        // blanks included. With nothing left the read fails and the path stays empty.
        std::getline(fields >> std::ws, event.path);
        if (event.path.empty()) {
            problem = verbName + " needs a file path";
            return false;
        }
        return true;
    }
    std::string extra;
    if (fields >> extra) {
        problem = "unexpected \"" + extra + "\" after " + verbName;
        return false;
    }
    return true;
}

}  // namespace

// Appends to events as it goes, so after a failure the lines before the bad one are still in the
// list.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int previousLine = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a Windows line ending, which would otherwise end
        // up in a path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // A # opens a comment only as the first character after any blanks; behind "5 back" it is
        // refused as an extra word.
        if (first == std::string::npos || line[first] == '#')
            continue;
        ScriptEvent event;
        std::string problem;
        if (!parseLine(line, lineNumber, event, problem)) {
            error = "script line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        // Events of one frame apply in file order, so a script reads as it runs.
        if (!events.empty() && event.frame < events.back().frame) {
            error = "script line " + std::to_string(lineNumber) + ": frame " + std::to_string(event.frame) +
                    " comes after frame " + std::to_string(events.back().frame) + " of line " +
                    std::to_string(previousLine) + "; lines must be in frame order";
            return false;
        }
        previousLine = lineNumber;
        events.push_back(std::move(event));
    }
    return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, Hooks hooks)
    : events_(std::move(events)), hooks_(std::move(hooks)) {}

long ScriptPlayer::lastFrame() const {
    // The list is in frame order, so the last event has the highest frame.
    return events_.empty() ? -1 : events_.back().frame;
}

// Events of a frame that was passed over are applied late rather than lost, because the test is
// <=.
void ScriptPlayer::applyFrame(long frame) {
    while (next_ < events_.size() && events_[next_].frame <= frame) apply(events_[next_++]);
}

void ScriptPlayer::apply(const ScriptEvent& event) {
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    switch (event.verb) {
        case ScriptVerb::Down:
            // All script touches share finger 0, so a script cannot hold two fingers down at once.
            touches.touchBegan(0, event.point);
            break;
        case ScriptVerb::Move:
            touches.touchMoved(0, event.point);
            break;
        case ScriptVerb::Up:
            touches.touchEnded(0, event.point);
            break;
        case ScriptVerb::Tap:
            // Both halves arrive before the frame's step, so no step sees the finger held.
            touches.touchBegan(0, event.point);
            touches.touchEnded(0, event.point);
            break;
        case ScriptVerb::Back:
            engine::KeyDispatcher::instance().backPressed();
            break;
        case ScriptVerb::Background:
            // Lifecycle changes do not come through the recorder's input tap, so they are noted by
            // hand, ahead of the game's reaction.
            SessionRecorder::noteLifecycle(true);
            pelagor::enterBackground();
            break;
        case ScriptVerb::Foreground:
            SessionRecorder::noteLifecycle(false);
            pelagor::enterForeground();
            break;
        case ScriptVerb::Snapshot:
            // Calling an empty std::function throws, so the test lets a host leave a hook out; its
            // verb then does nothing.
            if (hooks_.snapshot)
                hooks_.snapshot(event);
            break;
        case ScriptVerb::Screenshot:
            if (hooks_.screenshot)
                hooks_.screenshot(event);
            break;
        case ScriptVerb::Quit:
            if (hooks_.quit)
                hooks_.quit();
            break;
        case ScriptVerb::Key:
        case ScriptVerb::Pad:
        case ScriptVerb::Unfocus:
            if (hooks_.device)
                hooks_.device(event);
            break;
    }
}

bool loadScriptFile(const std::string& path, std::vector<ScriptEvent>& events) {
    if (path.empty())
        return true;
    // Far beyond any real script; a larger file is a mistake, not input.
    constexpr std::uintmax_t kMaxScriptBytes = 16 << 20;
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    // When the size cannot be had, reading goes on and readFile decides whether the script is
    // usable.
    if (!sizeError && bytes > kMaxScriptBytes) {
        std::fprintf(stderr, "pelagor: script \"%s\" is %ju bytes, more than the %ju a script may have\n",
                     path.c_str(), bytes, kMaxScriptBytes);
        return false;
    }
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
