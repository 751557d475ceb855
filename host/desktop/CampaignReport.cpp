/*
 * Turns battle records into CSV rows, reads such rows back, and sums them into a text table per
 * level and per chapter. The row writer and the reader share one layout of twelve columns, so a
 * column changed in one must change in the other and in the header. Levels count from 0 in memory
 * and from 1 in the text. The summary relies on the order of its input, since the first battle it
 * meets for a seed and level is taken as the first try.
 */
#include "CampaignReport.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int kChapterLevels = 6;
// One life's price in the shop, the figure a level's gold is set against.
constexpr long kLifePrice = 3000;

struct LevelSums {
    // Sets of seeds, so a seed that wins a level twice still counts once.
    std::set<int> reached, cleanFirstWins, wins;
    // earnedBattles is the divisor for earned and can be smaller than battles.
    long battles = 0, hits = 0, revives = 0, earned = 0, earnedBattles = 0;
};

double share(size_t part, int whole) {
    return whole > 0 ? 100.0 * double(part) / whole : 0.0;
}
double mean(long sum, long count) {
    return count > 0 ? double(sum) / double(count) : 0.0;
}

}  // namespace

std::string campaignCsvHeader() {
    return "pilot,difficulty,seed,level,won,hits,revives,lives_bought,skills_used,gold_before,gold_after,"
           "frames\n";
}

std::string campaignCsvRow(const CampaignLabels& labels, const CampaignBattle& battle) {
    const pilot::BattleRecord& b = battle.record;
    char line[256];
    std::snprintf(line, sizeof line, "%s,%s,%d,%d,%d,%d,%d,%d,%d,%ld,%ld,%ld\n", labels.pilot.c_str(),
                  labels.difficulty.c_str(), battle.seed, b.level + 1, b.won ? 1 : 0, b.hitsTaken, b.revives,
                  b.livesBought, b.bombs + b.packs + b.shields, b.goldBefore, b.goldAfter, b.frames);
    return line;
}

std::vector<CampaignBattle> readCampaignCsv(const std::string& text) {
    std::vector<CampaignBattle> battles;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        CampaignBattle battle;
        pilot::BattleRecord& b = battle.record;
        char pilot[32], difficulty[16];
        int level = 0, won = 0, skills = 0;
        // The header line stops matching at its word "seed" and is skipped like a bad line. Each
        // width leaves one byte of its buffer for the closing zero.
        if (std::sscanf(line.c_str(), "%31[^,],%15[^,],%d,%d,%d,%d,%d,%d,%d,%ld,%ld,%ld", pilot, difficulty,
                        &battle.seed, &level, &won, &b.hitsTaken, &b.revives, &b.livesBought, &skills,
                        &b.goldBefore, &b.goldAfter, &b.frames) != 12)
            continue;
        b.level = level - 1;
        b.won = won != 0;
        b.finished = true;
        b.bombs = skills;  // the kinds are summed in a row
        battles.push_back(battle);
    }
    return battles;
}

std::string campaignSummary(const std::vector<CampaignBattle>& battles, int seeds, int firstLevel,
                            int lastLevel) {
    std::map<int, LevelSums> levels;
    std::map<int, std::map<int, long>> chapterHits;  // chapter -> seed -> hits
    std::set<std::pair<int, int>> tried;             // (seed, level) whose first try is counted
    for (const CampaignBattle& battle : battles) {
        const pilot::BattleRecord& b = battle.record;
        if (!b.finished || b.level < 0)
            continue;
        LevelSums& sums = levels[b.level];
        sums.reached.insert(battle.seed);
        // The insert has to come first in the condition: a lost first try must mark the pair too,
        // or a later win would pass as a first one.
        if (tried.insert({battle.seed, b.level}).second && b.won && b.revives == 0)
            sums.cleanFirstWins.insert(battle.seed);
        if (b.won)
            sums.wins.insert(battle.seed);
        ++sums.battles;
        sums.hits += b.hitsTaken;
        sums.revives += b.revives;
        // A negative gold figure keeps the win out of the gold mean.
        if (b.won && b.goldBefore >= 0 && b.goldAfter >= 0) {
            sums.earned += b.goldAfter - b.goldBefore;
            ++sums.earnedBattles;
        }
        // Level index 7 falls in chapter 1, printed as 2. A battle without hits still makes the
        // seed's entry, so that seed counts in the chapter's mean.
        chapterHits[b.level / kChapterLevels][battle.seed] += b.hitsTaken;
    }
    std::string text =
        "level  reached  won  clean-first-win%  hits/battle  revives/battle  gold/win  lives/win\n";
    char line[200];
    for (int level = firstLevel; level <= lastLevel; ++level) {
        // A level nobody reached gets an empty entry here and prints as zeros.
        const LevelSums& s = levels[level];
        const double gold = mean(s.earned, s.earnedBattles);
        // The clean share is of all seeds asked for, not of those that got here: 3 of 4 seeds give
        // 75%. A mean of 1500 gold prints as 0.50 lives.
        std::snprintf(line, sizeof line, "%5d  %7zu  %3zu  %15.0f%%  %11.1f  %14.2f  %8.0f  %9.2f\n",
                      level + 1, s.reached.size(), s.wins.size(), share(s.cleanFirstWins.size(), seeds),
                      mean(s.hits, s.battles), mean(s.revives, s.battles), gold, gold / kLifePrice);
        text += line;
    }
    text += "chapter  seeds  hits/seed\n";
    for (const auto& [chapter, bySeed] : chapterHits) {
        long hits = 0;
        for (const auto& [seed, count] : bySeed) hits += count;
        std::snprintf(line, sizeof line, "%7d  %5zu  %9.1f\n", chapter + 1, bySeed.size(),
                      mean(hits, long(bySeed.size())));
        text += line;
    }
    return text;
}
