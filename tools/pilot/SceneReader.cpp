/*
 * Finds nodes in the running scene and reads their tags, pictures, places and numbers without
 * changing the tree. The find functions each hand a test to findFirst, which tries a node before
 * its children and so can return the root itself. ChildrenByTag looks only at one parent's direct
 * children.
 */
#include "SceneReader.h"

#include <cstdlib>
#include <cstring>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"

namespace pilot {

engine::Node* currentScreen() {
    engine::Node* scene = engine::Director::instance().runningScene();
    if (!scene || std::strcmp(scene->className(), "TransitionScene") == 0)
        return nullptr;
    return scene->children().empty() ? nullptr : scene->children().front();
}

engine::Node* findClass(engine::Node* root, const char* className) {
    return findFirst(
        root, [className](const engine::Node& n) { return std::strcmp(n.className(), className) == 0; });
}

engine::Node* findTag(engine::Node* root, int tag) {
    return findFirst(root, [tag](const engine::Node& n) { return n.tag() == tag; });
}

engine::Node* findFrame(engine::Node* root, const std::string& frame) {
    return findFirst(root, [&frame](const engine::Node& n) { return n.snapshotFrame() == frame; });
}

engine::Node* findMenuItem(engine::Node* root) {
    // Comparing 8 characters matches every class whose name starts with MenuItem.
    return findFirst(root,
                     [](const engine::Node& n) { return std::strncmp(n.className(), "MenuItem", 8) == 0; });
}

void ChildrenByTag::read(const engine::Node* parent) {
    runs_.clear();
    // Points at the parent's own list, which the runs index into, so read again once that list
    // changes.
    children_ = &parent->children();
    const std::vector<engine::Node*>& children = *children_;
    // Children of one kind sit together (they share a drawing order).
    for (size_t begin = 0; begin < children.size();) {
        // Tags 5, 5, 7 give the runs {5, 0, 2} and {7, 2, 3}; a tag that comes back after another
        // one starts a second run, and find() answers from the first.
        const int tag = children[begin]->tag();
        size_t end = begin + 1;
        while (end < children.size() && children[end]->tag() == tag) ++end;
        runs_.push_back({tag, begin, end});
        begin = end;
    }
}

engine::Node* ChildrenByTag::find(int tag) const {
    for (const Run& run : runs_) {
        if (run.tag == tag)
            return (*children_)[run.begin];
    }
    return nullptr;
}

bool isShown(const engine::Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible())
            return false;
    }
    return true;
}

engine::Vec2 centreOf(const engine::Node* node) {
    return centre(node->worldBoundingBox());
}

long numberIn(const engine::Node* node, long fallback) {
    const std::string* text = node ? node->snapshotText() : nullptr;
    if (!text)
        return fallback;
    const size_t digit = text->find_first_of("0123456789");
    if (digit == std::string::npos)
        return fallback;
    // Reading stops at the next non-digit, so "x3/10" gives 3; a minus sign before the digits is
    // skipped.
    return std::strtol(text->c_str() + digit, nullptr, 10);
}

}  // namespace pilot
