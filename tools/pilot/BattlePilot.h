#pragma once
// The fight itself: reading the battle field and steering the ship with the finger.
#include <cstdint>
#include <vector>

#include "Autopilot.h"
#include "Dice.h"
#include "Finger.h"
#include "MovePlanner.h"
#include "Persona.h"
#include "SceneReader.h"

namespace engine {
class Node;
}

namespace pilot {

class BattlePilot {
  public:
    // A human-like style draws its noise and hesitation from the seed.
    BattlePilot(Style style, Finger& finger, uint64_t seed);

    // A new battle begins: forget what was seen in the last one.
    void reset();
    // One frame of the fight on the battle layer whose children were read this frame; updates
    // the record's counts.
    void fly(const ChildrenByTag& layer, BattleRecord& record);
    // The ship is gone (lost, or the level ended): let go of it.
    void release();

  private:
    // What the pilot takes in of one frame of the fight.
    struct View {
        std::vector<Body> threats;  // near the ship, with their motion
        std::vector<Body> enemies;
        std::vector<engine::Vec2> pickups;
        bool boss = false;
    };

    void see(const ChildrenByTag& layer, const engine::Node*& ship);
    void seeBullet(const engine::Node* bullet, engine::Vec2 shipAt);
    void seeBody(const engine::Node* child, int tag, engine::Vec2 shipAt);
    engine::Vec2 motionOf(const engine::Node* node, const engine::Rect& box) const;
    void trackHitPoints(BattleRecord& record);
    bool useSkills(const ChildrenByTag& layer);
    bool carefulSkills(const ChildrenByTag& layer);
    bool humanSkills(const ChildrenByTag& layer);
    bool tapSkill(const ChildrenByTag& layer, int skill);
    void countSkillUse(const ChildrenByTag& layer, BattleRecord& record);
    engine::Vec2 plannedStep(const engine::Node* ship, const View& view, engine::Vec2 believedAt);
    engine::Vec2 humanStep(const engine::Node* ship);
    engine::Vec2 weavingStep(const engine::Node* ship) const;
    engine::Vec2 aimPoint(const View& view, engine::Vec2 ship) const;
    float pickupReach() const;
    void readGold(const engine::Node* hudPanel, BattleRecord& record) const;
    void steer(const ChildrenByTag& layer, const engine::Node* ship, engine::Vec2 step);
    engine::Vec2 gripPoint(const ChildrenByTag& layer, engine::Vec2 ship) const;

    Style style_;
    const Persona& persona_;
    Finger& finger_;
    MovePlanner planner_;
    Dice dice_;
    int delay_;                 // reaction, in frames; 0 sees at once
    std::vector<View> memory_;  // the last delay_ + 1 views, by fight frame
    View recalled_;             // the view delay_ frames old, carried forward to now
    engine::Vec2 aimError_;     // where the pilot thinks its ship is, off the truth
    int pendingSkill_ = -1, pendingWait_ = 0;
    long fightFrames_ = 0;
    int hitPoints_ = -1;
    int skillCooldown_ = 0;
    long counts_[3] = {-1, -1, -1};  // bomb, health pack, shield counts last seen
    int nextScheduled_ = 0;
    float nearestHit_ = 1e9f;
    View now_;
    std::vector<Body> previous_;  // last frame's threats, in the order of their nodes
    const engine::Node* hitBar_ = nullptr;
    const engine::Node* goldPanel_ = nullptr;
    int bulletsShown_ = 0;
};

}  // namespace pilot
