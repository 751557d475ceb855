#pragma once
// The battle's heads-up display: the run's score, the best score, gold, the hit-point bar, the
// pause button, and the difficulty mode when it is not Normal.
#include <array>
#include <cstddef>
#include <functional>

namespace engine {
class BitmapLabel;
class Layer;
class Menu;
class Sprite;
class Texture;
}  // namespace engine

// Builds the HUD on the battle layer and keeps its numbers current, formatting a label only
// when its value changed since it was last shown.
class BattleHud {
  public:
    BattleHud() = default;
    ~BattleHud();
    BattleHud(const BattleHud&) = delete;
    BattleHud& operator=(const BattleHud&) = delete;

    // The labels, the gold panel, the hit-point bar and the pause button, which calls onPause.
    void build(engine::Layer& layer, std::function<void()> onPause);
    // The shown score starts from the run's score when the fight starts.
    void startScoreAt(int score) { shownScore = score; }
    // The pause button takes taps once the fight runs; before, taps must reach the story.
    void enablePause();
    // One frame: count the shown score up towards the run's score, show the best (the shown score
    // once it passes the mode's best), the gold, and while the fight runs the hit-point bar.
    void update(bool fighting);
    // The run's score at once, as the results panel shows it.
    void showRunScore();
    // The gold as it stands now, for purchases made while the battle is paused.
    void showGold();
    // The score panel's words (Best, Score) and the mode's name in the language in force now.
    void showLanguage();

  private:
    static void showNumber(engine::BitmapLabel* label, int value, int& shownValue, char* text, size_t size);
    void showScoreAndBest();
    void addDifficultyLabel(engine::Layer& layer, float height);
    void addHitPointBar(engine::Layer& layer, float height);
    void addPauseButton(engine::Layer& layer, std::function<void()> onPause);

    engine::BitmapLabel* scoreLabel = nullptr;
    engine::BitmapLabel* bestLabel = nullptr;
    engine::BitmapLabel* goldLabel = nullptr;
    engine::Sprite* scorePanel = nullptr;
    engine::BitmapLabel* modeLabel = nullptr;
    engine::Sprite* hpBar = nullptr;
    engine::Menu* pauseMenu = nullptr;
    int shownScore = 0;
    // The values the labels and the bar show now.
    int scoreOnLabel = -1;
    int bestOnLabel = -1;
    int goldOnLabel = -1;
    int hpOnBar = -1;
    std::array<char, 16> numberText{};
    std::array<char, 32> goldText{};
};
