/*
 * Implements tappable menu items and the menu that tracks a touch over them. The menu claims a
 * touch that begins on an enabled item, moves the highlight as the finger slides, and activates
 * the item under the finger at release, which runs its callback. Items react to select, unselect
 * and setEnabled by swapping pictures or, for a toggle, by passing the change on to the items it
 * holds. The tracked touch id and the selected item are the state the touch handlers share.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {
namespace {

constexpr float kDefaultPadding = 5;

// The size the node takes on screen in its parent, rotation aside.
Size scaledSize(const Node& node) {
    return {node.contentSize().width * node.scaleX(), node.contentSize().height * node.scaleY()};
}

}  // namespace

// MenuItem -----------------------------------------------------------------------------------

MenuItem::MenuItem(MenuCallback callback) : callback_(std::move(callback)) {
    // The align methods of Menu place items by their centres and rely on this anchor.
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // Keep the item alive: the callback may remove it from its menu.
    RefPtr<MenuItem> keep(this);
    // Running a copy keeps the function object alive even if the callback replaces callback_ on
    // this item.
    const MenuCallback callback = callback_;
    callback(this);
}

// MenuItemSprite -----------------------------------------------------------------------------

MenuItemSprite::MenuItemSprite(MenuCallback callback) : MenuItem(std::move(callback)) {}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    auto* item = new MenuItemSprite(std::move(callback));
    item->setImages(normal, selected, disabled);
    item->autorelease();
    return item;
}

void MenuItemSprite::setImages(Node* normal, Node* selected, Node* disabled) {
    if (!normal)
        log("MenuItemSprite: no normal picture; the button is empty");
    normal_ = normal;
    selected_ = selected;
    disabled_ = disabled;
    for (Node* image : {normal, selected, disabled}) {
        if (!image)
            continue;
        // The pictures fill the item's own rectangle.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    if (normal)
        setContentSize(normal->contentSize());
    updateImagesVisibility();
}

// Falls back to the normal picture when the one for the current state is missing: a disabled item
// without a disabled picture looks normal. Being disabled outranks being selected.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image)
            image->setVisible(image == shown);
    }
}

void MenuItemSprite::select() {
    MenuItem::select();
    updateImagesVisibility();
}

void MenuItemSprite::unselect() {
    MenuItem::unselect();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // The hidden pictures get the value too, so a later change of state does not bring up one with
    // the old opacity.
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image)
            image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(Color3B color) {
    MenuItem::setColor(color);
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image)
            image->setColor(color);
    }
}

// MenuItemImage ------------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    auto picture = [](const std::string& file) -> Node* {
        // A null picture for an empty name lets updateImagesVisibility fall back to the normal
        // one.
        return file.empty() ? nullptr : Sprite::create(file);
    };
    auto* item = new MenuItemImage(std::move(callback));
    item->setImages(picture(normalFile), picture(selectedFile), picture(disabledFile));
    item->autorelease();
    return item;
}

// MenuItemToggle -----------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create(MenuCallback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle(std::move(callback));
    for (MenuItem* item : items) {
        if (item)
            toggle->items_.emplace_back(item);
    }
    if (toggle->items_.empty()) {
        log("MenuItemToggle: no items; toggle not created");
        // The toggle has not been autoreleased yet, so it is deleted directly.
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    toggle->setSelectedIndex(0);
    return toggle;
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= items_.size()) {
        log("MenuItemToggle: index %zu out of range (%zu items); ignored", index, items_.size());
        return;
    }
    MenuItem* old = selectedItem();
    // On the first call, from create, the old item has no parent yet and there is nothing to
    // remove. Later the item taken off stays alive through its reference in items_.
    if (old->parent() == this)
        removeChild(old, false);
    selectedIndex_ = index;
    MenuItem* shown = selectedItem();
    // The toggle is as big as the item it shows, which sits at its centre.
    const Size size = scaledSize(*shown);
    setContentSize(size);
    shown->setPosition(size.width / 2, size.height / 2);
    addChild(shown);
}

void MenuItemToggle::activate() {
    if (!isEnabled())
        return;
    // Advances before the callback runs, so the callback sees the new index. With three items,
    // index 2 wraps to 0. The step happens even when no callback is set.
    setSelectedIndex((selectedIndex_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::select() {
    MenuItem::select();
    selectedItem()->select();
}

void MenuItemToggle::unselect() {
    MenuItem::unselect();
    selectedItem()->unselect();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Items not shown are updated as well, so whichever comes up next matches the toggle.
    for (const RefPtr<MenuItem>& item : items_) item->setEnabled(enabled);
}

void MenuItemToggle::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (const RefPtr<MenuItem>& item : items_) item->setOpacity(opacity);
}

void MenuItemToggle::setColor(Color3B color) {
    MenuItem::setColor(color);
    for (const RefPtr<MenuItem>& item : items_) item->setColor(color);
}

// Menu ---------------------------------------------------------------------------------------

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items) menu->addChild(item);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::instance().winSize();
    // Puts the menu's origin at the middle of the window, so an item at (0, 0) is centred and the
    // align methods can lay items out around zero.
    setPosition(win.width / 2, win.height / 2);
    setTouchEnabled(true);
    return true;
}

void Menu::alignItemsVertically() {
    alignItemsVerticallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& items = children();
    // Starting at minus one padding cancels the extra one the loop adds after the last item.
    // Heights 40 and 60 with padding 5 give -5 + 45 + 65 = 105, so top starts at 52.5 and the
    // centres land at 32.5 and -22.5, first child on top.
    float height = items.empty() ? 0 : -padding;
    for (const Node* item : items) height += scaledSize(*item).height + padding;
    float top = height / 2;
    for (Node* item : items) {
        const float itemHeight = scaledSize(*item).height;
        item->setPosition(0, top - itemHeight / 2);
        top -= itemHeight + padding;
    }
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& items = children();
    // Same sum as for the vertical layout: widths 40 and 60 with padding 5 give 105, so left
    // starts at -52.5 and the centres land at -32.5 and 22.5.
    float width = items.empty() ? 0 : -padding;
    for (const Node* item : items) width += scaledSize(*item).width + padding;
    float left = -width / 2;
    for (Node* item : items) {
        const float itemWidth = scaledSize(*item).width;
        item->setPosition(left + itemWidth / 2, 0);
        left += itemWidth + padding;
    }
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
}

bool Menu::isShownOnScreen() const {
    // The parents are checked too, because hiding an ancestor leaves this menu's own visible flag
    // set.
    for (const Node* node = this; node; node = node->parent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

MenuItem* Menu::itemForTouch(Vec2 worldPoint) const {
    // Item bounding boxes are in the menu's space, so the point has to be brought there before the
    // comparison.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const std::vector<Node*>& items = children();
    // Last drawn is on top, so it gets the tap first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // A hidden or disabled item is passed over, so an enabled one beneath it can still take
        // the tap.
        if (item && item->isVisible() && item->isEnabled() && item->boundingBox().containsPoint(local))
            return item;
    }
    return nullptr;
}

void Menu::changeSelection(MenuItem* item) {
    // Returning when nothing changes keeps select and unselect paired while a finger moves about
    // within one item.
    if (selectedItem_.get() == item)
        return;
    if (selectedItem_)
        selectedItem_->unselect();
    selectedItem_ = item;
    if (item)
        item->select();
}

bool Menu::onTouchBegan(const Touch& touch) {
    // One touch is followed at a time; a second finger is refused until the first ends or is
    // cancelled.
    if (tracking_ || !enabled_ || !isShownOnScreen())
        return false;
    MenuItem* item = itemForTouch(touch.location);
    if (!item)
        return false;
    tracking_ = true;
    trackedTouch_ = touch.id;
    changeSelection(item);
    return true;
}

void Menu::onTouchMoved(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_)
        return;
    // Sliding off the items gives null and clears the highlight, but tracking goes on, so sliding
    // back on selects again.
    changeSelection(itemForTouch(touch.location));
}

void Menu::onTouchEnded(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_)
        return;
    // The release point decides: lifting the finger away from the items leaves nothing to
    // activate.
    changeSelection(itemForTouch(touch.location));
    tracking_ = false;
    // Holds the item before the selection is cleared, since selectedItem_ lets go of it on the
    // next line.
    RefPtr<MenuItem> chosen = selectedItem_;
    // Must come before activate: a toggle passes unselect to the item it currently shows, and
    // activate swaps that item, which would leave the old one highlighted.
    changeSelection(nullptr);
    if (!chosen)
        return;
    // The callback may take this menu off the stage and drop its last reference.
    RefPtr<Menu> keep(this);
    chosen->activate();
}

void Menu::onTouchCancelled(const Touch& touch) {
    if (!tracking_ || touch.id != trackedTouch_)
        return;
    tracking_ = false;
    changeSelection(nullptr);
}

void Menu::onExit() {
    // Leaving the stage in mid-touch forgets that touch, so a menu shown again later accepts a new
    // one and has no item left highlighted.
    tracking_ = false;
    changeSelection(nullptr);
    Layer::onExit();
}

}  // namespace engine
