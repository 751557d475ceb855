/*
 * Answers questions about the engine's node tree by walking it, and keeps an index of one parent's
 * children for repeated lookups. The searches by class, tag, frame and text share one recursive
 * walk and differ in their test alone. ChildrenByTag must be read again after the tree changes: a
 * read notes runs of equal tags and puts each tag's first child in a hash table, which find then
 * probes.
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
    if (!scene || std::strcmp(scene->className(), "TransitionScene") == 0) return nullptr;
    return scene->children().empty() ? nullptr : scene->children().front();
}

namespace {

// A node is tested before its children, so the root itself can be the answer, and a null root
// gives null.
template <typename Match>
engine::Node* findFirst(engine::Node* root, const Match& match) {
    if (!root) return nullptr;
    if (match(*root)) return root;
    for (engine::Node* child : root->children()) {
        if (engine::Node* found = findFirst(child, match)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Node* findClass(engine::Node* root, const char* className) {
    return findFirst(root, [className](const engine::Node& n) { return std::strcmp(n.className(), className) == 0; });
}

engine::Node* findTag(engine::Node* root, int tag) {
    return findFirst(root, [tag](const engine::Node& n) { return n.tag() == tag; });
}

engine::Node* findFrame(engine::Node* root, const std::string& frame) {
    return findFirst(root, [&frame](const engine::Node& n) { return n.snapshotFrame() == frame; });
}

engine::Node* findText(engine::Node* root, const std::string& text) {
    return findFirst(root, [&text](const engine::Node& n) {
        const std::string* own = n.snapshotText();
        return own && *own == text;
    });
}

engine::Node* findMenuItem(engine::Node* root) {
    return findFirst(root, [](const engine::Node& n) { return std::strncmp(n.className(), "MenuItem", 8) == 0; });
}

namespace {

// Where the run of children with this tag that goes on at `from` ends. Most of a battle layer is
// a few long runs (the ship's fire above all): four children are looked at in a turn.
size_t runEnd(engine::Node* const* children, size_t from, size_t count, int tag) {
    size_t i = from;
    for (; i + 4 <= count; i += 4) {
        if (children[i]->tag() != tag) return i;
        if (children[i + 1]->tag() != tag) return i + 1;
        if (children[i + 2]->tag() != tag) return i + 2;
        if (children[i + 3]->tag() != tag) return i + 3;
    }
    while (i < count && children[i]->tag() == tag) ++i;
    return i;
}

}  // namespace

// The mask needs a power of two as the table size: 64 at first, doubled by grow(). In 64 slots tag
// 1 goes to slot 57.
inline size_t ChildrenByTag::slotOf(int tag) const {
    return (static_cast<unsigned>(tag) * 2654435761u >> 8) & (slots_.size() - 1);
}

inline void ChildrenByTag::addFirst(int tag, engine::Node* node) {
    // At most half the slots are filled, so every probe meets a free one and ends. With 64 slots,
    // the 33rd tag doubles the table first.
    if (2 * (used_ + 1) > slots_.size()) grow();
    size_t at = slotOf(tag);
    for (; slots_[at].read == reads_; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].tag == tag) return;
    }
    slots_[at] = {tag, reads_, node};
    ++used_;
}

void ChildrenByTag::read(const engine::Node* parent) {
    // Raising the count frees all slots at once without clearing them.
    if (++reads_ == 0) {
        // After the count wraps round, no slot may look filled by this read.
        for (Slot& slot : slots_) slot.read = 0;
        reads_ = 1;
    }
    used_ = 0;
    runs_.clear();
    // The parent's own list is pointed to, not copied, so the parent must outlive the use of this
    // read.
    children_ = &parent->children();
    const size_t count = children_->size();
    engine::Node* const* children = children_->data();
    // Children of one kind sit together (they share a drawing order).
    for (size_t begin = 0; begin < count;) {
        const int tag = children[begin]->tag();
        addFirst(tag, children[begin]);
        const size_t end = runEnd(children, begin + 1, count, tag);
        runs_.push_back({tag, begin, end});
        begin = end;
    }
}

// The larger table must be in place before refilling, since slotOf() goes by its size. The refill
// fills at most a quarter of it and so can't grow it again.
void ChildrenByTag::grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{0, 0, nullptr});
    old.swap(slots_);
    used_ = 0;
    for (const Slot& slot : old) {
        if (slot.read == reads_) addFirst(slot.tag, slot.node);
    }
}

engine::Node* ChildrenByTag::find(int tag) const {
    for (size_t at = slotOf(tag); slots_[at].read == reads_; at = (at + 1) & (slots_.size() - 1)) {
        if (slots_[at].tag == tag) return slots_[at].node;
    }
    return nullptr;
}

// A null node counts as shown.
bool isShown(const engine::Node* node) {
    for (; node; node = node->parent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

engine::Vec2 centreOf(const engine::Node* node) { return centre(node->worldBoundingBox()); }

long numberIn(const engine::Node* node, long fallback) {
    const std::string* text = node ? node->snapshotText() : nullptr;
    if (!text) return fallback;
    const size_t digit = text->find_first_of("0123456789");
    if (digit == std::string::npos) return fallback;
    // Reading stops at the first non-digit and a sign before the number is lost: "-12" gives 12,
    // "35/40" gives 35.
    return std::strtol(text->c_str() + digit, nullptr, 10);
}

}  // namespace pilot
