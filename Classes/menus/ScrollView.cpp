/*
 * Moves a row of pages with the finger and settles on one of them. A touch start stops a running
 * snap, moves shift the whole layer, and the release either passes a tap to the page shown or
 * picks a page, slides to it and updates its dot and title. The current page index is the shared
 * state: it must be set before the slide and the marking, which both read it.
 */
#include "menus/ScrollView.h"

#include <cstddef>
#include <iterator>

#include "app/Config.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "menus/SelectLayer.h"

namespace {

constexpr float kPageWidth = 480;
constexpr engine::Size kPageSize{kPageWidth, 366};
// The layer's position with page 0 shown; page n rests 480 * n further left, so page 2 is at x =
// 60 - 960 = -900.
constexpr engine::Vec2 kRestOrigin{60, 244};
// A release this close to the press (squared points) is a tap.
constexpr float kTapDistanceSquared = 25;
// Offsets from page 0's rest position: the drag right that goes back, the drag left that goes on.
constexpr int kBackThreshold = 240;
constexpr int kForwardThreshold = -210;
constexpr float kSnapTime = 0.2f;
constexpr int kSnapActionTag = 7301;

constexpr const char* kPageTitles[] = {"select1.png", "select2.png", "select3.png",
                                       "select4.png", "select5.png", "select6.png"};

}  // namespace

ScrollView* ScrollView::create() {
    ScrollView* view = new ScrollView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    if (!engine::Layer::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void ScrollView::addPage(engine::Layer* page) {
    if (!page)
        return;
    page->setContentSize(kPageSize);
    // The count still excludes the new page here, so it serves as its index: the first page goes
    // to x = 0, the second to 480.
    page->setPosition(kPageWidth * pageCount_, 0);
    addChild(page);
    pages.emplace_back(page);
    pageCount_ = static_cast<int>(pages.size());
}

void ScrollView::goToPage() {
    engine::Action* snap =
        engine::MoveTo::create(kSnapTime, {kRestOrigin.x - kPageWidth * currentPage_, kRestOrigin.y});
    snap->setTag(kSnapActionTag);
    runAction(snap);
}

void ScrollView::registerWithTouchDispatcher() {
    engine::TouchDispatcher::instance().addTargetedDelegate(this, 0, true);
}

bool ScrollView::onTouchBegan(const engine::Touch& touch) {
    // A new drag takes over from a snap still under way.
    stopActionByTag(kSnapActionTag);
    beginPoint = touch.location;
    lastPoint = touch.location;
    return true;
}

void ScrollView::onTouchMoved(const engine::Touch& touch) {
    setPosition(position().x + touch.location.x - lastPoint.x, position().y);
    // Each move adds only the step since the last one; without this update the earlier distance
    // would be added again.
    lastPoint = touch.location;
}

void ScrollView::onTouchEnded(const engine::Touch& touch) {
    endPoint = touch.location;
    const engine::Vec2 moved{endPoint.x - beginPoint.x, endPoint.y - beginPoint.y};
    if (moved.x * moved.x + moved.y * moved.y < kTapDistanceSquared) {
        // Guards the index when no page has been added, since the current page is 0 even then.
        if (currentPage_ < pageCount_)
            pages[static_cast<size_t>(currentPage_)]->onTouchBegan(touch);
        return;
    }
    currentPage_ = pageAfterDrag();
    goToPage();
    markCurrentPage();
}

bool ScrollView::scrollToShow(const engine::Node& descendant) {
    // Climbs to the direct child of this view. A node from elsewhere ends in null, which matches
    // no page because addPage refuses null.
    const engine::Node* page = &descendant;
    while (page && page->parent() != this) page = page->parent();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].get() != page)
            continue;
        stopActionByTag(kSnapActionTag);
        currentPage_ = static_cast<int>(i);
        goToPage();
        markCurrentPage();
        return true;
    }
    return false;
}

// The offset is 60 at rest, not 0, because it includes the rest origin. Going back therefore takes
// a drag of more than 180 points to the right, going on one of more than 270 to the left. The
// first and last page have no neighbour on one side and stay.
int ScrollView::pageAfterDrag() const {
    const int offset = static_cast<int>(position().x + kPageWidth * currentPage_);
    if (offset > kBackThreshold && currentPage_ > 0)
        return currentPage_ - 1;
    if (offset < kForwardThreshold && currentPage_ < pageCount_ - 1)
        return currentPage_ + 1;
    return currentPage_;
}

void ScrollView::markCurrentPage() const {
    Config* config = Config::sharedConfig();
    SelectLayer::pageOnVisible();
    const size_t page = static_cast<size_t>(currentPage_);
    if (page < config->pageOnSprite.size() && config->pageOnSprite[page]) {
        config->pageOnSprite[page]->setVisible(true);
    }
    engine::Sprite* title = config->pageTitle;
    if (title && page < std::size(kPageTitles)) {
        engine::Texture* picture = engine::TextureCache::instance().addImage(kPageTitles[page]);
        title->setTexture(picture, {0, 0, picture->size().width, picture->size().height});
        // Anchored by the top right corner, so titles of different sizes keep that corner in
        // place.
        title->setAnchorPoint({1, 1});
    }
}
