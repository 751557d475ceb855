#pragma once
// The start menu: the first screen after launch and the one every way back leads to.
#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}  // namespace engine

class MyJniHelper_C;

// The menu screen: title animation, the five-item menu, the corner buttons with their panel and
// the about view; it asks the host for the sound preference each time it is made.
class StartMenu : public engine::Layer {
  public:
    // The value the host's answer callback stored; 50 means sound on.
    static int soundTag;

    // A new start menu layer, auto-released, or null when the layer cannot be set up.
    static StartMenu* create();
    // A new scene holding a new start menu.
    static engine::Scene* scene();

    const char* className() const override { return "StartMenu"; }
    bool init() override;
    void onExit() override;
    ~StartMenu() override;

    // Add the looping title animation above the background.
    void playAnim();
    // Handler of the start item: the flare, then the next screen; a later tap, like any input
    // while the flare runs, cuts it short and opens the next screen at once.
    void flareEffect(engine::Node* sender);
    // Play the start sound once.
    void onButtonEffect();
    // Open the story intro on the first game, level select otherwise.
    void newGame();
    // Handler of the shop, leaderboard, about and quit items, chosen by the sender's tag.
    void menuCallback(engine::Node* sender);

    // Take touches at priority -1 without swallowing them, after the menus.
    void registerWithTouchDispatcher() override;
    // Dim the corner button under the finger; every touch is claimed.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Close the about view, or act on the corner button the touch ends on.
    void onTouchEnded(const engine::Touch& touch) override;
    // A cancelled touch only takes the dimming back.
    void onTouchCancelled(const engine::Touch& touch) override;
    // End the process while this screen shows without the about view.
    void onBackPressed() override;
    // The desktop's Esc asks before quitting (the phone's Back does not).
    bool onKeyCommand(engine::KeyCommand command) override;

  private:
    StartMenu() = default;
    // Send request 50 and take the volumes and sound flags from the host's answer.
    void applyHostSoundPreference();
    // End the start flare now and open the next screen; nothing when no flare runs.
    void skipFlare();
    void addMainMenu();
    void addCornerButtons();
    // A corner sprite at a position in the corner layer.
    engine::Sprite* addCornerSprite(const char* picture, engine::Vec2 position, uint8_t opacity);
    // True when the screen point lies in the corner sprite.
    bool cornerHit(const engine::Sprite* button, engine::Vec2 location) const;
    void showAbout();
    void closeAbout();
    void toggleCornerPanel();
    void restoreCornerOpacity();
    void openShop();
    void openLeaderboard();
    void openOptions();
    void openHelp();
    void quitGame();

    MyJniHelper_C* hostBridge = nullptr;
    int startLatch = 0;
    engine::Size screen;
    engine::Layer* menuLayer = nullptr;
    engine::Layer* cornerLayer = nullptr;
    engine::Sprite* optionButton = nullptr;
    engine::Sprite* moreButton = nullptr;
    engine::Sprite* helpButton = nullptr;
    int panelState = -1;
};
