// The shop in a running scene: entry modes, tabs, skill packs, ship models, escorts, dialogs,
// the pack list, and the ways out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "app/Config.h"
#include "engine/BitmapLabel.h"
#include "engine/KeyValueStore.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "menus/CustomTableViewCell.h"
#include "menus/ShopLayer.h"
#include "menus/TableViewTestLayer.h"

namespace {

using EntryFlag = bool ConfigFields::*;

// The three tab tags must stay consecutive and in this order: the tab test walks from kSkillTab to
// kHuhangTab with a plain counter.
constexpr int kSkillTab = 121;
constexpr int kPlaneTab = 122;
constexpr int kHuhangTab = 123;
// Refused purchases and the back-to-menu question both carry this tag, so finding it does not say
// which dialog is open. The tests tell them apart by the flags dialogOpen and exitDialogOpen. A
// successful purchase has its own tag below.
constexpr int kNoticeTag = 9000;
constexpr int kSuccessTag = 9001;
const std::string kButtonSound = "Music/button.mp3";

// Fixture for a shop driven by real taps. SetUp points the store at a scratch file, openShop puts
// a shop into a running scene, and the tap helpers find a button in the node tree and press the
// centre of its box. Results are then read from the shared config, the node tree, the effect list
// and the store.
class Shop : public battle::BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        storePath = testsupport::scratchStorePath("shop-test");
        // Clears a file left by a run that stopped before TearDown. Removing a file that is not
        // there is no error, so a first run passes too.
        std::filesystem::remove(storePath);
        engine::KeyValueStore::instance().resetForTests();
        engine::KeyValueStore::instance().setFilePath(storePath);
    }
    void TearDown() override {
        // The base class is torn down before the file goes, so a save made during that teardown is
        // deleted as well.
        BattleTest::TearDown();
        std::filesystem::remove(storePath);
    }

    // A running scene holding a new shop opened through the entry flag.
    ShopLayer* openShop(EntryFlag entry, int coin = 0) {
        // The director starts afresh on each call, so a test can open several shops in a loop.
        // Node pointers taken from an earlier shop must not be used afterwards.
        engine::Director::instance().resetForTests();
        setEntry(entry);
        // Of the player's values only coin is set here, and a coin set before the call is
        // overwritten. Counts and ownership stay as they are: a test may prepare them before
        // opening the shop, and a loop of cases must reset Config itself.
        config().coin = coin;
        engine::Scene* scene = engine::Scene::create();
        shop = ShopLayer::create();
        scene->addChild(shop);
        engine::Director::instance().runWithScene(scene);
        step();
        // Drops the effects recorded while the shop opened, so that the first buttonSounds call of
        // a test counts its own taps alone.
        audio().takeEffects();
        return shop;
    }

    // Leaves exactly one entry flag on, whatever an earlier case had set. The flags are compared
    // as member pointers: for gameToShop the four become false, false, true, false.
    static void setEntry(EntryFlag entry) {
        for (EntryFlag flag : {&ConfigFields::menuToShop, &ConfigFields::selectToShop,
                               &ConfigFields::gameToShop, &ConfigFields::goOnToShop}) {
            config().*flag = flag == entry;
        }
    }

    // Depth-first search below root.
    static engine::Node* find(engine::Node* root, const std::function<bool(engine::Node*)>& match) {
        // A missing root gives null rather than a crash, so lookups can be nested: a search inside
        // a dialog that did not open ends as a null button, which tapNode reports.
        if (!root)
            return nullptr;
        // The root itself is tested before its children, and the search stops at the first hit.
        // Where two nodes would match, the one earlier in the tree order wins.
        if (match(root))
            return root;
        for (engine::Node* child : root->children()) {
            if (engine::Node* found = find(child, match))
                return found;
        }
        return nullptr;
    }
    static engine::Node* tagged(engine::Node* root, int tag) {
        return find(root, [tag](engine::Node* n) { return n->tag() == tag; });
    }
    // The button whose label shows the text.
    static engine::Node* buttonLabelled(engine::Node* root, const std::string& text) {
        engine::Node* label = find(root, [&text](engine::Node* n) {
            auto* l = dynamic_cast<engine::BitmapLabel*>(n);
            // The parent must be a menu item, so plain text with the same wording is passed over.
            // The order of the checks matters: a node that is no label ends the test before its
            // text is read. The caller gets the label's parent, which is the button.
            return l && l->getString() == text && dynamic_cast<engine::MenuItem*>(n->parent());
        });
        return label ? label->parent() : nullptr;
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Rect box = node->worldBoundingBox();
        return {box.midX(), box.midY()};
    }
    static void tapNode(engine::Node* node) {
        // This assertion leaves tapNode, not the calling test. The test runs on without the tap,
        // so its next expectations may fail as a consequence of the missing node.
        ASSERT_NE(node, nullptr);
        tap(centreOf(node));
    }
    void tapTab(int tabTag) { tapNode(shop->getChildByTag(tabTag)); }
    // Searches the cells the list holds at the moment. A pack in a row that is scrolled out of
    // view has no cell and is not found; the list must be scrolled to it first.
    void tapPack(int tag) { tapNode(tagged(config().packTable, tag)); }
    void tapOffer(int buttonTag) { tapNode(tagged(shop, buttonTag)); }
    // The search starts at the dialog, not at the shop, so a button with the same word elsewhere
    // cannot be pressed by mistake.
    void closeDialog(int tag) { tapNode(buttonLabelled(shop->getChildByTag(tag), "确定")); }

    // The word a card's button shows.
    static std::string wordOf(engine::Node* button) {
        // A null button is turned into an empty child list and gives an empty word. The first
        // child that has text decides.
        for (engine::Node* child : button ? button->children() : std::vector<engine::Node*>{}) {
            if (const std::string* text = child->snapshotText())
                return *text;
        }
        return "";
    }
    static std::string pictureOf(engine::Node* button) {
        // The cast is unchecked, so the button must exist and be a picture item, as the offer
        // buttons tagged 100 and up and 200 and up are.
        return static_cast<engine::MenuItemSprite*>(button)->normalImage()->snapshotFrame();
    }
    static std::string goldShown() {
        // Reads through the pointer the shop published in the config, so a wrong or stale pointer
        // would show here as well as a wrong text.
        return static_cast<engine::BitmapLabel*>(config().shopGoldLabel)->getString();
    }
    static int buttonSounds() {
        int count = 0;
        // Taking the effects empties the list, so the result covers the time since the last call.
        // Asking twice after one tap gives 1 and then 0; effects with other names are dropped
        // without being counted.
        for (const auto& effect : audio().takeEffects()) count += effect.name == kButtonSound;
        return count;
    }
    // The class of the layer the running scene holds once the fade has finished.
    static std::string screenAfter(float seconds) {
        // Moves the game on instead of just looking: 0.5 s becomes 35 frames and 1.0 s becomes 65.
        // The five extra frames let a fade of the given length finish, since a scene still in
        // transition would not show the new layer.
        step(static_cast<int>(seconds * 60) + 5);
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && !scene->children().empty() ? scene->children().front()->className() : "none";
    }
    static bool stored(const std::string& key) {
        // A key that was not written reads as false, the same as a thing not owned.
        return engine::KeyValueStore::instance().getBool(key, false);
    }

    // Does not own the shop, which belongs to its parent node. openShop replaces the pointer, and
    // the continue-prompt test sets it by hand because the helpers work on it.
    ShopLayer* shop = nullptr;
    std::string storePath;
};

// Frame and entry modes -----------------------------------------------------------------------

TEST_F(Shop, BuildsTheFrameTheSkillPageAndPublishesItsNodes) {
    // Both counts are set before the shop opens and differ from the start value 3 that the two
    // middle rows show. A label wired to the wrong count would therefore stand out.
    config().lifeCount = 4;
    config().hudunCount = 12;
    openShop(&ConfigFields::menuToShop, 1234);

    EXPECT_EQ(config().sceneId, 1);
    EXPECT_TRUE(config().skillPageOn);
    EXPECT_FALSE(config().planePageOn || config().huhangPageOn);
    const std::vector<std::pair<int, std::string>> tabs{
        {kSkillTab, "shopButtonSelect.png"}, {kPlaneTab, "shopButton.png"}, {kHuhangTab, "shopButton.png"}};
    for (size_t i = 0; i < tabs.size(); ++i) {
        engine::Node* tab = shop->getChildByTag(tabs[i].first);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->snapshotFrame(), tabs[i].second);
        // The tabs are 120 apart from x 71, so they stand at 71, 191 and 311, with y 676.
        EXPECT_EQ(tab->position(), engine::Vec2(71 + 120.0f * i, 854 - 178));
        EXPECT_EQ(config().shopTabSprite[i], tab);
    }
    EXPECT_EQ(goldShown(), "1234");
    const std::vector<std::string> counts{"×4", "×3", "×3", "×12"};
    for (int row = 0; row < 4; ++row) {
        // Each row uses two neighbouring tags: 80, 82, 84 and 86, with the count label on the odd
        // number above. From the top the rows are lives, bombs, blood and hudun.
        EXPECT_NE(shop->getChildByTag(80 + 2 * row), nullptr);
        auto* label = dynamic_cast<engine::BitmapLabel*>(shop->getChildByTag(81 + 2 * row));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), counts[row]);
        EXPECT_EQ(config().skillCountLabel[row], label);
        // The config keeps its own copy of the text in a character buffer, hence the comparison as
        // C strings. Label and buffer must agree.
        EXPECT_STREQ(config().skillCountText[row].data(), counts[row].c_str());
    }
    ASSERT_NE(config().packTable, nullptr);
    EXPECT_EQ(config().packTable->parent(), shop);
    EXPECT_TRUE(config().packTable->isVisible());
}

TEST_F(Shop, EachEntryModeLabelsItsButtonsAndLeadsBackWhereItCameFrom) {
    struct Case {
        EntryFlag entry;
        const char* backText;
        bool hasStart;
        const char* screenAfterBack;  // null: the shop stays and asks first
    };
    // The fourth entry, goOnToShop, is absent because that shop sits inside a battle and has its
    // own test further down. The first two cases share a back text and differ in the start button
    // and in the screen they return to.
    const std::vector<Case> cases{
        {&ConfigFields::menuToShop, "返回", false, "StartMenu"},
        {&ConfigFields::selectToShop, "返回", true, "SelectLayer"},
        {&ConfigFields::gameToShop, "菜单", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backText + std::string(c.hasStart ? " with start" : " alone"));
        openShop(c.entry);
        EXPECT_EQ(buttonLabelled(shop, "开始") != nullptr, c.hasStart);
        tapNode(buttonLabelled(shop, c.backText));
        EXPECT_EQ(buttonSounds(), 1);
        if (c.screenAfterBack) {
            // The entry flag is already cleared by the tap, before the fade has run. It is read
            // here first because screenAfter moves the game on.
            EXPECT_FALSE(config().*c.entry);
            EXPECT_EQ(screenAfter(0.5f), c.screenAfterBack);
        } else {
            EXPECT_TRUE(config().exitDialogOpen);
            engine::Node* dialog = shop->getChildByTag(kNoticeTag);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->zOrder(), 20001);
            // The question alone changes no screen: 35 frames later the shop is still there,
            // waiting for an answer.
            EXPECT_EQ(screenAfter(0.5f), "ShopLayer");
        }
    }
}

TEST_F(Shop, BackToMenuDialogConfirmsToTheMenuOrCancelsToTheShop) {
    openShop(&ConfigFields::gameToShop);
    tapNode(buttonLabelled(shop, "菜单"));
    // Cancelling comes first, while the score table is still empty. That way the zero below proves
    // that a cancelled exit enters no score, and the same shop can then be asked again.
    tapNode(buttonLabelled(shop->getChildByTag(kNoticeTag), "取消"));
    EXPECT_FALSE(config().exitDialogOpen);
    EXPECT_EQ(shop->getChildByTag(kNoticeTag), nullptr);
    EXPECT_FALSE(config().resetScoreOnStart);
    EXPECT_EQ(config().scoreList[0][0], 0);
    EXPECT_EQ(screenAfter(1.0f), "ShopLayer");

    config().scoreValue = 4321;
    tapNode(buttonLabelled(shop, "菜单"));
    tapNode(buttonLabelled(shop->getChildByTag(kNoticeTag), "确定"));
    EXPECT_EQ(config().scoreList[0][0], 4321) << "the run's score enters the table";
    EXPECT_TRUE(config().resetScoreOnStart);
    EXPECT_FALSE(config().exitDialogOpen);
    // 40 frames are about 0.67 s, short of the 48 frames the fade needs. The 35 frames added by
    // the next look bring the total to 75, well past its end.
    step(40);
    EXPECT_NE(engine::Director::instance().runningScene()->className(), std::string("Scene"))
        << "the 0.8 s fade is still running after 40 frames";
    EXPECT_EQ(screenAfter(0.5f), "StartMenu");
}

TEST_F(Shop, StartOpensTheBattleOfTheCurrentLevelWithTheWinCleared) {
    // These are the two scene-level entries that have a start button; a shop opened from the start
    // menu has none.
    for (EntryFlag entry : {&ConfigFields::selectToShop, &ConfigFields::gameToShop}) {
        openShop(entry);
        // Level and win flag are set after opening, so it is the start tap that must clear the win
        // and keep level 7.
        config().currentLevel = 7;
        config().isWin = true;
        engine::Node* start = buttonLabelled(shop, "开始");
        tapNode(start);
        tapNode(start);  // a second tap during the fade plays no second sound
        EXPECT_EQ(buttonSounds(), 1);
        EXPECT_FALSE(config().isWin);
        EXPECT_EQ(screenAfter(0.5f), "GameLayer");
        EXPECT_EQ(config().currentLevel, 7);
    }
}

TEST_F(Shop, FromTheContinuePromptBackClosesTheShopAndPromptsAgainWithWhatWasBought) {
    // This shop is opened by the game's own prompt, not by openShop, since it has to be a child of
    // the paused battle layer. With no lives left and 3000 gold, exactly one single-life pack can
    // be bought.
    openBattle(3);
    config().lifeCount = 0;
    config().coin = 3000;
    layer->addGoOn();
    tapNode(buttonLabelled(layer->getChildByTag(600), "确定"));
    shop = dynamic_cast<ShopLayer*>(layer->getChildByTag(932));
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(config().goOnToShop);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_EQ(buttonLabelled(shop, "开始"), nullptr);

    tapPack(1050);  // taps still work while the battle is paused
    closeDialog(kSuccessTag);
    EXPECT_EQ(config().lifeCount, 1);
    // The tap takes the shop out of the battle layer, so the shop pointer must not be used after
    // this line.
    tapNode(buttonLabelled(shop, "返回"));
    EXPECT_FALSE(config().goOnToShop);
    EXPECT_EQ(layer->getChildByTag(932), nullptr);
    engine::Node* prompt = layer->getChildByTag(600);
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(find(prompt,
                   [](engine::Node* n) {
                       auto* label = dynamic_cast<engine::BitmapLabel*>(n);
                       // The whole text is compared, including the two spaces in the middle. A
                       // change to that gap in the prompt has to be repeated here.
                       return label && label->getString() == "你目前拥有  个生命";
                   }),
              nullptr);
    step(2);
    // The battle layer is still the first child of the running scene: leaving this shop closes a
    // child and changes no scene.
    EXPECT_EQ(engine::Director::instance().runningScene()->children().front(), layer);
    EXPECT_EQ(config().packTable, nullptr) << "the shop's pointers must not outlive it";
    EXPECT_EQ(config().shopGoldLabel, nullptr);
}

// Skill packs -----------------------------------------------------------------------------------

TEST_F(Shop, SkillPacksCostTheirPriceAndAddTheirUnitsOrFail) {
    struct Case {
        int tag;
        int coin;
        int ConfigFields::*count;
        bool bought;
        int countAfter;
        int coinAfter;
    };
    // The amounts sit on both sides of a price: 2999 fails and 3000 leaves nothing, likewise 3499
    // and 3500. Pack 1051 adds three lives for 7000, so 7500 gold leaves 500 and 3 lives become 6.
    const std::vector<Case> cases{
        {1050, 2999, &ConfigFields::lifeCount, false, 3, 2999},
        {1050, 3000, &ConfigFields::lifeCount, true, 4, 0},
        {1051, 7500, &ConfigFields::lifeCount, true, 6, 500},
        {1053, 2500, &ConfigFields::boomCount, true, 4, 0},
        {1054, 3499, &ConfigFields::boomCount, false, 3, 3499},
        {1054, 3500, &ConfigFields::boomCount, true, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.tag) + " with " + std::to_string(c.coin));
        // Must come before openShop, which leaves the counts alone. Without it the life bought in
        // the second case would carry over, and the third would end with 7 lives instead of 6.
        Config::resetForTests();
        openShop(&ConfigFields::menuToShop, c.coin);
        tapPack(c.tag);
        EXPECT_EQ(buttonSounds(), 1);
        EXPECT_EQ(config().coin, c.coinAfter);
        EXPECT_EQ(config().*c.count, c.countAfter);
        EXPECT_EQ(goldShown(), std::to_string(c.coinAfter));
        // Exactly one of the two flags is set by a tap, success for a purchase and the notice for
        // a refusal, and the dialog that appears must match it.
        EXPECT_EQ(config().successDialogOpen, c.bought);
        EXPECT_EQ(config().dialogOpen, !c.bought);
        EXPECT_NE(shop->getChildByTag(c.bought ? kSuccessTag : kNoticeTag), nullptr);
        // Packs are numbered three to a row from 1050. Pack 1051 gives row 0 and label 81; pack
        // 1054 gives row 1 and label 83.
        const int row = (c.tag - 1050) / 3;
        EXPECT_EQ(static_cast<engine::BitmapLabel*>(shop->getChildByTag(81 + 2 * row))->getString(),
                  "×" + std::to_string(c.countAfter));
        // The gold is stored after a refusal too. The store is not reset between cases, but
        // neighbouring cases end with different amounts, so a value left from the case before
        // would be noticed.
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("coin", -1), c.coinAfter) << "saved";
    }
}

TEST_F(Shop, CountersFollowCountsChangedElsewhere) {
    openShop(&ConfigFields::menuToShop);
    // The count is changed behind the shop's back, without a purchase or a tap. One frame must be
    // enough for the label of row 2, tag 85, to follow.
    config().bloodCount = 9;
    step();
    EXPECT_EQ(static_cast<engine::BitmapLabel*>(shop->getChildByTag(85))->getString(), "×9");
}

TEST_F(Shop, OpenDialogsBlockPurchasesStartAndBackButOnlyNoticesBlockTabs) {
    struct Case {
        const char* name;
        bool ConfigFields::*flag;
        bool tabsBlocked;
    };
    const std::vector<Case> cases{
        {"notice", &ConfigFields::dialogOpen, true},
        {"success", &ConfigFields::successDialogOpen, false},
        {"back to menu", &ConfigFields::exitDialogOpen, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config::resetForTests();
        openShop(&ConfigFields::selectToShop, 50000);
        // Sets the flag alone and opens no dialog, so the refusals below come from the flag and
        // not from a panel lying over the buttons.
        config().*c.flag = true;
        config().coin = 40000;  // the pack tap still refreshes the gold display
        tapPack(1050);
        EXPECT_EQ(config().coin, 40000);
        EXPECT_EQ(config().lifeCount, 3);
        EXPECT_EQ(goldShown(), "40000");
        tapNode(buttonLabelled(shop, "返回"));
        tapNode(buttonLabelled(shop, "开始"));
        EXPECT_TRUE(config().selectToShop);
        // Covers the pack, back and start taps together: a blocked button is silent as well. The
        // tab is tapped later because, under the success flag, it does work.
        EXPECT_EQ(buttonSounds(), 0);
        EXPECT_EQ(screenAfter(0.5f), "ShopLayer");
        tapTab(kPlaneTab);
        EXPECT_EQ(config().planePageOn, !c.tabsBlocked);
    }
}

TEST_F(Shop, ClosingADialogLetsTheNextPurchaseThrough) {
    // 6000 pays for two bombs at 2500. Each dialog has to be closed before the next tap, as an
    // open one blocks purchases.
    openShop(&ConfigFields::menuToShop, 6000);
    tapPack(1053);
    closeDialog(kSuccessTag);
    EXPECT_FALSE(config().successDialogOpen);
    EXPECT_EQ(shop->getChildByTag(kSuccessTag), nullptr);
    tapPack(1053);
    closeDialog(kSuccessTag);
    tapPack(1053);  // 1000 left: fails
    EXPECT_TRUE(config().dialogOpen);
    closeDialog(kNoticeTag);
    EXPECT_FALSE(config().dialogOpen);
    EXPECT_EQ(shop->getChildByTag(kNoticeTag), nullptr);
    EXPECT_EQ(config().boomCount, 5);
    EXPECT_EQ(config().coin, 1000);
}

// Tabs ------------------------------------------------------------------------------------------

TEST_F(Shop, TabsSwapPagesByTagAndTheSelectedTabIgnoresTaps) {
    struct Case {
        int tab;
        bool ConfigFields::*pageOn;
        int firstTag;
        int lastTag;
    };
    // The tour starts with the ship page and ends with the skill page because the shop opens on
    // skills and the selected tab ignores taps. In this order each first tap is a real change. The
    // tag ranges must not overlap, or a leftover node could pass for a new one.
    const std::vector<Case> pages{
        {kPlaneTab, &ConfigFields::planePageOn, 70, 75},
        {kHuhangTab, &ConfigFields::huhangPageOn, 50, 54},
        {kSkillTab, &ConfigFields::skillPageOn, 80, 87},
    };
    openShop(&ConfigFields::menuToShop);
    tapTab(kSkillTab);
    EXPECT_EQ(buttonSounds(), 0) << "the selected tab does nothing";
    for (const Case& page : pages) {
        SCOPED_TRACE(page.tab);
        tapTab(page.tab);
        EXPECT_EQ(buttonSounds(), 1);
        EXPECT_TRUE(config().*page.pageOn);
        // The flags add up as 0 or 1, so a sum of 1 means that exactly one page is on.
        EXPECT_EQ(config().skillPageOn + config().planePageOn + config().huhangPageOn, 1);
        // The pack list is not removed with the skill page; it stays in the shop and is hidden, so
        // its pointer in the config remains usable.
        EXPECT_EQ(config().packTable->isVisible(), page.tab == kSkillTab);
        for (const Case& other : pages) {
            for (int tag = other.firstTag; tag <= other.lastTag; ++tag) {
                // Compares the addresses of the two table entries, which works because both loops
                // run over the same vector by reference. Nodes of the page shown must exist, those
                // of the other two must be gone.
                EXPECT_EQ(shop->getChildByTag(tag) != nullptr, &other == &page) << "tag " << tag;
            }
        }
        for (int tab = kSkillTab; tab <= kHuhangTab; ++tab) {
            EXPECT_EQ(shop->getChildByTag(tab)->snapshotFrame(),
                      tab == page.tab ? "shopButtonSelect.png" : "shopButton.png");
            EXPECT_EQ(shop->getChildByTag(tab)->anchorPoint(), engine::Vec2(0, 0));
        }
        tapTab(page.tab);
        EXPECT_EQ(buttonSounds(), 0);
    }
    // Leaving the page removes its labels, so the one found after coming back is newly built and
    // must start from the current count.
    config().hudunCount = 7;
    tapTab(kPlaneTab);
    tapTab(kSkillTab);
    EXPECT_EQ(static_cast<engine::BitmapLabel*>(shop->getChildByTag(87))->getString(), "×7");
}

// Ship models -----------------------------------------------------------------------------------

TEST_F(Shop, ShipModelsAreTakenUpTheLadderOnly) {
    struct Step {
        int model;
        int owned;     // bit i: model i owned afterwards
        int selected;  // the one selected afterwards
        int dialog;    // 0: none opens
    };
    // Model 3 can be taken first, skipping the lower ones. Model 1 is then refused with a notice,
    // 4 is accepted, a tap on the owned 3 changes nothing and leaves 4 selected, and 5 is
    // accepted. Owned models add up while the selection moves.
    const std::vector<Step> steps{
        {3, 0b001000, 3, kSuccessTag}, {1, 0b001000, 3, kNoticeTag},  {4, 0b011000, 4, kSuccessTag},
        {3, 0b011000, 4, 0},           {5, 0b111000, 5, kSuccessTag},
    };
    // The fields have separate names, so this array and the next give them an index. Entry i must
    // be the field of model i, or the bit test below checks the wrong ship.
    const std::array<bool ConfigFields::*, 6> owned{&ConfigFields::hasBuyPlane0, &ConfigFields::hasBuyPlane1,
                                                    &ConfigFields::hasBuyPlane2, &ConfigFields::hasBuyPlane3,
                                                    &ConfigFields::hasBuyPlane4, &ConfigFields::hasBuyPlane5};
    const std::array<bool ConfigFields::*, 6> selected{
        &ConfigFields::isSelectPlane0, &ConfigFields::isSelectPlane1, &ConfigFields::isSelectPlane2,
        &ConfigFields::isSelectPlane3, &ConfigFields::isSelectPlane4, &ConfigFields::isSelectPlane5};
    openShop(&ConfigFields::menuToShop, 100);
    tapTab(kPlaneTab);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pictureOf(tagged(shop, 100 + i)), "excBuy.png");
    // The tag of the last model taken, 0 before the first. Refused taps leave it unchanged, so
    // over the five steps it reads 103, 103, 104, 104, 105.
    int highest = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("model " + std::to_string(s.model));
        tapOffer(100 + s.model);
        if (s.dialog == kSuccessTag)
            highest = 100 + s.model;
        EXPECT_EQ(config().buyPlaneMax, highest);
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("buyPlaneMax", -1), highest);
        for (int i = 0; i < 6; ++i) {
            // Picks bit i: 0b011000 is owned for models 3 and 4 and for no other.
            const bool isOwned = (s.owned >> i) & 1;
            EXPECT_EQ(config().*owned[i], isOwned) << i;
            EXPECT_EQ(stored("hasBuyPlane" + std::to_string(i)), isOwned) << i;
            EXPECT_EQ(config().*selected[i], i == s.selected) << i;
            EXPECT_EQ(pictureOf(tagged(shop, 100 + i)), isOwned ? "hasBuy.png" : "excBuy.png") << i;
            // The model flown says so; the free ones say they are there to be chosen.
            EXPECT_EQ(wordOf(tagged(shop, 100 + i)), i == s.selected ? "出战中"
                                                     : isOwned       ? "已拥有"
                                                                     : "选用")
                << i;
        }
        EXPECT_EQ(config().coin, 100) << "models cost nothing";
        // An open dialog would block the next step. Where none is expected, closing is skipped,
        // since looking for its button would fail the test.
        if (s.dialog)
            closeDialog(s.dialog);
        EXPECT_FALSE(config().dialogOpen || config().successDialogOpen);
    }
    // Rebuilt from the shared state, the page shows the ownership.
    tapTab(kSkillTab);
    tapTab(kPlaneTab);
    EXPECT_EQ(pictureOf(tagged(shop, 104)), "hasBuy.png");
    EXPECT_EQ(pictureOf(tagged(shop, 102)), "excBuy.png");
}

TEST_F(Shop, OfferCardsStandInTwoRowsOfThree) {
    openShop(&ConfigFields::menuToShop);
    tapTab(kHuhangTab);
    const std::vector<engine::Vec2> at{{52, 465}, {180, 465}, {308, 465}, {52, 250}, {180, 250}};
    // Columns are 128 apart and the second row starts after three cards, so card 3 is back at x
    // 52. Pictures are numbered from 1 and tags from 50: tag 50 shows huhang1.png.
    for (int i = 0; i < 5; ++i) {
        engine::Node* card = shop->getChildByTag(50 + i);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->position(), at[i]);
        EXPECT_EQ(card->snapshotFrame(), "huhang" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(card->zOrder(), 4);
    }
}

// Escorts ---------------------------------------------------------------------------------------

TEST_F(Shop, EscortsAreBoughtForGoldWithTheLadderForTheFirstThree) {
    struct Case {
        const char* name;
        int ownedBefore;  // -1: only escort 0, the start state
        int coin;
        int escort;
        bool bought;
        int dialog;  // 0: none
        int coinAfter;
        bool savedAtOnce;  // the purchase is in the store right away
    };
    // Escorts 1 and 2 are refused with a notice in the scene, and an owned higher escort blocks
    // them whatever the gold. Escort 3 is sold beside an owned escort 4, and its failure shows a
    // message box. Buying 3 or 4 does not reach the store at once.
    const std::vector<Case> cases{
        {"escort 1 with exactly its price", -1, 12000, 1, true, kSuccessTag, 0, true},
        {"escort 2 short of gold", -1, 21999, 2, false, kNoticeTag, 21999, true},
        {"escort 2 below an owned escort 4", 4, 90000, 2, false, kNoticeTag, 90000, true},
        {"escort 3 beside an owned escort 4", 4, 30000, 3, true, kSuccessTag, 0, false},
        {"escort 4 is priced by the shop", -1, 50000, 4, true, kSuccessTag, 0, false},
        {"escort 3 short of gold", -1, 29999, 3, false, 0, 29999, false},
        {"escort 0 is owned already", -1, 90000, 0, false, 0, 90000, true},
    };
    const std::array<bool ConfigFields::*, 5> owned{
        &ConfigFields::hasBuyHuhang0, &ConfigFields::hasBuyHuhang1, &ConfigFields::hasBuyHuhang2,
        &ConfigFields::hasBuyHuhang3, &ConfigFields::hasBuyHuhang4};
    const std::array<bool ConfigFields::*, 5> selected{
        &ConfigFields::isSelectHuhang0, &ConfigFields::isSelectHuhang1, &ConfigFields::isSelectHuhang2,
        &ConfigFields::isSelectHuhang3, &ConfigFields::isSelectHuhang4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Config::resetForTests();
        // The store is cleared along with the config because the last column relies on a missing
        // coin entry reading as -1, which equals none of the expected amounts.
        engine::KeyValueStore::instance().resetForTests();
        engine::KeyValueStore::instance().setFilePath(storePath);
        int selectedBefore = 0;
        // Sets up an owned escort the way a purchase leaves it: owned, the sole selection, and
        // recorded as 200 plus its number. This precedes openShop, so the page is built from it.
        if (c.ownedBefore >= 0) {
            config().*owned[c.ownedBefore] = true;
            config().resetIsSelectHuhang();
            config().*selected[c.ownedBefore] = true;
            config().buyHuhangMax = 200 + c.ownedBefore;
            selectedBefore = c.ownedBefore;
        }
        openShop(&ConfigFields::menuToShop, c.coin);
        tapTab(kHuhangTab);
        // Called for its side effect: it throws away the sound of the tab tap, leaving the offer's
        // own sound to be counted.
        buttonSounds();
        logLines.clear();
        tapOffer(200 + c.escort);

        EXPECT_EQ(buttonSounds(), 1);
        EXPECT_EQ(config().coin, c.coinAfter);
        EXPECT_EQ(goldShown(), std::to_string(c.coinAfter));
        EXPECT_EQ(config().*owned[c.escort], c.bought || c.escort == 0);
        const int nowSelected = c.bought ? c.escort : selectedBefore;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(config().*selected[i], i == nowSelected) << i;
        if (c.bought) {
            // The field follows the purchase just made. With escort 4 owned beforehand, buying
            // escort 3 takes it from 204 to 203.
            EXPECT_EQ(config().buyHuhangMax, 200 + c.escort);
        }
        EXPECT_EQ(pictureOf(tagged(shop, 200 + c.escort)),
                  config().*owned[c.escort] ? "hasBuy.png" : "excBuy.png");
        for (int i = 0; i < 5; ++i) {
            // The selection is asked first, because the selected escort is owned too and would
            // otherwise read as merely owned.
            const char* word = i == nowSelected ? "随行中" : config().*owned[i] ? "已拥有" : "购买";
            EXPECT_EQ(wordOf(tagged(shop, 200 + i)), word) << i;
        }
        EXPECT_EQ(config().successDialogOpen, c.dialog == kSuccessTag);
        EXPECT_EQ(config().dialogOpen, c.dialog == kNoticeTag);
        EXPECT_EQ(shop->getChildByTag(kNoticeTag) != nullptr, c.dialog == kNoticeTag);
        // Checks both directions: where the column says false, the amount must not be in the store
        // yet.
        EXPECT_EQ(engine::KeyValueStore::instance().getInteger("coin", -1) == c.coinAfter, c.savedAtOnce);
        const bool boxShown = logged("message box: 提示：: 金钱不足，购买失败");
        EXPECT_EQ(boxShown, c.escort >= 3 && !c.bought);
    }
}

TEST_F(Shop, ABlockedLowerEscortNoticeIsLogged) {
    config().hasBuyHuhang2 = true;
    config().buyHuhangMax = 202;
    openShop(&ConfigFields::menuToShop, 90000);
    tapTab(kHuhangTab);
    // Escort 1 lies below the owned escort 2, so the tap opens a notice. It is left open on
    // purpose for the next tap, which has gold enough for escort 3 and must still be refused.
    tapOffer(201);
    EXPECT_TRUE(logged("hasBuy"));
    EXPECT_TRUE(config().dialogOpen);
    tapOffer(203);  // the notice blocks every purchase
    EXPECT_FALSE(config().hasBuyHuhang3);
    EXPECT_EQ(config().coin, 90000);
}

// The pack list ---------------------------------------------------------------------------------

TEST_F(Shop, PackListShowsTwoRowsAndScrollsToTheOthersWithFreshButtons) {
    openShop(&ConfigFields::menuToShop, 10000);
    TableViewTestLayer* list = config().packTable;
    engine::TableView* table = list->tableView();
    EXPECT_EQ(table->position(), engine::Vec2(30, 244));
    EXPECT_EQ(table->viewSize(), engine::Size(480, 430));
    EXPECT_EQ(list->numberOfCellsInTableView(table), 4u);
    EXPECT_EQ(list->cellSizeForTable(table), engine::Size(80, 213));
    EXPECT_NE(table->cellAtIndex(0), nullptr);
    // A frame 430 high holds two rows of 213 and four points of the third. Row 3 is outside and
    // has no cell yet.
    EXPECT_NE(table->cellAtIndex(1), nullptr);
    EXPECT_EQ(table->cellAtIndex(3), nullptr);

    const std::vector<std::pair<int, std::string>> firstRow{{1050, "life1.png"}, {1051, "life2.png"}};
    // Holding a reference keeps the old button alive after its row is dropped. Its address then
    // cannot be reused for the new button, which the comparison further down depends on.
    const engine::RefPtr<engine::Node> oldButton(tagged(table->cellAtIndex(0), 1050));
    for (const auto& [tag, card] : firstRow) {
        engine::Node* button = tagged(table->cellAtIndex(0), tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parent()->parent()->snapshotFrame(), card);
    }
    EXPECT_STREQ(table->cellAtIndex(0)->className(), "CustomTableViewCell");

    // Drag the list up to its end: rows 2 and 3 come into view.
    const engine::Vec2 from{300, 300};
    engine::TouchDispatcher::instance().touchBegan(1, from);
    engine::TouchDispatcher::instance().touchMoved(1, from + engine::Vec2(0, 220));
    // Four rows are 852 high and the frame shows 430, so the list can move by 422. A drag of 440
    // goes beyond that and must stop exactly at the end.
    engine::TouchDispatcher::instance().touchMoved(1, from + engine::Vec2(0, 440));
    engine::TouchDispatcher::instance().touchEnded(1, from + engine::Vec2(0, 440));
    EXPECT_EQ(table->contentOffset(), table->maxContentOffset());
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    ASSERT_NE(table->cellAtIndex(3), nullptr);
    for (int tag : {1059, 1060}) EXPECT_NE(tagged(table->cellAtIndex(3), tag), nullptr);
    EXPECT_EQ(config().coin, 10000) << "a drag buys nothing";

    tapPack(1059);
    EXPECT_EQ(config().hudunCount, 4);
    // Without this the purchase from the rebuilt first row would be blocked by the open dialog.
    closeDialog(kSuccessTag);

    table->setContentOffset(table->minContentOffset());
    engine::Node* rebuilt = tagged(table->cellAtIndex(0), 1050);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, oldButton.get());
    tapPack(1050);
    EXPECT_EQ(config().lifeCount, 4);
}

TEST_F(Shop, APressOnAPackButtonOutsideTheListFrameBuysNothingAndReachesTheButtonBelow) {
    openShop(&ConfigFields::menuToShop, 10000);
    engine::TableView* table = config().packTable->tableView();
    // Row 2 peeks into the frame; its buttons hang below it, over the back button.
    engine::Node* hidden = tagged(table->cellAtIndex(2), 1056);
    ASSERT_NE(hidden, nullptr);
    engine::Node* back = buttonLabelled(shop, "返回");
    const engine::Rect overlap{62, 55, 88, 18};
    // Both checks guard the setup. If the layout moves, they fail here instead of letting the tap
    // hit just one of the buttons and pass for the wrong reason.
    ASSERT_TRUE(hidden->worldBoundingBox().intersectsRect(overlap));
    ASSERT_TRUE(back->worldBoundingBox().intersectsRect(overlap));

    // The middle of the overlap is (106, 64), far below the lower edge of the list at y 244. The
    // pack button must let the press through to the back button.
    tap({overlap.midX(), overlap.midY()});
    EXPECT_FALSE(config().packTouched);
    EXPECT_EQ(config().bloodCount, 3);
    EXPECT_EQ(config().coin, 10000);
    EXPECT_FALSE(config().successDialogOpen);
    EXPECT_EQ(screenAfter(0.5f), "StartMenu");
}

TEST_F(Shop, PackTouchesRecordWhetherTheyBeganInsideTheList) {
    openShop(&ConfigFields::menuToShop);
    // The frame runs from (30, 244) to (510, 674). The first two points lie one unit inside
    // opposite corners, the next two one unit outside the left and lower edges, and the last above
    // the top.
    const std::vector<std::pair<engine::Vec2, bool>> cases{
        {{31, 245}, true}, {{509, 673}, true}, {{29, 300}, false}, {{300, 243}, false}, {{300, 700}, false}};
    for (const auto& [at, inside] : cases) {
        tap(at);
        EXPECT_EQ(config().packTouched, inside) << at.x << "," << at.y;
    }
}

TEST_F(Shop, TappingARowLogsItsIndexAndPlace) {
    openShop(&ConfigFields::menuToShop);
    tap({400, 600});  // beside the cards of row 0
    EXPECT_TRUE(logged("cell touched at index: 0"));
    // Row 0 is the top row, and its place is counted from the bottom of the list: three rows of
    // 213 lie below it, which gives 639.
    EXPECT_TRUE(logged("table==0.000000,639.000000"));
}

}  // namespace
