#include "MovePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SceneReader.h"

namespace pilot {

namespace {

constexpr int kDirections = 12;
constexpr float kSpeeds[] = {4, 8, kMaxStep};
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
// Fire this close to where a move ends costs, hit or miss: gaps, not grazes.
constexpr float kGap = 70;

// Four floats or counts side by side, worked on at once where the machine can.
using Lanes = float __attribute__((vector_size(16)));
using Counts = int __attribute__((vector_size(16)));

inline Lanes lanesAt(const float* four) {
    Lanes lanes;
    std::memcpy(&lanes, four, sizeof lanes);
    return lanes;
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

inline engine::Vec2 MovePlanner::shipAt(int candidate, int step) const {
    return clampToField(at_ + offsets_[step][candidate], size_);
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
    for (int c = 0; c < kCandidates; ++c) {
        const engine::Vec2 end = shipAt(c, kSteps - 1);
        ends_[c] = end;
        aimX_[c] = std::fabs(end.x - aim.x) * 0.6f;
        aimY_[c] = std::fabs(end.y - aim.y) * 0.3f;
        aimCost_[c] = aimX_[c] + aimY_[c];
    }
}

// Each threat's box at each step where it can still touch some move, and its centre ahead
// where that may come within the gap of some move's end.
void MovePlanner::sortThreats(const std::vector<Body>& threats) {
    for (StepBoxes& boxes : boxes_) boxes.count = 0;
    near_.clear();
    if (threats.empty()) return;
    room_ = (threats.size() + 3) / 4 * 4;
    for (StepBoxes& boxes : boxes_) {
        if (boxes.sides.size() < 4 * room_) boxes.sides.resize(4 * room_);
    }
    // The reaches four steps to a group, as the threats' boxes are moved below; places past
    // the last step are never read.
    constexpr int kGroups = (kSteps + 3) / 4;
    Lanes times[kGroups], reachMinX[kGroups], reachMaxX[kGroups], reachMinY[kGroups], reachMaxY[kGroups];
    Span all{1e30f, -1e30f, 1e30f, -1e30f};
    for (int s = 0; s < 4 * kGroups; ++s) {
        const Span r = s < kSteps ? reach(s) : Span{1e30f, -1e30f, 1e30f, -1e30f};
        times[s / 4][s % 4] = float((std::min(s, kSteps - 1) + 1) * kLookStride);
        reachMinX[s / 4][s % 4] = r.minX;
        reachMaxX[s / 4][s % 4] = r.maxX;
        reachMinY[s / 4][s % 4] = r.minY;
        reachMaxY[s / 4][s % 4] = r.maxY;
        if (s < kSteps) {
            all = {std::min(all.minX, r.minX), std::max(all.maxX, r.maxX), std::min(all.minY, r.minY),
                   std::max(all.maxY, r.maxY)};
        }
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
        // The box moved to four steps at once, each side worked out as for one step.
        for (int g = 0; g < kGroups; ++g) {
            const Lanes minX = box.origin.x + threat.velocity.x * times[g], maxX = minX + box.size.width;
            const Lanes minY = box.origin.y + threat.velocity.y * times[g], maxY = minY + box.size.height;
            const Counts misses = (reachMaxX[g] < minX) | (maxX < reachMinX[g]) | (reachMaxY[g] < minY) | (maxY < reachMinY[g]);
            for (int lane = 0; lane < 4 && 4 * g + lane < kSteps; ++lane) {
                if (!misses[lane]) addBox(boxes_[4 * g + lane], {minX[lane], maxX[lane], minY[lane], maxY[lane]});
            }
        }
    }
    for (StepBoxes& boxes : boxes_) {
        while (boxes.count % 4 != 0) addBox(boxes, {1e30f, -1e30f, 1e30f, -1e30f});
    }
}

inline void MovePlanner::addBox(StepBoxes& boxes, const Span& box) const {
    float* sides = boxes.sides.data() + boxes.count++;
    sides[0] = box.minX;
    sides[room_] = box.maxX;
    sides[2 * room_] = box.minY;
    sides[3 * room_] = box.maxY;
}

float MovePlanner::cost(int candidate, float limit, int& firstHit) const {
    const float aimX = aimX_[candidate], aimY = aimY_[candidate];
    // Each hit adds in the order of the look-ahead, sooner ones weighing more.
    float risk = 0;
    firstHit = kLookAhead + 1;
    for (int s = 0; s < kSteps; ++s) {
        const StepBoxes& boxes = boxes_[s];
        if (boxes.count == 0) continue;
        // Every later part only adds: past the limit, the rest cannot matter.
        if (risk + aimX + aimY > limit) return risk + aimX + aimY;
        const Span core = coreAt(shipAt(candidate, s));
        const Lanes minX = {core.minX, core.minX, core.minX, core.minX};
        const Lanes maxX = {core.maxX, core.maxX, core.maxX, core.maxX};
        const Lanes minY = {core.minY, core.minY, core.minY, core.minY};
        const Lanes maxY = {core.maxY, core.maxY, core.maxY, core.maxY};
        // Touching counts, as for the game's boxes; a lane that touches is all ones, minus one.
        Counts touching = {0, 0, 0, 0};
        const float* sides = boxes.sides.data();
        for (size_t j = 0; j < boxes.count; j += 4) {
            touching += (maxX >= lanesAt(sides + j)) & (lanesAt(sides + room_ + j) >= minX) &
                        (maxY >= lanesAt(sides + 2 * room_ + j)) & (lanesAt(sides + 3 * room_ + j) >= minY);
        }
        const int hits = -(touching[0] + touching[1] + touching[2] + touching[3]);
        const int t = (s + 1) * kLookStride;
        for (int n = 0; n < hits; ++n) risk += 1000.0f / float(t);
        if (hits > 0) firstHit = std::min(firstHit, t);
    }
    float total = risk + aimX + aimY;
    const engine::Vec2 end = ends_[candidate];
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
    for (int c = 1; c < kCandidates; ++c) {
        if (aimCost_[c] < aimCost_[first]) first = c;
    }
    if (aimCost_[first] > bestCost) return best;
    weigh(first);
    int order[kCandidates];
    int count = 0;
    for (int c = 0; c < kCandidates; ++c) {
        if (c == first || !(aimCost_[c] <= bestCost)) continue;
        // Insertion keeps equals in candidate order.
        int slot = count++;
        for (; slot > 0 && aimCost_[order[slot - 1]] > aimCost_[c]; --slot) order[slot] = order[slot - 1];
        order[slot] = c;
    }
    for (int k = 0; k < count; ++k) {
        const int c = order[k];
        if (aimCost_[c] > bestCost) break;
        if (aimCost_[c] == bestCost && c > bestCandidate) continue;
        weigh(c);
    }
    return best;
}

}  // namespace pilot
