#pragma once
// Reading the screen: small searches over the engine's node tree, as a player's eyes would.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"

namespace pilot {

// The running scene's content, or null during a scene change.
engine::Node* currentScreen();

// Depth-first searches; null when nothing matches.
template <typename Match>
engine::Node* findFirst(engine::Node* root, const Match& match) {
    if (!root)
        return nullptr;
    if (match(*root))
        return root;
    for (engine::Node* child : root->children()) {
        if (engine::Node* found = findFirst(child, match))
            return found;
    }
    return nullptr;
}
engine::Node* findClass(engine::Node* root, const char* className);
engine::Node* findTag(engine::Node* root, int tag);
// The first node of the subtree showing this sprite frame or picture.
engine::Node* findFrame(engine::Node* root, const std::string& frame);
// The first menu item of the subtree (the node a tap must hit).
engine::Node* findMenuItem(engine::Node* root);

// The runs of a node's children that share a tag, read in one walk: a crowded battle layer is
// then walked once a frame, not once per lookup (a few dozen runs against thousands of
// children). Valid until the tree changes.
class ChildrenByTag {
  public:
    // Children [begin, end) of the parent all have this tag.
    struct Run {
        int tag;
        size_t begin, end;
    };

    void read(const engine::Node* parent);
    // What the parent's own lookup by tag would answer: the first child with the tag, or null.
    engine::Node* find(int tag) const;
    // The parent's children as read, and their runs in order.
    const std::vector<engine::Node*>& children() const { return *children_; }
    const std::vector<Run>& runs() const { return runs_; }

  private:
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
