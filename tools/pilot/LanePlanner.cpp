#include "LanePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// Lane by lane, as std::min(a, b) would have it.
inline Lanes lower(Lanes a, Lanes b) { return b < a ? b : a; }

// Past every bound and best cost.
constexpr float kOutOfReach = std::numeric_limits<float>::infinity();

// Lane by lane, as std::max(value, low) and then std::min(that, high) would have it (the
// machine's own lane minimum and maximum where it has them).
inline Lanes clampLanes(Lanes value, Lanes low, Lanes high) {
    value = value < low ? low : value;
    return high < value ? high : value;
}

// Whether any lane is set, the four asked two at a time.
inline bool anyLane(Counts lanes) {
    using Halves = long long __attribute__((vector_size(16)));
    const Halves halves = (Halves)lanes;
    return (halves[0] | halves[1]) != 0;
}

inline engine::Vec2 clampToField(engine::Vec2 p, engine::Size ship) {
    return {std::clamp(p.x, ship.width, kFieldWidth - ship.width),
            std::clamp(p.y, 0.75f * ship.height, kFieldHeight - ship.height)};
}

}  // namespace

LanePlanner::LanePlanner() {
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
            spread_[s] = {std::min(spread_[s].minX, offset.x), std::max(spread_[s].maxX, offset.x),
                          std::min(spread_[s].minY, offset.y), std::max(spread_[s].maxY, offset.y)};
        }
    }
}

// A third of the ship's width and a quarter of its height, below its centre, with a safety
// margin.
inline LanePlanner::Span LanePlanner::coreAt(engine::Vec2 centre) const {
    const float minX = centre.x - coreHalfWidth_, minY = centre.y - quarterHeight_ - kMargin;
    return {minX, minX + coreWidth_, minY, minY + coreHeight_};
}

inline LanePlanner::Span LanePlanner::reach(int step) const {
    // Adding, clamping and shifting keep the order, so the outermost motions give the
    // outermost cores.
    const Span& spread = spread_[step];
    const Span low = coreAt(clampToField(at_ + engine::Vec2{spread.minX, spread.minY}, size_));
    const Span high = coreAt(clampToField(at_ + engine::Vec2{spread.maxX, spread.maxY}, size_));
    return {low.minX, high.maxX, low.minY, high.maxY};
}

void LanePlanner::placeShip(engine::Vec2 at, engine::Size size, engine::Vec2 aim) {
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
void LanePlanner::sortThreats(const std::vector<Body>& threats) {
    for (size_t& count : boxCount_) count = 0;
    nearCount_ = 0;
    if (threats.empty()) return;
    for (std::vector<Boxes>& boxes : boxes_) {
        if (boxes.size() < threats.size()) boxes.resize(threats.size());
    }
    if (nearX_.size() < (threats.size() + 3) / 4) {
        nearX_.resize((threats.size() + 3) / 4);
        nearY_.resize((threats.size() + 3) / 4);
    }
    // The reaches four steps to a group; the places past the last step repeat its reach.
    Boxes reaches[kGroups];
    Span r{};
    for (int s = 0; s < 4 * kGroups; ++s) {
        if (s < kSteps) r = reach(s);
        reaches[s / 4].minX[s % 4] = r.minX;
        reaches[s / 4].maxX[s % 4] = r.maxX;
        reaches[s / 4].minY[s % 4] = r.minY;
        reaches[s / 4].maxY[s % 4] = r.maxY;
    }
    // A centre a whole point further than the gap from the box round every end is outside the
    // gap of each end, whatever the rounding of its distance. The outermost motions give the
    // outermost ends, as for the reach.
    const Span& spread = spread_[kSteps - 1];
    const engine::Vec2 low = clampToField(at_ + engine::Vec2{spread.minX, spread.minY}, size_);
    const engine::Vec2 high = clampToField(at_ + engine::Vec2{spread.maxX, spread.maxY}, size_);
    const Span gapArea{low.x - (kGap + 1), high.x + (kGap + 1), low.y - (kGap + 1), high.y + (kGap + 1)};
    constexpr int kLastGroup = kGroups - 1;
    for (const Body& threat : threats) {
        const engine::Vec2 ahead = centre(threat.box) + threat.velocity * 6;
        if (ahead.x > gapArea.minX && ahead.x < gapArea.maxX && ahead.y > gapArea.minY && ahead.y < gapArea.maxY) {
            nearX_[nearCount_ / 4][nearCount_ % 4] = ahead.x;
            nearY_[nearCount_ / 4][nearCount_ % 4] = ahead.y;
            ++nearCount_;
        }
        const engine::Rect& box = threat.box;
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
            if (!anyLane(~misses)) continue;
            if (g < kLastGroup) {
                boxes_[g][boxCount_[g]++] = moved;
                continue;
            }
            // The last group's single step: this threat takes one place beside three others.
            const size_t n = boxCount_[g]++;
            Boxes& four = boxes_[g][n / 4];
            four.minX[n % 4] = moved.minX[0];
            four.maxX[n % 4] = moved.maxX[0];
            four.minY[n % 4] = moved.minY[0];
            four.maxY[n % 4] = moved.maxY[0];
        }
    }
    // The last group's places past its last threat meet nothing, and so do the unused gap
    // places: they lie far off every core and end.
    for (size_t n = boxCount_[kLastGroup]; n % 4 != 0; ++n) {
        Boxes& four = boxes_[kLastGroup][n / 4];
        four.minX[n % 4] = four.minY[n % 4] = 1e30f;
        four.maxX[n % 4] = four.maxY[n % 4] = -1e30f;
    }
    // From here on the last group's count is of its fours, as is the gap places'.
    boxCount_[kLastGroup] = (boxCount_[kLastGroup] + 3) / 4;
    for (size_t n = nearCount_; n % 4 != 0; ++n) nearX_[n / 4][n % 4] = nearY_[n / 4][n % 4] = 1e30f;
    nearCount_ = (nearCount_ + 3) / 4;
}

LanePlanner::Counts LanePlanner::touching(int candidate, int g) const {
    // The move's cores at the group's steps, each worked out as coreAt() does for one centre
    // clamped to the field.
    const Lanes x = clampLanes(at_.x + motionX_[candidate][g], lowX_, highX_);
    const Lanes y = clampLanes(at_.y + motionY_[candidate][g], lowY_, highY_);
    const Lanes minX = x - coreHalfWidth_;
    const Lanes maxX = minX + coreWidth_;
    const Lanes minY = y - quarterHeight_ - kMargin;
    const Lanes maxY = minY + coreHeight_;
    // Touching counts, as for the game's boxes; a lane that touches is all ones, minus one.
    auto touches = [&](const Boxes& box) {
        return (box.minX <= maxX) & (minX <= box.maxX) & (box.minY <= maxY) & (minY <= box.maxY);
    };
    // Two boxes a turn, on two counts.
    Counts counts = {}, more = {};
    const Boxes* boxes = boxes_[g].data();
    const size_t count = boxCount_[g];
    size_t n = 0;
    for (; n + 2 <= count; n += 2) {
        counts += touches(boxes[n]);
        more += touches(boxes[n + 1]);
    }
    if (n < count) counts += touches(boxes[n]);
    return counts + more;
}

float LanePlanner::cost(int candidate, float limit, int& firstHit) const {
    const float aimX = aimX_[candidate], aimY = aimY_[candidate];
    float risk = 0;
    firstHit = kLookAhead + 1;
    // Each hit adds in the order of the look-ahead, sooner ones weighing more. Every later part
    // only adds, so once past the limit the rest cannot matter: a group's hits are counted only
    // while the move is still in the running.
    for (int g = 0; g < kGroups; ++g) {
        if (boxCount_[g] == 0) continue;
        const Counts touches = touching(candidate, g);
        if (!anyLane(touches)) continue;
        const bool lastGroup = g == kGroups - 1;
        for (int s = 4 * g; s < std::min(4 * g + 4, kSteps); ++s) {
            const int hits = lastGroup ? -(touches[0] + touches[1] + touches[2] + touches[3]) : -touches[s % 4];
            if (hits == 0) continue;
            const int t = (s + 1) * kLookStride;
            for (int n = 0; n < hits; ++n) risk += 1000.0f / float(t);
            firstHit = std::min(firstHit, t);
            if (risk + aimX + aimY > limit) return risk + aimX + aimY;
        }
    }
    float total = risk + aimX + aimY;
    // The root is taken only where the distance may be inside the gap.
    const Lanes endX = same(endX_[candidate]), endY = same(endY_[candidate]);
    for (size_t n = 0; n < nearCount_; ++n) {
        const Lanes dx = nearX_[n] - endX, dy = nearY_[n] - endY;
        const Lanes squared = dx * dx + dy * dy;
        const Counts inside = squared < kGap * kGap;
        if (!anyLane(inside)) continue;
        for (int i = 0; i < 4; ++i) {
            if (!inside[i]) continue;
            const float d = std::sqrt(squared[i]);
            if (d < kGap) total += (kGap - d) * 0.8f;
        }
    }
    return total;
}

LanePlanner::Choice LanePlanner::choose(engine::Vec2 at, engine::Size size, engine::Vec2 aim,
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
    // the best cost; the best cost only falls, so no move passed over could win later. The
    // bounds still to weigh are searched four at once; a weighed move's bound, and the places
    // past the last move, are put out of reach. (Bounds are distances of points on the field,
    // never a NaN.)
    Lanes left[kCandidateGroups];
    for (int g = 0; g < kCandidateGroups; ++g) std::memcpy(&left[g], aimCost_ + 4 * g, sizeof left[g]);
    for (int c = kCandidates; c < kPlaces; ++c) left[c / 4][c % 4] = kOutOfReach;
    for (;;) {
        Lanes low = left[0];
        for (int g = 1; g < kCandidateGroups; ++g) low = lower(low, left[g]);
        const float bound = std::min(std::min(low[0], low[1]), std::min(low[2], low[3]));
        if (bound > bestCost) break;
        int c = 0;
        for (int g = 0;; ++g) {
            const Counts equal = left[g] == bound;
            if (!anyLane(equal)) continue;
            c = 4 * g + (equal[0] ? 0 : equal[1] ? 1 : equal[2] ? 2 : 3);
            break;
        }
        left[c / 4][c % 4] = kOutOfReach;
        if (bound == bestCost && c > bestCandidate) continue;
        weigh(c);
    }
    return best;
}

}  // namespace pilot
