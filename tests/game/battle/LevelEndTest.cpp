// The end of a level on the real battle layer: the continue prompt after a lost ship, the
// revive, the shop over the battle, the results panel and the screens that follow it.
#include <algorithm>
#include <map>

#include "BattleTestSupport.h"
#include "app/Difficulty.h"
#include "app/Language.h"
#include "app/NodeTags.h"
#include "app/ScoreTable.h"
#include "app/SkillLayout.h"
#include "engine/BitmapLabel.h"
#include "engine/KeyValueStore.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "level/Enemy.h"
#include "level/LevelManager.h"
#include "units/Item.h"

namespace {

using Phase = GameLayer::Phase;

using battle::BattleTest;

// The tests find the nodes by these tags, so the values have to stay equal to the ones the game
// gives them.
constexpr int kPromptTag = 600;
constexpr int kAcceptTag = 770;
constexpr int kDeclineTag = 771;
constexpr int kShopTag = 932;
constexpr int kResultsTag = 10000;
// 26 frames from the loss to the lost state, then 0.2 s.
constexpr int kFramesToPrompt = 26 + 12;
// One frame for the battle to take up the win, then the same 12 frames of delay as before the
// prompt.
constexpr int kFramesToResults = 1 + 12;

class LevelEnd : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        // The store file outlives each test: start from an empty high-score table.
        for (int i = 0; i < 10; ++i) engine::KeyValueStore::instance().setInteger("a" + std::to_string(i), 0);
    }

    static bool paused() { return engine::Director::instance().isPaused(); }

    // Looked up anew on each call, because the buttons remove these panels and the tests build
    // them again: a null result means the panel is not on the layer now.
    engine::Node* prompt() const { return layer->getChildByTag(kPromptTag); }
    engine::Node* results() const { return layer->getChildByTag(kResultsTag); }

    // A fight whose ship is lost at once, stepped until the continue prompt shows.
    void loseShip() {
        startFight();
        // The loss is forced by setting the hit points to zero; the battle itself has to notice it
        // during the following frames.
        parkShip({240, 100})->hp = 0;
        step(kFramesToPrompt);
        ASSERT_NE(prompt(), nullptr);
    }

    // A fight on the level whose boss is beaten, stepped until the results show.
    void winLevel(int level) {
        startFight(level);
        // The ship is made unhurtable so that no hit can cost hit points, which count towards the
        // results, or lose the ship before the panel shows.
        parkShip({240, 100})->canHurt = false;
        config().isWin = true;
        step(kFramesToResults);
        ASSERT_NE(results(), nullptr);
    }

    // Tapping either button takes the prompt off the layer, so a pointer to the prompt or its
    // buttons must not be used after this call.
    void tapPromptButton(int tag) {
        engine::Node* button = findTagged(prompt(), tag);
        ASSERT_NE(button, nullptr) << tag;
        tapNode(button);
    }

    // The results panel's buttons, in menu order.
    std::vector<engine::Node*> resultsButtons() const {
        std::vector<engine::Node*> buttons;
        for (engine::Node* panelChild : results() ? results()->children() : std::vector<engine::Node*>{}) {
            for (engine::Node* item : panelChild->children()) {
                if (dynamic_cast<const engine::MenuItem*>(item))
                    buttons.push_back(item);
            }
        }
        return buttons;
    }
    // The button on the node that shows the text.
    static engine::Node* buttonLabelled(engine::Node* root, const std::string& text) {
        return findNode(root, [&text](const engine::Node* node) {
            if (!dynamic_cast<const engine::MenuItem*>(node))
                return false;
            for (const engine::Node* child : node->children()) {
                if (child->snapshotText() && *child->snapshotText() == text)
                    return true;
            }
            return false;
        });
    }
    // The switch that the text on the node names, when the text is there (the node has one switch).
    static engine::Node* buttonOfText(engine::Node* root, const std::string& text) {
        const auto shows = [&text](const engine::Node* n) {
            return n->snapshotText() && *n->snapshotText() == text;
        };
        if (!root || !findNode(root, shows))
            return nullptr;
        return findNode(root, [](const engine::Node* n) {
            return dynamic_cast<const engine::MenuItemToggle*>(n) != nullptr;
        });
    }
    // The results panel's first button: the way the results lead on.
    engine::Node* resultsButton() const {
        return findNode(results(), [](const engine::Node* node) {
            return dynamic_cast<const engine::MenuItem*>(node) != nullptr;
        });
    }

    // Every text under the node, each with the label that shows it.
    static std::map<std::string, engine::Node*> textsUnder(engine::Node* root) {
        std::map<std::string, engine::Node*> texts;
        // The callback returns false for each node, so the search never stops early and walks the
        // whole tree. emplace keeps the first label of a repeated text: count() tells whether a
        // text is shown, not how many times.
        findNode(root, [&texts](engine::Node* node) {
            if (const std::string* text = node->snapshotText())
                texts.emplace(*text, node);
            return false;
        });
        return texts;
    }

    // Step until the scene change has finished.
    static void waitForScreen() { wait(1.0f); }
};

TEST_F(LevelEnd, LostShipPausesTheBattleAndShowsThePrompt26FramesAndAFifthOfASecondLater) {
    startFight();
    parkShip({240, 100})->hp = 0;
    step(kFramesToPrompt - 1);
    EXPECT_EQ(layer->state().phase, Phase::ShipLost);
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_FALSE(paused());
    step();
    ASSERT_NE(prompt(), nullptr);
    EXPECT_TRUE(paused());
    EXPECT_GE(prompt()->zOrder(), node_tags::kPanelZ) << "over the field and the HUD";
    EXPECT_EQ(prompt()->snapshotFrame(), "back.png");
    EXPECT_EQ(prompt()->position(), engine::Vec2(240, 427));
}

TEST_F(LevelEnd, PromptTellsTheStoredLivesOrOffersTheShop) {
    struct Case {
        int lives;
        const char* secondLine;
        const char* number;  // null: no number shown
    };
    // With lives left, the sentence has a gap of two spaces and the count is a separate label laid
    // over it. With none, another sentence offers the shop and no count may appear, not even a 0.
    const Case cases[] = {
        {3, "你目前拥有  个生命", "3"},
        {1, "你目前拥有  个生命", "1"},
        {0, "你已经没有剩余的生命，是否去商店", nullptr},
    };
    for (const Case& c : cases) {
        // Each case opens a battle of its own within one test, so the director and the config must
        // be cleared first. The lives are set after that, or the reset would undo them.
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().lifeCount = c.lives;
        loseShip();
        const auto texts = textsUnder(prompt());
        EXPECT_EQ(texts.count("是否使用1个生命复活"), 1u) << c.lives;
        ASSERT_EQ(texts.count(c.secondLine), 1u) << c.lives;
        EXPECT_EQ(texts.at(c.secondLine)->position(), engine::Vec2(240, 477)) << c.lives;
        EXPECT_EQ(texts.count(std::to_string(c.lives)), c.number ? 1u : 0u) << c.lives;
        if (c.number) {
            EXPECT_EQ(texts.at(c.number)->position(), engine::Vec2(269, 477)) << c.lives;
        }
        EXPECT_EQ(findTagged(prompt(), kAcceptTag)->position(), engine::Vec2(160, 407));
        EXPECT_EQ(findTagged(prompt(), kDeclineTag)->position(), engine::Vec2(320, 407));
        EXPECT_EQ(textsUnder(findTagged(prompt(), kAcceptTag)).count("确定"), 1u);
        EXPECT_EQ(textsUnder(findTagged(prompt(), kDeclineTag)).count("取消"), 1u);
    }
}

// The count is a label of its own over the gap the sentence leaves; in English the gap must
// still be where the count is drawn, for one and for two digits.
TEST_F(LevelEnd, EnglishPromptLeavesTheCountItsGap) {
    // The choice is static and reaches beyond this test, so the last line goes back to Chinese,
    // whose texts the other tests search for.
    Language::choose(Language::Code::English);
    for (int lives : {3, 12}) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().lifeCount = lives;
        loseShip();
        const auto texts = textsUnder(prompt());
        // The Chinese sentence serves as the key; the label shows its translation, which is what
        // the map holds.
        const auto sentence = texts.find(Language::text("你目前拥有  个生命"));
        ASSERT_NE(sentence, texts.end()) << lives;
        const auto* label = static_cast<engine::BitmapLabel*>(sentence->second);
        const std::u32string codes = engine::decodeUtf8(label->getString());
        // The search starts at the first character that is not a space, so leading spaces are not
        // taken for the gap. If the sentence ends with the gap, the search for its end gives npos,
        // which is cut to the length.
        const size_t gapBegin = codes.find(U"  ", codes.find_first_not_of(U' '));
        const size_t gapEnd = std::min(codes.find_first_not_of(U' ', gapBegin), codes.size());
        float pen = 0, gapLeft = 0, gapRight = 0;
        // Adds up the glyph advances and notes the pen position at both ends of the gap. The loop
        // runs one step past the last character so that a gap at the very end still gets its right
        // edge; afterwards pen holds the full unscaled width.
        for (size_t i = 0; i <= codes.size(); ++i) {
            if (i == gapBegin)
                gapLeft = pen;
            if (i == gapEnd)
                gapRight = pen;
            if (i < codes.size())
                pen += label->font().glyph(codes[i])->xAdvance;
        }
        // The label is centred on its position, so its left edge lies half the scaled width before
        // it: at x 240, with a pen of 400 and a scale of 0.5, that is 140.
        const float scale = label->scale(), left = label->position().x - pen * scale / 2;
        const engine::Node* count = texts.at(std::to_string(lives));
        const float half = count->contentSize().width * count->scale() / 2;
        EXPECT_GE(count->position().x - half, left + gapLeft * scale) << lives;
        EXPECT_LE(count->position().x + half, left + gapRight * scale) << lives;
    }
    Language::choose(Language::Code::Chinese);
}

TEST_F(LevelEnd, AcceptingSpendsALifeOnANewUntaggedShipAndTheBattleGoesOn) {
    loseShip();
    config().scoreValue = 700;
    const int seconds = layer->getSecondsElapsed();
    const size_t enemies = enemy_items->count();
    tapPromptButton(kAcceptTag);

    EXPECT_FALSE(paused());
    EXPECT_EQ(prompt(), nullptr);
    EXPECT_EQ(layer->state().phase, Phase::Playing);
    EXPECT_EQ(config().lifeCount, 2);
    EXPECT_EQ(config().shipLife, 1);
    EXPECT_EQ(config().hudunLock, 1);
    ASSERT_NE(layer->state().ship, nullptr);
    EXPECT_EQ(layer->state().ship->parent(), layer);
    EXPECT_EQ(layer->state().ship->tag(), -1);
    EXPECT_EQ(layer->state().ship->zOrder(), 3000);
    EXPECT_EQ(countTagged(1001), 0);
    EXPECT_EQ(config().scoreValue, 700);
    EXPECT_EQ(enemy_items->count(), enemies);
    EXPECT_EQ(layer->getSecondsElapsed(), seconds);
    EXPECT_FALSE(config().pendingOverAction);

    // The new ship enters as at the start and then frees the shield button.
    wait(5.1f);
    EXPECT_EQ(config().hudunLock, 0);
    EXPECT_GT(layer->getSecondsElapsed(), seconds);
}

TEST_F(LevelEnd, ARevivedShipFliesOutAtOnceWhenTheBossFellAsTheShipWasLost) {
    loseShip();
    config().pendingOverAction = true;
    tapPromptButton(kAcceptTag);
    ASSERT_NE(layer->state().ship, nullptr);
    EXPECT_FALSE(config().pendingOverAction);
    EXPECT_FALSE(layer->state().ship->canHurt);
    wait(5.0f);
    EXPECT_TRUE(config().isWin);
    step(kFramesToResults);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(layer->state().phase, Phase::LevelWon);
    EXPECT_TRUE(paused());
}

TEST_F(LevelEnd, AcceptingWithoutLivesOpensTheShopOverThePausedBattleAndItsClosingAsksAgain) {
    config().lifeCount = 0;
    loseShip();
    config().coin = 4321;
    config().gameToShop = true;
    config().menuToShop = true;
    engine::KeyValueStore::instance().setInteger("coin", -1);
    tapPromptButton(kAcceptTag);

    EXPECT_EQ(prompt(), nullptr);
    engine::Node* shop = layer->getChildByTag(kShopTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_STREQ(shop->className(), "ShopLayer");
    EXPECT_GT(shop->zOrder(), node_tags::kPanelZ) << "over the field and the HUD";
    EXPECT_TRUE(paused());
    EXPECT_EQ(layer->state().phase, Phase::ShipLost);
    EXPECT_EQ(layer->state().ship, nullptr);
    EXPECT_TRUE(config().goOnToShop);
    EXPECT_FALSE(config().gameToShop);
    EXPECT_FALSE(config().menuToShop);
    EXPECT_FALSE(config().selectToShop);
    EXPECT_EQ(engine::KeyValueStore::instance().getInteger("coin", -1), 4321) << "saved before the shop";

    // A life bought in the shop, then its back button: the shop leaves and asks for the prompt.
    config().lifeCount = 1;
    engine::Node* backLabel = findNode(shop, [](const engine::Node* node) {
        const std::string* text = node->snapshotText();
        return text && *text == "返回";
    });
    ASSERT_NE(backLabel, nullptr);
    tapNode(backLabel->parent());
    EXPECT_EQ(layer->getChildByTag(kShopTag), nullptr);
    EXPECT_FALSE(config().goOnToShop);
    EXPECT_TRUE(paused());
    ASSERT_NE(prompt(), nullptr);
    // Asked again while it shows, the prompt stays single.
    layer->addGoOn();
    EXPECT_EQ(countTagged(kPromptTag), 1);
    EXPECT_EQ(textsUnder(prompt()).count("1"), 1u);
    tapPromptButton(kAcceptTag);
    EXPECT_EQ(config().lifeCount, 0);
    EXPECT_NE(layer->state().ship, nullptr);
    EXPECT_FALSE(paused());
}

TEST_F(LevelEnd, ResultsPanelShowsEachPartOfTheRunsScoreAndTheirTotal) {
    struct Button {
        const char* text;
        engine::Vec2 at;
        bool isDefault;
    };
    struct Case {
        bool won;
        const char* heading;
        std::vector<Button> buttons;  // in menu order: the way on first
    };
    const Case cases[] = {
        {true,
         "win.png",
         {{"下一关", {300, -122}, true}, {"重试", {150, -122}, false}, {"菜单", {0, -122}, false}}},
        {false, "lose.png", {{"菜单", {60, -122}, false}, {"重试", {240, -122}, true}}},
    };
    for (const Case& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        if (c.won) {
            winLevel(8);
        } else {
            loseShip();
            tapPromptButton(kDeclineTag);
            EXPECT_EQ(prompt(), nullptr);
            ASSERT_NE(results(), nullptr);
            EXPECT_TRUE(paused());
            EXPECT_EQ(layer->state().phase, Phase::ShipLost);
        }
        // The parts are taken when the panel is built; build it again with the example values.
        layer->removeChildByTag(kResultsTag);
        layer->state().scoreBeforeFight = 10000;
        config().bonusItemCount = 4;
        config().shipHp = 5;
        config().killScore = 1200;
        layer->addGameOver();

        engine::Node* panel = results();
        ASSERT_NE(panel, nullptr);
        EXPECT_GE(panel->zOrder(), node_tags::kPanelZ) << "over the field and the HUD";
        EXPECT_EQ(panel->snapshotFrame(), "gameOverBg.png");
        const float bh = panel->contentSize().height;
        EXPECT_NE(findNode(panel, [&c](const engine::Node* n) { return n->snapshotFrame() == c.heading; }),
                  nullptr)
            << c.heading;
        const auto texts = textsUnder(panel);
        struct Expected {
            const char* text;
            engine::Vec2 at;
            engine::Vec2 anchor;
        };
        const Expected expected[] = {
            {"9", {panel->contentSize().width - 45, bh - 32}, {1, 1}},
            {"4 x 220", {117, 244}, {0, 0}},
            {"880", {380, bh / 2 + 75}, {1, 0.5f}},
            {"5 x 4000", {117, 183}, {0, 0}},
            {"20000", {380, bh / 2 + 8}, {1, 0.5f}},
            {"击毁", {60, 145}, {0, 0.5f}},
            {"1200", {380, 145}, {1, 0.5f}},
            {"此前得分", {60, 110}, {0, 0.5f}},
            {"10000", {380, 110}, {1, 0.5f}},
            {"总计", {60, 30}, {0, 0}},
            {"32080", {380, 30}, {1, 0}},
        };
        for (const Expected& e : expected) {
            ASSERT_EQ(texts.count(e.text), 1u) << e.text << " won " << c.won;
            EXPECT_EQ(texts.at(e.text)->position(), e.at) << e.text;
            EXPECT_EQ(texts.at(e.text)->anchorPoint(), e.anchor) << e.text;
        }
        EXPECT_EQ(config().scoreValue, 32080) << "the run's score is the results' total";
        EXPECT_EQ(hudLabel(0)->getString(), "32080") << "the HUD shows it at once";
        const std::vector<engine::Node*> buttons = resultsButtons();
        ASSERT_EQ(buttons.size(), c.buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->position(), c.buttons[i].at) << c.buttons[i].text;
            EXPECT_EQ(textsUnder(buttons[i]).count(c.buttons[i].text), 1u) << c.buttons[i].text;
            EXPECT_EQ(buttons[i]->isDefaultButton(), c.buttons[i].isDefault) << c.buttons[i].text;
        }
    }
}

// Retry plays the same level again at once, after a loss or a win: the run ends (its score goes
// into the rankings, the next starts from zero), and a won level stays unlocked.
TEST_F(LevelEnd, RetryPlaysTheSameLevelAgainAtOnce) {
    for (const bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().maxLevel = 9;
        if (won) {
            winLevel(8);
        } else {
            loseShip();
            tapPromptButton(kDeclineTag);
        }
        const int total = config().scoreValue;
        tapNode(buttonLabelled(results(), "重试"));

        EXPECT_FALSE(paused());
        EXPECT_EQ(results(), nullptr);
        EXPECT_EQ(config().currentLevel, 8) << "the same level";
        EXPECT_EQ(config().maxLevel, won ? 10 : 9);
        EXPECT_TRUE(config().resetScoreOnStart) << "the next battle starts a new run";
        EXPECT_FALSE(config().isWin);
        EXPECT_EQ(config().scoreList[0][0], total) << "the run's score ranked";
        waitForScreen();
        EXPECT_EQ(shownScreen(), "GameLayer");
    }
}

// After a win the menu is a way out too: the level stays won and the run's score is ranked.
TEST_F(LevelEnd, MenuAfterAWinEndsTheRunWithTheLevelWon) {
    config().maxLevel = 9;
    winLevel(8);
    const int total = config().scoreValue;
    tapNode(buttonLabelled(results(), "菜单"));
    EXPECT_FALSE(paused());
    EXPECT_EQ(config().maxLevel, 10);
    EXPECT_EQ(config().currentLevel, 9);
    EXPECT_TRUE(config().resetScoreOnStart);
    EXPECT_EQ(config().scoreList[0][0], total);
    waitForScreen();
    EXPECT_EQ(shownScreen(), "StartMenu");
}

// The points stand in one column, right-aligned at x = 380; those above the total add up to it.
TEST_F(LevelEnd, ResultsColumnAddsUpToTheTotal) {
    const struct {
        int earlier;
        int kills;
        int coins;
        int hp;
    } cases[] = {{0, 0, 0, 0}, {0, 6625, 10, 0}, {39320, 4475, 12, 3}, {1835185, 1200, 0, 5}};
    for (const auto& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        winLevel(8);
        layer->removeChildByTag(kResultsTag);
        layer->state().scoreBeforeFight = c.earlier;
        config().killScore = c.kills;
        config().bonusItemCount = c.coins;
        config().shipHp = c.hp;
        layer->addGameOver();
        long addends = 0;
        std::string total;
        for (const engine::Node* part : results()->children()) {
            const std::string* text = part->snapshotText();
            if (!text || part->position().x != 380 || part->anchorPoint().x != 1)
                continue;
            if (part->position().y == 30) {
                total = *text;
            } else {
                addends += std::stol(*text);
            }
        }
        EXPECT_EQ(addends, c.earlier + c.kills + 220L * c.coins + 4000L * c.hp)
            << c.earlier << " " << c.kills;
        EXPECT_EQ(total, std::to_string(addends));
        EXPECT_EQ(total, std::to_string(config().scoreValue));
    }
}

// The compact skill buttons are offered once, under the first results a player sees; their
// switch there chooses them as the options' does.
TEST_F(LevelEnd, TheFirstResultsOfferTheCompactSkillButtonsOnce) {
    loseShip();
    tapPromptButton(kDeclineTag);
    engine::Node* offer = buttonOfText(results(), "紧凑技能按钮");
    ASSERT_NE(offer, nullptr);
    tapNode(offer);
    EXPECT_TRUE(SkillLayout::compact());
    SkillLayout::setCompact(false);
    layer->removeChildByTag(kResultsTag);
    layer->addGameOver();
    EXPECT_EQ(buttonOfText(results(), "紧凑技能按钮"), nullptr) << "offered once only";
}

// A lost run on the real units: enemies destroyed and a coin collected, then the ship lost.
TEST_F(LevelEnd, AfterALostRunTheHudsBestTheRankingsTopAndTheResultsTotalAreOneNumber) {
    const struct {
        int bestBefore;  // the rankings' top entry before this run, 0 for none
    } cases[] = {{0}, {1000000}};
    for (const auto& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        engine::KeyValueStore::instance().setInteger("a0", c.bestBefore);
        ScoreTable::load();
        startFight();
        for (int kind : {0, 3, 11}) {
            Enemy* enemy = Enemy::create(config().enemyTypes.at(size_t(kind)));
            layer->addChild(enemy, 0, 1000);
            enemy_items->addObject(enemy);
            enemy->destroy();
        }
        LevelManager spawner(layer);
        spawner.addItemToGameLayer(5, {100, 600});
        static_cast<Item*>(play_items->objectAtIndex(play_items->count() - 1))->destroy();
        parkShip({240, 100})->hp = 0;
        step(kFramesToPrompt);
        tapPromptButton(kDeclineTag);
        ASSERT_NE(results(), nullptr);

        const int total = 200 + 270 + 500 + 220;
        EXPECT_EQ(textsUnder(results()).count(std::to_string(total)), 1u) << "the results' total";
        const int best = std::max(total, c.bestBefore);
        EXPECT_EQ(hudLabel(0)->getString(), std::to_string(total)) << "the HUD's score";
        EXPECT_EQ(hudLabel(1)->getString(), std::to_string(best)) << "the HUD's best";
        tapNode(resultsButton());
        EXPECT_FALSE(paused());
        EXPECT_EQ(results(), nullptr);
        EXPECT_TRUE(config().resetScoreOnStart) << "the next battle starts a new run";
        EXPECT_EQ(config().hudunLock, 1);
        EXPECT_EQ(config().scoreList[0][0], best) << "the rankings' top entry";
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("a0", 0), best);
        EXPECT_EQ(config().maxScore, best);
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("maxScore", 0), best) << "the saved best";
        if (c.bestBefore > total) {
            EXPECT_EQ(config().scoreList[1][0], total);
        }
        waitForScreen();
        EXPECT_EQ(shownScreen(), "StartMenu");
    }
}

// Normal is the game as it has always been; another mode is named on the HUD, left of the pause
// button, and on the results under the level.
TEST_F(LevelEnd, TheHudAndTheResultsNameTheModeUnlessItIsNormal) {
    for (const Difficulty::ModeRow& mode : Difficulty::modes()) {
        SCOPED_TRACE(mode.word);
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        config().difficulty = static_cast<int>(mode.mode);
        winLevel(8);
        const bool named = mode.mode != Difficulty::Mode::Normal;
        engine::BitmapLabel* hudName = hudLabel(2);
        EXPECT_EQ(hudName != nullptr, named);
        if (hudName) {
            EXPECT_EQ(hudName->getString(), mode.name);
            EXPECT_EQ(hudName->position(), engine::Vec2(410, 854 - 80));
            EXPECT_EQ(hudName->anchorPoint(), engine::Vec2(1, 0.5f));
        }
        const auto texts = textsUnder(results());
        EXPECT_EQ(texts.count(mode.name), named ? 1u : 0u);
        if (named) {
            EXPECT_EQ(texts.at(mode.name)->position(), engine::Vec2(420 - 45, 380 - 62));
        }
    }
}

TEST_F(LevelEnd, WinUnlocksAndSelectsTheNextLevelAndOpensTheShopOrLevelSelectAfterTheLast) {
    struct Case {
        int level;
        int maxLevel;
        int nextLevel;
        int nextMaxLevel;
        const char* screen;
    };
    const Case cases[] = {
        {8, 9, 9, 10, "ShopLayer"},
        {8, 20, 9, 20, "ShopLayer"},
        {34, 35, 35, 36, "ShopLayer"},
        // The last level unlocks nothing: maxLevel stays 36, which the next launch reads quietly.
        {35, 36, 36, 36, "SelectLayer"},
    };
    for (const Case& c : cases) {
        engine::Director::instance().resetForTests();
        Config::resetForTests();
        logLines.clear();
        config().maxLevel = c.maxLevel;
        config().menuToShop = true;
        config().selectToShop = true;
        config().scoreValue = 100;
        config().maxScore = 50000;
        winLevel(c.level);
        EXPECT_TRUE(paused());
        EXPECT_EQ(layer->state().phase, Phase::LevelWon);
        tapNode(resultsButton());

        EXPECT_FALSE(paused()) << c.level;
        EXPECT_EQ(results(), nullptr);
        EXPECT_EQ(config().currentLevel, c.nextLevel) << c.level;
        EXPECT_EQ(config().maxLevel, c.nextMaxLevel) << c.level;
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("maxLevel", 0), c.nextMaxLevel) << c.level;
        EXPECT_TRUE(config().gameToShop);
        EXPECT_FALSE(config().selectToShop);
        EXPECT_FALSE(config().menuToShop);
        EXPECT_TRUE(logged("selectToShop==0") && logged("menuToShop==0") && logged("gameToShop==1"));
        // Five full hit points, 20000 points, on top of the 100 the run had: the run's score.
        EXPECT_EQ(config().scoreValue, 20100) << c.level;
        EXPECT_EQ(config().hudunLock, 1);
        const bool campaignWon = c.level == 35;
        // The last level ends the run, which enters the rankings; any other carries it on.
        EXPECT_EQ(config().resetScoreOnStart, campaignWon) << c.level;
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("a0", 0), campaignWon ? 20100 : 0) << c.level;
        EXPECT_EQ(config().maxScore, campaignWon ? 20100 : 50000) << c.level;
        waitForScreen();
        EXPECT_EQ(shownScreen(), c.screen) << c.level;

        logLines.clear();
        config().readData();
        EXPECT_EQ(config().maxLevel, c.nextMaxLevel);
        EXPECT_TRUE(std::none_of(logLines.begin(), logLines.end(), [](const std::string& line) {
            return line.rfind("saved progress: maxLevel", 0) == 0;
        })) << c.level;
    }
    // Level select after the campaign shows every level open.
    EXPECT_EQ(findNode(engine::Director::instance().runningScene(),
                       [](const engine::Node* node) { return node->snapshotFrame() == "lock.png"; }),
              nullptr);
}

}  // namespace
