#pragma once
// The difficulty modes, Easy, Normal and Hard, and the one table of what each changes: a few
// factors on the Normal tables, which Normal leaves exactly as they are.
#include <span>
#include <string>

namespace Difficulty {

// Saved as these numbers.
enum class Mode { Easy = 0, Normal = 1, Hard = 2 };

// Factors on the Normal tables' numbers; 1 leaves a number as it is.
struct Multipliers {
    // Volleys a second: every enemy fire timer's interval is divided by it. A timer fires at
    // most once a frame, so the spirals that fire every frame stay as they are.
    float enemyFireRate;
    float enemyBulletSpeed;  // the speed of every enemy bullet
    float coinValue;         // the gold a coin pays
    float bossHp;            // the boss's hit points
};

struct ModeRow {
    Mode mode;
    const char* word;           // its name on the command line and in the log
    const char* name;           // its name on screen, a Chinese text shown through Language::text
    const char* rankingPrefix;  // put before its rankings' store keys; Normal keeps the old keys
    Multipliers scale;
};

// Every mode, easiest first.
std::span<const ModeRow> modes();
const ModeRow& row(Mode mode);

// The mode in force: the shared state's saved choice.
Mode current();
// The factors of the mode in force.
const Multipliers& scale();
// A whole number of the Normal tables times a factor, to the nearest whole number.
int scaled(int value, float factor);

// The player's choice: in force from the next battle on, its rankings and best loaded at once.
void choose(Mode mode);

// "easy", "normal" or "hard" chosen for this launch over the saved choice (the hosts'
// --difficulty); false, and nothing changes, for another word.
bool force(const std::string& word);
// At launch, once the saved progress is read: the forced mode, if any, is chosen.
void applyForced();

}  // namespace Difficulty
