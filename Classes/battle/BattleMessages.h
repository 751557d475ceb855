#pragma once
// What the battle tells the player: the story messages before the fight and the boss warning.
#include "battle/BattleStory.h"
#include "engine/Geometry.h"

namespace engine {
class Layer;
class Node;
}  // namespace engine

// Shows the level's opening messages one tap at a time, each with a skip button that ends them
// all, and the blinking warning with its looping alarm before the boss. Which message waits is
// kept in the shared state's step flags. A level's messages once seen are remembered, and when
// they open again their skip button offers itself first.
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
    // End every waiting message at once; true when one was waiting, and the fight is to start.
    bool skipAll();
    // True when the screen point lies on the waiting message's skip button.
    bool onSkipButton(engine::Vec2 location) const;
    // True when the node is the waiting message's skip button.
    bool isSkipButton(const engine::Node* node) const;
    // True when the current level's messages have been seen to their end before.
    static bool seenBefore();

    // The warning and its alarm, three seconds before the boss.
    void showWarning();
    // The boss is here: the alarm stops (the warning itself goes with removeWarning).
    static void stopAlarm();
    void removeWarning();

  private:
    void show(StoryPanel panel);
    void addSkipButton(engine::Node& panel);
    // The skip button of the message shown now, or null.
    engine::Node* skipButton() const;
    // Remember that the current level's messages have been seen.
    static void markSeen();

    engine::Layer& layer;
};
