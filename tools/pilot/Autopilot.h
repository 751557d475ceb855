#pragma once
// The autopilot: a player made of code. Each frame it looks at the running scene through the
// engine's node tree (class names, tags, boxes, frames, texts, visibility: what the screen
// shows) and answers only with touches and the Back key, handed to the host's input sink.
//
// Use:
//     pilot::Autopilot autopilot(pilot::Style::Careful, [](const pilot::Input& input) { ... });
//     for (long frame = 0; ...; ++frame) { autopilot.beforeFrame(frame); director.mainLoop(dt); }
//     autopilot.battles();   // one record per battle fought so far
//
// It taps through menus, the story, the shop (see MenuPilot.h for its buying policy), dialogs,
// the continue prompt (a revive while lives last) and the results. In battle the careful style
// dodges by looking ahead from the bullets' observed motion, keeps its guns under enemies,
// collects pickups and uses the bomb, health pack and shield when they help; the weaving style
// flies a figure of eight and uses the skills on a fixed schedule; the human-like styles fly
// as the careful one would with a person's eyes and hands (Persona.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Persona.h"
#include "app/GameShape.h"
#include "engine/Geometry.h"

namespace pilot {

// One input event, in design points (origin bottom left); touches always use finger 0.
struct Input {
    enum class Kind { Down, Move, Up, Back };
    Kind kind = Kind::Down;
    engine::Vec2 point;
};
using InputSink = std::function<void(const Input&)>;

// What one battle looked like from the player's seat.
struct BattleRecord {
    int level = -1;  // level index 0 to 35, read from the results panel; -1 if unseen
    bool won = false;
    bool finished = false;  // the results panel was seen
    long frames = 0;        // fight frames with a ship in play
    long score = 0;         // the results panel's total
    int hitsTaken = 0;      // hit points lost, counted on the HUD bar
    long bossFrames = 0;    // fight frames with the boss on screen
    int bossHits = 0;       // hit points lost while the boss was on screen
    int revives = 0;
    int livesBought = 0;  // at the continue prompt's shop
    int bombs = 0, packs = 0, shields = 0;
    long goldBefore = -1, goldAfter = -1;  // the HUD's gold at the fight's start and end; -1 unseen
    int peakEnemies = 0, peakBullets = 0;
};

class Autopilot {
  public:
    // The seed draws a human-like style's noise; the campaign ends once lastLevel (an index) is won.
    Autopilot(Style style, InputSink sink, uint64_t seed = 0, int lastLevel = game_shape::kLastLevelIndex);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Look at the running scene and send this frame's input (call before each frame's step).
    void beforeFrame(long frame);

    // The battles fought so far; the last one may still be running.
    const std::vector<BattleRecord>& battles() const;
    // True once the last level's results were passed.
    bool campaignDone() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pilot
