/*
 * Makes empty, auto-released rows and switches their buy buttons by searching each card's direct
 * children for menus, leaving other children alone.
 */
#include "menus/CustomTableViewCell.h"

#include "engine/Menu.h"

CustomTableViewCell* CustomTableViewCell::create() {
    auto* cell = new CustomTableViewCell();
    cell->autorelease();
    return cell;
}

void CustomTableViewCell::setButtonsEnabled(bool enabled) {
    for (engine::Node* card : children()) {
        for (engine::Node* child : card->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                menu->setEnabled(enabled);
        }
    }
}
