#pragma once
// What the battle tells the player: the story messages before the fight and the boss warning.
#include "battle/BattleStory.h"

namespace engine {
class Layer;
}  // namespace engine

// Shows the level's opening messages one tap at a time, and the blinking warning with its
// looping alarm before the boss. Which message waits is kept in the shared state's step flags.
class BattleMessages {
  public:
    // Messages shown on the battle layer.
    explicit BattleMessages(engine::Layer& layer) : layer(layer) {}
    BattleMessages(const BattleMessages&) = delete;
    BattleMessages& operator=(const BattleMessages&) = delete;

    // Set the first message's step flag; needed before the first message shows.
    static void armFirstStep();
    // The level's first message: level 0's introduction, the first of four up to level 7, or
    // the single message past the first chapter.
    void showFirst();
    // True while a message waits for its tap.
    bool waiting() const;
    // A tap on the waiting message: the next one shows; true when that was the last, and the
    // fight is to start.
    bool advance();

    // The warning and its alarm, three seconds before the boss.
    void showWarning();
    // The boss is here: the alarm stops (the warning itself goes with removeWarning).
    static void stopAlarm();
    void removeWarning();

  private:
    void show(StoryPanel panel);

    engine::Layer& layer;
};
