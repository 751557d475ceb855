/*
 * Puts a table into a running scene, sends it touches through the shared dispatcher and checks
 * which rows have cells, where these lie and what the table reports. The row source logs each row
 * it is asked for and each cell it builds, and the delegate logs taps and scrolling. Both live in
 * the fixture, and addTable() ties them to a new table and loads it. From there drag() and tap()
 * move the content, and the tests compare the scroll offset, the live rows and the logs. Points
 * are on the screen, with y growing upwards.
 */
#include "engine/TableView.h"

#include <gtest/gtest.h>

#include <vector>

#include "DrawTestSupport.h"
#include "engine/Layer.h"

namespace {

using drawtest::RecordingRenderer;
using engine::Rect;
using engine::TableView;
using engine::TableViewCell;
using engine::TouchDispatcher;
using engine::Vec2;

// Rows 100 high in a view of 200 x 250 at (30, 244): two and a half rows show at a time.
constexpr Vec2 kViewOrigin{30, 244};
constexpr engine::Size kViewSize{200, 250};
constexpr float kRowHeight = 100;

// Builds cells with a coloured square each, fresh or reused, and records what it was asked.
class RowSource : public engine::TableViewDataSource {
  public:
    // Cells are 80 wide in a view of 200, so a touch can fall on a row and still miss its cell.
    engine::Size cellSizeForTable(TableView*) override { return {80, kRowHeight}; }
    unsigned numberOfCellsInTableView(TableView*) override { return rows; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        // Logged before the choice between a spare and a new cell, so that requests count the same
        // with and without reuse.
        requested.push_back(idx);
        if (reuse) {
            // Gives null while no cell is spare, and a new one is built then. A spare cell already
            // has its square and goes back as it is.
            if (TableViewCell* cell = table->dequeueCell())
                return cell;
        }
        TableViewCell* cell = TableViewCell::create();
        cell->addChild(engine::ColorLayer::create({255, 0, 0, 255}, 80, kRowHeight));
        built.push_back(cell);
        return cell;
    }

    // A test that changes this calls reloadData() afterwards to make the table follow.
    unsigned rows = 4;
    bool reuse = false;
    std::vector<unsigned> requested;
    // Plain pointers that keep no cell alive; the tests use them only to tell which cell is which.
    std::vector<TableViewCell*> built;
};

// Remembers taps and scrolling.
class RowDelegate : public engine::TableViewDelegate {
  public:
    // The row number is noted rather than the cell, because a cell may later stand for another
    // row.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->idx()); }
    void scrollViewDidScroll(TableView*) override { ++scrolls; }

    std::vector<unsigned> touched;
    int scrolls = 0;
};

// A handler behind the table that counts the touches it is offered.
class Bystander : public engine::TouchDelegate {
  public:
    bool onTouchBegan(const engine::Touch&) override {
        ++began;
        // Claims each touch it is offered, so the count shows what the table let through.
        return true;
    }
    int began = 0;
};

// The director is reset before and after each test, so no scene carries over. The source and the
// delegate are members because the table is given their addresses and they have to outlast it.
class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::instance().resetForTests();
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
    }
    void TearDown() override { engine::Director::instance().resetForTests(); }

    TableView* addTable(engine::VerticalFillOrder order = engine::VerticalFillOrder::TopDown) {
        TableView* table = TableView::create(&source, kViewSize);
        table->setDelegate(&delegate);
        table->setVerticalFillOrder(order);
        table->setPosition(kViewOrigin);
        scene->addChild(table);
        // Loading comes last, when the fill order and the position are already set.
        table->reloadData();
        return table;
    }

    // Rows that have a cell now, in row order.
    static std::vector<unsigned> liveRows(const TableView* table, unsigned rows) {
        std::vector<unsigned> live;
        for (unsigned idx = 0; idx < rows; ++idx) {
            // A row without a cell gives null. Callers may pass more rows than the table now has,
            // to see that the old ones are gone.
            if (table->cellAtIndex(idx))
                live.push_back(idx);
        }
        return live;
    }

    // Press at a point, move by dy in steps of 10 points, release.
    static void drag(Vec2 from, float dy) {
        TouchDispatcher& touches = TouchDispatcher::instance();
        touches.touchBegan(1, from);
        Vec2 at = from;
        // Only whole steps count: 60 gives six moves, while 65 would give the same six. Releasing
        // at the last point reached adds no movement.
        const int steps = int(std::abs(dy) / 10);
        for (int i = 0; i < steps; ++i) {
            at.y += dy > 0 ? 10 : -10;
            touches.touchMoved(1, at);
        }
        touches.touchEnded(1, at);
    }

    static void tap(Vec2 at, float wobble = 0) {
        TouchDispatcher& touches = TouchDispatcher::instance();
        touches.touchBegan(1, at);
        // Without a wobble no move is sent at all; otherwise the finger shifts by the same amount
        // in x and y and lifts there.
        if (wobble != 0)
            touches.touchMoved(1, at + Vec2(wobble, wobble));
        touches.touchEnded(1, at + Vec2(wobble, wobble));
    }

    engine::Scene* scene = nullptr;
    RowSource source;
    RowDelegate delegate;
};

TEST_F(TableViewTest, LaysOutTheVisibleRowsFromTheChosenEnd) {
    struct Case {
        engine::VerticalFillOrder order;
        unsigned rows;
        std::vector<unsigned> live;
        float row0Bottom;  // on the screen
    };
    // 244 + 250 = 494, so row 0 filled from the top has its lower edge at 394, and filled from the
    // bottom at 244. Row 2 shows only by half and has a cell all the same. Two rows fill just 200
    // of the 250 and leave the gap below them.
    const float viewTop = kViewOrigin.y + kViewSize.height;
    const Case cases[] = {
        {engine::VerticalFillOrder::TopDown, 4, {0, 1, 2}, viewTop - kRowHeight},
        {engine::VerticalFillOrder::BottomUp, 4, {0, 1, 2}, kViewOrigin.y},
        {engine::VerticalFillOrder::TopDown,
         2,
         {0, 1},
         viewTop - kRowHeight},  // short lists hang from the top
    };
    for (const Case& c : cases) {
        source.rows = c.rows;
        TableView* table = addTable(c.order);
        EXPECT_EQ(liveRows(table, c.rows), c.live);
        const Rect row0 = table->cellAtIndex(0)->worldBoundingBox();
        EXPECT_EQ(row0, Rect(kViewOrigin.x, c.row0Bottom, 80, kRowHeight));
        if (c.order == engine::VerticalFillOrder::TopDown && c.rows > 1) {
            EXPECT_EQ(table->cellAtIndex(1)->worldBoundingBox().minY(), c.row0Bottom - kRowHeight);
        }
        // Takes the table out before the next case puts another in the same place.
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, DraggingScrollsWithinTheContent) {
    TableView* table = addTable();
    // 250 - 400 = -150, the offset at which the first row touches the top of the view. At 0 the
    // last row rests on the bottom edge.
    EXPECT_EQ(table->minContentOffset(), kViewSize.height - 4 * kRowHeight);
    EXPECT_EQ(table->contentOffset(), table->minContentOffset());

    drag({100, 300}, 60);
    EXPECT_EQ(table->contentOffset(), table->minContentOffset() + 60);
    EXPECT_GT(delegate.scrolls, 0);

    // From -90 a move of 200 would lead to 110; the offset is held at 0.
    drag({100, 260}, 200);
    EXPECT_EQ(table->contentOffset(), table->maxContentOffset()) << "stops at the last row";
    EXPECT_EQ(liveRows(table, 4), (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(3)->worldBoundingBox().minY(), kViewOrigin.y);

    // Moving the finger down leads back towards row 0, and the offset stops at -150 after 150 of
    // the 400 points.
    drag({100, 480}, -400);
    EXPECT_EQ(table->contentOffset(), table->minContentOffset()) << "stops at the first row";
    EXPECT_EQ(liveRows(table, 4), (std::vector<unsigned>{0, 1, 2}));
}

TEST_F(TableViewTest, ATapReportsItsRowAndADragDoesNot) {
    TableView* table = addTable();
    // Row 1 lies between 294 and 394, so this is 344.
    const float row1Middle = table->cellAtIndex(1)->worldBoundingBox().midY();
    tap({100, row1Middle});
    tap({100, row1Middle}, 3);  // a small wobble is still a tap
    // At 489, which is within row 0.
    tap({100, kViewOrigin.y + kViewSize.height - 5});
    tap({150, row1Middle});  // beside the 80-wide cell but inside the view: still its row
    EXPECT_EQ(delegate.touched, (std::vector<unsigned>{1, 1, 0, 1}));

    // Thirty points are more than a wobble: the touch scrolls and must not be reported as a tap at
    // its end.
    drag({100, row1Middle}, 30);
    tap({100, kViewOrigin.y - 5});  // outside the view
    tap({kViewOrigin.x + kViewSize.width + 5, row1Middle});
    EXPECT_EQ(delegate.touched.size(), 4u);
}

TEST_F(TableViewTest, TouchesOutsideTheViewOrOnAHiddenTableAreNotClaimed) {
    TableView* table = addTable();
    const float start = table->contentOffset();
    // The finger goes from 204 to 264 and so ends inside the view, but the place where a touch
    // begins decides whether the table takes it.
    drag({100, kViewOrigin.y - 40}, 60);  // begins below the view
    EXPECT_EQ(table->contentOffset(), start);

    // The scene is hidden and not the table itself, so the table has to heed the visibility of its
    // parents.
    scene->setVisible(false);
    drag({100, 300}, 60);
    tap({100, 300});
    EXPECT_EQ(table->contentOffset(), start);
    EXPECT_TRUE(delegate.touched.empty());
}

TEST_F(TableViewTest, PriorityAndSwallowingDecideWhoElseSeesATouch) {
    TableView* table = addTable();
    Bystander bystander;
    TouchDispatcher::instance().addTargetedDelegate(&bystander, 0, false);
    // Puts the table ahead of the bystander at 0. Swallowing can only hold back a touch from
    // handlers that come later.
    table->setTouchPriority(-129);
    EXPECT_TRUE(TouchDispatcher::instance().hasDelegate(table));

    tap({100, 300});
    EXPECT_EQ(bystander.began, 1) << "not swallowed by default";
    table->setSwallowsTouches(true);
    tap({100, 300});
    EXPECT_EQ(bystander.began, 1) << "swallowed inside the view";
    tap({100, 100});
    EXPECT_EQ(bystander.began, 2) << "outside the view it is not claimed at all";
    // Both taps inside the view count, swallowed or not; the one at y 100 lies below it.
    EXPECT_EQ(delegate.touched.size(), 2u);

    table->removeFromParent();
    // Leaving the scene has to end the registration too, or the dispatcher would go on offering
    // touches to a removed table.
    EXPECT_FALSE(TouchDispatcher::instance().hasDelegate(table));
}

TEST_F(TableViewTest, RowsComingIntoViewAreAskedForAgainAndMayReuseCells) {
    for (bool reuse : {false, true}) {
        source = RowSource();
        source.reuse = reuse;
        TableView* table = addTable();
        // Row 3 comes into view after 50 points, but row 0 leaves only after 100. No cell is spare
        // in between, so a fourth one is built even with reuse.
        drag({100, 260}, 200);
        drag({100, 480}, -400);
        EXPECT_EQ(source.requested, (std::vector<unsigned>{0, 1, 2, 3, 0})) << "reuse " << reuse;
        // Row 0 left on the way down and came back on the way up.
        EXPECT_EQ(source.built.size(), reuse ? 4u : 5u);
        // On the way back row 0 returns before row 3 has left, so the only spare cell is the one
        // row 0 had at first.
        EXPECT_EQ(table->cellAtIndex(0) == source.built[0], reuse);
        EXPECT_EQ(table->cellAtIndex(0)->idx(), 0u);
        // The cell put aside last is expected here.
        EXPECT_EQ(table->dequeueCell(), source.built[3]) << "row 3's cell is spare now";
        table->removeFromParent();
    }
}

TEST_F(TableViewTest, SpareCellsStayFewWhenTheSourceNeverReusesThem) {
    source.rows = 40;
    TableView* table = addTable();
    for (int i = 0; i < 3; ++i) {
        // From 250 the finger runs far beyond the view, and the table must keep following it. The
        // content is 4000 high, so 3750 points lead from one end to the other and each pass brings
        // 37 rows into view: 3 + 6 x 37 = 225 cells built.
        drag({100, 250}, 4000);
        drag({100, 490}, -4000);
    }
    EXPECT_GT(source.built.size(), 100u);
    size_t spare = 0;
    while (table->dequeueCell()) ++spare;
    EXPECT_GT(spare, 0u);
    // A view of 250 can touch at most four rows of 100, as it does from 80 to 330.
    EXPECT_LE(spare, 4u) << "enough to refill one view";
}

TEST_F(TableViewTest, ReloadKeepsTheScrollPositionWithinTheNewContent) {
    TableView* table = addTable();
    drag({100, 260}, 200);
    ASSERT_EQ(table->contentOffset(), 0);
    source.rows = 3;
    table->reloadData();
    // Three rows allow offsets from -50 to 0, so the old position still fits and stays.
    EXPECT_EQ(table->contentOffset(), 0);
    EXPECT_EQ(liveRows(table, 4), (std::vector<unsigned>{0, 1, 2}));
    source.rows = 1;
    table->reloadData();
    // A single row is shorter than the view, so the offset moves to 150, where the row hangs from
    // the top.
    EXPECT_EQ(table->contentOffset(), kViewSize.height - kRowHeight);
    EXPECT_EQ(liveRows(table, 4), (std::vector<unsigned>{0}));
}

TEST_F(TableViewTest, ClipsItsCellsToTheViewRectangle) {
    TableView* table = addTable();
    RecordingRenderer renderer;
    scene->visit(renderer, engine::Transform{});
    EXPECT_EQ(renderer.clips,
              (std::vector<Rect>{Rect(kViewOrigin.x, kViewOrigin.y, kViewSize.width, kViewSize.height)}));
    // The clip opens before the first cell and closes after the last; the three draws are the
    // squares of rows 0 to 2.
    EXPECT_EQ(renderer.events, (std::vector<std::string>{"push", "draw", "draw", "draw", "pop"}));
    EXPECT_EQ(renderer.clipDepth, 0);

    table->setVisible(false);
    RecordingRenderer hidden;
    scene->visit(hidden, engine::Transform{});
    // A hidden table sets no clip either.
    EXPECT_TRUE(hidden.events.empty());
}

}  // namespace
