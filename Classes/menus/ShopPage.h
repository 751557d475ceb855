#pragma once
// One tabbed page of the shop.
#include "app/Config.h"

class ShopFrame;

// A page builds its nodes straight into the shop layer under its own range of tags, and takes
// them down again when another tab is chosen; the shop keeps the frame, the dialogs and the gold.
class ShopPage {
  public:
    // Where the page's tab stands, the tags its nodes carry and its flag in the shared state.
    struct Tab {
        float x;
        const char* icon;
        int firstTag;
        int lastTag;
        bool ConfigFields::*shown;
    };

    ShopPage(ShopFrame& shop, const Tab& tab) : shop(shop), tab_(tab) {}
    virtual ~ShopPage() = default;
    ShopPage(const ShopPage&) = delete;
    ShopPage& operator=(const ShopPage&) = delete;

    const Tab& tab() const { return tab_; }
    // Whether this page's tab is the selected one.
    bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }

    // Add the page's nodes to the shop.
    virtual void build() = 0;
    // Remove the page's nodes from the shop and forget every pointer into them.
    void tearDown();

  protected:
    // Forget the pointers into the nodes that tearDown has just removed.
    virtual void forgetNodes() = 0;

    ShopFrame& shop;

  private:
    Tab tab_;
    bool selected_ = false;
};
