/*
 * Puts pickups on a battle layer and checks how weapon pickups change kind, how coins spin and are
 * drawn to the ship, and what touching or destroying a pickup does. Most tests build the item from
 * its config row with pickupAt(), then advance it by whole frames, 60 to the second, or by a
 * direct update(). Ship position, weapon, gold and score live in the shared Config, which tests
 * write beforehand and read afterwards.
 */
#include "units/Item.h"

#include <gtest/gtest.h>

#include "EnemyForcesTestSupport.h"
#include "level/LevelManager.h"

namespace {

using engine::Vec2;

class ItemTest : public enemytest::BattleField {
  protected:
    void SetUp() override {
        BattleField::SetUp();
        Item::sharedItem();
    }

    // A pickup of the kind lying still at the point on the battle layer.
    Item* pickupAt(int kind, Vec2 at = {240, 400}) {
        // The kind is the row's index in the table, and at() throws for one outside it.
        Item* item = Item::create(Config::sharedConfig()->itemTypes.at(size_t(kind)));
        item->setPosition(at);
        layer->addChild(item, 0, 1100);
        play_items->addObject(item);
        return item;
    }
};

TEST_F(ItemTest, AWeaponPickupCyclesThroughEveryKindInThirtySeconds) {
    // Times count from the start. Kind 0 shows at both 25 and 30 s, so a round of five kinds takes
    // 30 s, not 25, and kind 1 returns at 35 s.
    const struct {
        int seconds;
        int kind;
        const char* frame;
    } cycle[] = {
        {0, 0, "I01.png"},  {5, 1, "I02.png"},  {10, 2, "I03.png"}, {15, 3, "I04.png"},
        {20, 4, "I05.png"}, {25, 0, "I01.png"}, {30, 0, "I01.png"}, {35, 1, "I02.png"},
        {40, 2, "I03.png"}, {60, 0, "I01.png"}, {65, 1, "I02.png"},
    };
    Item* item = pickupAt(0);
    int elapsed = 0;
    for (const auto& step : cycle) {
        SCOPED_TRACE("after " + std::to_string(step.seconds) + " s");
        // Runs only the time since the previous row: from 40 to 60 s that is 1200 frames.
        frames((step.seconds - elapsed) * 60);
        elapsed = step.seconds;
        EXPECT_EQ(item->getItemType(), step.kind);
        EXPECT_EQ(item->getMoveType(), step.kind);
        EXPECT_EQ(item->snapshotFrame(), step.frame);
    }
}

// The first picture comes from the row and doesn't follow the cycle's order: row 1 starts with
// I04.png, while the cycle shows I02.png for kind 1.
TEST_F(ItemTest, ANewPickupShowsItsRowsPicture) {
    EXPECT_EQ(pickupAt(1)->snapshotFrame(), "I04.png");
    EXPECT_EQ(pickupAt(3)->snapshotFrame(), "I02.png");
}

TEST_F(ItemTest, TheCoinKeepsItsKindAndSpins) {
    Item* coin = pickupAt(5);
    std::vector<std::string> shown;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        frames(1);
        // Notes a picture only when it changes, so the list holds the order of the spin and not
        // how long each picture stays.
        if (shown.empty() || shown.back() != coin->snapshotFrame())
            shown.push_back(coin->snapshotFrame());
        EXPECT_EQ(coin->getItemType(), 5);
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
              (std::vector<std::string>{"IG3.png", "IG4.png", "IG5.png", "IG6.png"}));
}

TEST_F(ItemTest, TheShipPullsACoinOnlyWhenItIsNear) {
    // Each update moves the coin 11 points towards the ship, split on a diagonal into about 7.78
    // each way. The limits are exclusive and differ by axis: 199 across pulls and 200 doesn't, 299
    // down pulls and 300 up doesn't. With the ship exactly on the coin there is no direction, and
    // the step goes right.
    const struct {
        Vec2 shipOffset;
        Vec2 step;
    } cases[] = {
        {{0, 250}, {0, 11}},   {{150, 150}, {11 / std::sqrt(2.0f), 11 / std::sqrt(2.0f)}},
        {{-199, 0}, {-11, 0}}, {{200, 0}, {0, 0}},
        {{0, -299}, {0, -11}}, {{0, 300}, {0, 0}},
        {{150, 310}, {0, 0}},  {{0, 0}, {11, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ship at +(" + std::to_string(c.shipOffset.x) + ", " + std::to_string(c.shipOffset.y) +
                     ")");
        // Coins from earlier rows stay on the layer, but only this one is updated.
        Item* coin = pickupAt(5, {240, 400});
        Config::sharedConfig()->shipPosition = Vec2(240, 400) + c.shipOffset;
        coin->update(1.0f);  // the pull ignores the frame time
        EXPECT_NEAR(coin->position().x - 240, c.step.x, 1e-4);
        EXPECT_NEAR(coin->position().y - 400, c.step.y, 1e-4);
    }
}

TEST_F(ItemTest, AWeaponPickupNeverMovesByItself) {
    Item* item = pickupAt(2);
    // Ten points away on both axes, well inside the range at which a coin would be pulled.
    Config::sharedConfig()->shipPosition = {250, 410};
    item->update(enemytest::kFrame);
    EXPECT_EQ(item->position(), Vec2(240, 400));
}

TEST_F(ItemTest, TouchingAPickupUpgradesOrSwitchesTheWeapon) {
    const struct {
        int pickupKind;
        int weaponType;
        int weaponLevel;
        int expectedType;
        int expectedLevel;
    } cases[] = {{2, 2, 3, 2, 4}, {4, 1, 3, 4, 3}, {0, 0, 7, 0, 8}, {5, 1, 2, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE("pickup " + std::to_string(c.pickupKind));
        Config* config = Config::sharedConfig();
        config->weaponType = c.weaponType;
        config->weaponLevel = c.weaponLevel;
        Item* item = pickupAt(c.pickupKind);
        item->hurt();
        EXPECT_EQ(config->weaponType, c.expectedType);
        EXPECT_EQ(config->weaponLevel, c.expectedLevel);
        EXPECT_TRUE(logged("m_itemtype == " + std::to_string(c.pickupKind)));
        // The touch itself leaves the item active; the next update is what switches it off.
        EXPECT_TRUE(item->isActive());
        item->update(enemytest::kFrame);
        EXPECT_FALSE(item->isActive());
    }
}

TEST_F(ItemTest, DestroyPaysItsRewardsEvenAfterItLeftTheField) {
    const struct {
        const char* name;
        int kind;
        bool driftOff;  // follow the dropped path until it has left the field
        int gold;
        int bonusItems;
    } cases[] = {
        {"collected weapon", 0, false, 0, 0},
        {"collected coin", 5, false, 30, 1},
        {"weapon that drifted off", 0, true, 0, 0},
    };
    // Reaches 150 points above the 854-point screen, so an item just over the top edge still
    // counts as on the field.
    const engine::Rect field{0, 0, 480, 854 + 150};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each row, so counts start afresh and the spawned item is the
        // first in the list. The framework's own calls at either end keep the pairs balanced.
        TearDown();
        SetUp();
        Config* config = Config::sharedConfig();
        config->scoreValue = 100;
        config->coin = 1000;
        LevelManager spawner(layer);
        spawner.addItemToGameLayer(c.kind, {100, 600});
        auto* item = static_cast<Item*>(play_items->objectAtIndex(0));
        if (c.driftOff) {
            frames(52 * 60);
            EXPECT_FALSE(item->boundingBox().intersectsRect(field));
        }
        // Drops sounds made before this point, so the last check hears only the pickup's.
        soundsPlayed();
        item->destroy();
        EXPECT_EQ(config->scoreValue, 100 + RunScore::kCoinPoints * c.bonusItems) << "only coins score";
        EXPECT_EQ(config->coin, 1000 + c.gold);
        EXPECT_EQ(config->bonusItemCount, c.bonusItems);
        EXPECT_EQ(play_items->count(), 0u);
        EXPECT_TRUE(layer->children().empty());
        // The sound plays for the weapon that drifted off as well, though it pays nothing.
        EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"Music/eatProp.mp3"}));
    }
}

}  // namespace
