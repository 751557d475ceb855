#include "engine/MenuFocus.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Touch.h"

namespace engine {
namespace {

bool onScreen(const Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

void collectButtons(const Node* node, std::vector<MenuItem*>& out) {
    if (const auto* menu = dynamic_cast<const Menu*>(node)) {
        if (!menu->isEnabled() || !menu->isRunning() || !onScreen(menu))
            return;
        for (Node* child : menu->children()) {
            auto* item = dynamic_cast<MenuItem*>(child);
            if (item && item->isVisible() && item->isEnabled())
                out.push_back(item);
        }
        return;
    }
    for (const Node* child : node->children()) collectButtons(child, out);
}

// The last running, shown node marked as a back button, in drawing order.
void findBackButton(Node* node, Node*& found) {
    if (!node->isVisible())
        return;
    if (node->isBackButton() && node->isRunning())
        found = node;
    for (Node* child : node->children()) findBackButton(child, found);
}

void tapAt(Vec2 at) {
    TouchDispatcher& touches = TouchDispatcher::instance();
    touches.touchBegan(MenuFocus::kTouchId, at);
    touches.touchEnded(MenuFocus::kTouchId, at);
}

std::vector<MenuItem*> buttonsOnScreen() {
    std::vector<MenuItem*> buttons;
    if (const Scene* scene = Director::instance().runningScene())
        collectButtons(scene, buttons);
    return buttons;
}

Vec2 centreOf(const Node* item) {
    const Rect box = item->boundingBox();
    const Node* parent = item->parent();
    const Vec2 local{box.midX(), box.midY()};
    return parent ? parent->convertToWorldSpace(local) : local;
}

Vec2 unitOf(MenuFocus::Direction direction) {
    switch (direction) {
        case MenuFocus::Direction::Up: return {0, 1};
        case MenuFocus::Direction::Down: return {0, -1};
        case MenuFocus::Direction::Left: return {-1, 0};
        case MenuFocus::Direction::Right: return {1, 0};
    }
    return {};
}

// The button nearest that way from the point; a sideways offset counts double, so the
// button straight ahead wins over a closer one off to the side.
MenuItem* nearestToward(const std::vector<MenuItem*>& buttons, const MenuItem* from, Vec2 way) {
    const Vec2 start = centreOf(from);
    MenuItem* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (MenuItem* button : buttons) {
        const Vec2 offset = centreOf(button) - start;
        const float ahead = offset.x * way.x + offset.y * way.y;
        if (button == from || ahead <= 0)
            continue;
        const float aside = std::fabs(offset.x * way.y - offset.y * way.x);
        const float cost = ahead + 2 * aside;
        if (cost < bestCost) {
            bestCost = cost;
            best = button;
        }
    }
    return best;
}

MenuItem* topLeft(const std::vector<MenuItem*>& buttons) {
    MenuItem* best = nullptr;
    for (MenuItem* button : buttons) {
        const Vec2 at = centreOf(button);
        const Vec2 bestAt = best ? centreOf(best) : Vec2{};
        if (!best || at.y > bestAt.y || (at.y == bestAt.y && at.x < bestAt.x))
            best = button;
    }
    return best;
}

bool contains(const std::vector<MenuItem*>& buttons, const MenuItem* item) {
    for (const MenuItem* button : buttons) {
        if (button == item)
            return true;
    }
    return false;
}

}  // namespace

MenuFocus& MenuFocus::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static MenuFocus* focus = new MenuFocus();
    return *focus;
}

bool MenuFocus::move(Direction direction) {
    const std::vector<MenuItem*> buttons = buttonsOnScreen();
    if (buttons.empty())
        return false;
    MenuItem* current = focused();
    MenuItem* next = current ? nearestToward(buttons, current, unitOf(direction)) : topLeft(buttons);
    if (next)
        focus(next);
    return true;
}

bool MenuFocus::press() {
    MenuItem* item = focused();
    if (!item)
        return false;
    tapAt(centreOf(item));
    return true;
}

bool MenuFocus::pressBack() {
    Node* back = nullptr;
    if (Scene* scene = Director::instance().runningScene())
        findBackButton(scene, back);
    if (!back)
        return false;
    tapAt(centreOf(back));
    return true;
}

MenuItem* MenuFocus::focused() const {
    MenuItem* item = item_.get();
    return item && contains(buttonsOnScreen(), item) ? item : nullptr;
}

void MenuFocus::focus(MenuItem* item) {
    if (item == item_.get())
        return;
    if (item_)
        item_->setScale(unfocusedScale_);
    item_ = item;
    unfocusedScale_ = item->scale();
    item->setScale(unfocusedScale_ * kFocusScale);
}

void MenuFocus::resetForTests() {
    item_.reset();
}

}  // namespace engine
