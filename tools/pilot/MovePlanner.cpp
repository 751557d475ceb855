#include "MovePlanner.h"

#include <algorithm>
#include <cmath>

#include "SceneReader.h"

namespace pilot {

namespace {

constexpr int kDirections = 12;
constexpr float kSpeeds[] = {4, 8, kMaxStep};
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
// Fire this close to where a move ends costs, hit or miss: gaps, not grazes.
constexpr float kGap = 70;
// Columns of threat boxes are padded to this many, with boxes nothing touches.
constexpr size_t kGroup = 4;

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

void MovePlanner::Boxes::reserve(size_t count) {
    const size_t padded = (count + kGroup - 1) / kGroup * kGroup;
    for (std::vector<float>* column : {&minX, &maxX, &minY, &maxY}) {
        if (column->size() < padded) column->resize(padded);
    }
    size = 0;
}

void MovePlanner::Boxes::add(const Span& box) {
    minX[size] = box.minX;
    maxX[size] = box.maxX;
    minY[size] = box.minY;
    maxY[size] = box.maxY;
    ++size;
}

void MovePlanner::Boxes::pad() {
    while (size % kGroup != 0) add({1e30f, -1e30f, 1e30f, -1e30f});
}

engine::Vec2 MovePlanner::shipAt(const Ship& ship, int candidate, int step) const {
    return clampToField(ship.at + offsets_[step][candidate], ship.size);
}

// The part of the ship that enemy fire can hit: a third of its width and a quarter of its
// height, below its centre, with a safety margin.
MovePlanner::Span MovePlanner::coreAt(const Ship& ship, engine::Vec2 centre) const {
    const float w = ship.size.width / 3 + 2 * kMargin, h = ship.size.height / 4 + 2 * kMargin;
    const float minX = centre.x - w / 2, minY = centre.y - ship.size.height / 4 - kMargin;
    return {minX, minX + w, minY, minY + h};
}

MovePlanner::Span MovePlanner::reach(const Ship& ship, int step) const {
    // Adding, clamping and shifting keep the order, so the outermost motions give the
    // outermost cores.
    const Span& spread = spread_[step];
    const Span low = coreAt(ship, clampToField(ship.at + engine::Vec2{spread.minX, spread.minY}, ship.size));
    const Span high = coreAt(ship, clampToField(ship.at + engine::Vec2{spread.maxX, spread.maxY}, ship.size));
    return {low.minX, high.maxX, low.minY, high.maxY};
}

// Each threat's box at each step where it can still touch some move, and its centre ahead.
void MovePlanner::sortThreats(const Ship& ship, const std::vector<Body>& threats) {
    for (Boxes& boxes : boxes_) boxes.reserve(threats.size());
    ahead_.clear();
    Span reaches[kSteps];
    Span all{1e30f, -1e30f, 1e30f, -1e30f};
    for (int s = 0; s < kSteps; ++s) {
        reaches[s] = reach(ship, s);
        all = {std::min(all.minX, reaches[s].minX), std::max(all.maxX, reaches[s].maxX),
               std::min(all.minY, reaches[s].minY), std::max(all.maxY, reaches[s].maxY)};
    }
    constexpr float kFirst = kLookStride, kLast = kLookAhead;
    for (const Body& threat : threats) {
        ahead_.push_back(centre(threat.box) + threat.velocity * 6);
        // Motion is straight, so the first and last steps bound the threat's whole path.
        const engine::Rect& box = threat.box;
        const float x0 = box.origin.x + threat.velocity.x * kFirst, x1 = box.origin.x + threat.velocity.x * kLast;
        const float y0 = box.origin.y + threat.velocity.y * kFirst, y1 = box.origin.y + threat.velocity.y * kLast;
        if (all.misses({std::min(x0, x1), std::max(x0, x1) + box.size.width, std::min(y0, y1),
                        std::max(y0, y1) + box.size.height}))
            continue;
        for (int s = 0; s < kSteps; ++s) {
            engine::Rect moved = threat.box;
            moved.origin = moved.origin + threat.velocity * float((s + 1) * kLookStride);
            const Span box{moved.minX(), moved.maxX(), moved.minY(), moved.maxY()};
            if (!reaches[s].misses(box)) boxes_[s].add(box);
        }
    }
    for (Boxes& boxes : boxes_) boxes.pad();
}

float MovePlanner::cost(const Ship& ship, int candidate, engine::Vec2 aim, float limit, int& firstHit) const {
    const engine::Vec2 end = shipAt(ship, candidate, kSteps - 1);
    const float aimX = std::fabs(end.x - aim.x) * 0.6f, aimY = std::fabs(end.y - aim.y) * 0.3f;
    // Each hit adds in the order of the look-ahead, sooner ones weighing more.
    float risk = 0;
    firstHit = kLookAhead + 1;
    for (int s = 0; s < kSteps; ++s) {
        // Every later part only adds: past the limit, the rest cannot matter.
        if (risk + aimX + aimY > limit) return risk + aimX + aimY;
        const Span core = coreAt(ship, shipAt(ship, candidate, s));
        const Boxes& boxes = boxes_[s];
        int touching[kGroup] = {};
        for (size_t j = 0; j < boxes.size; j += kGroup) {
            // Touching counts, as for the game's boxes.
            for (size_t l = 0; l < kGroup; ++l) {
                touching[l] += (core.maxX >= boxes.minX[j + l]) & (boxes.maxX[j + l] >= core.minX) &
                               (core.maxY >= boxes.minY[j + l]) & (boxes.maxY[j + l] >= core.minY);
            }
        }
        const int hits = touching[0] + touching[1] + touching[2] + touching[3];
        const int t = (s + 1) * kLookStride;
        for (int n = 0; n < hits; ++n) risk += 1000.0f / float(t);
        if (hits > 0) firstHit = std::min(firstHit, t);
    }
    float total = risk + aimX + aimY;
    for (const engine::Vec2& threat : ahead_) {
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
    const Ship ship{at, size};
    sortThreats(ship, threats);
    // The distance from the aim, which every other part of the cost only adds to.
    float aimCost[kCandidates];
    for (int c = 0; c < kCandidates; ++c) {
        const engine::Vec2 end = shipAt(ship, c, kSteps - 1);
        aimCost[c] = std::fabs(end.x - aim.x) * 0.6f + std::fabs(end.y - aim.y) * 0.3f;
    }
    Choice best{{0, 0}, kLookAhead + 1};
    float bestCost = 1e30f;
    int bestCandidate = kCandidates;
    bool weighed[kCandidates] = {};
    for (;;) {
        // The next candidate by its bound, the earlier of equals first; usually few are needed.
        int c = -1;
        for (int k = 0; k < kCandidates; ++k) {
            if (!weighed[k] && (c < 0 || aimCost[k] < aimCost[c])) c = k;
        }
        if (c < 0 || aimCost[c] > bestCost) break;
        weighed[c] = true;
        if (aimCost[c] == bestCost && c > bestCandidate) continue;
        int firstHit = 0;
        const float total = cost(ship, c, aim, bestCost, firstHit);
        if (total < bestCost || (total == bestCost && c < bestCandidate)) {
            bestCost = total;
            bestCandidate = c;
            best = {velocities_[c], firstHit};
        }
    }
    return best;
}

}  // namespace pilot
