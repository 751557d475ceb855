// The game's files as a host keeps them: one game per data folder, endings by signal, a run
// with no data folder, a recording it could not write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace {

using headless::GameRun;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The game running headless in the background, its stderr in a file; ends when asked.
class BackgroundGame {
  public:
    BackgroundGame(const GameRun& run, std::vector<std::string> extra)
        : stderrPath_(run.path("first-err.txt")) {
        std::vector<std::string> args = {std::string(PELAGOR_BINARY_DIR) + "/pelagor",
                                         "--headless",
                                         "--data-dir",
                                         run.dataDir().string(),
                                         "--resources",
                                         std::string(PELAGOR_SOURCE_DIR) + "/Resources"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            const int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~BackgroundGame() {
        if (pid_ > 0)
            end(SIGKILL);
    }

    // Send the signal and return the exit status, or -1 when a signal ended the game.
    int end(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string stderrText() const { return GameRun::read(stderrPath_); }

  private:
    fs::path stderrPath_;
    pid_t pid_ = -1;
};

// Until the first game has taken its folder.
bool waitForLock(const GameRun& run) {
    for (int tries = 0; tries < 500 && !fs::exists(run.dataDir() / "pelagor.lock"); ++tries) usleep(10000);
    usleep(100000);
    return fs::exists(run.dataDir() / "pelagor.lock");
}

// The autopilot flies a battle, saving at every touch, while other games start on its folder.
TEST(DataFolderHost, AGamePlayingWhileAnotherStartsAHundredTimesLosesNoSave) {
    GameRun run;
    BackgroundGame first(run, {"--autopilot", "--start-level", "0", "--frames", "100000000"});
    ASSERT_TRUE(waitForLock(run)) << first.stderrText();
    int refused = 0;
    const auto started = Clock::now();
    for (int start = 0; start < 100; ++start) {
        GameRun second;
        refused += second.exec({"--data-dir", run.dataDir().string(), "--frames", "1"}) == 2 &&
                   second.stderrText().find("Pelagor is already running") != std::string::npos;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_EQ(first.end(SIGTERM), 0);
    std::printf("100 starts beside a playing game in %.1f s: %d refused\n", seconds, refused);
    EXPECT_EQ(refused, 100);
    EXPECT_EQ(first.stderrText().find("cannot save"), std::string::npos) << first.stderrText();
    EXPECT_TRUE(fs::exists(run.dataDir() / "pelagor.store"));
}

TEST(DataFolderHost, BesideAHeldFolderOnlyAReadOnlyRunStartsAndItWritesNothing) {
    GameRun run;
    std::ofstream(run.dataDir() / "pelagor.store") << "pelagor-store 1\nint coin 777\n";
    BackgroundGame first(run, {"--frames", "100000000"});
    ASSERT_TRUE(waitForLock(run)) << first.stderrText();
    const std::string store = GameRun::read(run.dataDir() / "pelagor.store");

    GameRun second;
    EXPECT_EQ(second.exec({"--data-dir", run.dataDir().string(), "--frames", "1"}), 2);
    const std::string err = second.stderrText();
    EXPECT_NE(err.find("pelagor: Pelagor is already running on the data folder"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;

    GameRun reader;
    // Taps into the shop and back, which would save in a game of its own.
    reader.script("30 tap 240 415\n130 tap 90 80\n200 snapshot {dir}/r.json\n");
    EXPECT_EQ(reader.exec({"--data-dir", run.dataDir().string(), "--read-only"}), 0) << reader.stderrText();
    EXPECT_EQ(reader.snapshot("r.json")["config"]["coin"].number, 777);
    EXPECT_EQ(first.end(SIGTERM), 0);
    EXPECT_EQ(GameRun::read(run.dataDir() / "pelagor.store"), store);
}

// A closed terminal or a kill ends the run as its quit does: the recording is written whole.
TEST(DataFolderHost, HangUpAndTerminateEndTheRunLikeAQuit) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        GameRun run;
        const std::string recording = run.path("run.rec").string();
        BackgroundGame game(run, {"--frames", "100000000", "--record", recording});
        ASSERT_TRUE(waitForLock(run));
        EXPECT_EQ(game.end(signal), 0) << signal << ": " << game.stderrText();
        GameRun replay;
        EXPECT_EQ(replay.exec({"--replay", recording, "--frames", "1"}), 0)
            << signal << ": " << replay.stderrText();
    }
}

TEST(DataFolderHost, WithoutADataFolderOrAWritableRecordingTheRunStopsAtOnce) {
    GameRun run;
    run.withDataDir = false;
    const struct {
        const char* what;
        std::string environment;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"no HOME, no XDG_DATA_HOME",
         "-u HOME -u XDG_DATA_HOME",
         {},
         "no folder for the saved progress; name one with --data-dir DIR"},
        {"a recording into a missing folder",
         "",
         {"--data-dir", run.dataDir().string(), "--record", "/nonexistent/x.rec"},
         "cannot write the recording \"/nonexistent/x.rec\""},
    };
    for (const auto& c : cases) {
        run.environment = c.environment;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "100000000"});
        const auto started = Clock::now();
        EXPECT_EQ(run.exec(args), 2) << c.what;
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(10)) << c.what;
        const std::string err = run.stderrText();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    EXPECT_FALSE(fs::exists("pelagor-data"));
}

}  // namespace
