#pragma once
// The battle's touch routing: taps for the story and the skill buttons, drags for the ship.
#include <functional>

#include "battle/BattleState.h"

namespace engine {
class Layer;
struct Touch;
}  // namespace engine

class BattleMessages;
class BattleSkills;

// Takes the battle layer's touches. While a message waits a tap advances the story (the last
// one starts the fight); during the fight a tap goes to the skill buttons and a drag moves and
// banks the ship inside the screen. While the player flies slowly (the slow-flight key held, or
// a second finger down) the ship shows its hit area.
class BattleTouches {
  public:
    // Touches on the battle layer; the story's last tap calls startFight.
    BattleTouches(BattleState& fight, engine::Layer& layer, BattleMessages& messages, BattleSkills& skills,
                  std::function<void()> startFight)
        : fight(fight), layer(layer), messages(messages), skills(skills), startFight(std::move(startFight)) {}
    BattleTouches(const BattleTouches&) = delete;
    BattleTouches& operator=(const BattleTouches&) = delete;

    // False for a touch outside the screen, which the battle does not claim.
    bool began(const engine::Touch& touch);
    // End the waiting messages at once and start the fight; nothing when none waits.
    void skipStory();
    void moved(const engine::Touch& touch);
    void ended();
    // The slow-flight key went down (true) or up.
    void flySlowly(bool held);

  private:
    bool shipCanMove() const;
    void showSlowFlight();

    BattleState& fight;
    engine::Layer& layer;
    BattleMessages& messages;
    BattleSkills& skills;
    std::function<void()> startFight;
    bool dragging = false;
    int fingersDown = 0;
    bool slowKeyHeld = false;
};
