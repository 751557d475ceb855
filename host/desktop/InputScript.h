#pragma once
// Input scripts: one event a line, "FRAME VERB ARGS", applied before that frame's step.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

// What a script line asks for.
// Key, Pad and Unfocus are window events (keys, a virtual game controller, focus loss).
enum class ScriptVerb {
    Down,
    Move,
    Up,
    Tap,
    Back,
    Background,
    Foreground,
    Snapshot,
    Screenshot,
    Quit,
    Key,
    Pad,
    Unfocus
};

// One parsed script line.
struct ScriptEvent {
    long frame = 0;
    ScriptVerb verb = ScriptVerb::Quit;
    engine::Vec2 point;  // design points, origin bottom left (touch verbs)
    std::string path;    // snapshot and screenshot; the words after key and pad
    int line = 0;        // line number in the file, for messages
};

// Parse a whole script. On a bad line, error names the line number and what is wrong.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

// Read and parse the script file (an empty path is an empty script); false after printing why.
bool loadScriptFile(const std::string& path, std::vector<ScriptEvent>& events);

// Applies the events of each frame, in file order, through the game's input and host hooks.
class ScriptPlayer {
  public:
    // What the player cannot do by itself: files and quitting belong to the host.
    struct Hooks {
        std::function<void(const ScriptEvent&)> snapshot;
        std::function<void(const ScriptEvent&)> screenshot;
        std::function<void()> quit;
        std::function<void(const ScriptEvent&)> device;
    };

    ScriptPlayer(std::vector<ScriptEvent> events, Hooks hooks);

    // Apply every event of the frame (call once per frame, frames in increasing order).
    void applyFrame(long frame);
    // The frame of the last event, or -1 for an empty script.
    long lastFrame() const;

  private:
    void apply(const ScriptEvent& event);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    Hooks hooks_;
};
