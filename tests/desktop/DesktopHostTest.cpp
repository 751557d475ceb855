// The pelagor executable with a window: scripted screenshots, snapshots, pacing and the no-display message.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "DesktopTestSupport.h"
#include "MiniJson.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// SDL, D-Bus and the GL driver keep start-up allocations past exit; the game's own leaks are
// checked by the headless runs.
const std::string kChildEnvironment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";
#else
const std::string kChildEnvironment;
#endif

// Runs build/pelagor (windowed) with a script in a scratch folder.
class DesktopRun {
  public:
    // Write the script; "{dir}" stands for the scratch folder.
    void script(std::string text) {
        for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
            text.replace(at, 5, dir.path());
        }
        std::ofstream(dir.file("script.txt")) << text;
    }

    // Run with the environment prefix and extra arguments; returns the exit status.
    int exec(const std::string& environment = "", const std::string& extra = "") {
        const std::string command = kChildEnvironment + environment + " '" + PELAGOR_BINARY_DIR +
                                    "/pelagor' --data-dir '" + dir.path() + "' --resources '" +
                                    PELAGOR_SOURCE_DIR + "/Resources' --script '" + dir.file("script.txt") +
                                    "' " + extra + " >'" + dir.file("out.txt") + "' 2>'" +
                                    dir.file("err.txt") + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir dir;
};

class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktoptest::hasDisplay())
            GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
    }
    DesktopRun run;
};

TEST_F(DesktopHostTest, ScriptScreenshotAndSnapshotThenQuitCleanly) {
    run.script("20 screenshot {dir}/shot.png\n21 snapshot {dir}/snap.json\n22 quit\n");
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync"), 0) << run.read("err.txt");
    const desktoptest::Picture shot(run.dir.file("shot.png"));
    ASSERT_GT(shot.width(), 0) << run.read("err.txt");
    // The window has the design area's proportions.
    EXPECT_NEAR(double(shot.width()) / shot.height(), 480.0 / 854.0, 0.01);
    const std::optional<testjson::Value> snapshot = testjson::parse(run.read("snap.json"));
    ASSERT_TRUE(snapshot.has_value()) << run.read("snap.json").substr(0, 200);
    EXPECT_EQ((*snapshot)["frame"].number, 21);
    bool screenshotLogged = false;
    for (const testjson::Value& line : (*snapshot)["log"].items) {
        screenshotLogged |= line.text.find("screenshot: saved") != std::string::npos;
    }
    EXPECT_TRUE(screenshotLogged) << "the screenshot is in the snapshot's log";
}

TEST_F(DesktopHostTest, StepsArePacedToRealTimeWithoutVsync) {
    // Two seconds of game time cannot pass in less than two seconds of real time.
    run.script("120 quit\n");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync"), 0) << run.read("err.txt");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.95);
    EXPECT_LT(seconds, 30.0);
}

// Checks made before any window opens.
TEST(DesktopHostStartTest, ABadScriptIsAUsageError) {
    DesktopRun run;
    run.script("0 fly 1 2\n");
    EXPECT_EQ(run.exec("SDL_AUDIODRIVER=dummy"), 2);
    EXPECT_NE(run.read("err.txt").find("line 1"), std::string::npos) << run.read("err.txt");
}

TEST(DesktopHostStartTest, WithoutADisplayItExplainsTheWayOutAndExitsTwo) {
    // Whichever driver SDL would fall back to, an invisible window is not a game.
    const char* drivers[] = {"SDL_VIDEODRIVER=x11", "SDL_VIDEODRIVER=offscreen", "SDL_VIDEODRIVER=dummy", ""};
    for (const char* driver : drivers) {
        DesktopRun run;
        run.script("0 quit\n");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run.exec(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + driver + " SDL_AUDIODRIVER=dummy"), 2)
            << driver;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
        const std::string err = run.read("err.txt");
        EXPECT_NE(err.find("--headless"), std::string::npos) << driver << ": " << err;
        EXPECT_NE(err.find("xvfb-run"), std::string::npos) << err;
    }
}

TEST_F(DesktopHostTest, AMissingSoundDeviceIsOneLineOfOurs) {
    run.script("2 quit\n");
    // ALSA without a card is the common case; a machine with sound prints nothing at all.
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=alsa AUDIODEV=pelagor-no-such-device", "--no-vsync"), 0);
    const std::string err = run.read("err.txt");
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    size_t audioLines = 0;
    for (size_t at = err.find("audio:"); at != std::string::npos; at = err.find("audio:", at + 1)) ++audioLines;
    EXPECT_LE(audioLines, 1u) << err;
}

}  // namespace
