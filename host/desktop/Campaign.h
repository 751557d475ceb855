#pragma once
// The campaign: the autopilot plays every level in order from a fresh save, through the real
// menus and shop, and a table of each battle is printed.
#include <string>
#include <vector>

#include "Autopilot.h"
#include "HostOptions.h"

// Run it as the options say (--pilot, --seeds, --levels, --difficulty, --csv, --data-dir, --frames
// as a cap per seed, --record); exit status.
int runCampaign(const HostOptions& options);

// The table of battles, one line each, with a summary line.
std::string campaignTable(const std::vector<pilot::BattleRecord>& battles);
