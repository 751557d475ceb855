#pragma once
// The leaderboard screen: the ten best runs with their dates.
#include "engine/Layer.h"

// The leaderboard, opened from the start menu; built once from the stored table when it opens.
class Medal : public engine::Layer {
  public:
    // A new leaderboard layer, auto-released, or null when the layer cannot be set up.
    static Medal* create();
    // A new scene holding a new leaderboard.
    static engine::Scene* scene();
    // Load the stored high-score table into the shared state's scoreList.
    static void readScore();
    const char* className() const override { return "Medal"; }

    // Load the table and build its rows.
    bool init() override;
    // The back button: fade back to the start menu.
    void goBack();

  private:
    Medal() = default;

    void addHeaders();
    void addRow(int row);
    void addBackButton();
};
