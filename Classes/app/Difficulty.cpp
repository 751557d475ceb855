#include "app/Difficulty.h"

#include <cmath>
#include <iterator>
#include <optional>

#include "app/Config.h"
#include "app/ScoreTable.h"
#include "engine/Log.h"

namespace Difficulty {
namespace {

// The one table of what a mode changes. Easy and Hard are first figures, to be tuned against
// the human-like pilots; the reason for each stands beside it.
constexpr ModeRow kModes[] = {
    {Mode::Easy,
     "easy",
     "低强度",
     "easy.",
     {
         // Level 1 already peaks at as many enemy bullets as level 36 (167 against 177): a
         // third fewer volleys open the gaps a new player needs to find a way through.
         .enemyFireRate = 0.7f,
         // A bullet takes 1 / 0.85, about 18 % longer to cross the screen: about 0.2 s more
         // over 300 points at the common 250 points a second, a whole human reaction time.
         .enemyBulletSpeed = 0.85f,
         // 60 gold a coin: the casual pilot's won level paid about 1 700 gold at 45 a coin,
         // under the 2 000 of the cheapest pack; twice Normal's pays about 2 200, so a level
         // cleared on Easy buys back a pack it used.
         .coinValue = 2.0f,
         // Most of a weak player's hits come under the boss (30 of 41 on level 1): a quarter
         // shorter boss fight takes the most hits away.
         .bossHp = 0.75f,
     }},
    {Mode::Normal,
     "normal",
     "中强度",
     "",
     {.enemyFireRate = 1, .enemyBulletSpeed = 1, .coinValue = 1, .bossHp = 1}},
    {Mode::Hard,
     "hard",
     "高强度",
     "hard.",
     {
         // The careful autopilot takes 0 to 8 hits a level on Normal: 30 % more volleys make a
         // player who clears Normal without revives dodge again.
         .enemyFireRate = 1.3f,
         // 13 % less time to see a bullet coming: 300 points at 250 points a second take
         // 1.04 s instead of 1.2 s, still several reaction times of a skilled player.
         .enemyBulletSpeed = 1.15f,
         // 24 gold a coin, a whole number: lives and skills stay dear, so every purchase counts.
         .coinValue = 0.8f,
         // A quarter longer boss fight, where the fire is thickest.
         .bossHp = 1.25f,
     }},
};

static_assert(kModes[0].mode == Mode::Easy && kModes[1].mode == Mode::Normal && kModes[2].mode == Mode::Hard,
              "the table is in the order of the saved numbers");

std::optional<Mode> forced;

const ModeRow* rowNamed(const std::string& word) {
    for (const ModeRow& mode : kModes) {
        if (word == mode.word)
            return &mode;
    }
    return nullptr;
}

}  // namespace

std::span<const ModeRow> modes() {
    return kModes;
}

const ModeRow& row(Mode mode) {
    return kModes[static_cast<size_t>(mode)];
}

Mode current() {
    const int saved = Config::sharedConfig()->difficulty;
    // Reading the store keeps the number within the modes; a number set otherwise plays Normal.
    return saved >= 0 && saved < static_cast<int>(std::size(kModes)) ? static_cast<Mode>(saved)
                                                                     : Mode::Normal;
}

const Multipliers& scale() {
    return row(current()).scale;
}

int scaled(int value, float factor) {
    return static_cast<int>(std::lround(static_cast<double>(value) * factor));
}

void choose(Mode mode) {
    Config::sharedConfig()->difficulty = static_cast<int>(mode);
    ScoreTable::load();
    engine::trace("difficulty: %s", row(mode).word);
}

bool force(const std::string& word) {
    const ModeRow* mode = rowNamed(word);
    if (!mode)
        return false;
    forced = mode->mode;
    return true;
}

void applyForced() {
    if (!forced)
        return;
    choose(*forced);
    forced.reset();
}

}  // namespace Difficulty
