#pragma once
// The level select's horizontal pager.
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/MenuFocus.h"
#include "engine/Ref.h"

// Pages of 480 points side by side that follow a sideways drag and snap to the previous, the
// same or the next page on release; a short press counts as a tap on the page shown. The
// keyboard focus slides it to the page of a button it moves to.
class ScrollView : public engine::Layer, public engine::FocusScroller {
  public:
    // A new pager without pages, auto-released, or null when the layer cannot be set up.
    static ScrollView* create();
    const char* className() const override { return "ScrollView"; }
    bool init() override;

    // Append a page to the right of the others; null is ignored.
    void addPage(engine::Layer* page);
    // Slide to the current page.
    void goToPage();
    // Index of the page shown.
    int currentPage() const { return currentPage_; }
    // Number of pages added.
    int pageCount() const { return pageCount_; }

    // Take touches at priority 0 and swallow them.
    void registerWithTouchDispatcher() override;
    // Start following the finger; every touch is claimed.
    bool onTouchBegan(const engine::Touch& touch) override;
    // Move the pages sideways with the finger.
    void onTouchMoved(const engine::Touch& touch) override;
    // Snap to a page, or hand a short press to the page shown.
    void onTouchEnded(const engine::Touch& touch) override;
    // Slide to the page holding the node, as a drag there would.
    bool scrollToShow(const engine::Node& descendant) override;

  private:
    ScrollView() = default;
    // The page a drag released at the current position leads to.
    int pageAfterDrag() const;
    // Show the current page's dot and title.
    void markCurrentPage() const;

    engine::Vec2 beginPoint;
    engine::Vec2 endPoint;
    engine::Vec2 lastPoint;
    int pageCount_ = 0;
    int currentPage_ = 0;
    std::vector<engine::RefPtr<engine::Layer>> pages;
};
