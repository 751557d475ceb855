// The window keeps its last run's input in the data folder; replayed headless, that recording
// gives the very snapshot the window took.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DesktopTestSupport.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The shell that std::system starts expands ASAN_OPTIONS, so the caller's options are kept and the
// leak setting is appended after them. The trailing space separates this assignment from the next
// word of the command.
const std::string kChildEnvironment = "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" ";
#else
const std::string kChildEnvironment;
#endif

// A file that cannot be opened reads as an empty string, so the searches in the test below then
// fail instead of crashing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// environment: "NAME=VALUE " words for the game's own environment.
int runPelagor(const std::string& arguments, const std::string& errors, const std::string& environment = "") {
    const std::string command = kChildEnvironment + environment + "SDL_AUDIODRIVER=dummy '" +
                                PELAGOR_BINARY_DIR + "/pelagor' --resources '" + PELAGOR_SOURCE_DIR +
                                "/Resources' " + arguments + " >/dev/null 2>'" + errors + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowReplay, LastRunReplaysHeadlessToTheSameSnapshot) {
    if (!desktoptest::hasDisplay())
        GTEST_SKIP() << "no DISPLAY: window tests run under Xvfb";
    testsupport::TempDir window, headless;
    // A key command (recorded, though the start menu has no use for it), the shop from the
    // start menu and back, then the story intro.
    std::ofstream(window.file("script.txt")) << "10 key down 1\n12 key up 1\n"
                                             << "30 tap 240 415\n100 tap 90 80\n160 tap 240 503\n"
                                             << "420 snapshot " << window.file("w.json") << "\n421 quit\n";
    ASSERT_EQ(runPelagor("--no-vsync --data-dir '" + window.path() + "' --script '" +
                             window.file("script.txt") + "'",
                         window.file("err.txt")),
              0)
        << readFile(window.file("err.txt"));
    const std::string recording = window.file("last-run.rec");
    ASSERT_NE(readFile(recording).find("30 began 0 240 415"), std::string::npos) << readFile(recording);
    ASSERT_NE(readFile(recording).find(" command 3 "), std::string::npos) << readFile(recording);

    std::ofstream(headless.file("looks.txt")) << "420 snapshot " << headless.file("h.json") << "\n";
    ASSERT_EQ(runPelagor("--headless --data-dir '" + headless.path() + "/data' --replay '" + recording +
                             "' --script '" + headless.file("looks.txt") + "'",
                         headless.file("err.txt")),
              0)
        << readFile(headless.file("err.txt"));
    const std::string shown = readFile(window.file("w.json"));
    ASSERT_NE(shown.find("\"Juqing\""), std::string::npos) << "the session did not reach the story";
    EXPECT_TRUE(shown == readFile(headless.file("h.json")));

    // The window's own replay, with no --data-dir, plays in a scratch folder made from the
    // recording: the same session, and the player's progress stays byte for byte as it was.
    testsupport::TempDir player;
    const std::string playerData = player.file("home/.local/share/pelagor");
    std::filesystem::create_directories(playerData);
    const std::string playerStore = "pelagor-store 1\nint coin 16930\nbool isFirstGame 0\n";
    std::ofstream(playerData + "/pelagor.store") << playerStore;
    std::ofstream(player.file("looks.txt")) << "420 snapshot " << player.file("r.json") << "\n";
    ASSERT_EQ(
        runPelagor("--no-vsync --replay '" + recording + "' --script '" + player.file("looks.txt") + "'",
                   player.file("err.txt"), "HOME='" + player.file("home") + "' XDG_DATA_HOME= "),
        0)
        << readFile(player.file("err.txt"));
    EXPECT_TRUE(shown == readFile(player.file("r.json")));
    EXPECT_EQ(readFile(playerData + "/pelagor.store"), playerStore);
}

}  // namespace
