#pragma once
// A vertically scrolling list of cells fed by a data source, with taps reported to a delegate.
#include <climits>
#include <vector>

#include "engine/MenuFocus.h"
#include "engine/Node.h"
#include "engine/Touch.h"

namespace engine {

class TableView;

// One row of a table view; data sources build new ones or take them from dequeueCell.
class TableViewCell : public Node {
  public:
    // An empty cell, auto-released.
    static TableViewCell* create();
    const char* className() const override { return "TableViewCell"; }

    // The row the cell shows; kNoIndex while it waits for reuse.
    unsigned idx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }

    static constexpr unsigned kNoIndex = UINT_MAX;

  protected:
    // Cells are placed by their lower-left corner.
    TableViewCell() { setAnchorPoint({0, 0}); }

  private:
    unsigned idx_ = kNoIndex;
};

// Tells a table view how many rows it has, how big they are and what they show.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    // The size of every row.
    virtual Size cellSizeForTable(TableView* table) = 0;
    // The cell for a row that comes into view (new, or taken from table->dequeueCell()).
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    // The number of rows.
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

// Hears about taps on rows and about scrolling.
class TableViewDelegate {
  public:
    virtual ~TableViewDelegate() = default;
    // A row was tapped: a touch began and ended at its height in the view without dragging.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    // The content moved.
    virtual void scrollViewDidScroll(TableView*) {}
};

// Which end of the list row 0 sits at.
enum class VerticalFillOrder { TopDown, BottomUp };

// Shows the rows that fall inside its view rectangle, clipped to it, and scrolls them by
// dragging within bounds. Its position is the view's lower-left corner. While running it takes
// the touches that begin inside the view rectangle as a targeted handler.
class TableView : public Node, public TouchDelegate, public FocusScroller {
  public:
    // A table of the given view size fed by the data source (not owned); call reloadData to fill it.
    static TableView* create(TableViewDataSource* dataSource, Size viewSize);

    const char* className() const override { return "TableView"; }

    // The delegate told about taps and scrolling (not owned; null for none).
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    // Put row 0 at the top (the default) or at the bottom.
    void setVerticalFillOrder(VerticalFillOrder order);
    // Ask the data source again for the row count, the row size and the visible cells.
    void reloadData();
    // A cell that scrolled out of view, ready for reuse, or null.
    TableViewCell* dequeueCell();
    // The cell shown for a row, or null when the row is out of view.
    TableViewCell* cellAtIndex(unsigned idx) const;

    Size viewSize() const { return contentSize(); }
    // The content's vertical position in the view; larger values show rows further down.
    float contentOffset() const;
    // Move the content, kept within minContentOffset and maxContentOffset.
    void setContentOffset(float offset);
    float minContentOffset() const;
    float maxContentOffset() const;

    // The keyboard focus: show the row holding the node whole; scroll one row up or down.
    bool scrollToShow(const Node& descendant) override;
    bool scrollToward(Vec2 way) override;

    // Dispatch priority of the table's touch handler (default 0; lower is served first).
    void setTouchPriority(int priority);
    int touchPriority() const { return touchPriority_; }
    // Whether claimed touches are kept from the handlers after it (default false).
    void setSwallowsTouches(bool swallows);
    bool swallowsTouches() const { return swallowsTouches_; }

    // Movement beyond which a touch is a drag rather than a tap, in points.
    static constexpr float kTapSlop = 8;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;

    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;

  protected:
    TableView() = default;

  private:
    float contentHeight() const { return float(cellCount_) * cellSize_.height; }
    // Bottom of a row in the content's space.
    float cellBottom(unsigned idx) const;
    bool isCellVisible(unsigned idx) const;
    void updateVisibleCells();
    void addCell(unsigned idx);
    void recycleCell(TableViewCell* cell);
    std::vector<TableViewCell*> liveCells() const;
    TableViewCell* cellAtScreenPoint(Vec2 point) const;
    bool isShownOnScreen() const;
    void reregisterTouches();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Node* container_ = nullptr;  // a child: holds the visible cells
    std::vector<RefPtr<TableViewCell>> reusable_;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    unsigned cellCount_ = 0;
    Size cellSize_;
    bool loaded_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = false;
    bool tracking_ = false;
    bool dragged_ = false;
};

}  // namespace engine
