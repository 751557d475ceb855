// The pelagor executable with a window: scripted screenshots, snapshots, pacing and the no-display message.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopTestSupport.h"
#include "HeadlessRun.h"
#include "MiniJson.h"
#include "PrivateDisplay.h"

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

// The first level's story wants six taps; the ship then flies in (up and down only).
constexpr const char* kIntoTheFight =
    "2 tap 240 400\n4 tap 240 400\n6 tap 240 400\n8 tap 240 400\n10 tap 240 400\n12 tap 240 400\n";

// Run each prepared run in turn, each with its arguments; the statuses in order. Not at once:
// only the window with the focus gets controller events, and a new window takes the focus.
// On a display of their own, as other tests' windows would take the focus (and pause the battle).
std::vector<int> execInTurn(std::vector<std::unique_ptr<DesktopRun>>& runs,
                            const std::function<std::string(size_t)>& extra) {
    const desktoptest::PrivateDisplay display;
    std::vector<int> statuses;
    for (size_t i = 0; i < runs.size(); ++i) {
        statuses.push_back(
            display.ok() ? runs[i]->exec(display.environment() + " SDL_AUDIODRIVER=dummy", extra(i)) : -1);
    }
    return statuses;
}

double shipX(const DesktopRun& run, const std::string& snapshot) {
    const std::optional<testjson::Value> parsed = testjson::parse(run.read(snapshot));
    return parsed ? (*parsed)["config"]["shipPosition"]["x"].number : -1;
}

// Keys and a virtual controller steer through the event queue at three display rates; the
// game steps at 1/60 s, so the distance is the same up to one step's worth of timing.
TEST_F(DesktopHostTest, KeysAndAControllerFlyAtOneSpeedAtAnyFrameRate) {
    const std::string script = std::string(kIntoTheFight) +
                               "20 snapshot {dir}/a.json\n"
                               "21 key down Left Shift\n21 key down Right\n"
                               "81 key up Right\n81 key up Left Shift\n"
                               "90 snapshot {dir}/b.json\n"
                               "91 pad attach\n95 pad axis leftx -32767\n115 pad axis leftx 0\n"
                               "125 snapshot {dir}/c.json\n126 quit\n";
    // One second slow to the right, then a third of a second at full speed to the left.
    const double slowSecond = 140;
    const double fullThird = 420.0 / 3;
    const double slowStep = 140.0 / 60;
    const double fullStep = 420.0 / 60;
    const int rates[] = {30, 60, 144};
    std::vector<std::unique_ptr<DesktopRun>> runs;
    for (size_t i = 0; i < std::size(rates); ++i) {
        runs.push_back(std::make_unique<DesktopRun>());
        runs.back()->script(script);
    }
    const std::vector<int> statuses = execInTurn(runs, [&rates](size_t i) {
        return "--no-vsync --start-level 0 --frame-rate " + std::to_string(rates[i]);
    });
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(statuses[i], 0) << runs[i]->read("err.txt");
        const double a = shipX(*runs[i], "a.json");
        const double b = shipX(*runs[i], "b.json");
        const double c = shipX(*runs[i], "c.json");
        EXPECT_NEAR(b - a, slowSecond, slowStep + 0.01) << rates[i] << " Hz, keys";
        EXPECT_NEAR(b - c, fullThird, fullStep + 0.01) << rates[i] << " Hz, controller";
        EXPECT_NE(runs[i]->read("err.txt").find("game controller \"Virtual Controller\" connected"),
                  std::string::npos);
    }
}

TEST_F(DesktopHostTest, LosingFocusOrTheControllerPausesTheBattle) {
    struct Case {
        const char* name;
        const char* events;
    };
    const Case cases[] = {
        {"focus", "30 unfocus\n"},
        {"controller", "20 pad attach\n30 pad detach\n"},
        {"pause key", "30 key down P\n31 key up P\n"},
        {"escape key", "30 key down Escape\n31 key up Escape\n"},
    };
    std::vector<std::unique_ptr<DesktopRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::make_unique<DesktopRun>());
        runs.back()->script(std::string(kIntoTheFight) + c.events + "40 snapshot {dir}/s.json\n41 quit\n");
    }
    const std::vector<int> statuses = execInTurn(runs, [](size_t) { return "--no-vsync --start-level 0"; });
    for (size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(statuses[i], 0) << runs[i]->read("err.txt");
        const std::optional<testjson::Value> snapshot = testjson::parse(runs[i]->read("s.json"));
        ASSERT_TRUE(snapshot.has_value()) << cases[i].name;
        const testjson::Value* overlay = headless::findNode(
            (*snapshot)["scene"], [](const testjson::Value& node) { return node["tag"].number == 1600; });
        EXPECT_NE(overlay, nullptr) << cases[i].name << ": the pause overlay is up";
    }
}

// The shop's "not enough gold" box is a dialog of the game's own; Enter closes it.
TEST_F(DesktopHostTest, BuyingEscortFourWithoutTheGoldShowsTheDialog) {
    std::ofstream(run.dir.file("pelagor.store")) << "pelagor-store 1\nint coin 100\n";
    // The shop item, the escort tab, escort IV's buy button.
    run.script(
        "5 tap 240 415\n80 tap 366 700\n100 tap 112 270\n110 screenshot {dir}/dialog.png\n"
        "111 snapshot {dir}/open.json\n120 key down Return\n121 key up Return\n"
        "130 snapshot {dir}/closed.json\n131 quit\n");
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync --language zh"), 0) << run.read("err.txt");
    auto dialogIn = [this](const std::string& name) -> const testjson::Value* {
        static std::optional<testjson::Value> parsed;
        parsed = testjson::parse(run.read(name));
        return parsed ? headless::findNode(
                            (*parsed)["scene"],
                            [](const testjson::Value& node) { return node["class"].text == "MessageDialog"; })
                      : nullptr;
    };
    const testjson::Value* dialog = dialogIn("open.json");
    ASSERT_NE(dialog, nullptr) << "the dialog is in the scene";
    bool saysNoGold = false;
    for (const testjson::Value& child : (*dialog)["children"].items)
        saysNoGold |= child["text"].text == "金钱不足，购买失败";
    EXPECT_TRUE(saysNoGold);
    EXPECT_EQ(dialogIn("closed.json"), nullptr) << "Enter closed it";
    const desktoptest::Picture shot(run.dir.file("dialog.png"));
    EXPECT_GT(shot.width(), 0);
}

// Esc on the start menu asks first: Esc again keeps playing, Enter quits through the quit item's way.
TEST_F(DesktopHostTest, EscapeOnTheStartMenuAsksBeforeQuitting) {
    run.script(
        "10 key down Escape\n11 key up Escape\n20 snapshot {dir}/asked.json\n"
        "30 key down Escape\n31 key up Escape\n40 snapshot {dir}/kept.json\n"
        "50 key down Escape\n51 key up Escape\n60 key down Return\n61 key up Return\n"
        "200 snapshot {dir}/never.json\n");
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync --verbose"), 0) << run.read("err.txt");
    auto asks = [this](const std::string& name) {
        const std::optional<testjson::Value> parsed = testjson::parse(run.read(name));
        return parsed && headless::findNode((*parsed)["scene"], [](const testjson::Value& node) {
                             return node["class"].text == "QuitQuestion";
                         }) != nullptr;
    };
    EXPECT_TRUE(asks("asked.json"));
    EXPECT_FALSE(asks("kept.json")) << "Esc again closes the question";
    EXPECT_TRUE(run.read("never.json").empty()) << "Enter quit the game before frame 200";
    EXPECT_NE(run.read("err.txt").find("id = 100"), std::string::npos) << "quit as the quit item does";
}

// Menus from the keyboard: the first Down takes the top button (start), the next the shop; Enter opens it.
TEST_F(DesktopHostTest, ArrowsAndEnterWorkTheMenus) {
    run.script(
        "10 key down Down\n11 key up Down\n20 key down Down\n21 key up Down\n"
        "30 key down Return\n31 key up Return\n100 snapshot {dir}/s.json\n101 quit\n");
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync"), 0) << run.read("err.txt");
    const std::optional<testjson::Value> snapshot = testjson::parse(run.read("s.json"));
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_NE(
        headless::findNode((*snapshot)["scene"],
                           [](const testjson::Value& node) { return node["class"].text == "ShopLayer"; }),
        nullptr);
}

// Esc is each screen's back button: options, help and the shop lead back to the start menu.
TEST_F(DesktopHostTest, EscapeIsTheBackButtonOfEveryScreenThatHasOne) {
    struct Case {
        const char* name;
        const char* open;
    };
    const Case cases[] = {
        {"options", "5 tap 40 30\n"},
        {"shop", "5 tap 240 415\n"},
    };
    for (const Case& c : cases) {
        DesktopRun screen;
        screen.script(std::string(c.open) +
                      "100 snapshot {dir}/there.json\n110 key down Escape\n111 key up Escape\n"
                      "200 snapshot {dir}/back.json\n201 quit\n");
        ASSERT_EQ(screen.exec("SDL_AUDIODRIVER=dummy", "--no-vsync"), 0) << screen.read("err.txt");
        auto topLayer = [&screen](const std::string& name) {
            const std::optional<testjson::Value> parsed = testjson::parse(screen.read(name));
            return parsed ? (*parsed)["scene"]["children"][0]["class"].text : std::string("none");
        };
        EXPECT_NE(topLayer("there.json"), "StartMenu") << c.name;
        EXPECT_EQ(topLayer("back.json"), "StartMenu") << c.name;
    }
}

// In a battle Esc pauses, and Esc again goes back to the battle (the overlay's resume button).
TEST_F(DesktopHostTest, EscapePausesTheBattleAndEscapeAgainResumes) {
    run.script(std::string(kIntoTheFight) +
               "30 key down Escape\n31 key up Escape\n40 snapshot {dir}/paused.json\n"
               "50 key down Escape\n51 key up Escape\n60 snapshot {dir}/resumed.json\n61 quit\n");
    // A display of its own: another test's new window would take the focus and pause the battle.
    const desktoptest::PrivateDisplay display;
    ASSERT_TRUE(display.ok());
    ASSERT_EQ(run.exec(display.environment() + " SDL_AUDIODRIVER=dummy", "--no-vsync --start-level 0"), 0)
        << run.read("err.txt");
    auto overlayUp = [this](const std::string& name) {
        const std::optional<testjson::Value> parsed = testjson::parse(run.read(name));
        return parsed && headless::findNode((*parsed)["scene"], [](const testjson::Value& node) {
                             return node["tag"].number == 1600;
                         }) != nullptr;
    };
    EXPECT_TRUE(overlayUp("paused.json"));
    EXPECT_FALSE(overlayUp("resumed.json"));
}

// Keys alone reach a picture button and a dialog: to the shop, up to its tabs, right to the
// escorts, down to escort IV; with 100 gold Enter brings the message box, and Enter closes it.
TEST_F(DesktopHostTest, KeysReachTheShopTabsAndTheMessageBox) {
    std::ofstream(run.dir.file("pelagor.store")) << "pelagor-store 1\nint coin 100\n";
    std::string script;
    const std::pair<int, const char*> keys[] = {
        {10, "Down"},   {20, "Down"},    {30, "Return"},  {110, "Down"}, {120, "Up"},
        {130, "Right"}, {140, "Right"},  {150, "Return"}, {160, "Down"}, {170, "Down"},
        {180, "Left"},  {190, "Return"}, {210, "Return"},
    };
    for (const auto& [frame, key] : keys) {
        // Script lines go in frame order: the open box is looked at before the last Return.
        if (frame == 210)
            script += "200 snapshot {dir}/open.json\n";
        script += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " +
                  key + "\n";
    }
    run.script(script + "220 snapshot {dir}/closed.json\n221 quit\n");
    ASSERT_EQ(run.exec("SDL_AUDIODRIVER=dummy", "--no-vsync"), 0) << run.read("err.txt");
    const std::optional<testjson::Value> open = testjson::parse(run.read("open.json"));
    const std::optional<testjson::Value> closed = testjson::parse(run.read("closed.json"));
    ASSERT_TRUE(open && closed);
    auto ofClass = [](const char* name) {
        return [name](const testjson::Value& node) { return node["class"].text == name; };
    };
    EXPECT_NE(headless::findNode((*open)["scene"], ofClass("MessageDialog")), nullptr)
        << run.read("open.json").substr(0, 300);
    EXPECT_TRUE(headless::logHas(*open, "message box: Note:: Not enough gold: nothing bought") ||
                headless::logHas(*open, "message box: 提示：: 金钱不足，购买失败"));
    EXPECT_EQ(headless::findNode((*closed)["scene"], ofClass("MessageDialog")), nullptr);
    EXPECT_NE(headless::findNode((*closed)["scene"], ofClass("ShopLayer")), nullptr);
}

// A portrait game on a landscape screen: the largest fit, centred, black bars at the sides.
TEST_F(DesktopHostTest, FullscreenOnAWideScreenIsLetterboxed) {
    const desktoptest::PrivateDisplay wide("1920x1080x24");
    ASSERT_TRUE(wide.ok()) << "Xvfb did not start";
    run.script("20 screenshot {dir}/full.png\n21 quit\n");
    ASSERT_EQ(run.exec(wide.environment() + " SDL_AUDIODRIVER=dummy", "--no-vsync --fullscreen"), 0)
        << run.read("err.txt");
    const desktoptest::Picture shot(run.dir.file("full.png"));
    ASSERT_EQ(shot.width(), 1920);
    ASSERT_EQ(shot.height(), 1080);
    const int gameWidth = int(1080.0 * 480 / 854);  // 607
    const int left = (1920 - gameWidth) / 2;
    auto columnIsBlack = [&shot](int x) {
        for (int y = 0; y < shot.height(); y += 7) {
            const engine::Color4B c = shot.at(x, y);
            if (c.r + c.g + c.b > 0)
                return false;
        }
        return true;
    };
    auto columnHasPicture = [&columnIsBlack](int x) { return !columnIsBlack(x); };
    for (const int x : {0, 300, left - 2, left + gameWidth + 2, 1600, 1919})
        EXPECT_TRUE(columnIsBlack(x)) << x;
    for (const int x : {left + 3, 960, left + gameWidth - 3}) EXPECT_TRUE(columnHasPicture(x)) << x;
}

// Every picture of the game replaced by a header declaring 60000 x 60000 pixels (about 14 GB
// decoded), every other asset the real one.
void writeHugePictureSet(const std::string& folder) {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(PELAGOR_SOURCE_DIR) / "Resources";
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        const fs::path target = folder / fs::relative(entry.path(), shipped);
        const std::string extension = entry.path().extension().string();
        if (entry.is_directory())
            fs::create_directories(target);
        else if (extension == ".png")
            testsupport::writeFile(target.string(), desktoptest::hugePng(60000, 60000));
        else if (extension == ".jpg")
            testsupport::writeFile(target.string(), desktoptest::hugeJpeg(60000, 60000));
        else
            fs::create_symlink(entry.path(), target);
    }
}

TEST_F(DesktopHostTest, HugePicturesAreRefusedAndTheRunEndsNormallyInLittleMemory) {
    const std::string resources = run.dir.file("huge");
    writeHugePictureSet(resources);
    run.script("240 quit\n");
    const std::string command = kChildEnvironment + "SDL_AUDIODRIVER=dummy '" + PELAGOR_BINARY_DIR +
                                "/pelagor' --no-vsync --data-dir '" + run.dir.path() + "' --resources '" +
                                resources + "' --script '" + run.dir.file("script.txt") + "' >'" +
                                run.dir.file("out.txt") + "' 2>'" + run.dir.file("err.txt") + "'";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    const std::string err = run.read("err.txt") + run.read("out.txt");
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_NE(err.find("\"menuBg.png\" declares 60000 x 60000 pixels"), std::string::npos) << err;
#ifndef PELAGOR_SANITIZED_BUILD
    // The sanitizers' shadow memory would dwarf the game's own.
    EXPECT_LT(usage.ru_maxrss, 300L * 1024) << "peak resident memory in KiB";
#endif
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
        EXPECT_EQ(
            run.exec(std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + driver + " SDL_AUDIODRIVER=dummy"),
            2)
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
    for (size_t at = err.find("audio:"); at != std::string::npos; at = err.find("audio:", at + 1))
        ++audioLines;
    EXPECT_LE(audioLines, 1u) << err;
}

}  // namespace
