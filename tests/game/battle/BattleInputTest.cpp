// Input on the real battle layer: drags clamped to the ship's size, banking, the hit area shown
// while flying slowly, the pause button, bad touches, the story panels' texts, fonts and
// portraits, and skipping the story.
#include <functional>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "app/Language.h"
#include "app/NodeTags.h"
#include "engine/BitmapFont.h"
#include "engine/BitmapLabel.h"
#include "engine/Sprite.h"

namespace {

using Phase = GameLayer::Phase;

using battle::BattleTest;
using battle::kFrame;

// Plays the battle through touches, keys and taps, then checks the ship, the config, the phase and
// the nodes on the layer. The helpers find story panels by their tags, 105 to 111, so a test can
// tell whether a message is waiting and press its skip button. Touches and key commands go to the
// engine's shared dispatchers, not to the layer, so they take the route real input takes. Tests
// that open several battles in a loop reset the shared director before each one, and in most cases
// the config too, so one case does not leak into the next.
class BattleInput : public BattleTest {
  protected:
    // The tags of the story panels on the battle layer now.
    std::vector<int> storyPanels() const {
        std::vector<int> tags;
        for (engine::Node* child : layer->children()) {
            if (child->tag() >= 105 && child->tag() <= 111)
                tags.push_back(child->tag());
        }
        return tags;
    }
    // The skip button of the message shown now.
    static engine::Node* skipButton(GameLayer* battle) {
        // Takes the first panel found and looks for its child tagged 120. With no message on the
        // layer the result is null, which labelOn accepts and turns into an empty string.
        for (engine::Node* child : battle->children()) {
            if (child->tag() >= 105 && child->tag() <= 111)
                return child->getChildByTag(120);
        }
        return nullptr;
    }
    static std::string labelOn(engine::Node* node) {
        // The conditional gives a temporary vector, empty for a null node, and the range-for keeps
        // it alive for the whole loop. Children without text give a null pointer and are passed
        // over, so the first text found wins.
        for (engine::Node* child : node ? node->children() : std::vector<engine::Node*>{}) {
            if (const std::string* text = child->snapshotText())
                return *text;
        }
        return "";
    }

    // One finger: down at from, moved through each point, lifted at the last.
    static void drag(engine::Vec2 from, std::initializer_list<engine::Vec2> path) {
        // Finger 1 is used throughout and no frame is stepped here, so what a test reads right
        // after drag() was done by the touch handling itself. With an empty path the finger is
        // lifted where it went down.
        engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
        touches.touchBegan(1, from);
        engine::Vec2 last = from;
        for (const engine::Vec2 point : path) {
            touches.touchMoved(1, point);
            last = point;
        }
        touches.touchEnded(1, last);
    }
};

TEST_F(BattleInput, DragsMoveTheShipByTheFingerClampedToItsOwnSize) {
    startFight();
    Ship* ship = parkShip({240, 300});
    const engine::Size size = ship->contentSize();
    struct Case {
        engine::Vec2 move;
        engine::Vec2 expected;
    };
    // The ship starts at (240, 300), so the first move ends at (180, 325), free of any limit. A
    // move of -500 would end at x = -260 and stops at the ship's width; +500 stops that width
    // short of the 480 wide field. Upwards the limit is 854 less the height, downwards it is three
    // quarters of the height, so a ship 80 high would stop at y = 60.
    const Case cases[] = {
        {{-60, 25}, {180, 325}},
        {{-500, 0}, {size.width, 300}},
        {{500, 0}, {480 - size.width, 300}},
        {{0, 2000}, {240, 854 - size.height}},
        {{0, -2000}, {240, 0.75f * size.height}},
    };
    for (const Case& c : cases) {
        // Put back before each drag, as the expected positions all count from this point.
        ship->setPosition(240, 300);
        drag({200, 200}, {{200 + c.move.x, 200 + c.move.y}});
        EXPECT_EQ(ship->position(), c.expected) << c.move.x << "," << c.move.y;
        // The config keeps the finger's raw movement, not the clamped one: after the -500 drag it
        // holds -500 although the ship stopped at the edge. It also outlasts the lift of the
        // finger.
        EXPECT_FLOAT_EQ(config().moveDeltaX, c.move.x);
    }
    // A ship that may not move stays where it is.
    ship->canMove = false;
    ship->setPosition(240, 300);
    drag({200, 200}, {{100, 100}});
    EXPECT_EQ(ship->position(), engine::Vec2(240, 300));
}

TEST_F(BattleInput, DraggingBanksTheShipAndLiftingTheFingerStraightensIt) {
    startFight();
    step(301);  // past the entry, so banks are allowed
    Ship* ship = layer->state().ship;
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    touches.touchBegan(1, {200, 200});
    // 20 to the right of the touch: the banked frame, unflipped. The next move goes 40 back to the
    // left and must show the same frame mirrored, so one picture serves both sides.
    touches.touchMoved(1, {220, 200});
    step(20);
    EXPECT_FALSE(ship->isFlipX());
    EXPECT_EQ(ship->snapshotFrame(), "fj01_03.png");
    touches.touchMoved(1, {180, 200});
    step(20);
    EXPECT_TRUE(ship->isFlipX());
    EXPECT_EQ(ship->snapshotFrame(), "fj01_03.png");
    touches.touchEnded(1, {180, 200});
    step(20);
    // Lifting the finger brings back the level frame but leaves the flip from the last bank as it
    // was; only the frame tells that the ship has straightened.
    EXPECT_TRUE(ship->isFlipX());
    EXPECT_EQ(ship->snapshotFrame(), "fj01_01.png");
}

// Flying slowly, with the slow-flight key held or a second finger down, shows the ship's hit area;
// one finger dragging, or a key let go, does not.
TEST_F(BattleInput, TheShipShowsItsHitAreaWhileItFliesSlowly) {
    startFight();
    Ship* ship = parkShip({240, 300});
    engine::TouchDispatcher& touches = engine::TouchDispatcher::instance();
    engine::KeyDispatcher& keys = engine::KeyDispatcher::instance();
    struct Step {
        const char* what;
        std::function<void()> input;
        bool shown;
    };
    // The steps build on each other and must stay in this order: fingers and the key stay down
    // until a later step lets them go. The second finger lifting hides the area while the first is
    // still down, and with the key held the area stays even after the last finger has gone.
    const Step steps[] = {
        {"a finger down",
         [&] {
             touches.touchBegan(1, {200, 200});
         },
         false},
        {"dragging it",
         [&] {
             touches.touchMoved(1, {210, 200});
         },
         false},
        {"a second finger down",
         [&] {
             touches.touchBegan(2, {300, 200});
         },
         true},
        {"the first moving on",
         [&] {
             touches.touchMoved(1, {220, 200});
         },
         true},
        {"the second lifted",
         [&] {
             touches.touchEnded(2, {300, 200});
         },
         false},
        {"the slow-flight key down", [&] { keys.command(engine::KeyCommand::SlowFlightBegin); }, true},
        {"the last finger lifted",
         [&] {
             touches.touchEnded(1, {220, 200});
         },
         true},
        {"the key up", [&] { keys.command(engine::KeyCommand::SlowFlightEnd); }, false},
    };
    for (const Step& s : steps) {
        s.input();
        EXPECT_EQ(ship->hitDotShown(), s.shown) << "after " << s.what;
    }
}

TEST_F(BattleInput, BadTouchesDoNothing) {
    // Level 8 opens with a single message, tagged 109, so one tap on the field is enough to start
    // its fight further down.
    openBattle(8);
    // Outside the screen: the message stays.
    tap({-5, 400});
    // The field is 480 by 854, so this tap is above the top edge, as the one before it is left of
    // x = 0.
    tap({240, 900});
    EXPECT_NE(layer->getChildByTag(109), nullptr);
    EXPECT_TRUE(config().tapToSecondTask);
    // A drag while the message waits has no ship to move and changes nothing.
    engine::TouchDispatcher::instance().touchMoved(1, {100, 100});
    EXPECT_EQ(config().moveDeltaX, 0.0f);

    // The same kind of tap inside the screen does end the message, which shows that the earlier
    // taps were dropped for their position and not because the message could not be tapped.
    tap({240, 427});
    ASSERT_NE(layer->state().ship, nullptr);
    // Between a lost ship and a revive there is no ship to drag.
    layer->state().ship = nullptr;
    // Two moves, so the second one comes with a previous point already known; neither may reach
    // the config while the ship is null.
    drag({200, 200}, {{250, 260}, {300, 300}});
    EXPECT_EQ(config().moveDeltaX, 0.0f);
    // A frame must also get through with the ship pointer null.
    layer->update(kFrame);
}

TEST_F(BattleInput, PauseIsIgnoredDuringTheStoryAndAfterTheFightIsDecided) {
    openBattle(3);
    layer->doPause();
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_EQ(layer->getChildByTag(1600), nullptr);
    // Level 3 has four messages; the fourth tap starts the fight and creates the ship.
    for (int i = 0; i < 4; ++i) tap({240, 427});
    ASSERT_NE(layer->state().ship, nullptr);
    for (const Phase phase : {Phase::ShipLost, Phase::LevelWon}) {
        // The phase is set by hand, so doPause is tested against the phase alone, without playing
        // the fight to that end. It must leave the phase untouched rather than overwrite it with
        // Paused.
        layer->state().phase = phase;
        layer->doPause();
        EXPECT_EQ(layer->state().phase, phase);
    }
    // Back to Playing, the phase in which a pause would be taken, so that isWin is the only thing
    // left to refuse it.
    layer->state().phase = Phase::Playing;
    config().isWin = true;
    layer->doPause();
    EXPECT_EQ(layer->getChildByTag(1600), nullptr);
    EXPECT_FALSE(engine::Director::instance().isPaused());
}

TEST_F(BattleInput, PauseButtonPausesTheFightUnderTheOverlayAndSilencesTheWarning) {
    startFight();
    layer->addWarning();
    // Read before the tap, so the check below compares with the id the alarm was started under,
    // whatever pausing does to the field.
    const unsigned alarm = static_cast<unsigned>(config().warningSoundId);
    tap({447, 777});
    EXPECT_EQ(layer->state().phase, Phase::Paused);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    engine::Node* overlay = layer->getChildByTag(1600);
    ASSERT_NE(overlay, nullptr);
    EXPECT_GE(overlay->zOrder(), node_tags::kPanelZ) << "over the field and the HUD";
    // The whole list is compared: the alarm is stopped once and no other effect is stopped.
    EXPECT_EQ(audio().stoppedEffects(), std::vector<unsigned>{alarm});
    // A second tap while paused changes nothing.
    layer->doPause();
    EXPECT_EQ(countTagged(1600), 1);
}

TEST_F(BattleInput, StoryPanelsShowTheirLevelsTextFontAndPortrait) {
    struct Case {
        int level;
        int taps;  // before the panel looked at
        int tag;
        const char* text;
        const char* font;
        const char* portrait;  // empty: none
        bool right;
        float x;
        float y;
    };
    // The tap count picks the message within a level: level 0 shows panel 110 at once and 111
    // after one tap, and level 3 needs three taps for its fourth message. Tag 109 serves several
    // levels, so it takes the text, font and portrait to tell those panels apart.
    const Case cases[] = {
        {0, 0, 110, "     启动希望号主控制智能--凯特 ,\r\n\n  检查飞船状态!", "juqing1.fnt", "john.png", true,
         50, 320},
        {0, 1, 111,
         "-主引擎:           启动\r\n-武器系统:       启动\r\n-雷达:              启动\r\n-生命维持:       "
         "启动",
         "juqing1.fnt", "kite.png", false, 150, 300},
        {1, 0, 105,
         "太空盗首领 :\r\n\n      该死 ！该死 ！\r\n\n   一群废物 ，叫米歇尔带领他的\r\n\n   "
         "手下去收拾掉那艘飞船 .",
         "juqing1.fnt", "", true, 50, 320},
        {3, 3, 108, "     不要害怕！凯特，\r\n\n  降低生命系统等级,将能量注入\r\n\n  主武器中", "juqing2.fnt",
         "general.png", false, 50, 280},
        {17, 0, 109, "     哈哈，终于快结束了……", "juqing2.fnt", "john.png", true, 50, 380},
        {18, 0, 109, "   长官 , 主武器受损严重 , 右引擎\r\n\n  被击毁 , 已经排除机械机器人进\r\n\n  行维修！",
         "juqing3.fnt", "john.png", true, 50, 290},
        {35, 0, 109, "    双方激战中 , 人类的命运尚不\r\n\n  可知 !", "juqing3.fnt", "", true, 50, 380},
    };
    for (const Case& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        openBattle(c.level);
        for (int i = 0; i < c.taps; ++i) tap({240, 427});
        engine::Node* panel = layer->getChildByTag(c.tag);
        ASSERT_NE(panel, nullptr) << c.level << "/" << c.tag;
        EXPECT_EQ(panel->zOrder(), node_tags::kStoryZ);
        // The checks below go by child order: background, text, hint, skip button. The size is
        // asserted first because the indexing would otherwise run past the end.
        ASSERT_EQ(panel->children().size(), 4u);
        auto* background = dynamic_cast<engine::Sprite*>(panel->children()[0]);
        auto* text = dynamic_cast<engine::BitmapLabel*>(panel->children()[1]);
        auto* hint = dynamic_cast<engine::BitmapLabel*>(panel->children()[2]);
        ASSERT_NE(background, nullptr);
        ASSERT_NE(text, nullptr);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(labelOn(panel->children()[3]), "跳过") << "every message can skip the rest";
        EXPECT_EQ(hint->getString(), "点击继续");
        EXPECT_EQ(hint->numberOfRunningActions(), 1u) << "the hint blinks";
        EXPECT_EQ(background->snapshotFrame(), "taskbg.png");
        EXPECT_FLOAT_EQ(background->scaleY(), 1.4f);
        EXPECT_FLOAT_EQ(background->scaleX(), 1.0f);
        EXPECT_EQ(text->getString(), c.text) << c.level << "/" << c.tag;
        EXPECT_EQ(text->font().name(), c.font) << c.level << "/" << c.tag;
        EXPECT_EQ(text->position(), engine::Vec2(c.x, c.y));
        EXPECT_EQ(text->anchorPoint(), engine::Vec2(0, 0));
        // The portrait is a child of the background, not of the panel, and the node is there even
        // for messages without a picture; its frame name is then empty.
        ASSERT_EQ(background->children().size(), 1u);
        engine::Node* portrait = background->children()[0];
        EXPECT_EQ(portrait->snapshotFrame(), c.portrait);
        const engine::Size frame = background->contentSize();
        // The anchor is the portrait's own upper corner on the side it stands on, so that corner
        // sits 30 in from the same corner of the background whatever the portrait's size.
        EXPECT_EQ(portrait->anchorPoint(), c.right ? engine::Vec2(1, 1) : engine::Vec2(0, 1));
        EXPECT_EQ(portrait->position(), c.right ? engine::Vec2(frame.width - 30, frame.height - 30)
                                                : engine::Vec2(30, frame.height - 30));
    }
}

// The skip button on any message, Esc and the pad's Start end the whole story at once, and the
// fight starts as after its last message.
TEST_F(BattleInput, EveryWayToSkipTheStoryStartsTheFightAtOnce) {
    const struct {
        const char* way;
        std::function<void(GameLayer*)> skip;
    } ways[] = {
        {"skip button", [this](GameLayer* battle) { tapNode(skipButton(battle)); }},
        {"Esc",
         [](GameLayer*) {
             EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Escape));
         }},
        {"Start",
         [](GameLayer*) {
             EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Pause));
         }},
    };
    for (const auto& way : ways) {
        for (const int level : {0, 8}) {
            SCOPED_TRACE(std::string(way.way) + ", level " + std::to_string(level));
            engine::Director::instance().resetForTests();
            Config::resetForTests();
            openBattle(level);
            // Level 0 is skipped from its second message and level 8 from its first, so skipping
            // is tried both at the start of a story and partway through it.
            if (level == 0)
                tap({240, 427});
            way.skip(layer);
            EXPECT_TRUE(storyPanels().empty());
            EXPECT_EQ(layer->state().phase, Phase::Playing);
            EXPECT_NE(layer->state().ship, nullptr) << "the fight has started";
            // A tap in the middle of the field would have moved the story on; after a skip it must
            // not bring up a message that was passed over.
            tap({240, 427});
            EXPECT_TRUE(storyPanels().empty()) << "no message comes back";
        }
    }
}

// Once a level's messages were read to the end, they offer their skip first when the level
// opens again, and Enter takes it; another level's messages are read on as before.
TEST_F(BattleInput, AStorySeenBeforeOffersItsSkipFirst) {
    openBattle(3);
    for (int i = 0; i < 4; ++i) tap({240, 427});
    ASSERT_TRUE(storyPanels().empty());
    const struct {
        int level;
        const char* offer;
        bool enterSkips;
    } cases[] = {{3, "已看过，跳过", true}, {2, "已看过，跳过", true}, {4, "跳过", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Only the director is reset here, not the config as in the other loops, since the cases
        // depend on what was read before the loop.
        engine::Director::instance().resetForTests();
        openBattle(c.level);
        engine::Node* skip = skipButton(layer);
        ASSERT_NE(skip, nullptr);
        EXPECT_EQ(labelOn(skip), c.offer);
        EXPECT_EQ(skip->isDefaultButton(), c.enterSkips);
        EXPECT_TRUE(engine::KeyDispatcher::instance().command(engine::KeyCommand::Confirm));
        // Confirm is handled in all three cases, but on level 4 it only moves on to the next
        // message, so a panel is still there.
        EXPECT_EQ(storyPanels().empty(), c.enterSkips);
    }
}

// Switched on the options over the paused battle, the language reaches the HUD's words at once.
TEST_F(BattleInput, TheHudsWordsFollowALanguageSwitchMidBattle) {
    startFight();
    // Searches the layer anew on each call instead of keeping a sprite, so the check holds whether
    // the switch replaces the HUD panel or only changes its texture. The frame name is the same in
    // both languages; the difference is in the texture's full path.
    const auto panelPicture = [this] {
        for (engine::Node* child : layer->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && child->tag() == node_tags::kHud && child->snapshotFrame() == "scorebackground.png")
                return sprite->texture()->fullPath();
        }
        return std::string();
    };
    EXPECT_EQ(panelPicture().find("/en/"), std::string::npos);
    Language::choose(Language::Code::English);
    EXPECT_NE(panelPicture().find("/en/scorebackground.png"), std::string::npos) << panelPicture();
    Language::choose(Language::Code::Chinese);
    EXPECT_EQ(panelPicture().find("/en/"), std::string::npos) << panelPicture();
}

// The story panels all come before the fight; once it starts their pictures go from the cache
// at the end of the frame, and the fight's stay.
TEST_F(BattleInput, StoryPicturesGoWhenTheFightStartsAndTheFightsStay) {
    const struct {
        int level;
        // The number of taps that ends the level's story, one for each message.
        int taps;
    } cases[] = {{3, 4}, {8, 1}};
    engine::TextureCache& textures = engine::TextureCache::instance();
    for (const auto& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        openBattle(c.level);
        // Stops one tap before the last, so the panel picture is checked while a message is still
        // up: three times for level 3, not at all for level 8.
        for (int i = 1; i < c.taps; ++i) {
            tap({240, 427});
            step();
            EXPECT_NE(textures.textureForName("taskbg.png"), nullptr) << c.level << ": tap " << i;
        }
        tap({240, 427});
        ASSERT_NE(layer->state().ship, nullptr) << c.level;
        // Taken before the frame is stepped, so the check after it looks up the picture the ship
        // had when the fight began.
        const std::string shipPicture = layer->state().ship->texture()->name();
        // The cache is cleared at the end of a frame, so the tap alone is not enough; this step
        // runs that frame.
        step();
        EXPECT_EQ(textures.textureForName("taskbg.png"), nullptr) << c.level;
        EXPECT_NE(textures.textureForName(shipPicture), nullptr) << c.level << ": " << shipPicture;
    }
}

TEST_F(BattleInput, WarningBlinksAboveTheFieldWithALoopingAlarm) {
    startFight();
    // Empties the list of sounds that starting the fight may have left, so the count of one below
    // covers the warning alone.
    audio().takeEffects();
    layer->addWarning();
    engine::Node* warning = layer->getChildByTag(909);
    ASSERT_NE(warning, nullptr);
    EXPECT_GT(warning->zOrder(), node_tags::kHudZ) << "over the field and the HUD";
    EXPECT_LT(warning->zOrder(), node_tags::kPanelZ) << "under the pause panel";
    EXPECT_EQ(warning->position(), engine::Vec2(240, 854.0f / 6 * 4));
    const auto sounds = audio().takeEffects();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "Music/warning.mp3");
    EXPECT_TRUE(sounds[0].loop);
    // The config keeps the playing sound's id, the same one the pause button test expects to be
    // stopped.
    EXPECT_EQ(static_cast<unsigned>(config().warningSoundId), sounds[0].id);
    // Counts the frames in which the warning is hidden. Between 60 and 120 of 180 means it is off
    // for roughly a third to two thirds of the time, which proves a blink without fixing its exact
    // rhythm.
    int hiddenFrames = 0;
    for (int frame = 0; frame < 180; ++frame) {
        step();
        hiddenFrames += !warning->isVisible();
    }
    EXPECT_GT(hiddenFrames, 60);
    EXPECT_LT(hiddenFrames, 120);
    EXPECT_TRUE(warning->isVisible());
}

}  // namespace
