#pragma once
// Reading the screen: small searches over the engine's node tree, as a player's eyes would.
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
}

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

// The first child of a node for each tag among its children, read in one walk: a crowded
// battle layer is then walked once a frame, not once per lookup. Valid until the tree changes.
class ChildrenByTag {
public:
    void read(const engine::Node* parent);
    // What the parent's own lookup by tag would answer; null when no child has the tag.
    engine::Node* find(int tag) const;

private:
    std::vector<std::pair<int, engine::Node*>> first_;
};

// Visible on screen: the node and all its parents are visible.
bool isShown(const engine::Node* node);
engine::Vec2 centre(const engine::Rect& box);
engine::Vec2 centreOf(const engine::Node* node);
// A label's text read as a number (leading non-digits skipped); fallback when none.
long numberIn(const engine::Node* node, long fallback);

}  // namespace pilot
