#pragma once
// Reading the screen: small searches over the engine's node tree, as a player's eyes would.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace pilot {

// The running scene's content, or null during a scene change.
engine::Node* currentScreen();

// Depth-first searches; null when nothing matches.
engine::Node* findClass(engine::Node* root, const char* className);
engine::Node* findTag(engine::Node* root, int tag);
// The first node of the subtree showing this sprite frame or picture.
engine::Node* findFrame(engine::Node* root, const std::string& frame);
// The first node of the subtree whose text is this.
engine::Node* findText(engine::Node* root, const std::string& text);
// The first menu item of the subtree (the node a tap must hit).
engine::Node* findMenuItem(engine::Node* root);

// The first child of a node for each tag among its children, and the runs of children that
// share a tag, read in one walk: a crowded battle layer is then walked once a frame, not once
// per lookup. Valid until the tree changes.
class ChildrenByTag {
public:
    // Children [begin, end) of the parent all have this tag.
    struct Run {
        int tag;
        size_t begin, end;
    };

    void read(const engine::Node* parent);
    // What the parent's own lookup by tag would answer; null when no child has the tag.
    engine::Node* find(int tag) const;
    // The parent's children as read, and their runs in order.
    const std::vector<engine::Node*>& children() const { return *children_; }
    const std::vector<Run>& runs() const { return runs_; }

private:
    // The first child for each tag, by open addressing; slots of an earlier read are free.
    struct Slot {
        int tag;
        unsigned read;
        engine::Node* node;
    };
    size_t slotOf(int tag) const;
    void addFirst(int tag, engine::Node* node);
    void grow();

    std::vector<Slot> slots_ = std::vector<Slot>(64, Slot{0, 0, nullptr});
    size_t used_ = 0;
    unsigned reads_ = 1;  // no slot is filled before the first read
    const std::vector<engine::Node*>* children_ = nullptr;
    std::vector<Run> runs_;
};

// How far the node's box can reach from its position along either axis, whatever its
// rotation, with room for rounding: each corner is its scaled offset from the anchor, turned.
// Inline: asked for most enemy bullets and pickups every frame.
inline float boxRadius(const engine::Node* node) {
    const engine::Size size = node->contentSize();
    const engine::Vec2 anchor = node->ignoresAnchorForPosition() ? engine::Vec2{} : node->anchorPoint();
    auto farthest = [](float share) { return std::max(std::fabs(share), std::fabs(1 - share)); };
    const float across = std::fabs(node->scaleX() * size.width) * farthest(anchor.x) +
                         std::fabs(node->scaleY() * size.height) * farthest(anchor.y);
    return across * 1.001f + 1;
}

// The node's box in its parent, bit for bit as the node's own boundingBox() has it. An unturned
// node's box comes from its position, scale, anchor and size without making and keeping its
// transform, by the same steps: two corners, as the transform's box of a rectangle takes them
// when the scales are finite and the size finite and not negative. Inline: asked for every body
// near the ship every frame.
[[gnu::always_inline]] inline engine::Rect boxOf(const engine::Node* node) {
    const engine::Size size = node->contentSize();
    const float scaleX = node->scaleX(), scaleY = node->scaleY(), turn = node->rotation();
    const float sizeX = std::fabs(scaleX), sizeY = std::fabs(scaleY);
    constexpr float kLargest = std::numeric_limits<float>::max();
    const bool plain = (turn == 0) & (sizeX <= kLargest) & (sizeY <= kLargest) & (size.width >= 0) &
                       (size.width <= kLargest) & (size.height >= 0) & (size.height <= kLargest);
    if (!plain) return node->boundingBox();
    const float cosR = 1.0f, sinR = 0.0f;
    const engine::Vec2 anchor = node->ignoresAnchorForPosition()
                                    ? engine::Vec2{}
                                    : engine::Vec2{node->anchorPoint().x * size.width, node->anchorPoint().y * size.height};
    engine::Transform t;
    t.a = cosR * scaleX;
    t.b = sinR * scaleX;
    t.c = -sinR * scaleY;
    t.d = cosR * scaleY;
    const engine::Vec2 at = node->position();
    t.tx = at.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = at.y - (t.b * anchor.x + t.d * anchor.y);
    const engine::Rect r{0, 0, size.width, size.height};
    const engine::Vec2 low = t.apply({r.minX(), r.minY()});
    const engine::Vec2 high = t.apply({r.maxX(), r.maxY()});
    const float minX = std::min(low.x, high.x), maxX = std::max(low.x, high.x);
    const float minY = std::min(low.y, high.y), maxY = std::max(low.y, high.y);
    return {minX, minY, maxX - minX, maxY - minY};
}

// Visible on screen: the node and all its parents are visible.
bool isShown(const engine::Node* node);
// Inline: asked for several times for each body in every frame of a fight.
inline engine::Vec2 centre(const engine::Rect& box) {
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}
engine::Vec2 centreOf(const engine::Node* node);
// A label's text read as a number (leading non-digits skipped); fallback when none.
long numberIn(const engine::Node* node, long fallback);

}  // namespace pilot
