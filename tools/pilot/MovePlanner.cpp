#include "MovePlanner.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "SceneReader.h"

namespace pilot {

namespace {

constexpr int kDirections = 12;
constexpr float kSpeeds[] = {4, 8, kMaxStep};
// Extra room kept around the ship's core.
constexpr float kMargin = 5;
// Fire this close to where a move ends costs, hit or miss: gaps, not grazes.
constexpr float kGap = 70;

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
    std::iota(byX_, byX_ + kCandidates, 0);
    std::stable_sort(byX_, byX_ + kCandidates, [this](int a, int b) { return velocities_[a].x < velocities_[b].x; });
    for (int s = 0; s < kSteps; ++s) {
        const float t = float((s + 1) * kLookStride);
        for (int k = 0; k < kRow; ++k) {
            const engine::Vec2 offset = velocities_[byX_[std::min(k, kCandidates - 1)]] * t;
            offsetX_[s][k] = offset.x;
            offsetY_[s][k] = offset.y;
        }
    }
}

// Each candidate's ship position clamped to the field, and the core enemy fire can hit there
// (a third of the ship's width, a quarter of its height, below its centre, with a margin).
void MovePlanner::placeCores(engine::Vec2 at, engine::Size ship, int firstStep) {
    const float w = ship.width / 3 + 2 * kMargin, h = ship.height / 4 + 2 * kMargin;
    const float lowX = ship.width, highX = kFieldWidth - ship.width;
    const float lowY = 0.75f * ship.height, highY = kFieldHeight - ship.height;
    reach_ = {1e30f, -1e30f, 1e30f, -1e30f};
    for (int s = firstStep; s < kSteps; ++s) {
        Cores& cores = cores_[s];
        float centreX[kRow], centreY[kRow];
        for (int k = 0; k < kRow; ++k) {
            centreX[k] = std::min(std::max(at.x + offsetX_[s][k], lowX), highX);
            centreY[k] = std::min(std::max(at.y + offsetY_[s][k], lowY), highY);
            cores.minX[k] = centreX[k] - w / 2;
            cores.maxX[k] = cores.minX[k] + w;
            cores.minY[k] = centreY[k] - ship.height / 4 - kMargin;
            cores.maxY[k] = cores.minY[k] + h;
        }
        float minY = cores.minY[0], maxY = cores.maxY[0];
        for (int k = 0; k < kRow; ++k) {
            minY = std::min(minY, cores.minY[k]);
            maxY = std::max(maxY, cores.maxY[k]);
        }
        cores.reach = {cores.minX[0], cores.maxX[kCandidates - 1], minY, maxY};
        reach_ = {std::min(reach_.minX, cores.reach.minX), std::max(reach_.maxX, cores.reach.maxX),
                  std::min(reach_.minY, minY), std::max(reach_.maxY, maxY)};
        if (s == kSteps - 1) {
            for (int k = 0; k < kCandidates; ++k) ends_[k] = {centreX[k], centreY[k]};
        }
    }
}

void MovePlanner::countHits(const std::vector<Body>& threats) {
    std::fill(&hits_[0][0], &hits_[0][0] + kCandidates * kSteps, 0);
    std::fill(hitSteps_, hitSteps_ + kCandidates, 0u);
    constexpr float kFirst = kLookStride, kLast = kLookAhead;
    for (const Body& threat : threats) {
        // Motion is straight, so the first and last steps bound the threat's whole path.
        const engine::Rect& box = threat.box;
        const float x0 = box.origin.x + threat.velocity.x * kFirst, x1 = box.origin.x + threat.velocity.x * kLast;
        const float y0 = box.origin.y + threat.velocity.y * kFirst, y1 = box.origin.y + threat.velocity.y * kLast;
        if (reach_.misses(std::min(x0, x1), std::max(x0, x1) + box.size.width, std::min(y0, y1),
                          std::max(y0, y1) + box.size.height))
            continue;
        for (int s = 0; s < kSteps; ++s) {
            const float t = float((s + 1) * kLookStride);
            const Cores& cores = cores_[s];
            engine::Rect moved = box;
            moved.origin = moved.origin + threat.velocity * t;
            const float minX = moved.minX(), maxX = moved.maxX(), minY = moved.minY(), maxY = moved.maxY();
            if (cores.reach.misses(minX, maxX, minY, maxY)) continue;
            // The run of cores that overlap the box along x: from the first whose right edge
            // reaches it to the first that starts past it.
            int k = int(std::partition_point(cores.maxX, cores.maxX + kCandidates, [minX](float x) { return x < minX; }) -
                        cores.maxX);
            for (; k < kCandidates && !(maxX < cores.minX[k]); ++k) {
                if (cores.maxY[k] < minY || maxY < cores.minY[k]) continue;
                ++hits_[byX_[k]][s];
                hitSteps_[byX_[k]] |= 1u << s;
            }
        }
    }
}

void MovePlanner::addGapCosts(const std::vector<Body>& threats) {
    for (const Body& threat : threats) {
        const engine::Vec2 ahead = centre(threat.box) + threat.velocity * 6;
        // Ends further than the gap along x cannot be within it (a point to spare for rounding).
        int k = int(std::partition_point(ends_, ends_ + kCandidates,
                                         [&ahead](engine::Vec2 end) { return end.x < ahead.x - (kGap + 1); }) -
                    ends_);
        for (; k < kCandidates && ends_[k].x <= ahead.x + (kGap + 1); ++k) {
            // A point further than the gap along y is too; the root is only taken when it may count.
            if (std::fabs(ahead.y - ends_[k].y) >= kGap) continue;
            const float d = (ahead - ends_[k]).length();
            if (d < kGap) cost_[byX_[k]] += (kGap - d) * 0.8f;
        }
    }
}

MovePlanner::Choice MovePlanner::choose(engine::Vec2 at, engine::Size ship, engine::Vec2 aim,
                                        const std::vector<Body>& threats) {
    // Without threats only the end points matter.
    placeCores(at, ship, threats.empty() ? kSteps - 1 : 0);
    countHits(threats);
    int firstHit[kCandidates];
    for (int k = 0; k < kCandidates; ++k) {
        const int c = byX_[k];
        // Each hit adds in the order of the look-ahead, as the risk was first summed.
        float risk = 0;
        firstHit[c] = kLookAhead + 1;
        for (int s = 0; hitSteps_[c] != 0 && s < kSteps; ++s) {
            const int t = (s + 1) * kLookStride;
            for (int n = 0; n < hits_[c][s]; ++n) risk += 1000.0f / float(t);
            if (hits_[c][s] > 0) firstHit[c] = std::min(firstHit[c], t);
        }
        cost_[c] = risk + std::fabs(ends_[k].x - aim.x) * 0.6f + std::fabs(ends_[k].y - aim.y) * 0.3f;
    }
    addGapCosts(threats);
    Choice best{{0, 0}, kLookAhead + 1};
    float bestCost = 1e30f;
    for (int c = 0; c < kCandidates; ++c) {
        if (cost_[c] < bestCost) {
            bestCost = cost_[c];
            best = {velocities_[c], firstHit[c]};
        }
    }
    return best;
}

}  // namespace pilot
