#pragma once
// What many campaigns come to: one CSV row per battle, and a summary per level and chapter.
#include <string>
#include <vector>

#include "Autopilot.h"

// One battle of one seed's campaign.
struct CampaignBattle {
    int seed = 0;
    pilot::BattleRecord record;
};

struct CampaignLabels {
    std::string pilot, difficulty;
};

std::string campaignCsvHeader();
std::string campaignCsvRow(const CampaignLabels& labels, const CampaignBattle& battle);
// Read rows back, as the seeds' processes hand them over; bad lines are skipped.
std::vector<CampaignBattle> readCampaignCsv(const std::string& text);

// Per level over all seeds: seeds that reached it, the share that won their first try without a
// revive, mean hits, revives and gold of a battle; then per chapter of six levels.
std::string campaignSummary(const std::vector<CampaignBattle>& battles, int seeds, int firstLevel,
                            int lastLevel);
