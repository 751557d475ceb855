#pragma once
// The pilots' choice of move. Each frame every candidate move (standing still, or one of 12
// directions at a third, two thirds or all of the finger's top speed) is held over the
// look-ahead against the
// threats' observed motion: hits weigh more the sooner they come, the end point should be near
// the aim, and nearby fire should stay at a distance even when it would miss. Fire hurts only
// the ship's core, and a move ends where the field stops the ship: its centre stays a ship's
// width from the sides, its height from the top and three quarters of it from the bottom.
//
// The distance from the aim alone is a lower bound of a move's cost: the move nearest the aim
// is weighed first, then only the moves whose bound is within the best cost so far, and a move
// is given up once its cost passes the best.
#include <vector>

#include "app/GameShape.h"
#include "engine/Geometry.h"

namespace engine {
class Node;
}

namespace pilot {

constexpr float kFieldWidth = game_shape::kDesignWidth, kFieldHeight = game_shape::kDesignHeight;
// A finger moves at most this far in a frame (720 points a second).
constexpr float kMaxStep = 12;

// A moving thing on the field, its box and its motion per frame.
struct Body {
    const engine::Node* node;  // only compared, never followed: a remembered body may be gone
    engine::Rect box;
    engine::Vec2 velocity;
    bool boss = false;
};

class MovePlanner {
  public:
    // Frames looked ahead at most (the careful pilot's), in steps of kLookStride.
    static constexpr int kLookAhead = 18;
    static constexpr int kLookStride = 2;

    // How far ahead a pilot looks and how fast its finger moves.
    struct Limits {
        int lookAhead = kLookAhead;  // frames, kLookStride to kLookAhead
        float maxStep = kMaxStep;    // points a frame
    };

    struct Choice {
        engine::Vec2 velocity;
        int firstHit;  // frames until the chosen move's first hit; above lookAhead() when none
    };

    MovePlanner();
    explicit MovePlanner(Limits limits);

    int lookAhead() const { return steps_ * kLookStride; }

    // The cheapest move for a ship of this size at `at` heading for `aim`; the earliest
    // candidate wins a tie.
    Choice choose(engine::Vec2 at, engine::Size ship, engine::Vec2 aim, const std::vector<Body>& threats);

  private:
    static constexpr int kMoves = 37;
    static constexpr int kMaxSteps = kLookAhead / kLookStride;

    struct Weighed {
        float cost;
        int firstHit;
    };

    // Where a move ends this frame and how far that is from the aim, across and along: their
    // sum is the least the move can cost. A cost adds them to the risk one after the other, as
    // the choices have always been made (the rounding of the sum can settle a near tie).
    struct MoveEnd {
        engine::Vec2 at;
        float aimX, aimY;
        float bound() const { return aimX + aimY; }
    };

    // Each threat's box at every look-ahead step where it may meet some move, and its centre a
    // little ahead.
    void moveThreats(const std::vector<Body>& threats);
    // Where the ship is after holding this velocity for some frames, kept in the field.
    engine::Vec2 shipAfter(engine::Vec2 velocity, float frames) const;
    // The part of the ship that enemy fire can hit, round this centre.
    engine::Rect coreAt(engine::Vec2 centre) const;
    MoveEnd endOf(engine::Vec2 velocity) const;
    // The cost of holding one velocity and the frames until its first hit. Every part of the
    // cost only adds, so once it passes `limit` the move cannot win and the rest is not added.
    Weighed weigh(engine::Vec2 velocity, const MoveEnd& end, float limit) const;

    engine::Vec2 moves_[kMoves];
    int steps_;  // look-ahead steps used, up to kMaxSteps
    float maxStep_;
    // This frame's ship, aim and threats.
    engine::Vec2 at_, aim_;
    engine::Size ship_;
    std::vector<engine::Rect> threatBoxes_[kMaxSteps];  // the threats' boxes at each step
    std::vector<engine::Vec2> threatsAhead_;            // their centres six frames ahead
};

}  // namespace pilot
