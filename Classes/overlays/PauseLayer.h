#pragma once
// The panel over a paused battle: buy single skills, open the options, leave for the menu, resume.
#include <array>
#include <span>

#include "engine/Layer.h"

namespace engine {
class BitmapLabel;
class Node;
class Sprite;
}  // namespace engine

// The pause overlay the battle adds with tag 1600; it ends the director's pause when the player resumes.
class PauseLayer : public engine::ColorLayer {
  public:
    // A new overlay, auto-released, or null when the layer cannot be set up.
    static PauseLayer* create();
    const char* className() const override { return "PauseLayer"; }
    ~PauseLayer() override;

    // Build the panel and make this the shared state's pause overlay.
    bool init() override;

    // A buy button (tag 20 bomb, 21 health pack, 22 shield): one unit for its gold price.
    void buyCallBack(engine::Node* node);
    // A command button (tag 30 menu, 31 options, 32 resume).
    void buttonCallBack(engine::Node* sender);
    // The leave confirmation's buttons (tag 50 leave for the menu, 51 stay).
    void dialogButtonCallBack(engine::Node* sender);
    // The not-enough-gold dialog's button: close the dialog.
    void dialogButtonCallBack2(engine::Node* sender);
    // Show the not-enough-gold dialog.
    void showFailB();
    // Show the leave-for-the-menu confirmation.
    void showDialog();

  private:
    // One line of a dialog's text: its scale and its height above the dialog's centre.
    struct DialogLine {
        const char* text;
        float scale;
        float aboveCentre;
    };

    PauseLayer() = default;

    void addPanel();
    void addSkillRow(engine::Sprite* panel, int index);
    void addButtons(engine::Sprite* panel);
    void buy(int index);
    void openOptions();
    void resume();
    void leaveForMenu();
    void closeDialog();
    // A dialog picture with its text lines, added to this overlay with tag 9000.
    engine::Sprite* addDialog(engine::Vec2 position, int zOrder, std::span<const DialogLine> lines);
    static void showNumber(engine::BitmapLabel* label, std::span<char> text, int value);

    engine::Size winSize;
    bool dialogOpen = false;
    std::array<engine::BitmapLabel*, 3> countLabels{};
    engine::BitmapLabel* coinLabel = nullptr;
    std::array<char, 16> coinText{};
    std::array<char, 16> countText{};
};
