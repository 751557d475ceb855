#include "Campaign.h"
#include "CampaignReport.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "DataFolderClaim.h"
#include "HostSetup.h"
#include "NativeBridge.h"
#include "PilotInput.h"
#include "SessionRecording.h"
#include "app/Difficulty.h"
#include "app/GameShape.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60;
// A player gives up after losing the same level this many times.
constexpr int kTriesPerLevel = 3;
// Without --frames: an hour of play per level at most.
constexpr long kDefaultFrameCap = 36L * 60 * 60 * 60;
constexpr long kMaxWorkers = 8;

std::string readText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool gaveUp(const std::vector<pilot::BattleRecord>& battles) {
    std::map<int, int> losses;
    for (const pilot::BattleRecord& b : battles) {
        if (b.finished && !b.won && ++losses[b.level] >= kTriesPerLevel)
            return true;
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
        if (mkdtemp(pattern.data()))
            return pattern;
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
        std::snprintf(line, sizeof line,
                      "%5d  %-6s  %6ld  %7ld  %4d  %7d  %5d  %5d  %7d  %12d  %12d  %11ld  %9d\n", b.level + 1,
                      result, b.frames, b.score, b.hitsTaken, b.revives, b.bombs, b.packs, b.shields,
                      b.peakEnemies, b.peakBullets, b.bossFrames, b.bossHits);
        text += line;
        won += b.won;
        frames += b.frames;
        hits += b.hitsTaken;
    }
    std::snprintf(line, sizeof line, "battles %zu, levels won %d, fight frames %ld, hits taken %ld\n",
                  battles.size(), won, frames, hits);
    return text + line;
}

namespace {

struct SeedRun {
    std::vector<pilot::BattleRecord> battles;
    long frames = 0;
    double seconds = 0;
    bool done = false;
};

// A save with levels up to firstLevel (an index) open, for a campaign that starts there.
bool unlockUpTo(const std::string& dataDir, int firstLevel) {
    if (firstLevel <= 0)
        return true;
    const std::string path = dataDir + "/pelagor.store";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        engine::log("campaign: cannot write the save %s", path.c_str());
        return false;
    }
    std::fprintf(file, "pelagor-store 1\nint maxLevel %d\n", firstLevel + 1);
    return std::fclose(file) == 0;
}

// One campaign from a fresh save in this process; false when its folder could not be set up.
bool playSeed(const HostOptions& given, int seed, SeedRun& run) {
    HostOptions options = given;
    if (options.dataDir.empty())
        options.dataDir = freshDataDir();
    if (!applyPathOptions(options) || claimDataFolder(options) == FolderClaim::Refused ||
        !unlockUpTo(options.dataDir, options.firstLevel))
        return false;
    applyLanguageOptions(options);
    registerHostMethods(options.soundOn, [] {});
    applyDifficultyOption(options);
    // The game's log would drown the table; a campaign keeps only its own output.
    engine::setLogToStderr(false);
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty())
        recorder = std::make_unique<SessionRecorder>(options);
    pilot::Autopilot autopilot(pilotStyleOf(options.pilotStyle), feedPilotInput, uint64_t(seed),
                               options.lastLevel);

    const auto started = std::chrono::steady_clock::now();
    pelagor::nativeInit(game_shape::kDesignWidth, game_shape::kDesignHeight);
    const long cap = options.frames >= 0 ? options.frames : kDefaultFrameCap;
    engine::Director& director = engine::Director::instance();
    long frame = 0;
    GiveUpWatch givenUp;
    for (; frame < cap && !autopilot.campaignDone() && !givenUp(autopilot.battles()); ++frame) {
        if (recorder)
            recorder->setFrame(frame);
        autopilot.beforeFrame(frame);
        // Nobody sees a campaign's frames: the pilot reads the node tree, not the picture.
        director.mainLoop(kFrameSeconds, false);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.battles = autopilot.battles();
    run.frames = frame;
    run.done = autopilot.campaignDone();
    if (recorder && !recorder->save(options.record, frame))
        return false;
    return true;
}

// A campaign starts from a fresh save, whose difficulty is Normal unless the options choose one.
std::string difficultyOf(const HostOptions& options) {
    return options.difficulty.empty() ? Difficulty::row(Difficulty::Mode::Normal).word : options.difficulty;
}

CampaignLabels labelsOf(const HostOptions& options) {
    return {options.pilotStyle, difficultyOf(options)};
}

std::string rowsOf(const HostOptions& options, int seed, const std::vector<pilot::BattleRecord>& records) {
    std::string rows;
    for (const pilot::BattleRecord& record : records) {
        if (record.finished)
            rows += campaignCsvRow(labelsOf(options), {seed, record});
    }
    return rows;
}

bool writeCsv(const std::string& path, const std::string& rows) {
    FILE* file = std::fopen(path.c_str(), "w");
    const bool written = file && std::fputs((campaignCsvHeader() + rows).c_str(), file) >= 0;
    if (file && std::fclose(file) != 0)
        return false;
    if (!written)
        std::fprintf(stderr, "campaign: cannot write %s\n", path.c_str());
    return written;
}

int runOneSeed(const HostOptions& options) {
    SeedRun run;
    if (!playSeed(options, 1, run))
        return 2;
    std::printf("campaign, %s pilot, data in %s\n%s", options.pilotStyle.c_str(),
                options.dataDir.empty() ? "a fresh folder" : options.dataDir.c_str(),
                campaignTable(run.battles).c_str());
    std::printf("%s after %ld frames in %.2f s, %.0f times real time\n",
                run.done ? "all levels played" : (gaveUp(run.battles) ? "gave up" : "stopped"), run.frames,
                run.seconds, run.seconds > 0 ? double(run.frames) * kFrameSeconds / run.seconds : 0.0);
    if (!options.csv.empty() && !writeCsv(options.csv, rowsOf(options, 1, run.battles)))
        return 1;
    return run.done ? 0 : 1;
}

// Seeds side by side: each in a process of its own (the game is one per process), at most one
// per core and never more than eight, handing its rows back through a file.
int runManySeeds(const HostOptions& options) {
    const std::string folder = freshDataDir();
    const long cores = std::max(1L, std::min(sysconf(_SC_NPROCESSORS_ONLN), kMaxWorkers));
    const auto started = std::chrono::steady_clock::now();
    std::map<pid_t, int> running;
    std::string rows;
    int failed = 0, done = 0;
    auto collect = [&] {
        int status = 0;
        const pid_t child = wait(&status);
        if (child <= 0)
            return;
        const int seed = running[child];
        running.erase(child);
        const std::string file = folder + "/seed-" + std::to_string(seed) + ".csv";
        rows += readText(file);
        std::remove(file.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
            ++failed;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++done;
    };
    for (int seed = 1; seed <= options.seeds; ++seed) {
        while (long(running.size()) >= cores) collect();
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            // A folder of each seed's own: under the given one, else a fresh one.
            HostOptions own = options;
            if (!own.dataDir.empty()) {
                own.dataDir += "/seed-" + std::to_string(seed);
                mkdir(own.dataDir.c_str(), 0700);
            }
            SeedRun run;
            const bool played = playSeed(own, seed, run);
            const std::string file = folder + "/seed-" + std::to_string(seed) + ".csv";
            FILE* out = std::fopen(file.c_str(), "w");
            if (out)
                std::fputs(rowsOf(options, seed, run.battles).c_str(), out);
            if (out)
                std::fclose(out);
            _exit(!played || !out ? 2 : (run.done ? 0 : 1));
        }
        if (child < 0) {
            std::fprintf(stderr, "campaign: cannot start seed %d\n", seed);
            ++failed;
            continue;
        }
        running[child] = seed;
    }
    while (!running.empty()) collect();
    rmdir(folder.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::vector<CampaignBattle> battles = readCampaignCsv(rows);
    std::stable_sort(battles.begin(), battles.end(),
                     [](const CampaignBattle& a, const CampaignBattle& b) { return a.seed < b.seed; });
    std::string sorted;
    for (const CampaignBattle& battle : battles) sorted += campaignCsvRow(labelsOf(options), battle);
    std::printf("campaign, %s pilot, %s, %d seeds, levels %d-%d\n%s", options.pilotStyle.c_str(),
                difficultyOf(options).c_str(), options.seeds, options.firstLevel + 1, options.lastLevel + 1,
                campaignSummary(battles, options.seeds, options.firstLevel, options.lastLevel).c_str());
    std::printf("%d of %d seeds played every level, %d failed to run, in %.2f s on %ld processes\n", done,
                options.seeds, failed, seconds, cores);
    if (!options.csv.empty() && !writeCsv(options.csv, sorted))
        return 1;
    return failed > 0 ? 2 : (done == options.seeds ? 0 : 1);
}

}  // namespace

int runCampaign(const HostOptions& options) {
    return options.seeds > 1 ? runManySeeds(options) : runOneSeed(options);
}
