#include "Campaign.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/GameShape.h"
#include "DataFolderClaim.h"
#include "HostSetup.h"
#include "NativeBridge.h"
#include "PilotInput.h"
#include "SessionRecording.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// A player gives up after losing the same level this many times.
constexpr int kTriesPerLevel = 3;
// Without --frames: an hour of play per level at most.
constexpr long kDefaultFrameCap = 36L * 60 * 60 * 60;

bool gaveUp(const std::vector<pilot::BattleRecord>& battles) {
    std::map<int, int> losses;
    for (const pilot::BattleRecord& b : battles) {
        if (b.finished && !b.won && ++losses[b.level] >= kTriesPerLevel) return true;
    }
    return false;
}

// The answer changes only when a battle ends or begins, so it is worked out only then.
class GiveUpWatch {
public:
    bool operator()(const std::vector<pilot::BattleRecord>& battles) {
        const std::pair<size_t, bool> key{battles.size(), !battles.empty() && battles.back().finished};
        if (key != seen_) {
            seen_ = key;
            gaveUp_ = gaveUp(battles);
        }
        return gaveUp_;
    }

private:
    std::pair<size_t, bool> seen_{0, false};
    bool gaveUp_ = false;
};

// In memory where the machine has it: the game flushes its save to disk at every touch in a
// battle, and on a disk each flush waits about a millisecond.
std::string freshDataDir() {
    for (const char* parent : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(parent) + "/pelagor-campaign-XXXXXX";
        if (mkdtemp(pattern.data())) return pattern;
    }
    return "";
}

}  // namespace

std::string campaignTable(const std::vector<pilot::BattleRecord>& battles) {
    std::string text =
        "level  result  frames    score  hits  revives  bombs  packs  shields  peak-enemies  peak-bullets  "
        "boss-frames  boss-hits\n";
    char line[200];
    int won = 0;
    long frames = 0, hits = 0;
    for (const pilot::BattleRecord& b : battles) {
        const char* result = !b.finished ? "unfinished" : (b.won ? "won" : "lost");
        std::snprintf(line, sizeof line, "%5d  %-6s  %6ld  %7ld  %4d  %7d  %5d  %5d  %7d  %12d  %12d  %11ld  %9d\n",
                      b.level + 1, result, b.frames, b.score, b.hitsTaken, b.revives, b.bombs, b.packs, b.shields,
                      b.peakEnemies, b.peakBullets, b.bossFrames, b.bossHits);
        text += line;
        won += b.won;
        frames += b.frames;
        hits += b.hitsTaken;
    }
    std::snprintf(line, sizeof line, "battles %zu, levels won %d, fight frames %ld, hits taken %ld\n", battles.size(), won,
                  frames, hits);
    return text + line;
}

int runCampaign(const HostOptions& given) {
    HostOptions options = given;
    if (options.dataDir.empty()) options.dataDir = freshDataDir();
    if (!applyPathOptions(options) || claimDataFolder(options) == FolderClaim::Refused) return 2;
    registerHostMethods(options.soundOn, [] {});
    // The game's log would drown the table; a campaign keeps only its own output.
    engine::setLogToStderr(false);
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty()) recorder = std::make_unique<SessionRecorder>(options);
    pilot::Autopilot autopilot(pilotStyleOf(options.pilotStyle), feedPilotInput);

    const auto started = std::chrono::steady_clock::now();
    pelagor::nativeInit(game_shape::kDesignWidth, game_shape::kDesignHeight);
    const long cap = options.frames >= 0 ? options.frames : kDefaultFrameCap;
    engine::Director& director = engine::Director::instance();
    long frame = 0;
    GiveUpWatch givenUp;
    for (; frame < cap && !autopilot.campaignDone() && !givenUp(autopilot.battles()); ++frame) {
        if (recorder) recorder->setFrame(frame);
        autopilot.beforeFrame(frame);
        // Nobody sees a campaign's frames: the pilot reads the node tree, not the picture.
        director.mainLoop(kFrameSeconds, false);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("campaign, %s pilot, data in %s\n%s", options.pilotStyle.c_str(), options.dataDir.c_str(),
                campaignTable(autopilot.battles()).c_str());
    std::printf("%s after %ld frames in %.2f s, %.0f times real time\n",
                autopilot.campaignDone() ? "all levels played" : (gaveUp(autopilot.battles()) ? "gave up" : "stopped"),
                frame, seconds, seconds > 0 ? double(frame) * kFrameSeconds / seconds : 0.0);
    if (recorder && !recorder->save(options.record, frame)) return 1;
    return autopilot.campaignDone() ? 0 : 1;
}
