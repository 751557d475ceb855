#include "MovePlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SceneReader.h"

namespace pilot {

namespace {

constexpr int kDirections = 12;
constexpr int kSpeeds = 3;  // a third, two thirds and all of the top speed
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
// Fire this close to where a move ends costs, hit or miss: gaps, not grazes.
constexpr float kGap = 70;
// Where the threats' centres are taken for the gaps.
constexpr float kGapFrames = 6;
constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

MovePlanner::MovePlanner() : MovePlanner(Limits{}) {}

MovePlanner::MovePlanner(Limits limits)
    : steps_(std::clamp(limits.lookAhead / kLookStride, 1, kMaxSteps)), maxStep_(limits.maxStep) {
    int n = 0;
    moves_[n++] = {0, 0};
    for (int share = 1; share <= kSpeeds; ++share) {
        const float speed = limits.maxStep * float(share) / kSpeeds;
        for (int i = 0; i < kDirections; ++i) {
            const float angle = 6.2831853f * float(i) / kDirections;
            moves_[n++] = {speed * std::cos(angle), speed * std::sin(angle)};
        }
    }
}

// Inline, as coreAt(): asked for every move weighed at every step.
inline engine::Vec2 MovePlanner::shipAfter(engine::Vec2 velocity, float frames) const {
    const engine::Vec2 p = at_ + velocity * frames;
    return {std::clamp(p.x, ship_.width, kFieldWidth - ship_.width),
            std::clamp(p.y, 0.75f * ship_.height, kFieldHeight - ship_.height)};
}

// The square the ship is hit on, its cockpit above the centre, with a margin.
inline engine::Rect MovePlanner::coreAt(engine::Vec2 centre) const {
    constexpr float kSide = game_shape::kShipHitSide + 2 * kMargin;
    return {centre.x - kSide / 2, centre.y + game_shape::kShipHitAbove - kSide / 2, kSide, kSide};
}

void MovePlanner::moveThreats(const std::vector<Body>& threats) {
    for (int step = 0; step < steps_; ++step) {
        const float frames = float((step + 1) * kLookStride);
        // No move takes the ship further than the top speed a frame along either axis, so a
        // threat that misses the cores at the far corners of that square misses every move's core.
        const engine::Rect low = coreAt(shipAfter({-maxStep_, -maxStep_}, frames));
        const engine::Rect high = coreAt(shipAfter({maxStep_, maxStep_}, frames));
        threatBoxes_[step].clear();
        for (const Body& threat : threats) {
            engine::Rect box = threat.box;
            box.origin = box.origin + threat.velocity * frames;
            if (box.maxX() < low.minX() || high.maxX() < box.minX() || box.maxY() < low.minY() ||
                high.maxY() < box.minY())
                continue;
            threatBoxes_[step].push_back(box);
        }
    }
    threatsAhead_.clear();
    for (const Body& threat : threats)
        threatsAhead_.push_back(centre(threat.box) + threat.velocity * kGapFrames);
}

MovePlanner::MoveEnd MovePlanner::endOf(engine::Vec2 velocity) const {
    // Across counts twice as much as along: the guns fire straight ahead.
    const engine::Vec2 end = shipAfter(velocity, float(lookAhead()));
    return {end, std::fabs(end.x - aim_.x) * 0.6f, std::fabs(end.y - aim_.y) * 0.3f};
}

MovePlanner::Weighed MovePlanner::weigh(engine::Vec2 velocity, const MoveEnd& end, float limit) const {
    float risk = 0;
    int firstHit = lookAhead() + 1;
    for (int step = 0; step < steps_; ++step) {
        if (threatBoxes_[step].empty())
            continue;
        const int frames = (step + 1) * kLookStride;
        const engine::Rect core = coreAt(shipAfter(velocity, float(frames)));
        for (const engine::Rect& box : threatBoxes_[step]) {
            if (!core.intersectsRect(box))
                continue;
            risk += 1000.0f / float(frames);
            firstHit = std::min(firstHit, frames);
        }
        if (risk + end.aimX + end.aimY > limit)
            return {risk + end.aimX + end.aimY, firstHit};
    }
    float cost = risk + end.aimX + end.aimY;
    for (const engine::Vec2& ahead : threatsAhead_) {
        const float distance = (ahead - end.at).length();
        if (distance < kGap)
            cost += (kGap - distance) * 0.8f;
    }
    return {cost, firstHit};
}

MovePlanner::Choice MovePlanner::choose(engine::Vec2 at, engine::Size ship, engine::Vec2 aim,
                                        const std::vector<Body>& threats) {
    at_ = at;
    ship_ = ship;
    aim_ = aim;
    moveThreats(threats);
    MoveEnd ends[kMoves];
    for (int move = 0; move < kMoves; ++move) ends[move] = endOf(moves_[move]);
    Choice best{{0, 0}, lookAhead() + 1};
    float bestCost = kFar;
    int bestMove = kMoves;
    auto weighMove = [&](int move) {
        const Weighed weighed = weigh(moves_[move], ends[move], bestCost);
        if (weighed.cost < bestCost || (weighed.cost == bestCost && move < bestMove)) {
            bestCost = weighed.cost;
            bestMove = move;
            best = {moves_[move], weighed.firstHit};
        }
    };
    // The move nearest the aim first: a move costs at least its distance from the aim, so with
    // that cost known most others need not be weighed.
    const int nearest =
        int(std::min_element(ends, ends + kMoves,
                             [](const MoveEnd& a, const MoveEnd& b) { return a.bound() < b.bound(); }) -
            ends);
    weighMove(nearest);
    for (int move = 0; move < kMoves; ++move) {
        if (move != nearest && ends[move].bound() <= bestCost)
            weighMove(move);
    }
    return best;
}

}  // namespace pilot
