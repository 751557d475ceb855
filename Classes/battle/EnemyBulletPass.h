#pragma once
// The battle's pass of enemy bullets against the ship.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "battle/BattleState.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefArray.h"

class UnitSprite;

// Tests every enemy bullet against the ship once a frame, in list order, and takes the ones that
// left the field off the scene. Such a bullet stays in its list for the rest of the battle, frozen
// where it left, and still meets the ship there.
//
// Those gone bullets pile up by the thousand, yet one whose box lies outside the field cannot meet
// a ship whose box lies inside it. So while the ship is inside (or cannot be hit) and the list
// only grew, the pass walks a short list of the members that can matter, by their places in the
// list: the units on the scene and the gone bullets whose boxes still meet the field. Anything
// else takes the walk over the whole list, from where it stands.
class EnemyBulletPass {
  public:
    // The field is read at every pass, so it may be measured later.
    EnemyBulletPass(BattleState& fight, const engine::Rect& field);
    EnemyBulletPass(const EnemyBulletPass&) = delete;
    EnemyBulletPass& operator=(const EnemyBulletPass&) = delete;

    void hitShip();

  private:
    // An enemy bullet this pass took off the scene. It never moves again, so its hit box is known
    // for good. Held, so that its address cannot come back as another bullet's.
    struct GoneBullet {
        engine::RefPtr<engine::Ref> member;
        UnitSprite* bullet = nullptr;
        engine::Rect box;
    };
    // A member the short walk visits, at its index in the list.
    struct Step {
        size_t index = 0;
        UnitSprite* bullet = nullptr;   // null once it is a gone bullet the short walk can skip
        const GoneBullet* gone = nullptr;  // null for a unit not known to be gone
    };
    static constexpr size_t kWalkDone = ~size_t{0};

    bool shipCanBeHit() const;
    bool stepsHold(const engine::RefArray& list) const;
    bool goneBulletsCanBeMet() const;
    // The short walk; kWalkDone, or the index the whole walk goes on from when the list changed.
    size_t walkSteps(engine::RefArray& list);
    void walkWholeList(engine::RefArray& list, size_t from);
    // Steps for the members from the index on.
    void learnSteps(const engine::RefArray& list, size_t from);
    void relearnSteps(const engine::RefArray& list);
    // One member's turn; the gone bullet it became, if it left the scene in it.
    const GoneBullet* meet(engine::Ref* member, UnitSprite* bullet, const GoneBullet* gone);
    // True when a unit's turn would change nothing: it misses the ship and stays on the scene.
    bool quietTurn(UnitSprite* bullet) const;
    bool canBeSkipped(const GoneBullet& gone) const;

    BattleState& fight;
    const engine::Rect& field;

    // Set at the start of each pass.
    engine::Rect shipBox;
    bool canHit = false;  // changes only after a hit: the ship is then immune for the rest of the pass

    // For the list held beside them, so that its address cannot come back as another list's.
    engine::RefPtr<engine::RefArray> list;
    std::unordered_map<const engine::Ref*, GoneBullet> goneBullets;
    // In list order; they hold for the list's first knownCount members while its reshapes stay knownReshapes.
    std::vector<Step> steps;
    bool stepsKnown = false;
    size_t knownCount = 0;
    unsigned long long knownReshapes = 0;
    engine::Rect knownField;
};
