/*
 * Drives the options screen through taps and checks the config, the store, the audio volumes and
 * the pictures on screen after them. Two config flags tell the screen who opened it, the start
 * menu or a paused battle, and decide its background, the difficulty row and where its back button
 * leads. Tests therefore set the flags and any starting values before they create the screen.
 * Controls are found by position, text or order in the node tree, so moving or reordering them on
 * the screen affects the helpers here.
 */
#include "app/NodeTags.h"
#include "overlays/OptionLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "app/SkillLayout.h"
#include "battle/GameLayer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "overlays/PauseLayer.h"

namespace {

using Phase = GameLayer::Phase;

constexpr const char* kUnlit = "set_position.png";
constexpr const char* kLit = "set_postionLight.png";

// Holds the screen under test; the helpers below search the one stored last in options, so it must
// be shown first.
class OptionTest : public overlay::OverlayTest {
  protected:
    // The options screen as the start menu opens it.
    OptionLayer* openFromMenu() {
        config().menuToOption = true;
        config().pauseToOption = false;
        return options = show(OptionLayer::create());
    }

    // The left and right placement pictures.
    engine::Node* picture(bool left) const {
        // The two pictures share a z-order and differ by x, 120 for the left and 270 for the
        // right. Without a match the result is null.
        for (engine::Node* child : options->children()) {
            if (child->zOrder() == 3 && child->position().x == (left ? 120 : 270))
                return child;
        }
        return nullptr;
    }

    // Index 0 is the sound switch, 1 the music switch and 2 the compact skill buttons. An index
    // past the last toggle gives null, so a missing switch can be caught by an assertion.
    engine::MenuItemToggle* toggle(int index) const {
        std::vector<engine::MenuItemToggle*> toggles;
        collectToggles(options, toggles);
        return index < static_cast<int>(toggles.size()) ? toggles[index] : nullptr;
    }
    static void collectToggles(engine::Node* node, std::vector<engine::MenuItemToggle*>& out) {
        // A node is taken before its children, so the indices follow the tree from first child to
        // last.
        if (auto* t = dynamic_cast<engine::MenuItemToggle*>(node))
            out.push_back(t);
        for (engine::Node* child : node->children()) collectToggles(child, out);
    }

    OptionLayer* options = nullptr;
};

TEST_F(OptionTest, FromTheMenuItIsAFullScreenThatFadesBack) {
    openFromMenu();
    EXPECT_EQ(config().sceneId, 2);
    EXPECT_EQ(options->children().front()->snapshotFrame(), "background.png");
    tap(button(options, "返回"));
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionFade");
    EXPECT_FLOAT_EQ(change.duration, 1.2f);
    EXPECT_EQ(change.layer, "StartMenu");
}

TEST_F(OptionTest, BackWithNoOpenerDoesNothing) {
    // Neither opener flag is set by this test, so the back button has nowhere to lead.
    options = show(OptionLayer::create());
    EXPECT_NE(options->children().front()->snapshotFrame(), "background.png");
    tap(button(options, "返回"));
    step();
    // After a further step the options layer is still at the front of the running scene.
    EXPECT_EQ(engine::Director::instance().runningScene()->children().front(), options);
}

struct SwitchCase {
    const char* name;
    int index;  // 0 sound, 1 music
    bool stored;
};

class OptionSwitch : public OptionTest, public testing::WithParamInterface<SwitchCase> {};

// A switch shows the stored flag when the screen opens; a tap flips the flag and writes it to the store.
TEST_P(OptionSwitch, ShowsAndFlipsTheStoredFlag) {
    const SwitchCase& c = GetParam();
    // A reference, so the checks after each tap read the live config value and not a copy.
    bool& flag = c.index == 0 ? config().isSound : config().isMusic;
    const char* key = c.index == 0 ? "isSound" : "isMusic";
    flag = c.stored;
    openFromMenu();
    engine::MenuItemToggle* item = toggle(c.index);
    ASSERT_NE(item, nullptr);
    // Index 0 is the "on" picture and 1 the "off" one, so a stored true opens at 0 and moves to 1
    // on the first tap.
    EXPECT_EQ(item->selectedIndex(), c.stored ? 0u : 1u);

    tap(item);
    EXPECT_EQ(flag, !c.stored);
    EXPECT_EQ(item->selectedIndex(), c.stored ? 1u : 0u);
    // The fallback is the old value, so a tap that wrote nothing would fail here: with true
    // stored, a missing key reads true where false is expected.
    EXPECT_EQ(store().getBool(key, c.stored), !c.stored);
    // Checked before the second tap, while one click is expected in the list. The click is listed
    // even when that tap turned the sound off.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Music/button.mp3"});
    tap(item);
    EXPECT_EQ(flag, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Switches, OptionSwitch,
                         testing::Values(SwitchCase{"SoundOn", 0, true}, SwitchCase{"SoundOff", 0, false},
                                         SwitchCase{"MusicOn", 1, true}, SwitchCase{"MusicOff", 1, false}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// Each switch silences and restores what it names, at once.
TEST_F(OptionTest, SwitchesSilenceAndRestoreTheirSounds) {
    openFromMenu();
    engine::AudioEngine& sound = engine::AudioEngine::instance();
    tap(toggle(0));
    EXPECT_FLOAT_EQ(sound.effectsVolume(), 0.0f) << "sound off";
    // Full volume is 10 and silence 0; the two switches must not touch each other's volume.
    EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), 10.0f) << "music untouched";
    tap(toggle(1));
    EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), 0.0f) << "music off";
    tap(toggle(0));
    tap(toggle(1));
    EXPECT_FLOAT_EQ(sound.effectsVolume(), 10.0f);
    EXPECT_FLOAT_EQ(sound.backgroundMusicVolume(), 10.0f);
    EXPECT_FALSE(audio().music().has_value()) << "the switches start no music";
}

struct PlacementCase {
    const char* name;
    // An ID of 1 lights that side's picture; any other value leaves it unlit.
    int leftID, rightID;
    bool skillLeft, skillRight;
    bool tapLeft;
    // Afterwards; saved tells whether the store was written.
    int leftAfter, rightAfter;
    bool skillLeftAfter, skillRightAfter;
    bool saved;
};

class OptionPlacement : public OptionTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(OptionPlacement, PicturesActAsRadioButtons) {
    const PlacementCase& c = GetParam();
    // The starting state must be in place before the screen opens, since the pictures are first
    // checked before any tap.
    config().leftID = c.leftID;
    config().rightID = c.rightID;
    config().skillLeft = c.skillLeft;
    config().skillRight = c.skillRight;
    openFromMenu();
    EXPECT_EQ(picture(true)->snapshotFrame(), c.leftID == 1 ? kLit : kUnlit);
    EXPECT_EQ(picture(false)->snapshotFrame(), c.rightID == 1 ? kLit : kUnlit);

    tap(picture(c.tapLeft));
    EXPECT_EQ(config().leftID, c.leftAfter);
    EXPECT_EQ(config().rightID, c.rightAfter);
    EXPECT_EQ(config().skillLeft, c.skillLeftAfter);
    EXPECT_EQ(config().skillRight, c.skillRightAfter);
    // Both sides are checked after the tap, because lighting one must put out the other.
    EXPECT_EQ(picture(true)->snapshotFrame(), c.leftAfter == 1 ? kLit : kUnlit);
    EXPECT_EQ(picture(false)->snapshotFrame(), c.rightAfter == 1 ? kLit : kUnlit);
    EXPECT_TRUE(picture(false)->isFlipX());
    EXPECT_FALSE(picture(true)->isFlipX());
    EXPECT_EQ(picture(true)->anchorPoint(), (engine::Vec2{0, 0}));
    EXPECT_EQ(picture(false)->anchorPoint(), (engine::Vec2{0, 0}));
    if (c.saved) {
        // Each fallback differs from the expected value, so a key that was not written cannot
        // pass: -1 is no valid ID here, and the flags fall back to their opposite.
        EXPECT_EQ(store().getInteger("leftID", -1), c.leftAfter);
        EXPECT_EQ(store().getInteger("rightID", -1), c.rightAfter);
        EXPECT_EQ(store().getBool("skillLeft", !c.skillLeftAfter), c.skillLeftAfter);
        EXPECT_EQ(store().getBool("skillRight", !c.skillRightAfter), c.skillRightAfter);
    } else {
        // A tap on the picture already lit writes nothing, so the fallback -1 comes back.
        EXPECT_EQ(store().getInteger("leftID", -1), -1);
    }
}

// Read a row as start, tap, result. LeftToRight starts with IDs 1 and 0 and flags true and false,
// taps the right picture (tapLeft is false), and ends with IDs 0 and 1, flags false and true, and
// a write to the store.
INSTANTIATE_TEST_SUITE_P(
    Sides, OptionPlacement,
    testing::Values(PlacementCase{"LeftToRight", 1, 0, true, false, false, 0, 1, false, true, true},
                    PlacementCase{"RightToLeft", 0, 1, false, true, true, 1, 0, true, false, true},
                    PlacementCase{"LitLeftAgain", 1, 0, true, false, true, 1, 0, true, false, false},
                    PlacementCase{"LitRightAgain", 0, 1, false, true, false, 0, 1, false, true, false},
                    PlacementCase{"FirstChoiceLeft", 0, 0, false, false, true, 1, 0, true, false, true},
                    PlacementCase{"FirstChoiceRight", 0, 0, false, false, false, 0, 1, false, true, true},
                    // A damaged store's ID shows unlit and is replaced by the choice.
                    PlacementCase{"BadStoredId", 7, 0, false, false, true, 1, 0, true, false, true}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// Records whether touches get past the handlers before it.
struct TouchProbe : engine::TouchDelegate {
    bool onTouchBegan(const engine::Touch&) override {
        ++began;
        return true;
    }
    int began = 0;
};

// The third switch chooses the compact skill buttons, saved at once, each tap the other way.
TEST_F(OptionTest, TheCompactSwitchChoosesTheCompactSkillButtons) {
    config().menuToOption = true;
    options = show(OptionLayer::create());
    // The test sets no layout of its own, so the switch is expected at its "off" index, 1.
    engine::MenuItemToggle* compact = toggle(2);
    ASSERT_NE(compact, nullptr);
    EXPECT_EQ(compact->selectedIndex(), 1) << "off for a new player";
    tap(compact);
    EXPECT_TRUE(SkillLayout::compact());
    // Reading again through a reopened store shows that the choice was written and not just held
    // in memory.
    reopenStore();
    EXPECT_TRUE(SkillLayout::compact()) << "kept in the store";
    tap(compact);
    EXPECT_FALSE(SkillLayout::compact());
}

TEST_F(OptionTest, TapsOutsideThePicturesChangeNothingButAreClaimed) {
    openFromMenu();
    TouchProbe probe;
    engine::TouchDispatcher::instance().addTargetedDelegate(&probe, 1, true);
    tapAt({240, 40});
    // The probe is a local variable, so it must leave the dispatcher before the test ends, or the
    // dispatcher would keep a pointer to a dead object.
    engine::TouchDispatcher::instance().removeDelegate(&probe);
    // Zero means the options screen claimed the touch before it could reach the probe, which keeps
    // taps from falling through to what lies beneath.
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(config().leftID, 1);
    EXPECT_EQ(config().rightID, 0);
    EXPECT_EQ(store().getInteger("leftID", -1), -1);
}

// From the menu, one button a mode with the chosen one lit; a tap chooses, saves and lights the
// mode and takes up its rankings' best. A battle plays on the mode it began with, so the options
// over a paused battle offer no such row.
TEST_F(OptionTest, DifficultyButtonsChooseSaveAndLightTheMode) {
    static constexpr engine::Color3B kLitText{248, 181, 21};
    const char* const names[] = {"低强度", "中强度", "高强度"};
    // Checks all three modes, so a second lit button fails as well as a missing one. The assertion
    // inside returns from the lambda only, and the test itself goes on.
    const auto litOnly = [this, &names](int chosen) {
        for (int mode = 0; mode < 3; ++mode) {
            const engine::BitmapLabel* label = findText(options, names[mode]);
            ASSERT_NE(label, nullptr) << names[mode];
            EXPECT_EQ(label->color() == kLitText, mode == chosen) << names[mode];
            // The label sits inside its menu item, whose picture is fully opaque for the chosen
            // mode alone.
            const auto* picture = static_cast<const engine::MenuItemSprite*>(label->parent())->normalImage();
            EXPECT_EQ(picture->opacity() == 255, mode == chosen) << names[mode];
        }
    };
    // Seeded before the tap, so the best score can become 777 only when the choice of Hard loads
    // its table.
    store().setInteger("hard.a0", 777);
    openFromMenu();
    ASSERT_NE(findText(options, "战斗强度 :"), nullptr);
    litOnly(1);

    tap(button(options, "高强度"));
    EXPECT_EQ(config().difficulty, 2);
    EXPECT_EQ(config().maxScore, 777) << "Hard's rankings are loaded";
    litOnly(2);
    reopenStore();
    EXPECT_EQ(store().getInteger("difficulty", -1), 2) << "saved at once";
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Music/button.mp3"});

    // A new screen must light the saved mode, not the middle one it showed at first.
    openFromMenu();
    litOnly(2);
    // Swapping the flags makes the next screen open as if from a paused battle.
    config().menuToOption = false;
    config().pauseToOption = true;
    options = show(OptionLayer::create());
    EXPECT_EQ(findText(options, "战斗强度 :"), nullptr);
    EXPECT_EQ(findText(options, "高强度"), nullptr);
}

// Over a paused battle: the pause overlay gives way to the options, whose back button brings a
// fresh overlay; the battle stays paused throughout.
TEST_F(OptionTest, FromThePauseOverlayAndBack) {
    GameLayer* game = show(GameLayer::create());
    ASSERT_EQ(config().gameLayer, game);
    // The paused state is put together by hand: the phase, the overlay under tag 1600 and the
    // paused director. The rest of the test expects all three to hold at the end.
    game->state().phase = Phase::Paused;
    PauseLayer* first = PauseLayer::create();
    game->addChild(first, 9999, 1600);
    engine::Director::instance().pause();

    tap(button(first, "设置"));
    EXPECT_TRUE(config().pauseToOption);
    EXPECT_FALSE(config().menuToOption);
    // The overlay and the options trade places under the battle: tag 1600 must be empty while 1500
    // is filled, and the other way round after going back.
    EXPECT_EQ(game->getChildByTag(1600), nullptr);
    options = dynamic_cast<OptionLayer*>(game->getChildByTag(1500));
    ASSERT_NE(options, nullptr);
    EXPECT_GT(options->zOrder(), node_tags::kPauseOverlayZ) << "where the pause panel was, above it";
    EXPECT_NE(options->children().front()->snapshotFrame(), "background.png");
    EXPECT_EQ(config().sceneId, 2);

    // The placement pictures work over a paused battle too, where the right side starts unlit.
    tap(picture(false));
    EXPECT_TRUE(config().skillRight);
    tap(button(options, "返回"));
    step();
    EXPECT_EQ(game->getChildByTag(1500), nullptr);
    // Looked up afresh by tag, since the first overlay was taken off the battle and its pointer
    // must not be used again.
    auto* second = dynamic_cast<PauseLayer*>(game->getChildByTag(1600));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->zOrder(), node_tags::kPauseOverlayZ);
    // The config must point at the new overlay and not at the one removed.
    EXPECT_EQ(config().pauseLayer, second);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_EQ(game->state().phase, Phase::Paused);
    // The battle is still the front layer of the running scene, so going back changed no scene.
    EXPECT_EQ(engine::Director::instance().runningScene()->children().front(), game);
}

}  // namespace
