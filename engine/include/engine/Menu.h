#pragma once
// Menus: layers of tappable items (sprite, picture and toggle buttons).
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Ref.h"

namespace engine {

// Called when an item is activated; the sender is the item.
using MenuCallback = std::function<void(Node* sender)>;

// Base of everything a menu can hold: enabled and selected states and an activation callback.
class MenuItem : public Node {
  public:
    const char* className() const override { return "MenuItem"; }

    // Replace the callback run on activation.
    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // Run the callback with this item as sender, when the item is enabled.
    virtual void activate();
    // Show the item as pressed.
    virtual void select() { selected_ = true; }
    // Show the item as released.
    virtual void unselect() { selected_ = false; }
    // True while the item is shown as pressed.
    bool isSelected() const { return selected_; }
    // A disabled item ignores taps and activation.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    // True unless the item was disabled.
    bool isEnabled() const { return enabled_; }

  protected:
    explicit MenuItem(MenuCallback callback);

  private:
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// A button shown by up to three nodes: normal, pressed and disabled (null: keep the normal one).
class MenuItemSprite : public MenuItem {
  public:
    // A button from its pictures; the content size is the normal picture's.
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    const char* className() const override { return "MenuItemSprite"; }

    // The picture shown normally, while pressed, and while disabled (null when there is none).
    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_; }
    Node* disabledImage() const { return disabled_; }

    void select() override;
    void unselect() override;
    void setEnabled(bool enabled) override;
    // Opacity and colour go to the pictures, which are what the player sees.
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;

  protected:
    explicit MenuItemSprite(MenuCallback callback);
    void setImages(Node* normal, Node* selected, Node* disabled);

  private:
    // Show exactly the picture that matches the enabled and selected states.
    void updateImagesVisibility();

    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

// A sprite button made from picture files; an empty name means no such picture.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 MenuCallback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, MenuCallback callback);
    const char* className() const override { return "MenuItemImage"; }

  private:
    using MenuItemSprite::MenuItemSprite;
};

// A switch between two or more items; each activation shows the next one, then calls back.
class MenuItemToggle : public MenuItem {
  public:
    // A toggle over the items (null entries are skipped); null when no item is left.
    static MenuItemToggle* create(MenuCallback callback, const std::vector<MenuItem*>& items);
    const char* className() const override { return "MenuItemToggle"; }

    // Index of the item shown now.
    size_t selectedIndex() const { return selectedIndex_; }
    // Show another item without calling back; an index out of range is logged and ignored.
    void setSelectedIndex(size_t index);
    // The item shown now.
    MenuItem* selectedItem() const { return items_[selectedIndex_].get(); }
    // Number of items the toggle cycles through.
    size_t itemCount() const { return items_.size(); }

    void activate() override;
    void select() override;
    void unselect() override;
    void setEnabled(bool enabled) override;
    void setOpacity(uint8_t opacity) override;
    void setColor(Color3B color) override;

  private:
    using MenuItem::MenuItem;

    std::vector<RefPtr<MenuItem>> items_;
    size_t selectedIndex_ = 0;
};

// A layer of items that takes taps before ordinary touch handlers and activates the item
// a tap is released on. Its position places its origin (screen centre by default).
class Menu : public Layer {
  public:
    // A menu holding the items in order (null entries are skipped).
    static Menu* create(const std::vector<MenuItem*>& items = {});
    const char* className() const override { return "Menu"; }

    // Place the menu at the screen centre and turn its touches on.
    bool init() override;

    // Stack the items in a column centred on the menu's origin, the first at the top,
    // with 5 points between them.
    void alignItemsVertically();
    // The same with the given gap between items.
    void alignItemsVerticallyWithPadding(float padding);
    // Line the items up in a row centred on the menu's origin, the first on the left,
    // with 5 points between them.
    void alignItemsHorizontally();
    // The same with the given gap between items.
    void alignItemsHorizontallyWithPadding(float padding);

    // A disabled menu lets every touch through.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // True unless the menu was disabled.
    bool isEnabled() const { return enabled_; }

    // Menus claim (and swallow) only touches that begin on an item, at the menu priority.
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(const Touch& touch) override;
    void onTouchMoved(const Touch& touch) override;
    void onTouchEnded(const Touch& touch) override;
    void onTouchCancelled(const Touch& touch) override;
    void onExit() override;

  private:
    Menu() = default;
    // The topmost visible, enabled item whose box contains the screen point, or null.
    MenuItem* itemForTouch(Vec2 worldPoint) const;
    // True when this menu and all its ancestors are visible.
    bool isShownOnScreen() const;
    // Move the pressed look to another item (or none).
    void changeSelection(MenuItem* item);

    RefPtr<MenuItem> selectedItem_;
    int trackedTouch_ = 0;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
