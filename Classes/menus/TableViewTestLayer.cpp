/*
 * Presents the packs for sale as a scrolling table of four rows with two cards each, and draws a
 * scroll bar beside it. The table asks this layer for its row count, row size and cells, and
 * reports scrolling so the thumb can follow. At the start of a touch the layer records in the
 * shared Config whether it fell inside the list and switches the cell buttons to match. A tapped
 * buy button hands itself to the parent shop, which learns the pack from the button's tag.
 */
#include "menus/TableViewTestLayer.h"

#include <algorithm>
#include <array>

#include "app/Config.h"
#include "app/Widgets.h"
#include "engine/BitmapLabel.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "menus/CustomTableViewCell.h"
#include "menus/ShopFrame.h"

namespace {

// Card pictures by row (lives, bombs, health packs, shields) and pack.
constexpr std::array<std::array<const char*, 2>, 4> kPackCards{{
    {"life1.png", "life2.png"},
    {"boom1.png", "boom2.png"},
    {"blood1.png", "blood2.png"},
    {"hudun1.png", "hudun2.png"},
}};
// The skill page decodes these tags with the same base and stride, so the two must change
// together.
constexpr int kFirstPackTag = 1050;
constexpr int kPackTagStride = 3;
constexpr engine::Size kViewSize{480, 430};
constexpr engine::Vec2 kViewPosition{30, 244};
constexpr engine::Size kRowSize{80, 213};
// The two cards of a row stand centred in the shop's panel (the view reaches past the screen).
constexpr float kFirstCardX = 66;
constexpr float kCardStep = 168;
constexpr float kBuyWordScale = 0.7f;
constexpr float kBuyWordMargin = 18;
// A bar at the list's right edge shows that it scrolls and how far: its thumb is the part in view.
constexpr float kBarX = 412;
constexpr float kBarWidth = 6;
constexpr float kBarInset = 8;
constexpr engine::Color4B kBarTrack{120, 200, 255, 60};
constexpr engine::Color4B kBarThumb{140, 225, 255, 220};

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
    // Clears the shared pointer just when it refers to this list, so one that has taken its place
    // stays registered.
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
    // The thumb is still null here, so a scroll report during loading returns early; addScrollBar
    // then places it for the loaded table.
    table->reloadData();
    addScrollBar();
    setTouchEnabled(true);
    return true;
}

void TableViewTestLayer::addScrollBar() {
    const float height = kViewSize.height - 2 * kBarInset;
    engine::ColorLayer* track = engine::ColorLayer::create(kBarTrack, kBarWidth, height);
    track->setPosition(kBarX, kViewPosition.y + kBarInset);
    addChild(track);
    // The share of the content in view: 430 / (4 * 213) is about 0.505, which makes the thumb
    // about 209 of the track's 414. The cap at 1 keeps it within the track when the rows fit the
    // view.
    const float shown = kViewSize.height / (kRowSize.height * static_cast<float>(kPackCards.size()));
    thumb = engine::ColorLayer::create(kBarThumb, kBarWidth, height * std::min(1.0f, shown));
    addChild(thumb);
    // Puts the new thumb in its starting place without waiting for the first scroll.
    scrollViewDidScroll(table);
}

void TableViewTestLayer::scrollViewDidScroll(engine::TableView* view) {
    if (!thumb || !view)
        return;
    const float range = view->maxContentOffset() - view->minContentOffset();
    // Row 0 at the top: the lowest offset shows the top of the list.
    const float scrolled = range > 0 ? (view->contentOffset() - view->minContentOffset()) / range : 0;
    const float travel = kViewSize.height - 2 * kBarInset - thumb->contentSize().height;
    // Heights grow upwards, hence the reversal: unscrolled puts the thumb at 252 + 205 = 457,
    // fully scrolled at 252.
    thumb->setPosition(kBarX, kViewPosition.y + kBarInset + travel * (1 - scrolled));
}

void TableViewTestLayer::registerWithTouchDispatcher() {
    // The layer has to see a press before the buttons in the cells do, or switching them would
    // come too late for that press. It does not swallow the touch, so the buttons still receive
    // it.
    engine::TouchDispatcher::instance().addTargetedDelegate(this, -129, false);
}

bool TableViewTestLayer::onTouchBegan(const engine::Touch& touch) {
    Config* config = Config::sharedConfig();
    // Kept in the shared state because the skill page checks it again before it sells a pack.
    config->packTouched = config->packTouchRect.containsPoint(touch.location);
    // A button scrolled out of the frame is hidden but still there: let a press outside the
    // frame pass through it to whatever the player sees, such as the back button.
    enableButtons(config->packTouched);
    return true;
}

void TableViewTestLayer::onTouchEnded(const engine::Touch&) {
    // The buttons come back on whatever the press was, and the next press is judged afresh.
    enableButtons(true);
}

void TableViewTestLayer::enableButtons(bool enabled) {
    for (unsigned row = 0; row < kPackCards.size(); ++row) {
        // A row may have no cell at the moment and is passed over. The cast relies on
        // tableCellAtIndex making cells of this one type.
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
    // A row beyond the table gets an empty cell rather than a read past the array.
    if (idx >= kPackCards.size())
        return cell;
    for (int column = 0; column < 2; ++column) {
        engine::Sprite* card = engine::Sprite::create(kPackCards[idx][column]);
        card->setAnchorPoint({0, 0});
        card->setPosition(kFirstCardX + kCardStep * static_cast<float>(column), 0);
        auto* button = engine::MenuItemSprite::create(
            engine::Sprite::create("excBuy.png"), nullptr, [this](engine::Node* sender) {
                // The parent is looked up at tap time, because the cells are first built during
                // init, before the layer has been added to anything. The list must be a direct
                // child of the shop for this to work.
                if (auto* shop = dynamic_cast<ShopFrame*>(parent())) {
                    shop->skillBuyCallBack(sender);
                } else {
                    engine::log("pack list outside a shop; pack ignored");
                }
            });
        // Row 2, column 1 becomes 1050 + 3 * 2 + 1 = 1057.
        button->setTag(kFirstPackTag + kPackTagStride * static_cast<int>(idx) + column);
        const engine::Size size = button->contentSize();
        engine::BitmapLabel* word =
            Widgets::addLabel(button, "购买", kBuyWordScale, {0.5f, 0.5f}, {size.width / 2, size.height / 2});
        Widgets::fitWidth(word, size.width - kBuyWordMargin, kBuyWordScale);
        button->setPosition(card->contentSize().width / 2, card->contentSize().height / 2 - 80);
        engine::Menu* menu = engine::Menu::create({button});
        menu->setAnchorPoint({0, 0});
        // With the menu at the card's origin, the button's position above counts in card
        // coordinates.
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
