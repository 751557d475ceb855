#pragma once
// The results panel of a level, won or lost: how the run's score was made, as a sum.
#include "app/RunScore.h"
#include "engine/Menu.h"

namespace engine {
class Sprite;
}  // namespace engine

// Builds the panel: the heading, the level (and the difficulty mode when it is not Normal), one
// row for each part of the run's score with its points in one column, and under them the total
// those points add up to. Its buttons call onLeave with themselves as the sender, told apart by
// their tags: after a win Next, Retry and Menu, after a loss Menu and Retry; the way the results
// lead on comes first in the menu.
class ResultsPanel {
  public:
    static constexpr int kNextTag = 1;
    static constexpr int kRetryTag = 2;
    static constexpr int kMenuTag = 3;

    static engine::Sprite* create(bool won, const RunScore& score, engine::MenuCallback onLeave);

  private:
    static void addButtons(engine::Sprite& panel, bool won, const engine::MenuCallback& onLeave);
};
