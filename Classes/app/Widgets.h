#pragma once
// Small builders shared by the screens: interface labels, labelled buttons, the tap sound, scenes.
#include <string>

#include "engine/Geometry.h"
#include "engine/Menu.h"

namespace engine {
class BitmapLabel;
class Node;
class Scene;
}  // namespace engine

// Builders for the pieces every overlay screen is made of.
// The moments of a fight that have a sound of their own.
enum class FightSound {
    PlayerShot,
    ShipHit,
    ShipLost,
    Bomb,
    HealthPack,
    Shield,
    BossDown,
    LevelWon,
    LevelLost
};

class Widgets {
  public:
    // The interface font every screen's labels use.
    static constexpr const char* kFont = "ziti.fnt";

    // A label in the interface font with the given scale, anchor and position, added to parent;
    // a Chinese text shows in the current language.
    static engine::BitmapLabel* addLabel(engine::Node* parent, const std::string& text, float scale,
                                         engine::Vec2 anchor, engine::Vec2 position, int zOrder = 0);
    // A picture button without a pressed picture, its text centred on it at scale 0.9.
    static engine::MenuItemSprite* labelledButton(const std::string& picture, const std::string& text,
                                                  engine::MenuCallback callback, bool mirrored = false);
    // An on/off switch of the two switch pictures at 1.5 times their size, showing on or off,
    // anchored at its lower left corner; each tap flips it and then calls callback.
    static engine::MenuItemToggle* onOffSwitch(bool on, engine::Vec2 position, engine::MenuCallback callback);
    // Makes the label no wider than width (in its parent's points), shrinking it if need be.
    static void fitWidth(engine::BitmapLabel* label, float width, float scale);
    // A blinking "tap to continue" hint for pages that wait for a tap, added to parent.
    static engine::BitmapLabel* addTapHint(engine::Node* parent, engine::Vec2 position);
    // The sound every button tap makes.
    static void playButtonSound();
    // Play the sound of a moment of the fight.
    static void playFightSound(FightSound moment);
    // The volumes follow the sound and music switches of the shared state: full when on,
    // silent when off.
    static void applySoundSwitches();
    // A new scene holding the layer (an empty scene when the layer could not be made).
    static engine::Scene* sceneHolding(engine::Node* layer);
};
