#pragma once
// One row of the shop's pack list.
#include "engine/TableView.h"

// A pack-list row: two pack cards, each with its buy button in a menu of its own.
class CustomTableViewCell : public engine::TableViewCell {
  public:
    // A new, empty row, auto-released.
    static CustomTableViewCell* create();
    const char* className() const override { return "CustomTableViewCell"; }

    // Let the row's buy buttons take presses, or let presses pass through them.
    void setButtonsEnabled(bool enabled);

  private:
    CustomTableViewCell() = default;
};
