// A recorded session played back gives the same snapshots byte for byte; a recording from
// another version or a damaged one is refused with a clear message.
#include <gtest/gtest.h>

#include <algorithm>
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
    for (int frame : kLooks) text += std::to_string(frame) + " snapshot {dir}/" + prefix + std::to_string(frame) + ".json\n";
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
    for (long f = 1800; f < kLastFrame; f += 15) text += std::to_string(f) + (f % 30 ? " tap 90 80\n" : " tap 160 407\n");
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

std::string read(const GameRun& run, const std::string& name) { return GameRun::read(run.path(name)); }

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

TEST_F(SessionReplay, RefusesAnotherVersionAndDamage) {
    const std::string good = read(recorded, "session.rec");
    struct Case {
        const char* what;
        std::string from, to;
        const char* message;
    };
    const Case cases[] = {
        {"another version", "\nversion ", "\nversion 0.", "made by version 0."},
        {"a changed event", "\n1000 began 0 112 508\n", "\n1000 began 0 112 509\n", "damaged"},
        {"a cut-off end", "\nend ", "\nen", "cut short"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        GameRun run;
        std::ofstream(run.path("bad.rec"), std::ios::binary) << text;
        EXPECT_EQ(run.exec({"--replay", run.path("bad.rec").string()}), 2) << c.what;
        EXPECT_NE(run.stderrText().find(c.message), std::string::npos) << c.what << ": " << run.stderrText();
    }
}

}  // namespace
