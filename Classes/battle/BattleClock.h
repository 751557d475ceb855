#pragma once
// The battle's one-second clock: it feeds the spawner its waves, then the warning and the boss.
#include "battle/BattleState.h"

class BattleMessages;
class LevelManager;

// Counts the seconds of the fight. While the fight runs, the spawn clock walks waves 1 to 26
// with one empty tick between cycles until second 105; the warning shows at second 103 and
// the boss comes at 106.
class BattleClock {
  public:
    BattleClock(const BattleState& fight, BattleMessages& messages) : fight(fight), messages(messages) {}
    BattleClock(const BattleClock&) = delete;
    BattleClock& operator=(const BattleClock&) = delete;

    // The spawner the waves go to; null spawns nothing.
    void spawnThrough(LevelManager* spawner) { waves = spawner; }
    // One second of battle.
    void tick();

    // Seconds counted so far.
    int secondsElapsed() const { return seconds; }
    // The spawn clock value last handed to the spawner (0 on the cycle's empty tick).
    int waveIndex() const { return wave; }

  private:
    const BattleState& fight;
    BattleMessages& messages;
    LevelManager* waves = nullptr;
    int seconds = 0;
    int wave = 0;
};
