#include "MovePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "SceneReader.h"

namespace pilot {

namespace {

constexpr int kDirections = 12;
constexpr float kSpeeds[] = {4, 8, kMaxStep};
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
// Fire this close to where a move ends costs, hit or miss: gaps, not grazes.
constexpr float kGap = 70;

// Four counts side by side, worked out at once where the machine can.
using Counts = int __attribute__((vector_size(16)));
using Lanes = float __attribute__((vector_size(16)));

inline Lanes same(float value) { return Lanes{value, value, value, value}; }

// Lane by lane, as std::fabs would have it: the sign bit cleared.
inline Lanes magnitude(Lanes value) { return (Lanes)((Counts)value & 0x7fffffff); }

inline void store(Lanes lanes, float* four) { std::memcpy(four, &lanes, sizeof lanes); }

// Lane by lane, as std::max(value, low) and then std::min(that, high) would have it.
inline Lanes clampLanes(Lanes value, Lanes low, Lanes high) {
    const Counts below = value < low;
    value = (Lanes)(((Counts)low & below) | ((Counts)value & ~below));
    const Counts above = high < value;
    return (Lanes)(((Counts)high & above) | ((Counts)value & ~above));
}

inline engine::Vec2 clampToField(engine::Vec2 p, engine::Size ship) {
    return {std::clamp(p.x, ship.width, kFieldWidth - ship.width),
            std::clamp(p.y, 0.75f * ship.height, kFieldHeight - ship.height)};
}

}  // namespace

MovePlanner::MovePlanner() {
    int n = 0;
    velocities_[n++] = {0, 0};
    for (float speed : kSpeeds) {
        for (int i = 0; i < kDirections; ++i) {
            const float angle = 6.2831853f * float(i) / kDirections;
            velocities_[n++] = {speed * std::cos(angle), speed * std::sin(angle)};
        }
    }
    for (int s = 0; s < 4 * kGroups; ++s) {
        const int step = std::min(s, kSteps - 1);
        times_[s / 4][s % 4] = float((step + 1) * kLookStride);
        for (int c = 0; c < kCandidates; ++c) {
            motionX_[c][s / 4][s % 4] = velocities_[c].x * float((step + 1) * kLookStride);
            motionY_[c][s / 4][s % 4] = velocities_[c].y * float((step + 1) * kLookStride);
        }
    }
    for (int c = 0; c < kPlaces; ++c) {
        const engine::Vec2 motion = velocities_[std::min(c, kCandidates - 1)] * float(kLookAhead);
        endMotionX_[c / 4][c % 4] = motion.x;
        endMotionY_[c / 4][c % 4] = motion.y;
    }
    for (int s = 0; s < kSteps; ++s) {
        const float t = float((s + 1) * kLookStride);
        spread_[s] = {1e30f, -1e30f, 1e30f, -1e30f};
        for (int c = 0; c < kCandidates; ++c) {
            const engine::Vec2 offset = velocities_[c] * t;
            offsets_[s][c] = offset;
            spread_[s] = {std::min(spread_[s].minX, offset.x), std::max(spread_[s].maxX, offset.x),
                          std::min(spread_[s].minY, offset.y), std::max(spread_[s].maxY, offset.y)};
        }
    }
}

// A third of the ship's width and a quarter of its height, below its centre, with a safety
// margin.
inline MovePlanner::Span MovePlanner::coreAt(engine::Vec2 centre) const {
    const float minX = centre.x - coreHalfWidth_, minY = centre.y - quarterHeight_ - kMargin;
    return {minX, minX + coreWidth_, minY, minY + coreHeight_};
}

inline MovePlanner::Span MovePlanner::reach(int step) const {
    // Adding, clamping and shifting keep the order, so the outermost motions give the
    // outermost cores.
    const Span& spread = spread_[step];
    const Span low = coreAt(clampToField(at_ + engine::Vec2{spread.minX, spread.minY}, size_));
    const Span high = coreAt(clampToField(at_ + engine::Vec2{spread.maxX, spread.maxY}, size_));
    return {low.minX, high.maxX, low.minY, high.maxY};
}

void MovePlanner::placeShip(engine::Vec2 at, engine::Size size, engine::Vec2 aim) {
    at_ = at;
    size_ = size;
    coreWidth_ = size.width / 3 + 2 * kMargin;
    coreHalfWidth_ = coreWidth_ / 2;
    coreHeight_ = size.height / 4 + 2 * kMargin;
    quarterHeight_ = size.height / 4;
    lowX_ = same(size.width);
    highX_ = same(kFieldWidth - size.width);
    lowY_ = same(0.75f * size.height);
    highY_ = same(kFieldHeight - size.height);
    // Each end clamped to the field as a single one would be, each distance as fabs, times,
    // plus.
    for (int g = 0; g < kCandidateGroups; ++g) {
        const Lanes x = clampLanes(at.x + endMotionX_[g], lowX_, highX_);
        const Lanes y = clampLanes(at.y + endMotionY_[g], lowY_, highY_);
        const Lanes aimX = magnitude(x - aim.x) * 0.6f, aimY = magnitude(y - aim.y) * 0.3f;
        store(x, endX_ + 4 * g);
        store(y, endY_ + 4 * g);
        store(aimX, aimX_ + 4 * g);
        store(aimY, aimY_ + 4 * g);
        store(aimX + aimY, aimCost_ + 4 * g);
    }
}

// Each threat's boxes in the groups of steps where it may meet some move's reach, and its
// centre ahead where that may come within the gap of some move's end.
void MovePlanner::sortThreats(const std::vector<Body>& threats) {
    for (std::vector<Boxes>& boxes : boxes_) boxes.clear();
    near_.clear();
    if (threats.empty()) return;
    // The reaches four steps to a group; places past the last step are never read.
    Boxes reaches[kGroups];
    Span all{1e30f, -1e30f, 1e30f, -1e30f};
    for (int s = 0; s < 4 * kGroups; ++s) {
        const Span r = reach(std::min(s, kSteps - 1));
        reaches[s / 4].minX[s % 4] = r.minX;
        reaches[s / 4].maxX[s % 4] = r.maxX;
        reaches[s / 4].minY[s % 4] = r.minY;
        reaches[s / 4].maxY[s % 4] = r.maxY;
        all = {std::min(all.minX, r.minX), std::max(all.maxX, r.maxX), std::min(all.minY, r.minY),
               std::max(all.maxY, r.maxY)};
    }
    // A centre a whole point further than the gap from the box round every end is outside the
    // gap of each end, whatever the rounding of its distance. The outermost motions give the
    // outermost ends, as for the reach.
    const Span& spread = spread_[kSteps - 1];
    const engine::Vec2 low = clampToField(at_ + engine::Vec2{spread.minX, spread.minY}, size_);
    const engine::Vec2 high = clampToField(at_ + engine::Vec2{spread.maxX, spread.maxY}, size_);
    const Span gapArea{low.x - (kGap + 1), high.x + (kGap + 1), low.y - (kGap + 1), high.y + (kGap + 1)};
    constexpr float kFirst = kLookStride, kLast = kLookAhead;
    for (const Body& threat : threats) {
        const engine::Vec2 ahead = centre(threat.box) + threat.velocity * 6;
        if (ahead.x > gapArea.minX && ahead.x < gapArea.maxX && ahead.y > gapArea.minY && ahead.y < gapArea.maxY)
            near_.push_back(ahead);
        // Motion is straight, so the first and last steps bound the threat's whole path.
        const engine::Rect& box = threat.box;
        const float x0 = box.origin.x + threat.velocity.x * kFirst, x1 = box.origin.x + threat.velocity.x * kLast;
        const float y0 = box.origin.y + threat.velocity.y * kFirst, y1 = box.origin.y + threat.velocity.y * kLast;
        if (all.misses({std::min(x0, x1), std::max(x0, x1) + box.size.width, std::min(y0, y1),
                        std::max(y0, y1) + box.size.height}))
            continue;
        // Each side worked out as the box moved to one step would have it. A step whose reach
        // the box misses can stay: it misses every core there.
        for (int g = 0; g < kGroups; ++g) {
            Boxes moved;
            moved.minX = box.origin.x + threat.velocity.x * times_[g];
            moved.maxX = moved.minX + box.size.width;
            moved.minY = box.origin.y + threat.velocity.y * times_[g];
            moved.maxY = moved.minY + box.size.height;
            const Boxes& r = reaches[g];
            const Counts misses = (r.maxX < moved.minX) | (moved.maxX < r.minX) | (r.maxY < moved.minY) | (moved.maxY < r.minY);
            if ((misses[0] & misses[1] & misses[2] & misses[3]) == 0) boxes_[g].push_back(moved);
        }
    }
}

float MovePlanner::cost(int candidate, float limit, int& firstHit) const {
    const float aimX = aimX_[candidate], aimY = aimY_[candidate];
    float risk = 0;
    firstHit = kLookAhead + 1;
    if (std::any_of(std::begin(boxes_), std::end(boxes_), [](const std::vector<Boxes>& b) { return !b.empty(); })) {
        // The move's cores at every step, then the hits at every step, four steps at once; each
        // core worked out as coreAt() does for one centre clamped to the field.
        Lanes minX[kGroups], maxX[kGroups], minY[kGroups], maxY[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            const Lanes x = clampLanes(at_.x + motionX_[candidate][g], lowX_, highX_);
            const Lanes y = clampLanes(at_.y + motionY_[candidate][g], lowY_, highY_);
            minX[g] = x - coreHalfWidth_;
            maxX[g] = minX[g] + coreWidth_;
            minY[g] = y - quarterHeight_ - kMargin;
            maxY[g] = minY[g] + coreHeight_;
        }
        // Touching counts, as for the game's boxes; a lane that touches is all ones, minus one.
        Counts touching[kGroups] = {};
        for (int g = 0; g < kGroups; ++g) {
            for (const Boxes& box : boxes_[g]) {
                touching[g] += (maxX[g] >= box.minX) & (box.maxX >= minX[g]) & (maxY[g] >= box.minY) & (box.maxY >= minY[g]);
            }
        }
        // Each hit adds in the order of the look-ahead, sooner ones weighing more.
        for (int s = 0; s < kSteps; ++s) {
            const int hits = -touching[s / 4][s % 4];
            if (hits == 0) continue;
            const int t = (s + 1) * kLookStride;
            for (int n = 0; n < hits; ++n) risk += 1000.0f / float(t);
            firstHit = std::min(firstHit, t);
            // Every later part only adds: past the limit, the rest cannot matter.
            if (risk + aimX + aimY > limit) return risk + aimX + aimY;
        }
    }
    float total = risk + aimX + aimY;
    const engine::Vec2 end{endX_[candidate], endY_[candidate]};
    for (const engine::Vec2& threat : near_) {
        const float dx = threat.x - end.x, dy = threat.y - end.y;
        // The root is taken only where the distance may be inside the gap.
        if (dx * dx + dy * dy >= kGap * kGap) continue;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < kGap) total += (kGap - d) * 0.8f;
    }
    return total;
}

MovePlanner::Choice MovePlanner::choose(engine::Vec2 at, engine::Size size, engine::Vec2 aim,
                                        const std::vector<Body>& threats) {
    placeShip(at, size, aim);
    sortThreats(threats);
    Choice best{{0, 0}, kLookAhead + 1};
    float bestCost = 1e30f;
    int bestCandidate = kCandidates;
    auto weigh = [&](int c) {
        int firstHit = 0;
        const float total = cost(c, bestCost, firstHit);
        if (total < bestCost || (total == bestCost && c < bestCandidate)) {
            bestCost = total;
            bestCandidate = c;
            best = {velocities_[c], firstHit};
        }
    };
    // Moves are weighed by their bound, the earlier of equals first, until the bound passes
    // the best cost. The nearest to the aim goes first; after it only moves whose bound is
    // within its cost can be weighed, usually few.
    int first = 0;
    float firstCost = aimCost_[0];
    for (int c = 1; c < kCandidates; ++c) {
        if (aimCost_[c] < firstCost) {
            first = c;
            firstCost = aimCost_[c];
        }
    }
    if (aimCost_[first] > bestCost) return best;
    weigh(first);
    // The others that may still be weighed, in candidate order. Each turn drops those whose
    // bound has passed the best cost and takes the lowest bound left, the earlier of equals.
    int rest[kCandidates];
    int count = 0;
    for (int c = 0; c < kCandidates; ++c) {
        if (c != first && aimCost_[c] <= bestCost) rest[count++] = c;
    }
    while (count > 0) {
        int lowest = -1, kept = 0;
        float lowestCost = 0;
        for (int k = 0; k < count; ++k) {
            const int c = rest[k];
            const float bound = aimCost_[c];
            if (bound > bestCost) continue;
            if (lowest < 0 || bound < lowestCost) {
                lowest = kept;
                lowestCost = bound;
            }
            rest[kept++] = c;
        }
        if (kept == 0) break;
        const int c = rest[lowest];
        std::copy(rest + lowest + 1, rest + kept, rest + lowest);
        count = kept - 1;
        if (aimCost_[c] == bestCost && c > bestCandidate) continue;
        weigh(c);
    }
    return best;
}

}  // namespace pilot
