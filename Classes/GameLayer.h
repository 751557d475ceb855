#pragma once
// The battle layer of one level: story messages, the fight, its HUD and its per-frame passes.
#include <array>

#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace engine {
class BitmapLabel;
class ParticleBurst;
class Texture;
}  // namespace engine

class LevelManager;
class Ship;
class UnitSprite;

// One level's battle: builds the scrolling background and the HUD, shows the story, then runs
// the fight from one per-frame update and the one-second battle clock.
class GameLayer : public engine::Layer {
public:
    // A new battle layer, auto-released.
    static GameLayer* create();
    const char* className() const override { return "GameLayer"; }
    ~GameLayer() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Battle state: 0 playing, 1 ship lost, 2 level won, 3 paused.
    int gameState = 0;
    // The player's ship, null while none is in play.
    Ship* ship = nullptr;
    // Texts of the three skill count labels.
    std::array<std::array<char, 30>, 3> skillText{};
    engine::Sprite* bombButton = nullptr;
    engine::Sprite* bloodButton = nullptr;
    engine::Sprite* hudunButton = nullptr;
    engine::BitmapLabel* boomLabel = nullptr;
    engine::BitmapLabel* bloodLabel = nullptr;
    engine::BitmapLabel* hudunLabel = nullptr;

private:
    GameLayer();

    int secondsElapsed = 0;
    int waveIndex = 0;
    engine::Size winSize;
    engine::BitmapLabel* scoreLabel = nullptr;
    engine::Rect fieldRect;
    LevelManager* levelManager = nullptr;
    int shownScore = 0;
    std::array<char, 32> goldText{};
    int resultTotal = 0;
    engine::BitmapLabel* bestLabel = nullptr;
    engine::Vec2 shipPos;
    engine::Sprite* bgA = nullptr;
    engine::Sprite* bgB = nullptr;
    engine::Sprite* hpBar = nullptr;
    engine::Sprite* hpBack = nullptr;
    engine::Texture* hpTexture = nullptr;
    int bombStep = 0;
    engine::ParticleBurst* bombParticle = nullptr;
    bool hudunOn = false;
    bool dragging = false;
    engine::Sprite* hudunSprite = nullptr;
    int hudunTicks = 1;
    int rebornDelay = 0;
    bool bombActive = false;
};
