#pragma once
// The fight itself: reading the battle field and steering the ship with the finger.
#include <vector>

#include "Autopilot.h"
#include "Finger.h"
#include "MovePlanner.h"
#include "SceneReader.h"

namespace engine {
class Node;
}

namespace pilot {

class BattlePilot {
public:
    BattlePilot(Style style, Finger& finger) : style_(style), finger_(finger) {}

    // A new battle begins: forget what was seen in the last one.
    void reset();
    // One frame of the fight on the battle layer whose children were read this frame; updates
    // the record's counts.
    void fly(const ChildrenByTag& layer, BattleRecord& record);
    // The ship is gone (lost, or the level ended): let go of it.
    void release();

private:
    void see(const ChildrenByTag& layer, const engine::Node*& ship);
    void seeBullet(const engine::Node* bullet, engine::Vec2 shipAt);
    void seeBody(const engine::Node* child, int tag, engine::Vec2 shipAt);
    engine::Vec2 motionOf(const engine::Node* node, const engine::Rect& box) const;
    void trackHitPoints(BattleRecord& record);
    bool useSkills(const ChildrenByTag& layer);
    bool tapSkill(const ChildrenByTag& layer, int skill);
    void countSkillUse(const ChildrenByTag& layer, BattleRecord& record);
    engine::Vec2 carefulStep(const engine::Node* ship);
    engine::Vec2 weavingStep(const engine::Node* ship) const;
    engine::Vec2 aimPoint(engine::Vec2 ship) const;
    void steer(const ChildrenByTag& layer, const engine::Node* ship, engine::Vec2 step);
    engine::Vec2 gripPoint(const ChildrenByTag& layer, engine::Vec2 ship) const;

    Style style_;
    Finger& finger_;
    MovePlanner planner_;
    long fightFrames_ = 0;
    int hitPoints_ = -1;
    int skillCooldown_ = 0;
    long counts_[3] = {-1, -1, -1};  // bomb, health pack, shield counts last seen
    int nextScheduled_ = 0;
    float nearestHit_ = 1e9f;
    std::vector<Body> threats_;
    std::vector<Body> previous_;  // last frame's threats, in the order of their nodes
    std::vector<Body> enemies_;
    std::vector<engine::Vec2> pickups_;
    bool boss_ = false;
    const engine::Node* hitBar_ = nullptr;
    int bulletsShown_ = 0;
};

}  // namespace pilot
