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

// The part of the ship that enemy fire can hit, around its centre, with a safety margin.
engine::Rect coreAt(engine::Vec2 at, engine::Size ship) {
    const float w = ship.width / 3 + 2 * kMargin, h = ship.height / 4 + 2 * kMargin;
    return {at.x - w / 2, at.y - ship.height / 4 - kMargin, w, h};
}

engine::Vec2 clampToField(engine::Vec2 p, engine::Size ship) {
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
    std::iota(byX_, byX_ + kCandidates, 0);
    std::stable_sort(byX_, byX_ + kCandidates, [this](int a, int b) { return velocities_[a].x < velocities_[b].x; });
}

void MovePlanner::placeCores(engine::Vec2 at, engine::Size ship, int firstStep) {
    for (int s = firstStep; s < kSteps; ++s) {
        const int t = (s + 1) * kLookStride;
        Cores& cores = cores_[s];
        cores.reachMinY = 1e30f;
        cores.reachMaxY = -1e30f;
        for (int k = 0; k < kCandidates; ++k) {
            const engine::Vec2 shipAt = clampToField(at + velocities_[byX_[k]] * float(t), ship);
            const engine::Rect core = coreAt(shipAt, ship);
            cores.minX[k] = core.minX();
            cores.maxX[k] = core.maxX();
            cores.minY[k] = core.minY();
            cores.maxY[k] = core.maxY();
            cores.reachMinY = std::min(cores.reachMinY, cores.minY[k]);
            cores.reachMaxY = std::max(cores.reachMaxY, cores.maxY[k]);
            if (t == kLookAhead) ends_[k] = shipAt;
        }
        cores.reachMinX = cores.minX[0];
        cores.reachMaxX = cores.maxX[kCandidates - 1];
    }
}

void MovePlanner::countHits(const std::vector<Body>& threats) {
    std::fill(&hits_[0][0], &hits_[0][0] + kCandidates * kSteps, 0);
    for (int s = 0; s < kSteps; ++s) {
        const float t = float((s + 1) * kLookStride);
        const Cores& cores = cores_[s];
        for (const Body& threat : threats) {
            engine::Rect box = threat.box;
            box.origin = box.origin + threat.velocity * t;
            const float minX = box.minX(), maxX = box.maxX(), minY = box.minY(), maxY = box.maxY();
            if (cores.reachMaxX < minX || maxX < cores.reachMinX || cores.reachMaxY < minY || maxY < cores.reachMinY)
                continue;
            // The run of cores that overlap the box along x: from the first whose right edge
            // reaches it to the first that starts past it.
            int k = int(std::partition_point(cores.maxX, cores.maxX + kCandidates, [minX](float x) { return x < minX; }) -
                        cores.maxX);
            for (; k < kCandidates && !(maxX < cores.minX[k]); ++k) {
                if (cores.maxY[k] < minY || maxY < cores.minY[k]) continue;
                ++hits_[byX_[k]][s];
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
        for (int s = 0; s < kSteps; ++s) {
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
