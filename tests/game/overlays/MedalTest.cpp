/*
 * Fills the store with ranking entries, builds the ranking screen over them and reads the result
 * back from the labels it drew. A row is found by its height and its columns by their order from
 * left to right, so the layout numbers here are part of what is checked. Entries must be seeded
 * before the screen is created or the table is read. Each test that needs a screen builds its own,
 * and the row helpers read whichever one was stored last.
 */
#include "overlays/Medal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "OverlayTestSupport.h"
#include "app/Difficulty.h"

namespace {

using engine::BitmapLabel;

// Where a row's labels stand, each centred under its header: rank, score, date.
constexpr float kRowXs[] = {60, 200, 375};
constexpr engine::Color3B kGold{248, 181, 21};
constexpr engine::Color3B kPlain{255, 255, 255};

class MedalTest : public overlay::OverlayTest {
  protected:
    // The keys are joined as text, not added: entry 2 has its score in a2, year in a12, month in
    // a120 and day in a121. This holds for i from 0 to 9; an i of 10 would put its score in a10,
    // the year of entry 0.
    void seedEntry(int i, int score, int year, int month, int day) {
        const std::string n = std::to_string(i);
        store().setInteger("a" + n, score);
        store().setInteger("a" + std::to_string(10 + i), year);
        store().setInteger("a1" + n + "0", month);
        store().setInteger("a1" + n + "1", day);
    }

    // The labels standing on row i, left to right.
    std::vector<BitmapLabel*> row(int i) const {
        std::vector<BitmapLabel*> labels;
        for (engine::Node* child : medal->children()) {
            auto* label = dynamic_cast<BitmapLabel*>(child);
            // Row 0 stands at 602 and each next one 50 lower, so row 3 is at 452. These whole
            // numbers are exact in a float, which lets == work.
            if (label && label->position().y == 602 - 50.0f * i)
                labels.push_back(label);
        }
        // Callers compare by index, so the order must come from the position and not from the
        // order of the children.
        std::sort(labels.begin(), labels.end(),
                  [](BitmapLabel* a, BitmapLabel* b) { return a->position().x < b->position().x; });
        return labels;
    }

    std::vector<std::string> rowTexts(int i) const {
        std::vector<std::string> texts;
        for (BitmapLabel* label : row(i)) texts.push_back(label->getString());
        return texts;
    }

    Medal* medal = nullptr;
};

TEST_F(MedalTest, AnEmptyPlaceShowsOnlyItsRank) {
    medal = show(Medal::create());
    EXPECT_EQ(config().sceneId, 6);
    const char* ranks[] = {"第一名", "第二名", "第三名", "第四名", "第五名",
                           "第六名", "第七名", "第八名", "第九名", "第十名"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(i), std::vector<std::string>{ranks[i]});
    }
}

// Dates as the locale writes them, with their zeros; the top three in gold.
TEST_F(MedalTest, RowsShowScoresAndDatesWithTheTopThreeInGold) {
    seedEntry(0, 12345, 2027, 1, 5);
    // Slot 1 is left out on purpose, to put a gap between two filled places.
    seedEntry(2, 800, 2015, 12, 31);
    seedEntry(3, 700, 2016, 1, 2);
    medal = show(Medal::create());

    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"第一名", "12345", "2027-01-05"}));
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"第三名", "800", "2015-12-31"}));
    EXPECT_EQ(rowTexts(3), (std::vector<std::string>{"第四名", "700", "2016-01-02"}));
    EXPECT_EQ(rowTexts(1), std::vector<std::string>{"第二名"})
        << "a slot between entries that reads 0 is empty";
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        const std::vector<BitmapLabel*> labels = row(i);
        // Must stop the test on a mismatch, because the loop below indexes kRowXs by label and a
        // fourth label would read past its end.
        ASSERT_EQ(labels.size(), std::size(kRowXs));
        for (size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k]->position().x, kRowXs[k]);
            EXPECT_EQ(labels[k]->anchorPoint(), engine::Vec2(0.5f, 0));
            EXPECT_EQ(labels[k]->color(), i < 3 ? kGold : kPlain);
            EXPECT_EQ(labels[k]->zOrder(), 3);
        }
    }
}

TEST_F(MedalTest, ReadScoreLoadsTheTableAndLogsTheBest) {
    seedEntry(0, 4321, 2014, 5, 6);
    // The last slot, together with slot 0, covers both ends of the table.
    seedEntry(9, 9, 2001, 2, 3);
    Medal::readScore();
    EXPECT_EQ(config().scoreList[0], (std::array<int, 4>{4321, 2014, 5, 6}));
    EXPECT_EQ(config().scoreList[9], (std::array<int, 4>{9, 2001, 2, 3}));
    EXPECT_TRUE(logged("...4321"));
}

TEST_F(MedalTest, BackFadesToTheStartMenu) {
    medal = show(Medal::create());
    tap(button(medal, "返回"));
    const SceneChange change = sceneChange();
    EXPECT_EQ(change.transition, "TransitionFade");
    EXPECT_FLOAT_EQ(change.duration, 1.2f);
    EXPECT_EQ(change.layer, "StartMenu");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"Music/button.mp3"});
}

// Each mode shows its own table; one other than Normal is named under the title.
TEST_F(MedalTest, ShowsTheTableOfTheModeInForceNamedUnlessNormal) {
    seedEntry(0, 4321, 2014, 5, 6);
    // Hard uses the same key scheme behind a prefix, so its entry 0 can differ from the unprefixed
    // one seeded above.
    store().setInteger("hard.a0", 999);
    store().setInteger("hard.a10", 2020);
    store().setInteger("hard.a100", 1);
    store().setInteger("hard.a101", 2);
    for (const Difficulty::ModeRow& mode : Difficulty::modes()) {
        SCOPED_TRACE(mode.word);
        // Set before the screen is created, so that it opens on this mode's table.
        config().difficulty = static_cast<int>(mode.mode);
        medal = show(Medal::create());
        // A mode without runs shows its first place empty.
        std::vector<std::string> first{"第一名"};
        if (mode.mode == Difficulty::Mode::Normal)
            first = {"第一名", "4321", "2014-05-06"};
        else if (mode.mode == Difficulty::Mode::Hard)
            first = {"第一名", "999", "2020-01-02"};
        EXPECT_EQ(rowTexts(0), first);
        BitmapLabel* caption = findText(medal, mode.name);
        EXPECT_EQ(caption != nullptr, mode.mode != Difficulty::Mode::Normal);
        if (caption) {
            EXPECT_EQ(caption->position(), engine::Vec2(240, 854 - 171));
        }
    }
}

}  // namespace
