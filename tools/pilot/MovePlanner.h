#pragma once
// The careful style's choice of move. Each frame every candidate velocity (standing still, or
// one of 12 directions at 4, 8 or 12 points a frame) is held over the look-ahead against the
// threats' observed motion: hits weigh more the sooner they come, the end point should be near
// the aim, and nearby fire should stay at a distance even when it would miss.
//
// Candidates are weighed best first: the distance from the aim alone is a lower bound of a
// move's cost, so once a move costs less than the next bound the rest need not be looked at.
// Threats are moved once per look-ahead step, and a threat whose path misses every move's reach
// is left out of the hits altogether.
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

namespace pilot {

constexpr float kFieldWidth = 480, kFieldHeight = 854;
// A finger moves at most this far in a frame (720 points a second).
constexpr float kMaxStep = 12;

// A moving thing on the field, its box and its motion per frame.
struct Body {
    const engine::Node* node;
    engine::Rect box;
    engine::Vec2 velocity;
};

class MovePlanner {
public:
    // Frames looked ahead, in steps of kLookStride.
    static constexpr int kLookAhead = 18;
    static constexpr int kLookStride = 2;

    struct Choice {
        engine::Vec2 velocity;
        int firstHit;  // frames until the chosen move's first hit; above kLookAhead when none
    };

    MovePlanner();

    // The cheapest move for a ship of this size at `at` heading for `aim`; the earliest
    // candidate wins a tie.
    Choice choose(engine::Vec2 at, engine::Size ship, engine::Vec2 aim, const std::vector<Body>& threats);

private:
    static constexpr int kCandidates = 37;
    static constexpr int kSteps = kLookAhead / kLookStride;

    struct Span {
        float minX, maxX, minY, maxY;
        bool misses(const Span& o) const { return maxX < o.minX || o.maxX < minX || maxY < o.minY || o.maxY < minY; }
    };
    // Threat boxes at one look-ahead step, as columns padded to whole groups of four; the
    // columns keep their memory from frame to frame.
    struct Boxes {
        std::vector<float> minX, maxX, minY, maxY;
        size_t size = 0;
        void reserve(size_t count);  // room for this many, and none yet
        void add(const Span& box);
        void pad();
    };
    struct Ship {
        engine::Vec2 at;
        engine::Size size;
    };

    engine::Vec2 shipAt(const Ship& ship, int candidate, int step) const;
    Span coreAt(const Ship& ship, engine::Vec2 centre) const;
    // The box round every candidate's core at this step.
    Span reach(const Ship& ship, int step) const;
    void sortThreats(const Ship& ship, const std::vector<Body>& threats);
    // The cost of one candidate and the frames until its first hit; a cost past the limit may
    // be cut short.
    float cost(const Ship& ship, int candidate, engine::Vec2 aim, float limit, int& firstHit) const;

    engine::Vec2 velocities_[kCandidates];
    engine::Vec2 offsets_[kSteps][kCandidates];  // each candidate's motion by each step
    Span spread_[kSteps];                         // the smallest and largest of those motions
    Boxes boxes_[kSteps];                         // threats that can reach some move at each step
    std::vector<engine::Vec2> ahead_;             // every threat's centre six frames ahead
};

}  // namespace pilot
