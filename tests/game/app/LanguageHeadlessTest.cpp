// English beside Chinese in the real game run headless: chosen on the options screen, shown at
// once, remembered at the next launch; --language wins for one run without being remembered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessRun.h"

namespace {

using headless::findNode;
using headless::GameRun;
using testjson::Value;

// The start menu's options corner, and, once the screen has faded in, its language button.
constexpr const char* kOpenOptions = "120 tap 40 30\n";
// Frame 205 falls between the snapshots at 200 and 215, so one run can show both languages. The
// options screen opens with a 1.2 second fade, about 72 frames at 60 a second, so a tap at 120 has
// it ready near frame 192.
constexpr const char* kSwitchLanguage = "205 tap 350 190\n";

// Uses findNode as a plain walk over the scene: the callback collects texts as a side effect and
// accepts no node.
std::vector<std::string> labelTexts(const Value& snapshot) {
    std::vector<std::string> texts;
    findNode(snapshot["scene"], [&](const Value& n) {
        if (!n["text"].text.empty())
            texts.push_back(n["text"].text);
        return false;
    });
    return texts;
}

// Compares whole labels, not parts of them, so the spaces inside the Chinese captions have to
// match exactly.
bool shows(const Value& snapshot, const std::string& text) {
    const std::vector<std::string> texts = labelTexts(snapshot);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(LanguageHeadless, EnglishChosenOnTheOptionsScreenShowsAtOnceAndAfterARestart) {
    // The three launches share one GameRun, because the language chosen in one has to be found by
    // the next.
    GameRun run;
    run.script(std::string(kOpenOptions) + "200 snapshot {dir}/chinese.json\n" + kSwitchLanguage +
               "215 snapshot {dir}/english.json\n");
    // The frame count is one more than the last snapshot's frame, so that frame 215 is still run.
    ASSERT_EQ(run.exec({"--frames", "216"}), 0) << run.stderrText();
    const Value chinese = run.snapshot("chinese.json");
    EXPECT_TRUE(shows(chinese, "音   效 :")) << "headless runs start in Chinese";
    EXPECT_TRUE(shows(chinese, "English")) << "the other language is offered under its own name";
    const Value english = run.snapshot("english.json");
    for (const char* text : {"Sound:", "Music:", "Skill buttons on the side:", "Back", "中文"})
        EXPECT_TRUE(shows(english, text)) << text;
    // The old caption must be gone, which shows that the labels were replaced and not merely
    // joined by English ones.
    EXPECT_FALSE(shows(english, "音   效 :"));

    run.script(std::string(kOpenOptions) + "200 snapshot {dir}/restarted.json\n");
    ASSERT_EQ(run.exec({"--frames", "201"}), 0) << run.stderrText();
    const Value restarted = run.snapshot("restarted.json");
    EXPECT_TRUE(shows(restarted, "Sound:")) << "the choice is remembered";
    EXPECT_TRUE(shows(restarted, "Back"));

    // Switching back is remembered too.
    run.script(std::string(kOpenOptions) + kSwitchLanguage + "215 snapshot {dir}/back.json\n");
    ASSERT_EQ(run.exec({"--frames", "216"}), 0) << run.stderrText();
    EXPECT_TRUE(shows(run.snapshot("back.json"), "音   效 :"));
}

TEST(LanguageHeadless, TheLanguageOptionWinsForOneRunAndIsNotRemembered) {
    GameRun run;
    run.script(std::string(kOpenOptions) + "200 snapshot {dir}/forced.json\n");
    ASSERT_EQ(run.exec({"--frames", "201", "--language", "en"}), 0) << run.stderrText();
    EXPECT_TRUE(shows(run.snapshot("forced.json"), "Sound:"));

    // The script is unchanged, so this launch writes forced.json again. The first snapshot
    // therefore has to be read before this line, and an English file left over from the first
    // launch would fail the check below.
    ASSERT_EQ(run.exec({"--frames", "201"}), 0) << run.stderrText();
    EXPECT_TRUE(shows(run.snapshot("forced.json"), "音   效 :"));

    // An unknown language has to end the program with a failure code and name the accepted values;
    // falling back quietly to a default would fail here.
    EXPECT_NE(run.exec({"--frames", "1", "--language", "fr"}), 0);
    EXPECT_NE(run.stderrText().find("--language takes zh or en"), std::string::npos) << run.stderrText();
}

}  // namespace
