// The headless runner as tests and tools use it: a child process, a script, JSON snapshots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;
using headless::logHas;
namespace fs = std::filesystem;

// No step here writes a store, so each value in the snapshot's config is what the game starts a
// new player with.
TEST(HeadlessRunner, FirstLaunchOnEmptyDataHasTheStartingProgress) {
    GameRun run;
    // The snapshot is read back below by its bare name, so {dir} has to stand for the folder that
    // run.snapshot looks in.
    run.script("0 snapshot {dir}/first.json\n");
    ASSERT_EQ(run.exec({"--frames", "1"}), 0) << run.stderrText();
    const testjson::Value snap = run.snapshot("first.json");
    const testjson::Value& config = snap["config"];
    // Stopping on a null config shows the child's stderr once, instead of one failure for each
    // field below.
    ASSERT_FALSE(config.isNull()) << run.stderrText();

    struct Expected {
        const char* field;
        double value;
    };
    // Whole numbers of this size are exact in a double, so the loop can compare with EXPECT_EQ and
    // needs no tolerance.
    const Expected numbers[] = {{"coin", 30000},   {"maxLevel", 1},   {"lifeCount", 3},   {"boomCount", 3},
                                {"bloodCount", 3}, {"hudunCount", 3}, {"buyPlaneMax", 0}, {"sceneId", 0}};
    for (const Expected& e : numbers) EXPECT_EQ(config[e.field].number, e.value) << e.field;
    const std::pair<const char*, bool> flags[] = {
        {"hasBuyHuhang0", true}, {"isSelectHuhang0", true}, {"hasBuyHuhang1", false}, {"isMusic", true},
        {"isSound", true},       {"isFirstGame", true},     {"skillLeft", true},      {"skillRight", false}};
    for (const auto& [field, value] : flags) EXPECT_EQ(config[field].boolean, value) << field;
    // The flags are numbered by plane, hasBuyPlane0 to hasBuyPlane5, and a new player neither owns
    // nor has selected one of the six.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(config["hasBuyPlane" + std::to_string(i)].boolean) << i;
        EXPECT_FALSE(config["isSelectPlane" + std::to_string(i)].boolean) << i;
    }
    // The run is given one frame, yet the snapshot says 0: a command for frame 0 acts before a
    // frame has been counted.
    EXPECT_EQ(snap["frame"].number, 0);
}

TEST(HeadlessRunner, SnapshotHasTheDocumentedShape) {
    GameRun run;
    // Two snapshots in one run are needed to tell what a later one repeats from what it leaves
    // out.
    run.script("0 snapshot {dir}/a.json\n3 snapshot {dir}/b.json\n");
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    const testjson::Value a = run.snapshot("a.json");
    // Both sides are ordered lists, so a top-level key that is added, dropped or moved fails here,
    // and the list must change with the format.
    EXPECT_EQ(a.keys(), (std::vector<std::string>{"frame", "config", "scene", "log", "sounds", "music"}));
    EXPECT_EQ(a["scene"]["class"].text, "Scene");
    // This has to be an ASSERT, because the next line reads child 0.
    ASSERT_EQ(a["scene"]["children"].items.size(), 1u);
    EXPECT_EQ(a["scene"]["children"][0]["class"].text, "StartMenu");
    // The launch asked the host for the sound preference; the lines come once, in the first snapshot.
    EXPECT_TRUE(logHas(a, "id = 50"));
    EXPECT_TRUE(logHas(a, "jni:此函数存在"));
    EXPECT_TRUE(logHas(a, "jni-java函数执行完毕"));
    const testjson::Value b = run.snapshot("b.json");
    EXPECT_EQ(b["frame"].number, 3);
    EXPECT_FALSE(logHas(b, "id = 50"));
}

// The game's commentary lines reach the snapshot's log always, stderr only with --verbose, so a
// warning on stderr is not lost among them.
TEST(HeadlessRunner, CommentaryReachesStderrOnlyWhenVerbose) {
    // The quiet round proves the line is held back and the verbose round proves it can get
    // through; either alone would pass with the option ignored.
    for (const bool verbose : {false, true}) {
        GameRun run;
        run.script("0 snapshot {dir}/a.json\n");
        // A conditional expression cannot choose between bare braced lists, so both arms spell out
        // the vector type.
        ASSERT_EQ(run.exec(verbose ? std::vector<std::string>{"--verbose"} : std::vector<std::string>{}), 0);
        EXPECT_TRUE(logHas(run.snapshot("a.json"), "isMusic==1")) << verbose;
        // Comparing the search result with the flag checks presence in one round and absence in
        // the other.
        EXPECT_EQ(run.stderrText().find("isMusic==1") != std::string::npos, verbose) << run.stderrText();
    }
}

TEST(HeadlessRunner, SoundAnswerDecidesTheSoundFlags) {
    // A first launch already has both flags true, so the off round is the one that shows the
    // answer being used.
    for (const bool on : {true, false}) {
        GameRun run;
        run.script("0 snapshot {dir}/s.json\n");
        ASSERT_EQ(run.exec({"--sound", on ? "on" : "off"}), 0);
        const testjson::Value snap = run.snapshot("s.json");
        const testjson::Value& config = snap["config"];
        EXPECT_EQ(config["isMusic"].boolean, on);
        EXPECT_EQ(config["isSound"].boolean, on);
    }
}

TEST(HeadlessRunner, BackgroundStopsTheFrameLoopUntilForeground) {
    GameRun run;
    // Script frames go on counting while the game is away, or the command at 9 could never bring
    // it back. The snapshot at 9 is listed before the foreground so that it is taken during the
    // absence.
    run.script(
        "5 background\n"
        "9 snapshot {dir}/away.json\n"
        "9 foreground\n"
        "12 snapshot {dir}/back.json\n");
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    // The game's own counter stands where the background command left it, at 5, although the
    // script has reached 9.
    EXPECT_EQ(run.snapshot("away.json")["frame"].number, 5);
    // Script frames 5 to 9 cost the game four frames, so script frame 12 is game frame 12 - 4 = 8.
    EXPECT_EQ(run.snapshot("back.json")["frame"].number, 8);
}

TEST(HeadlessRunner, ForegroundResumesMusicTwoSecondsLaterWithoutStoppingFrames) {
    // Timed against the same run without the background trip, so a loaded machine cancels out.
    const auto timed = [](GameRun& run) {
        // The steady clock is used because a change of the system time during the run cannot move
        // it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run.exec(), 0) << run.stderrText();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    GameRun plain;
    // Both runs end with a snapshot at frame 127, so the trip to the background is the main
    // difference in their times.
    plain.script("127 snapshot {dir}/after.json\n");
    GameRun run;
    // The foreground comes at 6 and the wait is 120 frames, which ends about frame 126. The
    // snapshots at 125 and 127 stand on either side of that point, so a change to the wait has to
    // move them too.
    run.script(
        "5 background\n"
        "6 foreground\n"
        "7 snapshot {dir}/soon.json\n"
        "125 snapshot {dir}/before.json\n"
        "127 snapshot {dir}/after.json\n");
    const double plainSeconds = timed(plain);
    const double seconds = timed(run);
    // A wait that blocked the loop would add about two seconds to this run, so a limit of one
    // second tells the two behaviours apart and leaves room for noise.
    EXPECT_LT(seconds - plainSeconds, 1.0) << "the two-second wait runs with the frames, not instead of them";
    EXPECT_TRUE(run.snapshot("soon.json")["music"]["paused"].boolean);
    EXPECT_TRUE(run.snapshot("before.json")["music"]["paused"].boolean) << "resumed only after 120 frames";
    EXPECT_FALSE(run.snapshot("after.json")["music"]["paused"].boolean);
    // Not being paused could also be true of music that had ended, so playing is checked as well.
    EXPECT_TRUE(run.snapshot("after.json")["music"]["playing"].boolean);
}

// Music can be held by the background trip and by the pause panel; the end of the first must not
// release the second.
TEST(HeadlessRunner, MusicWaitsUnderThePausePanelThroughABackgroundTrip) {
    GameRun run;
    std::string script;
    // Thirteen taps, at frames 60, 75 and so on to 240, click through the story before the first
    // snapshot at 300.
    for (int frame = 60; frame <= 240; frame += 15)
        script += std::to_string(frame) + " tap 240 427\n";  // the story
    // The foreground at 331 would let the music resume about frame 451 if nothing else held it.
    // The snapshot at 480 is later than that, so music still paused there is held by the panel,
    // which the tap at 490 then closes.
    run.script(script +
               "300 snapshot {dir}/fight.json\n"
               "310 tap 447 777\n"
               "320 snapshot {dir}/paused.json\n"
               "330 background\n"
               "331 foreground\n"
               "480 snapshot {dir}/back.json\n"
               "490 tap 355 260\n"
               "500 snapshot {dir}/resumed.json\n");
    ASSERT_EQ(run.exec({"--start-level", "0"}), 0) << run.stderrText();
    // If the fight's music is not on, the taps did not get through the story and the later
    // snapshots would prove nothing, so the test stops here.
    ASSERT_EQ(run.snapshot("fight.json")["music"]["file"].text, "Music/game1.mp3");
    EXPECT_FALSE(run.snapshot("fight.json")["music"]["paused"].boolean);
    EXPECT_TRUE(run.snapshot("paused.json")["music"]["paused"].boolean);
    EXPECT_TRUE(run.snapshot("back.json")["music"]["paused"].boolean)
        << "the foreground leaves it to the panel";
    EXPECT_FALSE(run.snapshot("resumed.json")["music"]["paused"].boolean);
    EXPECT_TRUE(run.snapshot("resumed.json")["music"]["playing"].boolean);
}

// Command-line problems a player can make: each is one clear line and status 2.
TEST(HeadlessRunner, UnusableFoldersAreUsageErrors) {
    GameRun run;
    const std::string empty = (run.dir() / "empty").string();
    fs::create_directories(empty);
    const std::string file = (run.dir() / "file").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // first run starts.
    std::ofstream(file) << "x";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // For each option there are two ways to fail: resources that are absent or an empty folder,
    // and a data folder placed below a regular file or on the file itself.
    const Case cases[] = {
        {{"--resources", (run.dir() / "missing").string()}, "holds no game resources"},
        {{"--resources", empty}, "holds no game resources"},
        {{"--data-dir", file + "/inside"}, "cannot create the data folder"},
        {{"--data-dir", file}, "cannot create the data folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // One frame is enough: should a folder be accepted by mistake, the run ends at once and
        // the status check reports it.
        args.insert(args.end(), {"--frames", "1"});
        // The last argument is the folder under test, which tells apart cases that share a
        // message.
        EXPECT_EQ(run.exec(args), 2) << c.args.back();
        EXPECT_NE(run.stderrText().find(c.message), std::string::npos) << run.stderrText();
    }
}

TEST(HeadlessRunner, AnUnwritableDataFolderIsSaidOnceAndTheGameGoesOn) {
    GameRun run;
    // Root writes through permissions; a folder of the process table refuses even root.
    const bool root = geteuid() == 0;
    const std::string dataDir = root ? "/proc/self" : run.dataDir().string();
    // Read and execute without write lets the game enter and list the folder but create nothing in
    // it.
    if (!root)
        fs::permissions(run.dataDir(), fs::perms::owner_read | fs::perms::owner_exec);
    // The refusal is probed, not assumed, since on some systems the write would succeed and the
    // test would then check nothing.
    if (access(dataDir.c_str(), W_OK) == 0)
        GTEST_SKIP() << "no folder here refuses writes";
    // Thirty frames give the game time to repeat the message if it were going to.
    const int status = run.exec({"--data-dir", dataDir, "--frames", "30"});
    // A failed ASSERT leaves the test at once, so the permissions go back before the first check.
    fs::permissions(run.dataDir(), fs::perms::owner_all);
    // Being unable to save does not count as a failed run.
    EXPECT_EQ(status, 0) << run.stderrText();
    const std::string err = run.stderrText();
    const size_t first = err.find("progress will not be saved");
    ASSERT_NE(first, std::string::npos) << err;
    // Searching from one past the first hit finds a second copy wherever it stands, even on the
    // same line.
    EXPECT_EQ(err.find("progress will not be saved", first + 1), std::string::npos) << err;
}

TEST(HeadlessRunner, VersionIsPrinted) {
    GameRun run;
    ASSERT_EQ(run.exec({"--version"}), 0);
    // The whole of stdout is compared, so an extra line printed beside the version fails too.
    EXPECT_EQ(GameRun::read(run.path("stdout.txt")), std::string("pelagor ") + PELAGOR_VERSION + "\n");
}

// A store that is not one starts fresh; one an editor damaged keeps its good lines. Either way
// it is said in one line, kept aside, and the player is told once.
TEST(HeadlessRunner, ADamagedStoreIsReportedKeptAsideAndWhatReadsIsKept) {
    // The edited store has a byte-order mark, a CRLF ending, a trailing space, a blank line and a
    // bool line that reuses the name coin. Its coin still reads 18030 and its maxLevel 3, while
    // the first content falls back to the starting 30000 and 1.
    const struct {
        const char* what;
        std::string content;
        double coin;
        double maxLevel;
    } cases[] = {
        {"not a store", "this is not our store\n\x01\x02", 30000, 1},
        {"edited", "\xEF\xBB\xBFpelagor-store 1\r\nint coin 18030\nbool coin 1\nint maxLevel 3 \n\n", 18030,
         3},
    };
    for (const auto& c : cases) {
        GameRun run;
        // Binary mode keeps the line endings and control bytes as written, which the comparison
        // with the kept copy relies on.
        std::ofstream(run.dataDir() / "pelagor.store", std::ios::binary) << c.content;
        run.script("0 snapshot {dir}/s.json\n");
        ASSERT_EQ(run.exec(), 0) << run.stderrText();
        const testjson::Value snap = run.snapshot("s.json");
        EXPECT_EQ(snap["config"]["coin"].number, c.coin) << c.what;
        EXPECT_EQ(snap["config"]["maxLevel"].number, c.maxLevel) << c.what;
        int storeLines = 0;
        int boxes = 0;
        for (const testjson::Value& line : snap["log"].items) {
            // Adding a bool counts log lines, not occurrences, so a line that names the store
            // twice counts once.
            storeLines += line.text.find("pelagor.store") != std::string::npos;
            boxes += line.text.starts_with("message box:");
        }
        EXPECT_EQ(storeLines, 1) << c.what;
        EXPECT_EQ(boxes, 1) << c.what;
        // The copy must match byte for byte, including the lines that could not be used.
        EXPECT_EQ(GameRun::read(run.dataDir() / "pelagor.store.unreadable"), c.content) << c.what;
    }
}

TEST(HeadlessRunner, BadScriptLineNamesItsLineAndFails) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"# comment\n0 tap 10 10\n1 jump 3 4\n", "line 3"},
        {"0 tap 10\n", "line 1"},
        {"\n\nx tap 1 1\n", "line 3"},
        {"0 snapshot\n", "line 1"},
        {"0 back now\n", "line 1"},
        {"5 tap 1 1\n# later\n3 back\n", "line 3: frame 3 comes after frame 5 of line 1"},
        {"99999999999999999999 quit\n", "line 1: expected a frame number from 0 to 100000000"},
        {"100000001 quit\n", "line 1"},
        {"-1 quit\n", "line 1"},
        {"0 tap 1e9 10\n", "line 1: tap needs X and Y from -10000 to 10000"},
        {"0 move nan 10\n", "line 1"},
        {"0 fly\n", "line 1: unknown verb \"fly\""},
    };
    for (const Case& c : cases) {
        GameRun run;
        run.script(c.script);
        EXPECT_EQ(run.exec(), 2) << c.script;
        // Most cases look only for the line number, so the rest of those messages can be reworded
        // freely.
        EXPECT_NE(run.stderrText().find(c.expected), std::string::npos) << run.stderrText();
    }
}

TEST(HeadlessRunner, OptionsAreChecked) {
    GameRun run;
    EXPECT_EQ(run.exec({"--no-such-option"}), 2);
    EXPECT_NE(run.stderrText().find("--no-such-option"), std::string::npos);
    EXPECT_EQ(run.exec({"--frames", "many"}), 2);
    // The values sit just outside the limits, such as 36 where 35 is the last level, or are only
    // partly numbers, such as 12x. One --headless is already refused as a repeat, so exec must
    // pass that option itself.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } refused[] = {
        {{"--frames", "99999999999999999999"}, "--frames needs a number from 0 to 100000000"},
        {{"--frames", "100000001"}, "--frames needs a number from 0 to 100000000"},
        {{"--frames", "-1"}, "--frames needs a number"},
        {{"--frames", "12x"}, "--frames needs a number"},
        {{"--frames", " 5"}, "--frames needs a number"},
        {{"--frames", "1", "--frames", "2"}, "--frames is given more than once"},
        {{"--headless", "--frames", "1"}, "--headless is given more than once"},
        {{"--start-level", "36"}, "--start-level needs a level index from 0 to 35"},
        {{"--start-level", "-1"}, "--start-level needs a level index"},
        {{"--data-dir", ""}, "--data-dir needs DIR, not an empty value"},
        {{"--resources", ""}, "--resources needs DIR, not an empty value"},
        {{"--script", ""}, "--script needs FILE, not an empty value"},
        {{"--frames"}, "--frames needs N"},
        {{"--record", "same.rec", "--replay", "same.rec"}, "--record and --replay cannot be given together"},
        {{"--autopilot", "--replay", "same.rec"}, "--autopilot and --replay cannot be given together"},
        {{"--campaign", "--start-level", "3"}, "--campaign and --start-level cannot be given together"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run.exec(c.args), 2) << c.message;
        EXPECT_NE(run.stderrText().find(c.message), std::string::npos) << run.stderrText();
    }
    EXPECT_EQ(run.exec({"--sound", "loud"}), 2);
    EXPECT_EQ(run.exec({"--date", "2026-13-01"}), 2);
    EXPECT_EQ(run.exec({"--date", "yesterday"}), 2);
    // Help is a request, not an error: it ends with status 0 and goes to stdout, while the
    // refusals above are read from stderr.
    EXPECT_EQ(run.exec({"--help"}), 0);
    EXPECT_NE(GameRun::read(run.path("stdout.txt")).find("--data-dir"), std::string::npos);
}

}  // namespace
