// The golden session: a long scripted first launch (menus, story, shop, a battle with its skills,
// pause, losses, continues, the shop over the battle, results, high scores) replayed headless.
// Every snapshot it takes must equal, byte for byte, the one recorded in tests/golden/snapshots.
// Set PELAGOR_RECORD_GOLDEN=1 to write the snapshots of this build as the new recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace {

namespace fs = std::filesystem;
using headless::GameRun;

const fs::path kGoldenDir = fs::path(PELAGOR_SOURCE_DIR) / "tests" / "golden";
// The high-score table is dated; the recording keeps its own day.
constexpr const char* kRecordedDay = "2026-12-23";

// The file names of the script's snapshots, in script order.
std::vector<std::string> snapshotNames(const std::string& script) {
    static const std::regex kSnapshotLine(R"(^\d+ snapshot \{dir\}/(\S+)$)");
    std::vector<std::string> names;
    std::istringstream lines(script);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, match, kSnapshotLine))
            names.push_back(match[1]);
    }
    return names;
}

// A snapshot is one line of JSON; cut it before every object and after every comma so that a
// difference shows as one field.
std::vector<std::string> jsonLines(const std::string& json) {
    std::vector<std::string> lines(1);
    for (char c : json) {
        if (c == '{' && !lines.back().empty())
            lines.emplace_back();
        lines.back() += c;
        if (c == ',')
            lines.emplace_back();
    }
    return lines;
}

// A snapshot's log lines may name the checkout; the recording names it {source} wherever it is.
std::string withoutCheckout(std::string json) {
    const std::string source = PELAGOR_SOURCE_DIR;
    const std::string placeholder = "{source}";
    for (size_t at = json.find(source); at != std::string::npos;
         at = json.find(source, at + placeholder.size()))
        json.replace(at, source.size(), placeholder);
    return json;
}

// Empty when equal, else the first differing piece of both.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    if (expected == actual)
        return "";
    const std::vector<std::string> want = jsonLines(expected);
    const std::vector<std::string> got = jsonLines(actual);
    size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    const auto show = [](const std::vector<std::string>& lines, size_t at) {
        return at < lines.size() ? lines[at] : std::string("(nothing: the snapshot ends here)");
    };
    std::string context;
    for (size_t at = i >= 4 ? i - 4 : 0; at < i; ++at) context += want[at];
    return "first differing line " + std::to_string(i + 1) + " after ..." + context +
           "\n  recorded: " + show(want, i) + "\n  now:      " + show(got, i);
}

TEST(GoldenSession, EverySnapshotMatchesTheRecording) {
    const std::string script = GameRun::read(kGoldenDir / "session.txt");
    const std::vector<std::string> names = snapshotNames(script);
    ASSERT_GE(names.size(), 30u) << "the session script was not found or lost its snapshots";

    GameRun run;
    run.script(script);
    ASSERT_EQ(run.exec({"--date", kRecordedDay}), 0) << run.stderrText();

    const fs::path recorded = kGoldenDir / "snapshots";
    if (const char* record = std::getenv("PELAGOR_RECORD_GOLDEN"); record && std::string(record) == "1") {
        fs::remove_all(recorded);
        fs::create_directories(recorded);
        for (const std::string& name : names) {
            std::ofstream(recorded / name, std::ios::binary)
                << withoutCheckout(GameRun::read(run.path(name)));
        }
        GTEST_SKIP() << "recorded " << names.size() << " snapshots into " << recorded;
    }

    for (const std::string& name : names) {
        ASSERT_TRUE(fs::exists(recorded / name)) << name << " has no recording";
        const std::string difference =
            firstDifference(GameRun::read(recorded / name), withoutCheckout(GameRun::read(run.path(name))));
        if (!difference.empty())
            ADD_FAILURE() << name << ": " << difference;
    }
    // A recording the script no longer takes would pass unnoticed.
    for (const fs::directory_entry& entry : fs::directory_iterator(recorded)) {
        const std::string file = entry.path().filename().string();
        EXPECT_NE(std::find(names.begin(), names.end(), file), names.end())
            << file << " is recorded but not taken";
    }
}

}  // namespace
