#pragma once
// The careful style's choice of move as it was written in vector lanes, kept only while the
// plain MovePlanner is held against it.
#include <vector>

#include "MovePlanner.h"

namespace pilot {

class LanePlanner {
public:
    // Frames looked ahead, in steps of kLookStride.
    static constexpr int kLookAhead = 18;
    static constexpr int kLookStride = 2;

    struct Choice {
        engine::Vec2 velocity;
        int firstHit;  // frames until the chosen move's first hit; above kLookAhead when none
    };

    LanePlanner();

    // The cheapest move for a ship of this size at `at` heading for `aim`; the earliest
    // candidate wins a tie.
    Choice choose(engine::Vec2 at, engine::Size ship, engine::Vec2 aim, const std::vector<Body>& threats);

private:
    static constexpr int kCandidates = 37;
    static constexpr int kSteps = kLookAhead / kLookStride;

    struct Span {
        float minX, maxX, minY, maxY;
    };

    // This frame's ship: where each candidate ends and how far that is from the aim.
    void placeShip(engine::Vec2 at, engine::Size size, engine::Vec2 aim);
    // The part of the ship that enemy fire can hit, round this centre.
    Span coreAt(engine::Vec2 centre) const;
    // The box round every candidate's core at this step.
    Span reach(int step) const;
    // Each threat's path where it may meet some move, and its centre ahead where that may come
    // within the gap of some move's end.
    void sortThreats(const std::vector<Body>& threats);
    // The cost of one candidate and the frames until its first hit; a cost past the limit may
    // be cut short.
    float cost(int candidate, float limit, int& firstHit) const;

    engine::Vec2 velocities_[kCandidates];
    Span spread_[kSteps];  // the smallest and largest of the candidates' motions by each step

    engine::Vec2 at_;
    engine::Size size_;
    float coreWidth_ = 0, coreHalfWidth_ = 0, coreHeight_ = 0, quarterHeight_ = 0;
    // Where each candidate ends and how far from the aim, worked out four candidates at once
    // (the places past the last candidate are never read).
    static constexpr int kCandidateGroups = (kCandidates + 3) / 4;
    static constexpr int kPlaces = 4 * kCandidateGroups;
    float endX_[kPlaces], endY_[kPlaces], aimX_[kPlaces], aimY_[kPlaces], aimCost_[kPlaces];
    // Threat boxes at the steps of the look-ahead, four steps side by side in a group (the
    // places past the last step are never read), so a move's cores at four steps are held
    // against them at once. The last group holds one step alone: there the boxes of four threats
    // sit side by side instead, against one core, and unused places hold boxes that meet
    // nothing. A group's list holds the threats that may meet some move's reach at one of its
    // steps; the lists keep their memory from frame to frame.
    using Lanes = float __attribute__((vector_size(16)));
    using Counts = int __attribute__((vector_size(16)));
    static constexpr int kGroups = (kSteps + 3) / 4;
    static_assert(kSteps % 4 == 1, "the last group holds one step");
    struct Boxes {
        Lanes minX, maxX, minY, maxY;
    };
    // The touches of a move's cores in a group with the group's boxes, lane by lane.
    Counts touching(int candidate, int group) const;
    Lanes times_[kGroups];             // the frames ahead at each step
    std::vector<Boxes> boxes_[kGroups];
    size_t boxCount_[kGroups] = {};     // boxes in use in each list
    // Each candidate's motion by each step, four steps side by side, and this frame's bounds
    // of the ship's centre.
    Lanes motionX_[kCandidates][kGroups], motionY_[kCandidates][kGroups];
    Lanes endMotionX_[kCandidateGroups], endMotionY_[kCandidateGroups];
    Lanes lowX_, highX_, lowY_, highY_;
    // Threat centres six frames ahead, in threat order, that may come near enough to some
    // move's end to cost a gap; four side by side, unused places far off the field.
    std::vector<Lanes> nearX_, nearY_;
    size_t nearCount_ = 0;
};

}  // namespace pilot
