// A recorded session played back gives the same snapshots byte for byte; a recording from
// another version or a damaged one is refused with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;

// Snapshot frames: the shop from the start menu, level select's shop, the pause overlay, and
// the fight after the ship was lost, revived, and the prompt sent it shopping with no life left.
constexpr int kLooks[] = {120, 1100, 1720, 6000, 12000};
constexpr long kLastFrame = 12000;

std::string looks(const std::string& prefix) {
    std::string text;
    for (int frame : kLooks)
        text += std::to_string(frame) + " snapshot {dir}/" + prefix + std::to_string(frame) + ".json\n";
    return text;
}

// Shop and back from the start menu, the story intro, level 1 through its shop, the story,
// a pause and a resume; then the ship never moves, so it is lost again and again, while taps
// keep accepting the continue prompt (a revive, later the shop) and leaving that shop.
std::string playerScript() {
    std::string text = "30 tap 240 415\n130 tap 90 80\n220 tap 240 503\n";
    for (int f = 420; f <= 900; f += 30) text += std::to_string(f) + " tap 240 427\n";
    text += "1000 tap 112 508\n1150 tap 410 80\n";
    for (int f = 1250; f <= 1370; f += 20) text += std::to_string(f) + " tap 240 427\n";
    text += "1700 tap 447 777\n1760 tap 355 260\n";
    for (long f = 1800; f < kLastFrame; f += 15)
        text += std::to_string(f) + (f % 30 ? " tap 90 80\n" : " tap 160 407\n");
    return text;
}

// Scripts run in frame order: the lines of both texts, merged by frame, the first text's first.
std::string merged(const std::string& first, const std::string& second) {
    std::vector<std::string> lines;
    std::istringstream in(first + second);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return std::stol(a) < std::stol(b); });
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

std::string read(const GameRun& run, const std::string& name) {
    return GameRun::read(run.path(name));
}

// The recording with its checksum made again over the changed text, as a crafted file would be.
std::string resealed(const std::string& text) {
    const size_t endLine = text.rfind("\nend ");
    const std::string body = text.substr(0, endLine + 1);
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : body) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::istringstream end(text.substr(endLine + 1));
    std::string word;
    long frames = 0;
    end >> word >> frames;
    char line[64];
    std::snprintf(line, sizeof line, "end %ld %016llx\n", frames, static_cast<unsigned long long>(hash));
    return body + line;
}

// The user's own data folder, found through HOME as the game finds it when no --data-dir is given.
struct PlayerFolder {
    explicit PlayerFolder(GameRun& run) : dataDir(run.dir() / "home/.local/share/pelagor") {
        std::filesystem::create_directories(dataDir);
        std::filesystem::create_directories(run.dir() / "tmp");
        std::ofstream(dataDir / "pelagor.store", std::ios::binary) << kStore;
        run.withDataDir = false;
        run.environment = "-u XDG_DATA_HOME HOME='" + (run.dir() / "home").string() + "' TMPDIR='" +
                          (run.dir() / "tmp").string() + "'";
    }
    static constexpr const char* kStore =
        "pelagor-store 1\nint coin 16930\nint maxLevel 4\nbool isFirstGame 0\n";
    std::filesystem::path dataDir;
};

class SessionReplay : public testing::Test {
  protected:
    void SetUp() override {
        recorded.script(merged(playerScript(), looks("rec")));
        ASSERT_EQ(recorded.exec({"--record", recordingPath()}), 0) << recorded.stderrText();
    }
    std::string recordingPath() const { return recorded.path("session.rec").string(); }
    GameRun recorded;
};

TEST_F(SessionReplay, ReplayGivesTheSameSnapshots) {
    // The session did what it should show: a loss, revives, a pause and shop visits.
    const std::string fight = read(recorded, "rec12000.json");
    EXPECT_NE(fight.find("destroy one ship"), std::string::npos);
    EXPECT_NE(read(recorded, "rec120.json").find("\"ShopLayer\""), std::string::npos);
    EXPECT_NE(read(recorded, "rec1720.json").find("\"PauseLayer\""), std::string::npos);
    EXPECT_EQ(recorded.snapshot("rec12000.json")["config"]["lifeCount"].number, 0);
    EXPECT_NE(fight.find("back/....."), std::string::npos) << "no shop was left from the prompt";

    GameRun replayed;
    replayed.script(looks("rep"));
    ASSERT_EQ(replayed.exec({"--replay", recordingPath()}), 0) << replayed.stderrText();
    for (int frame : kLooks) {
        const std::string name = std::to_string(frame) + ".json";
        const std::string original = read(recorded, "rec" + name);
        ASSERT_FALSE(original.empty()) << name;
        EXPECT_TRUE(original == read(replayed, "rep" + name)) << "snapshot of frame " << frame << " differs";
    }
}

// A replay sent by someone else starts from the progress it was recorded on, never the player's:
// both a fresh start and a given store, and the player's store stays byte for byte as it was.
TEST_F(SessionReplay, WithoutADataFolderAReplayPlaysInAScratchFolderAndLeavesThePlayersProgressAlone) {
    const struct {
        const char* what;
        const char* store;  // null: recorded from a fresh start
    } starts[] = {{"fresh", nullptr}, {"a given store", "pelagor-store 1\nint coin 4321\nbool isMusic 0\n"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.what);
        GameRun source;
        if (start.store)
            std::ofstream(source.dataDir() / "pelagor.store", std::ios::binary) << start.store;
        source.script("30 tap 240 415\n100 snapshot {dir}/rec100.json\n");
        ASSERT_EQ(source.exec({"--record", source.path("s.rec").string(), "--frames", "101"}), 0)
            << source.stderrText();

        GameRun player;
        const PlayerFolder folder(player);
        player.script("100 snapshot {dir}/rep100.json\n");
        ASSERT_EQ(player.exec({"--replay", source.path("s.rec").string()}), 0) << player.stderrText();
        EXPECT_TRUE(read(source, "rec100.json") == read(player, "rep100.json"))
            << "the replay is not faithful";
        EXPECT_EQ(player.snapshot("rep100.json")["config"]["coin"].number, start.store ? 4321 : 30000);
        EXPECT_EQ(GameRun::read(folder.dataDir / "pelagor.store"), PlayerFolder::kStore);
        EXPECT_TRUE(std::filesystem::is_empty(player.dir() / "tmp")) << "the scratch folder is left behind";
    }
}

// A recording from before the progress line replays as it did: from the folder it is given.
TEST_F(SessionReplay, AnOlderRecordingWithoutItsStartingProgressStillReplays) {
    std::string text = read(recorded, "session.rec");
    const size_t at = text.find("\nprogress fresh\n");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 200);
    text.erase(at, std::string("\nprogress fresh").size());
    GameRun replayed;
    std::ofstream(replayed.path("old.rec"), std::ios::binary) << resealed(text);
    replayed.script(looks("rep"));
    ASSERT_EQ(replayed.exec({"--replay", replayed.path("old.rec").string()}), 0) << replayed.stderrText();
    for (int frame : kLooks) {
        const std::string name = std::to_string(frame) + ".json";
        EXPECT_TRUE(read(recorded, "rec" + name) == read(replayed, "rep" + name)) << "frame " << frame;
    }
}

TEST_F(SessionReplay, ARecordingPastItsSizeIsRefusedUnread) {
    GameRun run;
    const std::filesystem::path huge = run.path("huge.rec");
    std::ofstream(huge, std::ios::binary) << read(recorded, "session.rec");
    // Sparse: nothing on disk, but reading it would take 64 MiB.
    std::filesystem::resize_file(huge, (64u << 20) + 1);
    EXPECT_EQ(run.exec({"--replay", huge.string()}), 2);
    EXPECT_NE(run.stderrText().find("more than the 67108864 a recording may have"), std::string::npos)
        << run.stderrText();
}

// Crafted ones too: a field out of its range is refused even under a checksum made anew.
TEST_F(SessionReplay, RefusesAnotherVersionDamageAndFieldsOutOfTheirRange) {
    const std::string good = read(recorded, "session.rec");
    // "\nend FRAMES ": the checksum covers what comes before it, so a changed length keeps it valid.
    const size_t endLine = good.rfind("\nend ");
    const std::string length = good.substr(endLine, good.find(' ', endLine + 5) + 1 - endLine);
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
        bool resealed;
    };
    const Case cases[] = {
        {"another version", "\nversion ", "\nversion 0.", "made by version 0.", false},
        {"a changed event", "\n1000 began 0 112 508\n", "\n1000 began 0 112 509\n", "damaged", false},
        {"a cut-off end", "\nend ", "\nen", "cut short", false},
        {"an endless run", length, "\nend 9000000000000000000 ", "is not from 0 to 100000000", false},
        {"a negative length", length, "\nend -5 ", "is not from 0 to", false},
        {"a start level", "\nstart-level -1\n", "\nstart-level -2147483648\n",
         "start level -2147483648 is not", true},
        {"a level past the last", "\nstart-level -1\n", "\nstart-level 36\n", "start level 36 is not", true},
        {"a language", "\nlanguage zh\n", "\nlanguage xx\n", "language \"xx\" is not zh or en", true},
        {"a day", "\ndate 0 0 0\n", "\ndate 2026 2 30\n", "date 2026 2 30 is not a day", true},
        {"a month", "\ndate 0 0 0\n", "\ndate 2026 13 1\n", "is not a day", true},
        {"the sound", "\nsound on\n", "\nsound loud\n", "sound \"loud\" is not on or off", true},
        {"the progress", "\nprogress fresh\n", "\nprogress saved pelagor-store%2\n", "damaged progress line",
         true},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        GameRun run;
        std::ofstream(run.path("bad.rec"), std::ios::binary) << (c.resealed ? resealed(text) : text);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(run.exec({"--replay", run.path("bad.rec").string()}), 2) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << c.what;
        EXPECT_NE(run.stderrText().find(c.message), std::string::npos) << c.what << ": " << run.stderrText();
    }
}

}  // namespace
