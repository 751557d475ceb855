#pragma once
// The shop's scrolling list of skill packs.
#include "engine/Layer.h"
#include "engine/TableView.h"

// Four rows of two pack cards in a vertical table view; it builds the rows and notes whether
// each touch began inside the list, and its buttons call the shop's skillBuyCallBack.
class TableViewTestLayer : public engine::Layer,
                           public engine::TableViewDataSource,
                           public engine::TableViewDelegate {
  public:
    // A new pack list, auto-released, or null when the layer cannot be set up.
    static TableViewTestLayer* create();
    const char* className() const override { return "TableViewTestLayer"; }
    ~TableViewTestLayer() override;

    bool init() override;
    // Take every touch at priority -129, ahead of the menus, without swallowing it.
    void registerWithTouchDispatcher() override;
    // Record in packTouched whether the touch began inside the list's frame.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Between touches the buttons are on again, so the keyboard focus can reach them.
    void onTouchEnded(const engine::Touch& touch) override;

    // Every row is 80 x 213 points; the cards are wider than the nominal width.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    // A freshly built row.
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    // One row per consumable skill.
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    // Log which row was tapped and where it sits.
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    // Move the scroll bar's thumb with the rows.
    void scrollViewDidScroll(engine::TableView* table) override;

    // The table view the rows scroll in.
    engine::TableView* tableView() const { return table; }

  private:
    TableViewTestLayer() = default;
    void enableButtons(bool enabled);
    void addScrollBar();

    engine::TableView* table = nullptr;
    engine::ColorLayer* thumb = nullptr;
};
