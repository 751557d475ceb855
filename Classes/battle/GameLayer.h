#pragma once
// The battle layer of one level: the frame loop and the wiring of the battle's rooms.
#include "battle/BattleClock.h"
#include "battle/BattleHud.h"
#include "battle/BattleMessages.h"
#include "battle/BattleSkills.h"
#include "battle/BattleState.h"
#include "battle/BattleTouches.h"
#include "battle/BossBar.h"
#include "battle/CollisionPasses.h"
#include "battle/RunEnding.h"
#include "engine/Layer.h"

class LevelManager;
class UnitSprite;

// One level's battle, the scene the rest of the game knows. It builds the scrolling background,
// starts the fight and runs its frame loop; it owns the fight's shared state and hands it to each
// room, which holds one concern: the HUD, the skills, the touches, the collision passes, the story
// messages and warning, the clock, and the end of the run.
class GameLayer : public engine::Layer {
    // The shared state first, then the rooms that are handed it.
    BattleState fight;
    BattleHud hud;
    BossBar bossBar;
    BattleSkills skills{fight, *this};
    CollisionPasses passes{fight, *this};
    BattleMessages messages{*this};
    BattleClock clock{fight, messages};
    BattleTouches touches{fight, *this, messages, skills, [this] { addLogic(); }};
    RunEnding ending{fight, *this, hud};

  public:
    using Phase = BattleState::Phase;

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
    // taps its skill button, slow flight shows the ship's hit area.
    bool onKeyCommand(engine::KeyCommand command) override;

    // One frame of the fight: collisions, moves and removals, loss or win, HUD.
    void update(float dt) override;
    // The pause button.
    void doPause();

    // The fight's shared state, as its rooms see it.
    BattleState& state() { return fight; }
    // The skill buttons and their counts.
    const SkillBar& skillBar() const { return skills.bar; }

    // True when both units exist and their hit boxes meet.
    static bool collide(UnitSprite* a, UnitSprite* b);
    // Hit every touching pair: enemies with bullets and the ship, pickups and enemy bullets with the ship.
    void checkIsCollide();
    // Move every unit by its own update, remove the dead ones and roll their drops.
    void removeInactiveUnit(float dt);

    // The blinking boss warning with its looping alarm.
    void addWarning();

    // Pause the battle and offer to spend a stored life, or the shop when none is left.
    void addGoOn();
    // Show the results panel of the level, won or lost.
    void addGameOver();

    // Seconds of battle counted by the clock.
    int getSecondsElapsed() const { return clock.secondsElapsed(); }
    // The spawn clock value last handed to the spawner (0 on the cycle's empty tick).
    int getWaveIndex() const { return clock.waveIndex(); }

    // What the screens over a paused battle ask of it ----------------------------------------

    // The layers the battle shows over itself while paused, each at its own tag and drawing order.
    enum class Overlay { Pause, Options };
    void showOverlay(Overlay which, engine::Layer* overlay);
    void closeOverlay(Overlay which);
    // Show a skill's count bought while paused: 0 bomb, 1 health pack, 2 shield.
    void showSkillCount(int skill, int count);
    // Show the gold at once, after a purchase made while the battle is paused.
    void showGold();
    // Leave the pause: the skill buttons are built again (the options may have moved them to the
    // other side), the director resumes and the fight runs on.
    void resumeFromPause();
    // The shop over the battle closes; the gold shows what it sold and the continue prompt is back.
    void backToContinuePrompt();

  private:
    GameLayer();
    // A tap there for a key, through the touch dispatcher.
    void tapAt(engine::Vec2 point);

    // HUD, background and music.
    void addGame();
    void initBackground();
    // Start the fight: unit lists, enemy table and wave file, spawner, ship, frame loop, clock.
    void addLogic();
    // Count the shown score and best score up, show the gold and the hit-point bar.
    void updateUI();

    LevelManager* levelManager = nullptr;
};
