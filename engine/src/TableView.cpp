/*
 * Shows a scrolling column of equally high rows and keeps cells only for the rows in view. The
 * cells are children of container_, whose y position is the scroll offset. Each offset change goes
 * through updateVisibleCells(), which recycles cells that left the view and asks the data source
 * for the missing ones; the data source can take spare cells back with dequeueCell(). Touch
 * handlers turn a drag into offset changes and a tap into a delegate call.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace engine {

TableViewCell* TableViewCell::create() {
    TableViewCell* cell = new TableViewCell();
    cell->autorelease();
    return cell;
}

TableView* TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    TableView* table = new TableView();
    table->setAnchorPoint({0, 0});
    table->setContentSize(viewSize);
    table->dataSource_ = dataSource;
    table->container_ = Node::create();
    table->container_->setAnchorPoint({0, 0});
    table->addChild(table->container_);
    table->autorelease();
    return table;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_)
        return;
    fillOrder_ = order;
    if (loaded_) {
        loaded_ = false;  // start again from row 0
        reloadData();
    }
}

float TableView::contentOffset() const {
    return container_->position().y;
}

// The offset that shows the top of the content. A view of 100 with 300 of content gives -200; with
// 60 of content it gives 40 top-down, which pins the rows to the top edge, or 0 otherwise.
float TableView::minContentOffset() const {
    const float spare = viewSize().height - contentHeight();
    if (spare < 0)
        return spare;
    return fillOrder_ == VerticalFillOrder::TopDown ? spare : 0;
}

float TableView::maxContentOffset() const {
    // Content that fits gets equal limits and cannot scroll; taller content stops at 0, where its
    // bottom meets the view's.
    return std::max(minContentOffset(), 0.0f);
}

void TableView::setContentOffset(float offset) {
    const float clamped = std::clamp(offset, minContentOffset(), maxContentOffset());
    if (clamped == contentOffset())
        return;
    container_->setPosition(0, clamped);
    updateVisibleCells();
    // Told last, so the delegate finds the cells already matching the new offset.
    if (delegate_)
        delegate_->scrollViewDidScroll(this);
}

bool TableView::scrollToShow(const Node& descendant) {
    // Climbs to the ancestor that sits directly in the container; a node outside this table ends
    // at null.
    const Node* row = &descendant;
    while (row && row->parent() != container_) row = row->parent();
    if (!row)
        return false;
    const float bottom = row->position().y;
    // The container's y coordinate at the lower edge of the view. With a view of 100, offset -100
    // and a row from 180 to 220, the view covers 100 to 200, so the offset becomes 100 - 180 - 40
    // = -120 and the row's top just fits.
    const float viewBottom = -contentOffset();
    if (bottom < viewBottom)
        setContentOffset(-bottom);
    else if (bottom + cellSize_.height > viewBottom + viewSize().height)
        setContentOffset(viewSize().height - bottom - cellSize_.height);
    return true;
}

bool TableView::scrollToward(Vec2 way) {
    const float before = contentOffset();
    // Larger offsets show the rows further down.
    setContentOffset(before - way.y * cellSize_.height);
    // False when the limit was already reached, so nothing moved.
    return contentOffset() != before;
}

float TableView::cellBottom(unsigned idx) const {
    const float h = cellSize_.height;
    // With a content height of 100 and rows of 20, row 0 starts at 80 top-down and at 0 otherwise.
    return fillOrder_ == VerticalFillOrder::TopDown ? contentHeight() - float(idx + 1) * h : float(idx) * h;
}

bool TableView::isCellVisible(unsigned idx) const {
    const float viewBottom = -contentOffset();
    const float bottom = cellBottom(idx);
    // Strict comparisons: a row that only touches an edge of the view gets no cell.
    return bottom < viewBottom + viewSize().height && bottom + cellSize_.height > viewBottom;
}

void TableView::reloadData() {
    // Done before asking the data source, so the old cells are spare by the time new ones are
    // requested.
    for (TableViewCell* cell : liveCells()) recycleCell(cell);
    cellCount_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    cellSize_ = dataSource_ ? dataSource_->cellSizeForTable(this) : Size();
    cellSize_.height = std::max(0.0f, cellSize_.height);
    container_->setContentSize({viewSize().width, contentHeight()});
    // The first load shows row 0; later loads keep the scroll position where they can.
    const float start = fillOrder_ == VerticalFillOrder::TopDown ? minContentOffset() : maxContentOffset();
    const float offset = loaded_ ? contentOffset() : start;
    loaded_ = true;
    // Set directly because setContentOffset() returns early on an unchanged offset and would leave
    // the table without cells. The delegate is not told of a reload.
    container_->setPosition(0, std::clamp(offset, minContentOffset(), maxContentOffset()));
    updateVisibleCells();
}

void TableView::updateVisibleCells() {
    // Recycling comes first so that the rows added below can reuse these cells.
    for (TableViewCell* cell : liveCells()) {
        if (cell->idx() >= cellCount_ || !isCellVisible(cell->idx()))
            recycleCell(cell);
    }
    for (unsigned idx = 0; idx < cellCount_; ++idx) {
        if (isCellVisible(idx) && !cellAtIndex(idx))
            addCell(idx);
    }
}

void TableView::addCell(unsigned idx) {
    TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
    // The row stays empty, and the data source is asked again at the next update while the row is
    // in view.
    if (!cell)
        return;
    cell->setIdx(idx);
    cell->setContentSize(cellSize_);
    cell->setPosition(0, cellBottom(idx));
    container_->addChild(cell);
}

void TableView::recycleCell(TableViewCell* cell) {
    // Enough spare cells to refill a whole view; data sources that build fresh cells never
    // take them, so the queue must not grow with every scroll.
    const size_t capacity =
        cellSize_.height > 0 ? size_t(std::ceil(viewSize().height / cellSize_.height)) + 1 : 1;
    // A view of 100 with rows of 30 keeps at most ceil(3.33) + 1 = 5 spare cells; the oldest one
    // makes room.
    if (reusable_.size() >= capacity)
        reusable_.erase(reusable_.begin());
    // Queued before it leaves the container, so the queue's reference keeps the cell alive through
    // the removal.
    reusable_.emplace_back(cell);
    container_->removeChild(cell, true);
    cell->setIdx(TableViewCell::kNoIndex);
}

TableViewCell* TableView::dequeueCell() {
    if (reusable_.empty())
        return nullptr;
    TableViewCell* cell = reusable_.back().get();
    // The caller gets it like a freshly created cell: alive until the frame ends.
    cell->retain();
    cell->autorelease();
    // Dropping the queue's reference must come after retain(), or it could delete the cell.
    reusable_.pop_back();
    return cell;
}

// Returns a copy, so callers can recycle cells while looping without disturbing the container's
// child list. The cast requires that the container holds nothing but cells.
std::vector<TableViewCell*> TableView::liveCells() const {
    std::vector<TableViewCell*> cells;
    cells.reserve(container_->children().size());
    for (Node* child : container_->children()) cells.push_back(static_cast<TableViewCell*>(child));
    return cells;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (Node* child : container_->children()) {
        auto* cell = static_cast<TableViewCell*>(child);
        if (cell->idx() == idx)
            return cell;
    }
    return nullptr;
}

TableViewCell* TableView::cellAtScreenPoint(Vec2 point) const {
    // Rows span the whole view: what a cell draws may be wider than its nominal size.
    const float y = container_->convertToNodeSpace(point).y;
    for (Node* child : container_->children()) {
        const Rect box = child->boundingBox();
        // The upper edge is excluded, so a point on the border of two rows belongs to the upper
        // one only.
        if (y >= box.minY() && y < box.maxY())
            return static_cast<TableViewCell*>(child);
    }
    return nullptr;
}

void TableView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible())
        return;
    const Size view = viewSize();
    // The clip rectangle is in world coordinates, and popClip() must follow once the children are
    // drawn.
    renderer.pushClip((parentToWorld * nodeToParentTransform()).applyToRect({0, 0, view.width, view.height}));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

// Touches ------------------------------------------------------------------------------------

void TableView::onEnter() {
    Node::onEnter();
    TouchDispatcher::instance().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void TableView::onExit() {
    TouchDispatcher::instance().removeDelegate(this);
    // A table removed in the middle of a drag would otherwise refuse every touch after it returns.
    tracking_ = false;
    Node::onExit();
}

void TableView::reregisterTouches() {
    // Outside a running scene the stored values are enough, since onEnter() registers with them.
    if (!isRunning())
        return;
    TouchDispatcher::instance().removeDelegate(this);
    TouchDispatcher::instance().addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void TableView::setTouchPriority(int priority) {
    touchPriority_ = priority;
    reregisterTouches();
}

void TableView::setSwallowsTouches(bool swallows) {
    swallowsTouches_ = swallows;
    reregisterTouches();
}

bool TableView::isShownOnScreen() const {
    // A hidden ancestor hides the table too, even though its own flag says visible.
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

bool TableView::onTouchBegan(const Touch& touch) {
    // One finger scrolls at a time; a hidden table takes nothing.
    if (tracking_ || !isShownOnScreen() || !worldBoundingBox().containsPoint(touch.location))
        return false;
    tracking_ = true;
    dragged_ = false;
    return true;
}

void TableView::onTouchMoved(const Touch& touch) {
    // Small movements still count as a tap. Once the limit is passed, dragged_ stays set even if
    // the finger comes back.
    if (!dragged_ && (touch.location - touch.startLocation).length() <= kTapSlop)
        return;
    dragged_ = true;
    // Measured in the table's own space, so a scaled table still follows the finger.
    const float dy = convertToNodeSpace(touch.location).y - convertToNodeSpace(touch.previousLocation).y;
    setContentOffset(contentOffset() + dy);
}

void TableView::onTouchEnded(const Touch& touch) {
    tracking_ = false;
    // A drag, or a finger lifted outside the table, selects nothing.
    if (dragged_ || !delegate_ || !worldBoundingBox().containsPoint(touch.location))
        return;
    if (TableViewCell* cell = cellAtScreenPoint(touch.location))
        delegate_->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(const Touch&) {
    tracking_ = false;
}

}  // namespace engine
