/*
 * Keeps a tree of reference-counted nodes and carries enter, exit and cleanup events, transforms
 * and drawing down through it. A parent holds one reference on each child, while a child's parent
 * pointer holds none. Children are ordered by z, then by arrival number; inserts keep that order,
 * and a reorder only marks the list dirty so that the next reader sorts it. Timers and actions
 * live in the Scheduler and ActionManager, keyed by node pointer, so a node must withdraw from
 * both before it dies.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {

// One counter serves all parents, so arrival numbers are unique and break ties between children of
// equal z.
unsigned nextArrival() {
    static unsigned counter = 0;
    return ++counter;
}

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

}  // namespace

Node::Node() = default;

Node* Node::create() {
    Node* node = new Node();
    node->autorelease();
    return node;
}

// Withdraws from both managers first, since they hold plain pointers to this node. A child that
// someone else still retains lives on without a parent.
Node::~Node() {
    Scheduler::instance().unscheduleAll(this);
    ActionManager::instance().removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// Takes a reference, so an autoreleased child survives the next drain. Tag -1 means "keep the
// child's present tag".
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: child already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    if (tag != -1)
        child->tag_ = tag;
    child->arrival_ = nextArrival();
    // A binary search needs sorted input, so while the list is dirty the child is just appended
    // for the next sort to place. Otherwise, adding z 0 to children with z 0, 0, 5 inserts it at
    // index 2.
    if (childrenDirty_) {
        children_.push_back(child);
    } else {
        // Kept sorted as it grows (a battle adds children every frame): the newest child goes
        // after every child of its drawing order or lower, which is where a sort would put it.
        const auto at = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                         [](int z, const Node* other) { return z < other->zOrder_; });
        children_.insert(at, child);
    }
    // A child joining a running parent gets at once the events it missed; under a stopped parent
    // it waits for the parent's own onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The child hears its exit events while still attached. Without cleanup its timers stay registered
// but stop counting, because the scheduler skips nodes that are not running, so a node added again
// later resumes them.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    const auto it = placeOf(child);
    if (it == children_.end())
        return;
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    children_.erase(it);
    child->parent_ = nullptr;
    // Comes last because it may delete the child.
    child->release();
}

// The binary search must compare exactly as sortChildren does, or it would miss children that are
// present.
std::vector<Node*>::iterator Node::placeOf(const Node* child) {
    if (childrenDirty_)
        return std::find(children_.begin(), children_.end(), child);
    // Sorted by drawing order, then arrival, which is unique: a battle removes children every frame.
    const auto it =
        std::lower_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
    return it != children_.end() && *it == child ? it : children_.end();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

// Removes from the back, so no erase has to shift the remaining children.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) removeChild(children_.back(), cleanup);
}

// May delete this node, so nothing may touch it after the call.
void Node::removeFromParent(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// Among children sharing a tag, the first in drawing order wins, hence the sort before the search.
Node* Node::getChildByTag(int tag) const {
    sortChildrenIfNeeded();
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

// The fresh arrival number puts the child behind siblings of equal z: with A and B both at 0,
// reordering A to 0 gives B, A.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this)
        return;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival();
    childrenDirty_ = true;
}

void Node::sortChildren() const {
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

// Cached until a setter marks it dirty. With anchor (0.5, 0.5), size 100 by 50, scale 2, no
// rotation and position (200, 100), the offset is (200 - 100, 100 - 50) = (100, 50), which puts
// the node's centre on its position.
const Transform& Node::nodeToParentTransform() const {
    if (!transformDirty_)
        return transform_;
    // Clockwise rotation in degrees, as the game's angles assume.
    const float radians = -rotation_ * kDegreesToRadians;
    // Unrotated nodes skip the trigonometry and get exact values.
    const float cosR = rotation_ == 0 ? 1.0f : std::cos(radians);
    const float sinR = rotation_ == 0 ? 0.0f : std::sin(radians);
    const Vec2 anchorPoints =
        ignoreAnchor_ ? Vec2{} : Vec2{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Transform t;
    t.a = cosR * scaleX_;
    t.b = sinR * scaleX_;
    t.c = -sinR * scaleY_;
    t.d = cosR * scaleY_;
    // Place the anchor at the position.
    t.tx = position_.x - (t.a * anchorPoints.x + t.c * anchorPoints.y);
    t.ty = position_.y - (t.b * anchorPoints.x + t.d * anchorPoints.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

// Each ancestor multiplies from the left, so the node's own transform applies first and the root's
// last.
Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Transform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::worldBoundingBox() const {
    return nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

// The running flag is set before the children are visited, so a child added meanwhile is entered
// by addChild, and the running check here keeps it from entering twice.
void Node::onEnter() {
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    running_ = false;
    const std::vector<Node*> snapshot = children();
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_)
            child->onExit();
    }
}

// Drops actions and timers for the whole subtree but leaves the tree itself intact.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllTimers();
    for (Node* child : children_) child->cleanup();
}

void Node::scheduleUpdate() {
    Scheduler::instance().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Scheduler::instance().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const std::string& key, TimerCallback callback, float interval) {
    Scheduler::instance().schedule(this, key, std::move(callback), interval);
}

// A repeat count of 0 makes the scheduler remove the timer on its first firing, with the delay
// serving as its interval.
void Node::scheduleOnce(const std::string& key, TimerCallback callback, float delay) {
    Scheduler::instance().schedule(this, key, std::move(callback), delay, 0);
}

void Node::unschedule(const std::string& key) {
    Scheduler::instance().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Scheduler::instance().isScheduled(this, key);
}

void Node::unscheduleAllTimers() {
    Scheduler::instance().unscheduleAll(this);
}

Action* Node::runAction(Action* action) {
    ActionManager::instance().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    ActionManager::instance().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionManager::instance().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    ActionManager::instance().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::instance().getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return ActionManager::instance().numberOfRunningActionsInTarget(this);
}

// An invisible node hides its whole subtree. In counting mode the parent's transform is passed on
// unchanged to save the matrix work, so a draw override must not use it for positions in that
// mode.
void Node::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!visible_)
        return;
    // Opacity does not cascade: each node draws with its own, as the game's screens expect.
    if (renderer.countsOnly()) {
        // Most nodes of a battle are childless units: they only draw themselves.
        if (children_.empty()) {
            draw(renderer, parentToWorld);
        } else {
            drawInOrder(renderer, parentToWorld);
        }
    } else {
        drawInOrder(renderer, parentToWorld * nodeToParentTransform());
    }
}

// Children with negative z go behind the node and the rest in front: z -1, 0, 3 draws -1, the
// node, 0, 3. The first loop stops at the first non-negative z, so the list must be sorted.
void Node::drawInOrder(Renderer& renderer, const Transform& toWorld) {
    sortChildrenIfNeeded();
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const Transform&) {}

}  // namespace engine
