#include "engine/MenuFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/TableView.h"
#include "engine/Touch.h"

namespace engine {
namespace {

// A button that way lies ahead by at least this fraction of its distance to the side.
constexpr float kMinAheadPerAside = 0.25f;

// Nearly transparent pictures (a closed panel's entries) are not buttons to the player.
constexpr uint8_t kMinButtonOpacity = 32;

// Something the player sees as a surface: a picture or a colour layer.
bool drawsSurface(const Node& node) {
    return node.opacity() > 0 && (dynamic_cast<const ColorLayer*>(&node) || !node.snapshotFrame().empty());
}

bool isShade(const Node& node) {
    return node.isVisible() && dynamic_cast<const ColorLayer*>(&node) && drawsSurface(node);
}

Rect intersectionOf(const Rect& a, const Rect& b) {
    const float left = std::max(a.minX(), b.minX());
    const float bottom = std::max(a.minY(), b.minY());
    return {left, bottom, std::max(0.0f, std::min(a.maxX(), b.maxX()) - left),
            std::max(0.0f, std::min(a.maxY(), b.maxY()) - bottom)};
}

Rect unionOf(const Rect& a, const Rect& b) {
    const float left = std::min(a.minX(), b.minX());
    const float bottom = std::min(a.minY(), b.minY());
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

Vec2 centreOf(const Node* button) {
    const Rect box = button->worldBoundingBox();
    return {box.midX(), box.midY()};
}

// A button in drawing order, with the surfaces under it: its drawn ancestors, and the shades
// drawn before them in their parents.
struct Candidate {
    Node* button;
    std::vector<const Node*> under;
};

// A button outside the screen that a pager it is in can bring into view.
struct Beyond {
    Node* button;
    FocusScroller* scroller;
};

struct Found {
    std::vector<Candidate> shown;
    std::vector<Beyond> beyond;
};

bool isButton(const Node& node, bool inEnabledMenu) {
    if (node.isKeyFocusable())
        return node.opacity() >= kMinButtonOpacity;
    const auto* item = dynamic_cast<const MenuItem*>(&node);
    return inEnabledMenu && item && item->isEnabled();
}

// Depth first in drawing order; a button counts when its centre is on the screen and inside
// the view of any table it is in.
void collect(Node* node, Rect clip, FocusScroller* scroller, std::vector<const Node*>& under, Found& out) {
    if (!node->isVisible())
        return;
    const auto* menu = dynamic_cast<const Menu*>(node->parent());
    if (isButton(*node, menu && menu->isEnabled())) {
        if (clip.containsPoint(centreOf(node)))
            out.shown.push_back({node, under});
        else if (scroller)
            out.beyond.push_back({node, scroller});
        return;
    }
    if (auto* pager = dynamic_cast<FocusScroller*>(node))
        scroller = pager;
    if (dynamic_cast<const TableView*>(node))
        clip = intersectionOf(clip, node->worldBoundingBox());
    const size_t depth = under.size();
    if (drawsSurface(*node))
        under.push_back(node);
    for (Node* child : node->children()) {
        collect(child, clip, scroller, under, out);
        // A shade covers what came before it in this parent, not what comes after.
        if (isShade(*child))
            under.push_back(child);
    }
    under.resize(depth);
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

bool contains(const std::vector<const Node*>& nodes, const Node* node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// The panel a group of buttons (one parent) stands on: the nearest drawn ancestor, or the
// buttons themselves.
Rect panelOf(const std::vector<const Candidate*>& group) {
    for (const Node* node = group.front()->button->parent(); node; node = node->parent()) {
        if (drawsSurface(*node))
            return node->worldBoundingBox();
    }
    Rect panel = group.front()->button->worldBoundingBox();
    for (const Candidate* candidate : group) panel = unionOf(panel, candidate->button->worldBoundingBox());
    return panel;
}

// The buttons the player can reach: groups from the top-most down, leaving out those under a
// surface of a group already taken (a dialog's panel or the shade before it).
std::vector<Node*> reachable(const std::vector<Candidate>& all) {
    std::vector<std::vector<const Candidate*>> groups;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const std::vector<const Candidate*>& g) {
            return g.front()->button->parent() == it->button->parent();
        });
        if (group == groups.end())
            groups.push_back({&*it});
        else
            group->push_back(&*it);
    }
    std::vector<Node*> buttons;
    std::vector<const Node*> covers;
    for (const std::vector<const Candidate*>& group : groups) {
        const Rect panel = panelOf(group);
        const std::vector<const Node*>& under = group.front()->under;
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Node* cover) {
            return !contains(under, cover) && cover->worldBoundingBox().intersectsRect(panel);
        });
        if (covered)
            continue;
        for (const Candidate* candidate : group) buttons.push_back(candidate->button);
        covers.insert(covers.end(), under.begin(), under.end());
    }
    return buttons;
}

Found buttonsInScene() {
    Found found;
    Scene* scene = Director::instance().runningScene();
    if (!scene)
        return found;
    const Size win = Director::instance().winSize();
    std::vector<const Node*> under;
    collect(scene, {0, 0, win.width, win.height}, nullptr, under, found);
    return found;
}

std::vector<Node*> buttonsOnScreen() {
    return reachable(buttonsInScene().shown);
}

Vec2 unitOf(MenuFocus::Direction direction) {
    switch (direction) {
        case MenuFocus::Direction::Up:
            return {0, 1};
        case MenuFocus::Direction::Down:
            return {0, -1};
        case MenuFocus::Direction::Left:
            return {-1, 0};
        case MenuFocus::Direction::Right:
            return {1, 0};
    }
    return {};
}

// The button nearest that way from the point; a sideways offset counts double, so the
// button straight ahead wins over a closer one off to the side.
Node* nearestToward(const std::vector<Node*>& buttons, const Node* from, Vec2 way) {
    const Vec2 start = centreOf(from);
    Node* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (Node* button : buttons) {
        const Vec2 offset = centreOf(button) - start;
        const float ahead = offset.x * way.x + offset.y * way.y;
        const float aside = std::fabs(offset.x * way.y - offset.y * way.x);
        // Far more to the side than ahead is not that way (a neighbour a hair lower is not "down").
        if (button == from || ahead <= 0 || ahead < kMinAheadPerAside * aside)
            continue;
        const float cost = ahead + 2 * aside;
        if (cost < bestCost) {
            bestCost = cost;
            best = button;
        }
    }
    return best;
}

// Where the focus starts: the top left menu item (the top left picture button when there is
// no item), so a dialog's button wins over picture tabs beside it.
Node* topLeft(const std::vector<Node*>& buttons) {
    const bool anyItem = std::any_of(buttons.begin(), buttons.end(), [](const Node* b) {
        return dynamic_cast<const MenuItem*>(b) != nullptr;
    });
    Node* best = nullptr;
    for (Node* button : buttons) {
        if (anyItem && !dynamic_cast<const MenuItem*>(button))
            continue;
        const Vec2 at = centreOf(button);
        const Vec2 bestAt = best ? centreOf(best) : Vec2{};
        if (!best || at.y > bestAt.y || (at.y == bestAt.y && at.x < bestAt.x))
            best = button;
    }
    return best;
}

// What Enter presses while nothing has the focus: the button the screen marked as its default,
// else the one the focus would start on.
Node* firstButton(const std::vector<Node*>& buttons) {
    const auto marked =
        std::find_if(buttons.begin(), buttons.end(), [](const Node* b) { return b->isDefaultButton(); });
    return marked != buttons.end() ? *marked : topLeft(buttons);
}

bool isInside(const Node* node, const Node* ancestor) {
    for (const Node* up = node->parent(); up; up = up->parent()) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// A bright frame just outside a button of the given size, in the button's own space, with round
// corners like the buttons': the larger scale alone is easy to miss.
class FocusRing : public Node {
  public:
    static FocusRing* create(Size size) {
        auto* ring = new FocusRing(size);
        ring->autorelease();
        return ring;
    }
    const char* className() const override { return "FocusRing"; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override {
        const std::vector<Vec2> path = outline();
        std::vector<Quad> quads;
        quads.reserve(path.size());
        for (size_t i = 0; i < path.size(); ++i) {
            const size_t next = (i + 1) % path.size();
            const Vec2 corners[4] = {inner(path, i), inner(path, next), outer(path, i), outer(path, next)};
            Quad quad;
            for (int c = 0; c < 4; ++c) quad.corners[c] = {nodeToWorld.apply(corners[c]), 0, 0, kColour};
            quads.push_back(quad);
        }
        renderer.drawQuads(nullptr, quads.data(), quads.size(), BlendMode::Normal);
    }

  private:
    static constexpr float kGap = 4, kWidth = 3, kMaxRadius = 16;
    static constexpr int kStepsPerCorner = 6;
    static constexpr Color4B kColour{120, 230, 255, 230};

    explicit FocusRing(Size size) : size_(size) {}

    // The middle of the frame, anticlockwise, corner arcs included.
    std::vector<Vec2> outline() const {
        const float grow = kGap + kWidth / 2;
        const float radius = std::min(kMaxRadius, std::min(size_.width, size_.height) / 2) + grow;
        const Vec2 centres[4] = {{size_.width - radius + grow, radius - grow},
                                 {size_.width - radius + grow, size_.height - radius + grow},
                                 {radius - grow, size_.height - radius + grow},
                                 {radius - grow, radius - grow}};
        std::vector<Vec2> path;
        constexpr float kQuarter = 1.5707963f;
        for (int corner = 0; corner < 4; ++corner) {
            for (int step = 0; step <= kStepsPerCorner; ++step) {
                const float angle = kQuarter * (float(corner) - 1 + float(step) / kStepsPerCorner);
                path.push_back({centres[corner].x + radius * std::cos(angle),
                                centres[corner].y + radius * std::sin(angle)});
            }
        }
        return path;
    }
    // The path point moved across the frame's width, along the path's normal there.
    static Vec2 across(const std::vector<Vec2>& path, size_t i, float by) {
        const Vec2 before = path[(i + path.size() - 1) % path.size()], after = path[(i + 1) % path.size()];
        const float dx = after.x - before.x, dy = after.y - before.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length <= 0)
            return path[i];
        return {path[i].x + dy / length * by, path[i].y - dx / length * by};
    }
    static Vec2 inner(const std::vector<Vec2>& path, size_t i) { return across(path, i, -kWidth / 2); }
    static Vec2 outer(const std::vector<Vec2>& path, size_t i) { return across(path, i, kWidth / 2); }

    Size size_;
};

FocusScroller* scrollerAround(const Node* node) {
    for (Node* up = node->parent(); up; up = up->parent()) {
        if (auto* scroller = dynamic_cast<FocusScroller*>(up))
            return scroller;
    }
    return nullptr;
}

bool contains(const std::vector<Node*>& buttons, const Node* item) {
    for (const Node* button : buttons) {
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
    const std::vector<Node*> buttons = buttonsOnScreen();
    if (buttons.empty())
        return false;
    Node* current = focused();
    if (!current) {
        if (Node* first = topLeft(buttons))
            focus(first);
        return true;
    }
    const Vec2 way = unitOf(direction);
    // In a list, its own rows come first: scrolled on, a row at a time, before the focus leaves it.
    if (auto* list = dynamic_cast<TableView*>(scrollerAround(current))) {
        if (focusToward(current, way, list))
            return true;
        while (list->scrollToward(way)) {
            if (focusToward(current, way, list))
                return true;
        }
    }
    focusToward(current, way, nullptr);
    return true;
}

bool MenuFocus::focusToward(const Node* from, Vec2 way, const Node* within) {
    const auto outside = [within](const Node* button) { return within && !isInside(button, within); };
    std::vector<Node*> shown = buttonsOnScreen();
    shown.erase(std::remove_if(shown.begin(), shown.end(), outside), shown.end());
    if (Node* next = nearestToward(shown, from, way)) {
        // A row half out of its list's view scrolls in whole.
        if (auto* list = dynamic_cast<TableView*>(scrollerAround(next)))
            list->scrollToShow(*next);
        focus(next);
        return true;
    }
    // Nothing more that way on screen: a pager may bring the next button in.
    std::vector<Node*> beyond;
    const std::vector<Beyond> hidden = buttonsInScene().beyond;
    for (const Beyond& b : hidden) {
        if (!outside(b.button))
            beyond.push_back(b.button);
    }
    Node* far = nearestToward(beyond, from, way);
    const auto scroller =
        std::find_if(hidden.begin(), hidden.end(), [far](const Beyond& b) { return b.button == far; });
    if (!far || !scroller->scroller->scrollToShow(*far))
        return false;
    focus(far);
    return true;
}

bool MenuFocus::press() {
    Node* item = focused();
    if (!item)
        item = firstButton(buttonsOnScreen());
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

Node* MenuFocus::focused() const {
    Node* item = item_.get();
    return item && contains(buttonsOnScreen(), item) ? item : nullptr;
}

void MenuFocus::focus(Node* item) {
    if (item == item_.get())
        return;
    if (item_) {
        item_->setScale(unfocusedScale_);
        item_->removeChildByTag(kRingTag);
    }
    item_ = item;
    unfocusedScale_ = item->scale();
    item->setScale(unfocusedScale_ * kFocusScale);
    item->addChild(FocusRing::create(item->contentSize()), std::numeric_limits<int>::max(), kRingTag);
}

void MenuFocus::resetForTests() {
    item_.reset();
}

}  // namespace engine
