#pragma once
// The battle's touch routing: taps for the story and the skill buttons, drags for the ship.
namespace engine {
struct Touch;
}  // namespace engine

class BattleMessages;
class BattleSkills;
class GameLayer;

// Takes the battle layer's touches. While a message waits a tap advances the story (the last
// one starts the fight); during the fight a tap goes to the skill buttons and a drag moves and
// banks the ship inside the screen.
class BattleTouches {
  public:
    BattleTouches(GameLayer& battle, BattleMessages& messages, BattleSkills& skills)
        : battle(battle), messages(messages), skills(skills) {}
    BattleTouches(const BattleTouches&) = delete;
    BattleTouches& operator=(const BattleTouches&) = delete;

    // False for a touch outside the screen, which the battle does not claim.
    bool began(const engine::Touch& touch);
    void moved(const engine::Touch& touch);
    void ended();

  private:
    bool shipCanMove() const;

    GameLayer& battle;
    BattleMessages& messages;
    BattleSkills& skills;
    bool dragging = false;
};
