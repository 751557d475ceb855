#pragma once
// The fight itself: reading the battle field and steering the ship with the finger.
#include <vector>

#include "Autopilot.h"
#include "Finger.h"

namespace engine {
class Node;
}

namespace pilot {

class BattlePilot {
public:
    BattlePilot(Style style, Finger& finger) : style_(style), finger_(finger) {}

    // A new battle begins: forget what was seen in the last one.
    void reset();
    // One frame of the fight on this battle layer; updates the record's counts.
    void fly(engine::Node* battle, BattleRecord& record);
    // The ship is gone (lost, or the level ended): let go of it.
    void release();

    // A moving thing on the field, its box and its motion per frame.
    struct Body {
        const engine::Node* node;
        engine::Rect box;
        engine::Vec2 velocity;
    };

private:
    void see(engine::Node* battle, const engine::Node*& ship);
    void trackHitPoints(engine::Node* battle, BattleRecord& record);
    bool useSkills(engine::Node* battle, BattleRecord& record);
    bool tapSkill(engine::Node* battle, int skill);
    void countSkillUse(engine::Node* battle, BattleRecord& record);
    engine::Vec2 carefulStep(const engine::Node* ship);
    engine::Vec2 weavingStep(const engine::Node* ship) const;
    engine::Vec2 aimPoint(engine::Vec2 ship) const;
    float danger(engine::Vec2 start, engine::Vec2 velocity, engine::Size shipSize, int& firstHit) const;
    void steer(engine::Node* battle, const engine::Node* ship, engine::Vec2 step);
    engine::Vec2 gripPoint(engine::Node* battle, engine::Vec2 ship) const;

    Style style_;
    Finger& finger_;
    long fightFrames_ = 0;
    int hitPoints_ = -1;
    int skillCooldown_ = 0;
    long counts_[3] = {-1, -1, -1};  // bomb, health pack, shield counts last seen
    int nextScheduled_ = 0;
    float nearestHit_ = 1e9f;
    std::vector<Body> threats_, previous_;
    std::vector<Body> enemies_;
    std::vector<engine::Vec2> pickups_;
    bool boss_ = false;
};

}  // namespace pilot
