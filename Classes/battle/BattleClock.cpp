/*
 * Moves the battle on by one second per tick; waves go out only in the Playing phase, while the
 * seconds, the warning and the boss run on in any phase.
 */
#include "battle/BattleClock.h"

#include "battle/BattleMessages.h"
#include "level/LevelManager.h"

namespace {

constexpr int kLastWaveSecond = 105;
constexpr int kLastWaveIndexBeforeReset = 25;
constexpr int kWarningSecond = 103;
constexpr int kBossSecond = 106;
constexpr int kBossWave = 100;

}  // namespace

void BattleClock::tick() {
    // Tests the seconds before they are incremented, so the tick from 105 to 106 can still load a
    // wave just ahead of the boss.
    if (fight.phase == BattleState::Phase::Playing && seconds <= kLastWaveSecond) {
        if (wave <= kLastWaveIndexBeforeReset) {
            ++wave;
            if (waves)
                waves->loadLevelResource(wave);
        } else {
            wave = 0;
        }
    }
    ++seconds;
    if (seconds == kWarningSecond)
        messages.showWarning();
    if (seconds == kBossSecond) {
        BattleMessages::stopAlarm();
        if (waves)
            waves->loadLevelResource(kBossWave);
        messages.removeWarning();
    }
}
