/*
 * Builds a list of four rows with two cards each and hands it to an engine table view, acting as
 * both its data source and its delegate. init creates the table and reloads it, and
 * tableCellAtIndex then makes each row, with a buy button on each card that passes its press to
 * the parent ShopFrame. A second path follows touches: onTouchBegan tests the point against the
 * shared packTouchRect, leaves the result in packTouched and switches the buttons to match, and
 * onTouchEnded turns them on again.
 */
#include "menus/TableViewTestLayer.h"

#include <array>

#include "app/Config.h"
#include "menus/CustomTableViewCell.h"
#include "menus/ShopFrame.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {

// Card pictures by row (lives, bombs, health packs, shields) and pack.
constexpr std::array<std::array<const char*, 2>, 4> kPackCards{{
    {"life1.png", "life2.png"},
    {"boom1.png", "boom2.png"},
    {"blood1.png", "blood2.png"},
    {"hudun1.png", "hudun2.png"},
}};
// A button's tag is 1050 + 3 * row + column, so row 2, column 1 gets 1057. With two columns and a
// stride of 3, the last number of each group of three stays unused.
constexpr int kFirstPackTag = 1050;
constexpr int kPackTagStride = 3;
constexpr engine::Size kViewSize{480, 430};
constexpr engine::Vec2 kViewPosition{30, 244};
constexpr engine::Size kRowSize{80, 213};

}  // namespace

TableViewTestLayer* TableViewTestLayer::create() {
    auto* layer = new TableViewTestLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TableViewTestLayer::~TableViewTestLayer() {
    Config* config = Config::sharedConfig();
    // The shared pointer is cleared only while it still names this list, so destroying an old list
    // does not wipe the entry of another one.
    if (config->packTable == this)
        config->packTable = nullptr;
}

bool TableViewTestLayer::init() {
    if (!engine::Layer::init())
        return false;
    table = engine::TableView::create(this, kViewSize);
    table->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    table->setPosition(kViewPosition);
    table->setDelegate(this);
    addChild(table);
    table->reloadData();
    setTouchEnabled(true);
    return true;
}

void TableViewTestLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, -129, false);
}

bool TableViewTestLayer::onTouchBegan(const engine::Touch& touch) {
    Config* config = Config::sharedConfig();
    config->packTouched = config->packTouchRect.containsPoint(touch.location);
    // A button scrolled out of the frame is hidden but still there: let a press outside the
    // frame pass through it to whatever the player sees, such as the back button.
    enableButtons(config->packTouched);
    return true;
}

void TableViewTestLayer::onTouchEnded(const engine::Touch&) {
    enableButtons(true);
}

void TableViewTestLayer::enableButtons(bool enabled) {
    for (unsigned row = 0; row < kPackCards.size(); ++row) {
        // The table may have no cell for a row, so null is skipped. The cast holds because
        // tableCellAtIndex makes nothing but CustomTableViewCell objects.
        if (auto* cell = static_cast<CustomTableViewCell*>(table->cellAtIndex(row))) {
            cell->setButtonsEnabled(enabled);
        }
    }
}

engine::Size TableViewTestLayer::cellSizeForTable(engine::TableView*) {
    return kRowSize;
}

unsigned TableViewTestLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(kPackCards.size());
}

engine::TableViewCell* TableViewTestLayer::tableCellAtIndex(engine::TableView*, unsigned idx) {
    engine::trace("......");
    CustomTableViewCell* cell = CustomTableViewCell::create();
    // An index past the last row gets an empty cell, not null, and the picture table is not read
    // out of bounds.
    if (idx >= kPackCards.size())
        return cell;
    for (int column = 0; column < 2; ++column) {
        engine::Sprite* card = engine::Sprite::create(kPackCards[idx][column]);
        card->setAnchorPoint({0, 0});
        card->setPosition(22.0f + 128.0f * column, 0);
        auto* button = engine::MenuItemSprite::create(
            engine::Sprite::create("excBuy.png"), nullptr, [this](engine::Node* sender) {
                // The parent is looked up at the moment of the press, so this layer must be a
                // direct child of a ShopFrame by then; under another parent the press is only
                // logged.
                if (auto* shop = dynamic_cast<ShopFrame*>(parent())) {
                    shop->skillBuyCallBack(sender);
                } else {
                    engine::log("pack list outside a shop; pack ignored");
                }
            });
        button->setTag(kFirstPackTag + kPackTagStride * static_cast<int>(idx) + column);
        // The menu sits at the card's origin, so this point is in card coordinates: the card's
        // middle, lowered by 80.
        button->setPosition(card->contentSize().width / 2, card->contentSize().height / 2 - 80);
        engine::Menu* menu = engine::Menu::create({button});
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        card->addChild(menu);
        cell->addChild(card);
    }
    return cell;
}

void TableViewTestLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    engine::trace("cell touched at index: %i", static_cast<int>(cell->idx()));
    engine::trace("table==%f,%f", cell->position().x, cell->position().y);
}
