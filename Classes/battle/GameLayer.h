#pragma once
// The battle layer of one level: the frame loop and the wiring of the battle's rooms.
#include <array>

#include "battle/BattleClock.h"
#include "battle/BattleHud.h"
#include "battle/BossBar.h"
#include "battle/BattleMessages.h"
#include "battle/BattleSkills.h"
#include "battle/BattleTouches.h"
#include "battle/CollisionPasses.h"
#include "battle/RunEnding.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/RefArray.h"

namespace engine {
class BitmapLabel;
class Sprite;
}  // namespace engine

class LevelManager;
class Ship;
class UnitSprite;

// One level's battle, the scene the rest of the game knows. It builds the scrolling background,
// starts the fight and runs its frame loop; each concern lives in a room of its own that it owns
// and calls: the HUD, the skills, the touches, the collision passes, the story messages and
// warning, the clock, and the end of the run.
class GameLayer : public engine::Layer {
    // The rooms come first: the public views below refer into them.
    BattleHud hud;
    BossBar bossBar;
    BattleSkills skills{*this};
    CollisionPasses passes{*this};
    BattleMessages messages{*this};
    BattleClock clock{*this, messages};
    BattleTouches touches{*this, messages, skills};
    RunEnding ending{*this};

  public:
    // A new battle layer, auto-released.
    static GameLayer* create();
    // Open the battle of a level index at once, as the shop's start button does; others ask Screens.
    static void startLevel(int level);
    const char* className() const override { return "GameLayer"; }
    ~GameLayer() override;

    // Initialise the engine layer; the battle is built once the entry transition has finished.
    bool init() override;
    // Set up the HUD and the first story message.
    void onEnterTransitionDidFinish() override;
    // Stop taking input, leave the stage, and save the progress.
    void onExit() override;
    // Take single touches at priority 4, claiming them.
    void registerWithTouchDispatcher() override;

    // A tap: advances the story, or is tested against the skill buttons during the fight.
    bool onTouchBegan(const engine::Touch& touch) override;
    // A drag step: moves and banks the ship.
    void onTouchMoved(const engine::Touch& touch) override;
    // The end of a drag: the ship straightens up.
    void onTouchEnded(const engine::Touch& touch) override;
    // Keys and pad buttons: pause and escape pause, confirm advances the story, a skill key
    // taps its skill button.
    bool onKeyCommand(engine::KeyCommand command) override;

    // Start the fight: unit lists, enemy table and wave file, spawner, ship, frame loop, clock.
    void addLogic();
    // One frame of the fight: collisions, moves and removals, loss or win, HUD.
    void update(float dt) override;
    // Count the shown score and best score up, show the gold and the hit-point bar.
    void updateUI();
    // The pause button.
    void doPause();

    // True when both units exist and their hit boxes meet.
    static bool collide(UnitSprite* a, UnitSprite* b);
    // Hit every touching pair: enemies with bullets and the ship, pickups and enemy bullets with the ship.
    void checkIsCollide();
    // Move every unit by its own update, remove the dead ones and roll their drops.
    void removeInactiveUnit(float dt);

    // The blinking boss warning with its looping alarm.
    void addWarning();

    // Build the three skill buttons with their icons and counts on the side the options chose.
    void addSkillIcon();
    // Show a skill's count bought while paused: 0 bomb, 1 health pack, 2 shield.
    void showSkillCount(int skill, int count);
    // Show the gold at once, after a purchase made while the battle is paused.
    void showGold();

    // Pause the battle and offer to spend a stored life, or the shop when none is left.
    void addGoOn();
    // Show the results panel of the level, won or lost.
    void addGameOver();
    // Enter the run's score into the high-score table; needs no battle, so others call it too.
    static void saveScore();

    // Seconds of battle counted by the clock.
    int getSecondsElapsed() const { return clock.secondsElapsed(); }
    // The spawn clock value last handed to the spawner (0 on the cycle's empty tick).
    int getWaveIndex() const { return clock.waveIndex(); }

    // The ship's drawing order.
    static constexpr int kShipZ = 3000;

    // Battle state: 0 playing, 1 ship lost, 2 level won, 3 paused.
    int gameState = 0;
    // The player's ship, null while none is in play.
    Ship* ship = nullptr;
    // The skill buttons' texts, buttons and count labels, as kept by the skill bar.
    std::array<std::array<char, 30>, SkillBar::kSkillCount>& skillText = skills.bar.texts;
    engine::Sprite*& bombButton = skills.bar.buttons[0];
    engine::Sprite*& bloodButton = skills.bar.buttons[1];
    engine::Sprite*& hudunButton = skills.bar.buttons[2];
    engine::BitmapLabel*& boomLabel = skills.bar.labels[0];
    engine::BitmapLabel*& bloodLabel = skills.bar.labels[1];
    engine::BitmapLabel*& hudunLabel = skills.bar.labels[2];

  private:
    GameLayer();
    // A tap there for a key, through the touch dispatcher.
    void tapAt(engine::Vec2 point);

    // HUD, background and music.
    void addGame();
    void initBackground();

    LevelManager* levelManager = nullptr;
    // This battle's reference to each global unit list.
    std::array<engine::RefPtr<engine::RefArray>, 4> unitLists;
};
