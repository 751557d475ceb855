#pragma once
// The options screen: sound and music switches and the screen edge of the battle's skill buttons.
#include <array>

#include "engine/Layer.h"

namespace engine {
class Sprite;
}  // namespace engine

// Options, opened as a scene from the start menu or as a layer over the paused battle; its back
// button returns to where it came from.
class OptionLayer : public engine::Layer {
  public:
    // A new options layer, auto-released, or null when the layer cannot be set up.
    static OptionLayer* create();
    // A new scene holding a new options layer.
    static engine::Scene* scene();
    const char* className() const override { return "OptionLayer"; }

    // Build the screen from the stored options.
    bool init() override;
    // Take single touches at priority 0, claiming every one.
    void registerWithTouchDispatcher() override;
    // A tap on a placement picture chooses that edge for the skill buttons.
    bool onTouchBegan(const engine::Touch& touch) override;

    // The sound switch: flip and save the sound-effects flag.
    void setSound();
    // The music switch: flip and save the music flag.
    void setMusic();
    // The back button: to the start menu, or back to a new pause overlay over the battle.
    void back();

  private:
    // Write the switches to disk now and make the volumes follow them.
    static void keepSoundChoice();
    OptionLayer() = default;

    // The panel, its switches and buttons and the placement pictures.
    void build();
    void addSwitches(engine::Sprite* setBg);
    // Shows the game in the other language and builds the screen again in it.
    void switchLanguage(engine::Node* sender);
    void addPlacementPictures();
    // Light the chosen edge's picture and save, unless that edge is already chosen.
    void choosePlacement(bool left);
    // Show each placement picture lit or unlit as the stored IDs say.
    void showPlacement();

    engine::Size winSize;
    // Picture per ID: 0 not chosen, 1 chosen.
    std::array<const char*, 2> leftImages{"set_position.png", "set_postionLight.png"};
    std::array<const char*, 2> rightImages{"set_position.png", "set_postionLight.png"};
    engine::Sprite* leftPicture = nullptr;
    engine::Sprite* rightPicture = nullptr;
};
