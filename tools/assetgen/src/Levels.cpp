#include "Levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Rng.h"

namespace assetgen {
namespace {

constexpr int kLevels = 36;
constexpr int kCycle = 26;  // spawn clock values 1..26
constexpr int kSlots = 13;  // types0..types12; 12 never spawns
constexpr int kSpawnSlots = 12;

// One kind of wave: which enemy kind, how many per second, for how long, from which level on.
// Persistent kinds stop on screen (sway or hover) and so pile up; their number is budgeted.
struct Phrase {
    int kind;
    int perSecond;
    int seconds;
    int firstLevel;
    bool persistent;
};

// Move types (by kind): 0 straight down, 1 and 2 crossing curves, 3 and 9 drop then peel off,
// 4 drop and sway, 5 from the left edge then sway, 6 wide sweep, 7/10/11 descend and hover,
// 8 slow curve.
constexpr std::array<Phrase, 12> kPhrases{{
    {0, 2, 3, 0, false},
    {1, 2, 2, 0, false},
    {2, 2, 2, 1, false},
    {3, 2, 2, 2, false},
    {4, 1, 2, 3, true},
    {5, 1, 1, 4, true},
    {6, 2, 2, 6, false},
    {7, 1, 1, 8, true},
    {8, 2, 2, 12, false},
    {9, 1, 2, 14, false},
    {10, 1, 1, 18, true},
    {11, 1, 1, 24, true},
}};

using Second = std::vector<int>;  // kinds spawned in one clock second

// How hard a level's waves press, in the units of the first chapter's levels: a small rise from
// level to level and a step at each chapter of six levels. From the fourth chapter on the
// enemies' own hit points rise steeply with each chapter, so the waves' own step is smaller there.
constexpr double kChapterStep = 1.5;
constexpr double kLateChapterStep = 0.2;
constexpr int kLateChapter = 3;
constexpr double kLevelStep = 0.15;
double pressure(int level) {
    const int chapter = level / 6;
    const int early = chapter < kLateChapter ? chapter : kLateChapter;
    return kChapterStep * early + kLateChapterStep * (chapter - early) + kLevelStep * (level % 6);
}

struct LevelPlan {
    std::array<Second, kCycle + 1> seconds;  // index 1..26
};

double phraseWeight(const Phrase& p, int level) {
    const double recent = (level - p.firstLevel) < 3 ? 3.0 : 0.0;  // feature a kind the player just met
    return 1.0 + recent + 0.12 * p.kind * pressure(level) / (kLevels - 1);
}

const Phrase* choosePhrase(Rng& rng, int level, int persistentLeft, int previousKind) {
    std::vector<const Phrase*> options;
    std::vector<double> weights;
    for (const Phrase& p : kPhrases) {
        if (p.firstLevel > level || p.kind == previousKind)
            continue;
        if (p.persistent && persistentLeft <= 0)
            continue;
        options.push_back(&p);
        weights.push_back(phraseWeight(p, level));
    }
    double total = 0;
    for (double w : weights) total += w;
    double pick = rng.range(0, total);
    for (size_t i = 0; i < options.size(); ++i) {
        pick -= weights[i];
        if (pick < 0)
            return options[i];
    }
    return options.back();
}

int countFor(const Phrase& p, int level, Rng& rng) {
    if (p.persistent)
        return (pressure(level) >= 20 && p.kind <= 7 && rng.chance(0.5)) ? 2 : 1;
    const double scale = 1.0 + pressure(level) / 22.0;
    return std::max(1, static_cast<int>(p.perSecond * scale + rng.range(-0.4, 0.4)));
}

int pauseAfterPhrase(int level, Rng& rng) {
    if (pressure(level) < kChapterStep)
        return 2;
    return 1 + (rng.chance(0.3) ? 1 : 0);
}

// Fills seconds first..last of the cycle with phrases and pauses.
void fillStretch(LevelPlan& plan, int first, int last, int level, Rng& rng, int& persistentLeft) {
    int previousKind = -1;
    int t = first;
    while (t <= last) {
        const Phrase* p = choosePhrase(rng, level, persistentLeft, previousKind);
        previousKind = p->kind;
        if (p->persistent)
            --persistentLeft;
        for (int s = 0; s < p->seconds && t <= last; ++s, ++t) {
            Second& second = plan.seconds[t];
            const int count = countFor(*p, level, rng);
            for (int i = 0; i < count && static_cast<int>(second.size()) < kSpawnSlots; ++i)
                second.push_back(p->kind);
        }
        t += pauseAfterPhrase(level, rng);
    }
}

// The cycle runs 1..12 and 14..24 with waves; 13 and 25 are breathing space. Second 26 is the
// file's last record, whose slots 1..11 also come with the boss: late levels give it one guard
// in slot 1. Slot 0 stays empty, so that a hovering guard does not pile up twice every cycle.
LevelPlan planLevel(int level, uint64_t attempt) {
    Rng rng(0x5EED0000u + static_cast<uint64_t>(level) * 7919u + attempt * 104729u);
    LevelPlan plan;
    int persistentLeft = 1 + static_cast<int>(pressure(level) / 9);
    fillStretch(plan, 1, 12, level, rng, persistentLeft);
    fillStretch(plan, 14, 24, level, rng, persistentLeft);
    if (level >= 18)
        plan.seconds[kCycle] = {-1, 7};
    return plan;
}

int enemiesPerCycle(const LevelPlan& plan) {
    int total = 0;
    for (const Second& s : plan.seconds)
        total += static_cast<int>(std::count_if(s.begin(), s.end(), [](int k) { return k >= 0; }));
    return total;
}

// Random plans vary a lot in size; the first one close to a target that rises with the pressure
// is kept, so every level is a little busier than the one before.
LevelPlan plannedLevel(int level) {
    const double target = 22 + 1.3 * pressure(level);
    LevelPlan best = planLevel(level, 0);
    double bestMiss = std::abs(enemiesPerCycle(best) - target);
    for (uint64_t attempt = 1; attempt < 64 && bestMiss > target * 0.06; ++attempt) {
        LevelPlan plan = planLevel(level, attempt);
        const double miss = std::abs(enemiesPerCycle(plan) - target);
        if (miss < bestMiss) {
            best = plan;
            bestMiss = miss;
        }
    }
    return best;
}

std::string recordLine(int showtime, const Second& kinds) {
    std::string line = "  <Data showtime=\"" + std::to_string(showtime) + "\"";
    for (int slot = 0; slot < kSlots; ++slot) {
        const int kind = slot < static_cast<int>(kinds.size()) ? kinds[slot] : -1;
        line += " types" + std::to_string(slot) + "=\"" + std::to_string(kind) + "\"";
    }
    return line + "/>\n";
}

std::string levelFile(int level) {
    const LevelPlan plan = plannedLevel(level);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Level>\n";
    for (int s = 1; s <= kCycle; ++s) text += recordLine(s, plan.seconds[s]);
    return text + "</Level>\n";
}

}  // namespace

void writeLevels(AssetStore& store) {
    for (int level = 0; level < kLevels; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "XML/%03d.xml", level + 1);
        store.writeText(name, levelFile(level));
    }
}

}  // namespace assetgen
