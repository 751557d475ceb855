#pragma once
// The careful style's choice of move. Each frame every candidate velocity (standing still, or
// one of 12 directions at 4, 8 or 12 points a frame) is held over the look-ahead against the
// threats' observed motion: hits weigh more the sooner they come, the end point should be near
// the aim, and nearby fire should stay at a distance even when it would miss.
//
// The threats are moved once per look-ahead step for all candidates, and each is compared only
// with the candidates whose path can reach it, so a frame costs about the number of threats.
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
    // Rows padded with copies of the last candidate, so that their loops run in whole vectors.
    static constexpr int kRow = 40;
    static constexpr int kSteps = kLookAhead / kLookStride;

    struct Span {
        float minX, maxX, minY, maxY;
        bool misses(float x0, float x1, float y0, float y1) const {
            return maxX < x0 || x1 < minX || maxY < y0 || y1 < minY;
        }
    };
    // The candidates' cores at one look-ahead step, listed in order of velocity x (clamping to
    // the field keeps that order, so the cores a threat's x range reaches are one run).
    struct Cores {
        float minX[kRow], maxX[kRow], minY[kRow], maxY[kRow];
        Span reach;  // the box around all of them
    };

    // From this step on (the last alone gives the end points).
    void placeCores(engine::Vec2 at, engine::Size ship, int firstStep);
    void countHits(const std::vector<Body>& threats);
    void addGapCosts(const std::vector<Body>& threats);

    engine::Vec2 velocities_[kCandidates];
    int byX_[kCandidates];  // candidate indices in order of velocity x
    float offsetX_[kSteps][kRow], offsetY_[kSteps][kRow];  // each candidate's motion by each step
    Cores cores_[kSteps];
    Span reach_;  // around every step's cores
    engine::Vec2 ends_[kCandidates];  // in byX_ order
    int hits_[kCandidates][kSteps];
    unsigned hitSteps_[kCandidates];  // one bit for each step with a hit
    float cost_[kCandidates];
};

}  // namespace pilot
