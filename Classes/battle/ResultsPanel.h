#pragma once
// The results panel of a level, won or lost: how the run's score was made, as a sum.
#include "app/RunScore.h"
#include "engine/Menu.h"

namespace engine {
class Sprite;
}  // namespace engine

// Builds the panel: the heading, the level (and the difficulty mode when it is not Normal), one
// row for each part of the run's score with its points in one column, and under them the total
// those points add up to; its one button calls onLeave.
class ResultsPanel {
  public:
    static engine::Sprite* create(bool won, const RunScore& score, engine::MenuCallback onLeave);
};
