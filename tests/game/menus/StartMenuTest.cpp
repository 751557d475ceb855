// The start menu, driven through the real game as a child process, plus the sound preference in
// process: layout, title animation, start flare, about view, corner panel, Back key and quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "app/Config.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/HostBridge.h"
#include "menus/StartMenu.h"

namespace {

using headless::findNode;
using headless::GameRun;
using headless::logHas;
using testjson::Value;

// Where the layout puts things on the 480 x 854 screen: the menu column centred at
// y 327 with items 68 high and 20 apart, the corner buttons 40 in from the sides.
struct Point {
    int x;
    int y;
};
// The items are 88 apart, 68 plus the gap of 20, around the centre at 327. The layout test expects
// the same distances relative to the menu: 176 + 327 = 503 for the start item.
constexpr Point kStartItem{240, 503};
constexpr Point kShopItem{240, 415};
constexpr Point kMedalItem{240, 327};
constexpr Point kAboutItem{240, 239};
constexpr Point kQuitItem{240, 151};
constexpr Point kOptionButton{40, 30};
constexpr Point kMoreButton{440, 30};
// The lower place is where the help button stands while the corner panel is open; the upper one
// stays empty even then.
constexpr Point kPanelLow{440, 130};
constexpr Point kPanelHigh{440, 230};
constexpr Point kEmptySpot{240, 700};

// Builds one line of the input script, such as "10 tap 240 503". The line break at its end lets
// pieces be joined with plus into a longer script.
std::string event(int frame, const char* verb, Point at) {
    return std::to_string(frame) + " " + verb + " " + std::to_string(at.x) + " " + std::to_string(at.y) +
           "\n";
}
std::string tap(int frame, Point at) {
    return event(frame, "tap", at);
}
std::string snapshot(int frame, const std::string& name) {
    // The part in braces stays in the text as a placeholder for the run to fill in. The .json
    // ending must match the one that shot and hasSnapshot add.
    return std::to_string(frame) + " snapshot {dir}/" + name + ".json\n";
}

// Gives null when no node has the picture. The result points into the snapshot, which must outlive
// it.
const Value* nodeWithFrame(const Value& snap, const std::string& frame) {
    return findNode(snap["scene"], [&](const Value& n) { return n["frame"].text == frame; });
}
const Value* nodeWithTag(const Value& snap, int tag) {
    return findNode(snap["scene"], [&](const Value& n) { return n["tag"].number == tag; });
}
int countNodes(const Value& node, const std::function<bool(const Value&)>& match) {
    // Counts the node itself and its whole subtree, so it can show that something exists once and
    // not twice, which a search that stops at the first hit cannot.
    int count = match(node) ? 1 : 0;
    for (const Value& child : node["children"].items) count += countNodes(child, match);
    return count;
}

// The class of the screen shown: the layer in a plain scene, else the scene's own class
// (a transition while screens change).
std::string screenOf(const Value& snap) {
    const Value& scene = snap["scene"];
    // While screens change, the scene is a transition, and its own class name is the answer. A
    // plain scene with no children gives "Scene".
    if (scene["class"].text != "Scene" || scene["children"].items.empty())
        return scene["class"].text;
    return scene["children"][0]["class"].text;
}

int soundCount(const Value& snap, const std::string& file) {
    int count = 0;
    // A snapshot lists the sounds since the one before it, not since the start of the run. An
    // extra snapshot therefore works as a reset of the count.
    for (const Value& sound : snap["sounds"].items) count += sound["file"].text == file ? 1 : 0;
    return count;
}

// The start menu's own children in drawing order: background, title, (about label,) menu layer,
// corner layer.
const Value& menuChild(const Value& snap, size_t index) {
    // The index shifts while the about view shows: the menu layer is at 2 and the corner layer at
    // 3 only without it. Tests that open that view use childLayers instead.
    return snap["scene"]["children"][0]["children"][index];
}

// The start menu's plain child layers: the menu layer first, then the corner layer.
std::vector<const Value*> childLayers(const Value& snap) {
    std::vector<const Value*> layers;
    for (const Value& child : snap["scene"]["children"][0]["children"].items) {
        if (child["class"].text == "Layer")
            layers.push_back(&child);
    }
    return layers;
}

// A run whose saved progress already holds the given store lines.
class MenuRun : public GameRun {
  public:
    explicit MenuRun(const std::string& storeLines = "") {
        // Without store lines no file is written, and the game begins as on a first start.
        if (!storeLines.empty()) {
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before the game is started. The header line has to come first.
            std::ofstream(dataDir() / "pelagor.store") << "pelagor-store 1\n" << storeLines;
        }
    }
    // Also tells whether the run got as far as that frame: a game that ended earlier has not
    // written the file.
    bool hasSnapshot(const std::string& name) const { return std::filesystem::exists(path(name + ".json")); }
    // The snapshot the script wrote under the name.
    Value shot(const std::string& name) const { return snapshot(name + ".json"); }
};

constexpr const char* kButtonSound = "Music/button.mp3";

TEST(StartMenu, LaysOutBackgroundTitleMenuColumnAndCornerButtons) {
    MenuRun run;
    run.script(snapshot(0, "s"));
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    const Value snap = run.shot("s");
    ASSERT_EQ(screenOf(snap), "StartMenu");
    EXPECT_EQ(snap["config"]["sceneId"].number, 0);
    EXPECT_FALSE(snap["config"]["aboutShowing"].boolean);

    const Value& background = menuChild(snap, 0);
    EXPECT_EQ(background["frame"].text, "menuBg.png");
    EXPECT_EQ(background["z"].number, 0);
    EXPECT_EQ(background["x"].number, 240);
    EXPECT_EQ(background["y"].number, 427);

    const Value& title = menuChild(snap, 1);
    EXPECT_EQ(title["scaleX"].number, 2);
    EXPECT_EQ(title["anchorX"].number, 0);
    EXPECT_EQ(title["anchorY"].number, 1);
    EXPECT_EQ(title["x"].number, 67);
    // The anchor is the title's upper left corner, so this places its top 51 below the upper edge
    // of the screen.
    EXPECT_EQ(title["y"].number, 854 - 51);

    const Value* menu = nodeWithTag(snap, 2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ((*menu)["class"].text, "Menu");
    EXPECT_EQ((*menu)["z"].number, 1);
    EXPECT_EQ((*menu)["x"].number, 240);
    EXPECT_EQ((*menu)["y"].number, 327);
    struct Item {
        int tag;
        const char* label;
        double y;  // 68 high after the 0.85 scale, 20 apart, centred on the menu
    };
    // Listed from top to bottom in child order. The tags do not follow that order: 33 stands above
    // 32.
    const Item items[] = {{30, "start1.png", 176},
                          {31, "shop1.png", 88},
                          {33, "medal1.png", 0},
                          {32, "about1.png", -88},
                          {35, "quit1.png", -176}};
    const std::vector<Value>& shown = (*menu)["children"].items;
    // Stops the test on a wrong number of items, since the loop uses the same index for both
    // lists.
    ASSERT_EQ(shown.size(), std::size(items));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Value& item = shown[i];
        EXPECT_EQ(item["tag"].number, items[i].tag) << i;
        EXPECT_EQ(item["y"].number, items[i].y) << i;
        EXPECT_EQ(item["x"].number, 0) << i;
        EXPECT_FLOAT_EQ(item["scaleX"].number, 0.85f) << i;
        ASSERT_EQ(item["children"].items.size(), 3u) << i;
        EXPECT_EQ(item["children"][0]["frame"].text, "menuDi1.png");
        EXPECT_EQ(item["children"][1]["frame"].text, "menuDi2.png");
        const Value& label = item["children"][2];
        EXPECT_EQ(label["frame"].text, items[i].label);
        EXPECT_EQ(label["x"].number, 150);  // centre of the 300 x 80 button
        EXPECT_EQ(label["y"].number, 40);
    }

    struct Corner {
        const char* picture;
        double x, y, opacity;
    };
    // The help button exists from the start at its open place, but with opacity 0. After the panel
    // has been opened and closed it rests elsewhere, at y 30 with opacity 1, as the corner panel
    // test shows.
    const Corner corners[] = {
        {"option1.png", 40, 30, 255}, {"more.png", 440, 30, 255}, {"help.png", 440, 130, 0}};
    const Value& cornerLayer = menuChild(snap, 3);
    ASSERT_EQ(cornerLayer["children"].items.size(), std::size(corners));
    for (size_t i = 0; i < std::size(corners); ++i) {
        const Value& button = cornerLayer["children"][i];
        EXPECT_EQ(button["frame"].text, corners[i].picture);
        EXPECT_EQ(button["x"].number, corners[i].x) << corners[i].picture;
        EXPECT_EQ(button["y"].number, corners[i].y) << corners[i].picture;
        EXPECT_EQ(button["opacity"].number, corners[i].opacity) << corners[i].picture;
        EXPECT_EQ(button["z"].number, 1);
    }
    EXPECT_EQ(menuChild(snap, 2)["z"].number, 1);
    EXPECT_EQ(cornerLayer["z"].number, 1);
}

TEST(StartMenu, MenuMusicStartsWhateverTheHostAnswers) {
    for (const bool on : {true, false}) {
        MenuRun run;
        run.script(snapshot(0, "s"));
        ASSERT_EQ(run.exec({"--sound", on ? "on" : "off"}), 0);
        const Value snap = run.shot("s");
        // Both answers must give the same playing track; the answer itself shows up in the logged
        // music flag.
        EXPECT_EQ(snap["music"]["file"].text, "Music/menu.mp3") << on;
        EXPECT_TRUE(snap["music"]["playing"].boolean) << on;
        EXPECT_TRUE(logHas(snap, on ? "isMusic==1" : "isMusic==0")) << on;
    }
}

// The player's sound switch, off in the options, keeps every effect silent, also after a
// restart and the start menu's own sound question; the music keeps its own switch.
TEST(StartMenu, SoundSwitchedOffStaysSilentAcrossARestart) {
    // The same run object is executed twice. Its data folder is kept between the two, which is how
    // the saved choice reaches the second start.
    MenuRun run;
    // The options corner button, then the sound switch once the options have faded in.
    run.script("5 tap 40 30\n100 tap 183 481\n" + snapshot(110, "switched"));
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    EXPECT_FALSE(run.shot("switched")["config"]["isSound"].boolean);

    run.script(snapshot(0, "restarted") + "5 tap 240 503\n" + snapshot(120, "started"));
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    const Value restarted = run.shot("restarted");
    EXPECT_FALSE(restarted["config"]["isSound"].boolean) << "the choice survives the restart";
    EXPECT_TRUE(restarted["config"]["isMusic"].boolean);
    EXPECT_FLOAT_EQ(restarted["music"]["volume"].number, 10.0f) << "music has its own switch";
    const Value started = run.shot("started");
    // Without this check an empty sound list would skip the loop below and pass. Silenced effects
    // are still listed, with volume 0.
    ASSERT_FALSE(started["sounds"].items.empty()) << "the start item plays its effect";
    for (const Value& effect : started["sounds"].items) {
        EXPECT_FLOAT_EQ(effect["volume"].number, 0.0f) << effect["file"].text;
    }
}

// The host's answer arrives inside request 50; anything but 50, or no answer, is sound off.
TEST(StartMenu, HostAnswerSetsFlagsAndVolumes) {
    struct Case {
        bool hostAnswers;
        int answer;
        bool soundOn;
    };
    const Case cases[] = {{true, 50, true}, {true, 7, false}, {false, 0, false}};
    // The host bridge, the director, the audio engine and soundTag are shared by the whole
    // process, so they are reset before each case and most of them again after the loop.
    engine::HostBridge& bridge = engine::HostBridge::instance();
    for (const Case& c : cases) {
        engine::Director::instance().resetForTests();
        engine::AudioEngine::instance().resetForTests();
        bridge.clearRegisteredMethods();
        // soundTag is the mailbox: the registered host method writes the answer into it while the
        // menu is being created. In the case without a method it stays 0, which counts as sound
        // off.
        StartMenu::soundTag = 0;
        if (c.hostAnswers) {
            bridge.registerStaticMethod("com/tarvo/pelagor/Pelagor", "testJniMethod", "(I)V",
                                        [answer = c.answer](int request) {
                                            // Other requests are ignored, so the answer arrives
                                            // only if creating the menu really asks with 50. The
                                            // answer is captured by value and does not depend on
                                            // the loop variable.
                                            if (request == 50)
                                                StartMenu::soundTag = answer;
                                        });
        }
        engine::RefPtr<StartMenu> menu(StartMenu::create());
        ASSERT_TRUE(menu);
        const Config* config = Config::sharedConfig();
        EXPECT_EQ(config->isMusic, c.soundOn) << c.answer;
        EXPECT_EQ(config->isSound, c.soundOn) << c.answer;
        // On means volume 10 for effects and music alike, off means 0. Answer 50 gives 10; answer
        // 7 and a silent host give 0.
        const float volume = c.soundOn ? 10.0f : 0.0f;
        EXPECT_FLOAT_EQ(engine::AudioEngine::instance().effectsVolume(), volume) << c.answer;
        EXPECT_FLOAT_EQ(engine::AudioEngine::instance().backgroundMusicVolume(), volume) << c.answer;
    }
    // Takes the host method away again, so a later test in this process does not get an answer it
    // did not set up.
    bridge.clearRegisteredMethods();
    StartMenu::soundTag = 0;
    engine::AudioEngine::instance().resetForTests();
}

TEST(StartMenu, TitlePlaysSixPicturesThenABlankThenPausesAndRepeats) {
    struct Moment {
        int frame;
        const char* picture;  // empty: nothing shown
    };
    // The moments fit pictures of about five frames each: frame 12 falls into the third, 27 into
    // the sixth, and 31 is just past the last. Frame 90 lies in the pause, and the second picture
    // at frame 160 shows that the animation has begun again.
    const Moment moments[] = {
        {3, "menuAni1.png"},  {12, "menuAni3.png"}, {27, "menuAni6.png"}, {31, ""}, {90, ""},
        {160, "menuAni2.png"}};
    MenuRun run;
    std::string script;
    // The frame number doubles as the snapshot's name, so no frame may appear twice.
    for (const Moment& m : moments) script += snapshot(m.frame, "t" + std::to_string(m.frame));
    run.script(script);
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    for (const Moment& m : moments) {
        const Value snap = run.shot("t" + std::to_string(m.frame));
        EXPECT_EQ(menuChild(snap, 1)["frame"].text, m.picture) << "frame " << m.frame;
    }
}

// The flare takes 2.2 s from the tap at frame 10 (about frame 142), the fade 0.8 s more. Any
// input while it runs, the start item again included, cuts it short: the fade starts at once.
TEST(StartMenu, StartOpensTheNextScreenOnceTheFlareEndsOrAtOnceOnTheNextInput) {
    struct Case {
        const char* store;
        const char* nextScreen;
        std::string secondInput;  // none: the flare runs to its end
        std::vector<std::pair<int, const char*>> screens;
    };
    // An empty name stands for the case's own next screen. Frame 130 is still before the flare's
    // end, 150 lies inside the fade, and 205 comes after its end near frame 190.
    const std::vector<std::pair<int, const char*>> fullFlare = {
        {130, "StartMenu"}, {150, "TransitionFade"}, {205, ""}};
    // The second input at frame 40 starts the fade, which takes 48 frames and is over near 88.
    // Frame 45 is therefore inside it and 100 after it.
    const std::vector<std::pair<int, const char*>> cutShort = {{45, "TransitionFade"}, {100, ""}};
    const Case cases[] = {
        {"bool isFirstGame 1\n", "Juqing", "", fullFlare},
        {"bool isFirstGame 0\n", "SelectLayer", "", fullFlare},
        {"bool isFirstGame 1\n", "Juqing", tap(40, kStartItem), cutShort},
        {"bool isFirstGame 0\n", "SelectLayer", tap(40, {400, 700}), cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nextScreen) +
                     (c.secondInput.empty() ? ", flare to its end" : ", cut short"));
        MenuRun run(c.store);
        // The flare is looked at on frame 30, before a second input at 40 can cut it short, so the
        // same checks serve both kinds of case.
        std::string script = tap(10, kStartItem) + snapshot(30, "flare") + c.secondInput;
        for (const auto& [frame, screen] : c.screens) script += snapshot(frame, "t" + std::to_string(frame));
        run.script(script);
        ASSERT_EQ(run.exec(), 0) << run.stderrText();
        const Value flare = run.shot("flare");
        EXPECT_EQ(countNodes(flare["scene"], [](const Value& n) { return n["frame"].text == "flare.jpg"; }),
                  1);
        EXPECT_EQ(soundCount(flare, "Music/start.mp3"), 1);
        for (const auto& [frame, screen] : c.screens) {
            // A second screen change would still be fading its own scene in at the last look.
            EXPECT_EQ(screenOf(run.shot("t" + std::to_string(frame))), *screen ? screen : c.nextScreen)
                << "frame " << frame;
        }
    }
}

TEST(StartMenu, AboutViewHidesMenuAndCornersAndAnyReleaseClosesIt) {
    MenuRun run;
    // The tap that closes the view hits an empty spot, so no button can be what closes it. The
    // later looks are one frame after that tap and again once the layers have slid back.
    run.script(tap(5, kAboutItem) + snapshot(8, "open") + tap(20, kEmptySpot) + snapshot(21, "closing") +
               snapshot(34, "closed"));
    ASSERT_EQ(run.exec(), 0) << run.stderrText();

    const Value open = run.shot("open");
    EXPECT_TRUE(open["config"]["aboutShowing"].boolean);
    const Value* panel = nodeWithTag(open, 1001);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ((*panel)["frame"].text, "selectBg.png");
    EXPECT_EQ((*panel)["x"].number, 240);
    EXPECT_EQ((*panel)["y"].number, 427);
    // The panel names the game, its version, its licence and what made it.
    std::vector<std::string> lines;
    for (const Value& child : (*panel)["children"].items) lines.push_back(child["text"].text);
    // The lines are read by index below, so there must be at least four; further children are
    // allowed.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "星海远征 · Pelagor") << "one separator, not a double space";
    // The expected version comes from the build, so a new version needs no change here.
    EXPECT_EQ(lines[1], std::string("版本 ") + PELAGOR_VERSION);
    EXPECT_NE(lines[2].find("许可"), std::string::npos);
    EXPECT_NE(lines[3].find("生成器"), std::string::npos);
    const std::vector<const Value*> gone = childLayers(open);
    ASSERT_EQ(gone.size(), 2u);
    // The menu layer has moved one screen width, 480, to the left, and the corner layer half a
    // screen height, 427, down. Neither is removed, so closing the view just has to bring them
    // back to zero.
    EXPECT_EQ((*gone[0])["x"].number, -480);
    EXPECT_EQ((*gone[0])["y"].number, 0);
    EXPECT_EQ((*gone[1])["x"].number, 0);
    EXPECT_EQ((*gone[1])["y"].number, -427);
    EXPECT_EQ(soundCount(open, kButtonSound), 1);

    const Value closing = run.shot("closing");
    // Flag and panel are gone one frame after the tap. The layers get until frame 34, because they
    // travel back.
    EXPECT_FALSE(closing["config"]["aboutShowing"].boolean);
    EXPECT_EQ(nodeWithTag(closing, 1001), nullptr);
    // This one sound belongs to the closing tap; the opening tap's sound was listed in the
    // snapshot before.
    EXPECT_EQ(soundCount(closing, kButtonSound), 1);

    const Value closed = run.shot("closed");
    for (const Value* layer : childLayers(closed)) {
        EXPECT_EQ((*layer)["x"].number, 0);
        EXPECT_EQ((*layer)["y"].number, 0);
    }
    EXPECT_EQ(screenOf(closed), "StartMenu");
}

// The second tap lands in the same frame, before the menu has slid away, so the item's handler
// runs while the about view shows.
TEST(StartMenu, ItemsOnlyPlayTheButtonSoundWhileTheAboutViewShows) {
    for (const Point item : {kShopItem, kMedalItem, kAboutItem, kQuitItem}) {
        MenuRun run;
        run.script(tap(5, kAboutItem) + tap(5, item) + snapshot(6, "now") + snapshot(100, "later"));
        ASSERT_EQ(run.exec(), 0) << run.stderrText();
        // For the quit item this is the actual check: had it ended the game, the later snapshot
        // would not exist.
        ASSERT_TRUE(run.hasSnapshot("later")) << "item at y " << item.y;
        const Value now = run.shot("now");
        // One sound for opening the view and one for the second tap, which does nothing else.
        EXPECT_EQ(soundCount(now, kButtonSound), 2) << item.y;
        const Value later = run.shot("later");
        EXPECT_EQ(screenOf(later), "StartMenu") << item.y;
        EXPECT_TRUE(later["config"]["aboutShowing"].boolean) << item.y;
        EXPECT_FALSE(later["config"]["menuToShop"].boolean) << item.y;
        // A second tap on the about item must not stack another panel on the first.
        EXPECT_EQ(countNodes(later["scene"], [](const Value& n) { return n["tag"].number == 1001; }), 1);
    }
}

TEST(StartMenu, CornerPanelOpensAboveAndClosesUnderTheMoreButton) {
    MenuRun run;
    run.script(tap(5, kMoreButton) + snapshot(6, "opening") + snapshot(20, "open") + tap(30, kMoreButton) +
               snapshot(45, "closed"));
    ASSERT_EQ(run.exec(), 0) << run.stderrText();
    struct State {
        const char* snapshot;
        bool flipped;
        double helpY, opacity;
    };
    // A flipped more button marks the open panel. Once closed, the help button has slid down to
    // the height of the more button and is all but invisible.
    const State states[] = {{"open", true, 130, 255}, {"closed", false, 30, 1}};
    for (const State& s : states) {
        const Value snap = run.shot(s.snapshot);
        const Value* more = nodeWithFrame(snap, "more.png");
        const Value* help = nodeWithFrame(snap, "help.png");
        ASSERT_TRUE(more && help) << s.snapshot;
        EXPECT_EQ(nodeWithFrame(snap, "moreGame.png"), nullptr) << "no page to open, no button for it";
        EXPECT_EQ((*more)["flipY"].boolean, s.flipped) << s.snapshot;
        EXPECT_EQ((*more)["opacity"].number, 255) << s.snapshot;
        EXPECT_EQ((*help)["x"].number, 440) << s.snapshot;
        EXPECT_EQ((*help)["y"].number, s.helpY) << s.snapshot;
        EXPECT_EQ((*help)["opacity"].number, s.opacity) << s.snapshot;
    }
    EXPECT_EQ(soundCount(run.shot("opening"), kButtonSound), 1);
    // Counts the closing tap alone, because the snapshot named open lies between the two taps.
    EXPECT_EQ(soundCount(run.shot("closed"), kButtonSound), 1);
}

TEST(StartMenu, HelpActsOnlyWhileThePanelIsOpen) {
    struct Case {
        const char* name;
        std::string taps;
        int buttonSounds;  // after the panel taps
        const char* screen;
    };
    const std::string open = tap(5, kMoreButton);
    const std::string openThenClose = open + tap(30, kMoreButton);
    // The snapshot called mark at frame 55 clears the sounds of the panel taps, so that the count
    // at frame 61 belongs to the tap at 60. Help is pressed at its open place both before the
    // panel was ever opened and after it was closed again.
    const Case cases[] = {
        {"closed, help's first place", snapshot(55, "mark") + tap(60, kPanelLow), 0, "StartMenu"},
        {"closed again, help's place", openThenClose + snapshot(55, "mark") + tap(60, kPanelLow), 0,
         "StartMenu"},
        {"closed, above", snapshot(55, "mark") + tap(60, kPanelHigh), 0, "StartMenu"},
        {"open, above help: nothing there", open + snapshot(55, "mark") + tap(60, kPanelHigh), 0,
         "StartMenu"},
        {"open, help", open + snapshot(55, "mark") + tap(60, kPanelLow), 1, "SetLayer"},
    };
    for (const Case& c : cases) {
        MenuRun run;
        run.script(c.taps + snapshot(61, "tapped") + snapshot(120, "end"));
        ASSERT_EQ(run.exec(), 0) << run.stderrText();
        const Value tapped = run.shot("tapped");
        EXPECT_EQ(soundCount(tapped, kButtonSound), c.buttonSounds) << c.name;
        EXPECT_EQ(screenOf(run.shot("end")), c.screen) << c.name;
    }
}

TEST(StartMenu, CornerButtonsDimWhilePressedAndOnlyTheReleasePointDecides) {
    MenuRun pressedAway;
    // The press begins on the button and ends on an empty spot: it dims to 170, recovers to 255
    // and triggers nothing.
    pressedAway.script(event(5, "down", kOptionButton) + snapshot(6, "pressed") +
                       event(7, "move", kEmptySpot) + event(8, "up", kEmptySpot) + snapshot(9, "released") +
                       snapshot(100, "end"));
    ASSERT_EQ(pressedAway.exec(), 0) << pressedAway.stderrText();
    // The snapshot here is a temporary that lasts until the end of the statement. The node pointer
    // may be used inside it but must not be kept.
    EXPECT_EQ((*nodeWithFrame(pressedAway.shot("pressed"), "option1.png"))["opacity"].number, 170);
    const Value released = pressedAway.shot("released");
    EXPECT_EQ((*nodeWithFrame(released, "option1.png"))["opacity"].number, 255);
    EXPECT_EQ(soundCount(released, kButtonSound), 0);
    EXPECT_EQ(screenOf(pressedAway.shot("end")), "StartMenu");

    MenuRun more;
    more.script(event(5, "down", kMoreButton) + snapshot(6, "pressed"));
    ASSERT_EQ(more.exec(), 0);
    EXPECT_EQ((*nodeWithFrame(more.shot("pressed"), "more.png"))["opacity"].number, 170);

    MenuRun releasedOn;
    // The reverse of the first run: the finger goes down elsewhere and is lifted on the button,
    // and that alone opens the options.
    releasedOn.script(event(5, "down", kEmptySpot) + event(6, "move", kOptionButton) +
                      event(7, "up", kOptionButton) + snapshot(8, "released") + snapshot(100, "end"));
    ASSERT_EQ(releasedOn.exec(), 0) << releasedOn.stderrText();
    EXPECT_EQ(soundCount(releasedOn.shot("released"), kButtonSound), 1);
    const Value end = releasedOn.shot("end");
    EXPECT_EQ(screenOf(end), "OptionLayer");
    // The options are marked as opened from the menu and not from a paused game.
    EXPECT_TRUE(end["config"]["menuToOption"].boolean);
    EXPECT_FALSE(end["config"]["pauseToOption"].boolean);
}

TEST(StartMenu, ShopAndLeaderboardItemsOpenTheirScreens) {
    struct Case {
        Point item;
        const char* screen;
        int sceneId;
    };
    const Case cases[] = {{kShopItem, "ShopLayer", 1}, {kMedalItem, "Medal", 6}};
    for (const Case& c : cases) {
        MenuRun run;
        run.script(tap(5, c.item) + snapshot(6, "tapped") + snapshot(100, "end"));
        ASSERT_EQ(run.exec(), 0) << run.stderrText();
        EXPECT_EQ(soundCount(run.shot("tapped"), kButtonSound), 1) << c.screen;
        const Value end = run.shot("end");
        EXPECT_EQ(screenOf(end), c.screen);
        EXPECT_EQ(end["config"]["sceneId"].number, c.sceneId) << c.screen;
        // The entry flags concern the shop alone. Exactly the menu's flag may be set, since it
        // decides where the shop's back button leads.
        if (c.sceneId == 1) {
            EXPECT_TRUE(end["config"]["menuToShop"].boolean);
            EXPECT_FALSE(end["config"]["selectToShop"].boolean);
            EXPECT_FALSE(end["config"]["gameToShop"].boolean);
        }
    }
}

TEST(StartMenu, BackEndsTheProcessOnlyOnThisScreenWithTheAboutViewClosed) {
    struct Case {
        const char* name;
        std::string script;
        bool ends;
    };
    // With the tap at frame 10, the fade runs from about 142 to 190. Back at 160 therefore falls
    // into the change of screens, and back at 220 meets the finished level select.
    const std::string toSelect = tap(10, kStartItem);
    const Case cases[] = {
        {"menu", "5 back\n", true},
        {"menu after the about view closed", tap(5, kAboutItem) + tap(20, kEmptySpot) + "40 back\n", true},
        {"about view showing", tap(5, kAboutItem) + "20 back\n", false},
        {"level select fading in", toSelect + "160 back\n", false},
        {"level select", toSelect + "220 back\n", false},
    };
    for (const Case& c : cases) {
        // The stored flag makes the start item lead to the level select, which two of the cases
        // need.
        MenuRun run("bool isFirstGame 0\n");
        run.script(c.script + snapshot(230, "end"));
        EXPECT_EQ(run.exec(), 0) << c.name << run.stderrText();
        // The exit code is 0 whether Back ended the game or the script ran out, so the snapshot at
        // frame 230 is what tells the two apart.
        EXPECT_EQ(run.hasSnapshot("end"), !c.ends) << c.name;
    }
}

TEST(StartMenu, QuitSavesProgressThenAsksTheHostToQuit) {
    MenuRun run;
    // The snapshot five frames after the tap is there to be missing: its absence proves that the
    // run ended on the quit request.
    run.script(tap(5, kQuitItem) + snapshot(10, "after"));
    // The request to the host is commentary: stderr shows it with --verbose.
    ASSERT_EQ(run.exec({"--verbose"}), 0) << run.stderrText();
    // The headless host ends the run on request 100.
    EXPECT_FALSE(run.hasSnapshot("after"));
    EXPECT_NE(run.stderrText().find("id = 100"), std::string::npos);
    const std::string store = GameRun::read(run.dataDir() / "pelagor.store");
    // No store was given, so these are the values of a fresh game. They can be in the file only
    // because the game saved before it ended. The whole store is printed if one is missing.
    for (const char* saved :
         {"int maxLevel 1", "int coin 30000", "bool isFirstGame 1", "bool hasBuyHuhang0 1"}) {
        EXPECT_NE(store.find(saved), std::string::npos) << saved << "\n" << store;
    }
}

}  // namespace
