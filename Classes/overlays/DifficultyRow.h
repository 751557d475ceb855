#pragma once
// The options screen's difficulty row: one button for each mode, the chosen one lit.
namespace engine {
class Menu;
class Node;
}  // namespace engine

// Shown only on the options screen opened from the start menu: a battle plays on the mode it
// began with, so the options over a paused battle do not offer it.
class DifficultyRow {
  public:
    // The caption and the mode buttons on the panel, their middles at the height y.
    static void add(engine::Node* panel, float y);

  private:
    // Choose the mode of the tapped button, save it and light it.
    static void choose(engine::Node* button);
    // Light the chosen mode's button and dim the others.
    static void showChoice(engine::Menu* menu);
};
