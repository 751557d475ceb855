// The scene graph: drawing order, tags, removal with clean-up, lifecycle and geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// A node that writes its lifecycle calls and draws into a shared journal.
class JournalNode : public Node {
  public:
    // The node keeps a reference to the journal, not a copy, so the vector must outlive the node
    // and its last lifecycle call.
    static JournalNode* create(std::string name, std::vector<std::string>& journal) {
        auto* node = new JournalNode(std::move(name), journal);
        node->autorelease();
        return node;
    }
    // The entry is written before the base call, which brings in the children, so a parent stands
    // ahead of its children in the journal. The tests below rely on that order.
    void onEnter() override {
        journal_.push_back(name_ + ":enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_.push_back(name_ + ":finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_.push_back(name_ + ":exit");
        Node::onExit();
    }
    // Nothing is sent to the renderer, so the journal shows the order of the draw calls and
    // nothing else.
    void draw(engine::Renderer&, const engine::Transform&) override { journal_.push_back(name_ + ":draw"); }

  private:
    JournalNode(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    std::string name_;
    std::vector<std::string>& journal_;
};

// An action that never ends; enough to see whether a node's actions were stopped.
class EndlessAction : public engine::Action {
  public:
    static EndlessAction* create() {
        auto* action = new EndlessAction();
        action->autorelease();
        return action;
    }
    Action* clone() const override { return create(); }
    // Stepping changes nothing and isDone stays false, so the action can leave its node only by
    // being stopped or cleaned up. A drop in the action count therefore has no other cause.
    void step(float) override {}
    bool isDone() const override { return false; }
};

class NodeTest : public testsupport::RunningSceneTest {
  protected:
    JournalNode* journalNode(const std::string& name) { return JournalNode::create(name, journal_); }

    // GoogleTest builds a new fixture for each test, so the journal starts empty every time.
    std::vector<std::string> journal_;
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
    Node* parent = Node::create();
    struct Entry {
        const char* name;
        int z;
    };
    const std::vector<Entry> entries = {{"a", 2}, {"b", -1}, {"c", 0}, {"d", 0}, {"e", -1}, {"f", 2}};
    std::vector<Node*> nodes;
    for (const Entry& e : entries) {
        nodes.push_back(journalNode(e.name));
        parent->addChild(nodes.back(), e.z);
    }
    // Sorted by z this reads b, e (-1), then c, d (0), then a, f (2). Within one z the child added
    // earlier comes first.
    const std::vector<Node*> expected = {nodes[1], nodes[4], nodes[2], nodes[3], nodes[0], nodes[5]};
    EXPECT_EQ(parent->children(), expected);

    // Reordering to an equal z puts the child after the others of that z.
    parent->reorderChild(nodes[2], 0);
    EXPECT_EQ(parent->children()[3], nodes[2]);
    parent->reorderChild(nodes[0], -5);
    EXPECT_EQ(parent->children().front(), nodes[0]);
    EXPECT_EQ(nodes[0]->zOrder(), -5);
}

TEST_F(NodeTest, NegativeZChildrenDrawBeforeTheirParent) {
    JournalNode* parent = journalNode("parent");
    parent->addChild(journalNode("front"), 1);
    parent->addChild(journalNode("zero"), 0);
    parent->addChild(journalNode("back"), -1);
    JournalNode* hidden = journalNode("hidden");
    hidden->addChild(journalNode("hiddenChild"));
    // Hiding a node cuts off its whole subtree: hiddenChild is itself visible, yet neither name
    // may appear in the journal.
    hidden->setVisible(false);
    parent->addChild(hidden, 2);
    engine::NullRenderer renderer;
    parent->visit(renderer, engine::Transform{});
    // Only a negative z puts a child behind its parent. The child with z 0 is already drawn after
    // it.
    EXPECT_EQ(journal_, (std::vector<std::string>{"back:draw", "parent:draw", "zero:draw", "front:draw"}));
}

// ResourceTest supplies writeResource, which lets the sprites below load a picture from a file.
class CountingWalkTest : public drawtest::ResourceTest {};

TEST_F(CountingWalkTest, CountsOneQuadPerShownPictureAtAnyDepth) {
    writeResource("pic.png", drawtest::pngHeader(8, 8));
    Node* root = Node::create();
    engine::Sprite* shown = engine::Sprite::create("pic.png");
    shown->addChild(engine::Sprite::create("pic.png"), -1);
    shown->addChild(engine::Sprite::create("pic.png"), 1);
    engine::Sprite* faded = engine::Sprite::create("pic.png");
    faded->setOpacity(0);
    engine::Sprite* hidden = engine::Sprite::create("pic.png");
    hidden->addChild(engine::Sprite::create("pic.png"));
    hidden->setVisible(false);
    // Of these four only shown adds quads. The faded sprite has opacity 0, the hidden one takes
    // its child out with it, and the last one has no picture.
    for (Node* child : {static_cast<Node*>(shown), static_cast<Node*>(faded), static_cast<Node*>(hidden),
                        static_cast<Node*>(engine::Sprite::create())})
        root->addChild(child);
    engine::NullRenderer renderer;
    renderer.beginFrame();
    root->visit(renderer, engine::Transform{});
    EXPECT_EQ(renderer.quadsThisFrame(), 3u) << "the shown picture and its two children";
    // The count belongs to one frame, so beginning a new one must bring it back to zero before
    // anything is drawn.
    renderer.beginFrame();
    EXPECT_EQ(renderer.quadsThisFrame(), 0u);
}

TEST_F(NodeTest, TagsFindTheFirstMatchingChild) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    Node* untagged = Node::create();
    parent->addChild(first, 1, 7);
    parent->addChild(second, 0, 7);
    parent->addChild(untagged);
    second->setTag(7);
    EXPECT_EQ(untagged->tag(), -1);
    EXPECT_EQ(first->tag(), 7);
    // "First" is in drawing order: second has the lower z.
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);

    // Only the first match goes. The other child with tag 7 stays and is found next, which leaves
    // two children in the parent.
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), first);
    parent->removeChildByTag(8);  // no such child: nothing happens
    EXPECT_EQ(parent->children().size(), 2u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimers) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        Node* child = Node::create();
        Node* grandchild = Node::create();
        child->addChild(grandchild);
        scene()->addChild(child, 0, 42);
        // Removal makes the scene let go of the child. This reference keeps it, and through it the
        // grandchild, alive for the checks that follow.
        engine::RefPtr<Node> keep(child);
        child->runAction(EndlessAction::create());
        grandchild->runAction(EndlessAction::create());
        int fired = 0;
        child->schedule("tick", [&](float) { ++fired; });
        grandchild->schedule("tick", [&](float) { ++fired; });

        scene()->removeChildByTag(42, cleanup);
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_FALSE(child->isRunning());
        EXPECT_EQ(child->numberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(grandchild->numberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(child->isScheduled("tick"), !cleanup);
        EXPECT_EQ(grandchild->isScheduled("tick"), !cleanup);
        // Without clean-up the timers are still scheduled at this point, so the frame shows that
        // being off the stage is enough to hold them back.
        engine::Director::instance().mainLoop(1.0f / 60);
        EXPECT_EQ(fired, 0) << "timers of nodes off the stage do not fire";
        // In the pass without clean-up the actions and timers are still there. They are ended here
        // because the timer callbacks refer to fired, which goes out of scope with this pass.
        child->cleanup();
    }
}

TEST_F(NodeTest, RemovalFindsEachChildWhateverItsDrawingOrder) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    std::vector<Node*> nodes;
    // By index, the drawing order becomes 1, 5, 3, 0, 2, 4. The repeated z values make the search
    // tell apart children that share one, such as 0, 2 and 4.
    for (int z : {3, -1, 3, 0, 3, -1}) {
        nodes.push_back(Node::create());
        parent->addChild(nodes.back(), z);
    }
    const Node* stranger = Node::create();
    auto remove = [&](Node* child, std::vector<Node*> left) {
        parent->removeChild(child);
        EXPECT_EQ(child->parent(), nullptr);
        EXPECT_EQ(parent->children(), left);
    };
    remove(nodes[2], {nodes[1], nodes[5], nodes[3], nodes[0], nodes[4]});
    parent->removeChild(const_cast<Node*>(stranger));  // not a child: nothing happens
    EXPECT_EQ(parent->children().size(), 5u);
    remove(nodes[5], {nodes[1], nodes[3], nodes[0], nodes[4]});
    // Reordered children are sorted again before they are searched.
    parent->reorderChild(nodes[1], 3);
    remove(nodes[0], {nodes[3], nodes[4], nodes[1]});
    remove(nodes[1], {nodes[3], nodes[4]});
}

TEST_F(NodeTest, ActionAndTimerCountsFollowTheirEnds) {
    Node* node = Node::create();
    // The node is still read after removeFromParent at the end of the test, when its parent no
    // longer holds it.
    engine::RefPtr<Node> keep(node);
    scene()->addChild(node);
    // The delay lasts exactly one frame, so the single mainLoop call below ends it, while the
    // endless action beside it stays. The count goes from 2 to 1.
    node->runAction(engine::DelayTime::create(1.0f / 60));
    node->runAction(EndlessAction::create());
    int fired = 0;
    node->scheduleOnce(
        "once", [&](float) { ++fired; }, 1.0f / 60);
    node->scheduleUpdate();
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_TRUE(node->isScheduled("once"));
    engine::Director::instance().mainLoop(1.0f / 60);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "the delay ended by itself";
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(node->isScheduled("once"));
    // The key "once" is free again after its timer has fired, so the same name can be scheduled
    // anew.
    node->scheduleOnce(
        "once", [&](float) { ++fired; }, 1.0f);
    EXPECT_TRUE(node->isScheduled("once"));
    node->unscheduleUpdate();
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // Stopping actions must leave timers alone; they are ended by a call of their own.
    EXPECT_TRUE(node->isScheduled("once"));
    node->unscheduleAllTimers();
    EXPECT_FALSE(node->isScheduled("once"));
    // Counts back at zero let a node go without a search, so new ones must be found again.
    node->runAction(EndlessAction::create());
    node->schedule("again", [&](float) { ++fired; });
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Called without an argument, this removes with clean-up, so both the action and the timer
    // must be gone afterwards.
    node->removeFromParent();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("again"));
}

TEST_F(NodeTest, LifecycleOfChildrenAddedBeforeTheSceneRuns) {
    // The fixture already has a scene running. The director is reset so that next is started as
    // the first scene.
    engine::Director::instance().resetForTests();
    engine::Scene* next = engine::Scene::create();
    JournalNode* parent = journalNode("parent");
    parent->addChild(journalNode("child"));
    next->addChild(parent);
    EXPECT_TRUE(journal_.empty());
    engine::Director::instance().runWithScene(next);
    // The tree is walked twice, each time from the parent down: every node has entered before the
    // first one is told that the transition finished.
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"parent:enter", "child:enter", "parent:finish", "child:finish"}));
    EXPECT_TRUE(parent->children()[0]->isRunning());
}

TEST_F(NodeTest, LifecycleOfChildrenAddedToARunningParent) {
    JournalNode* parent = journalNode("parent");
    scene()->addChild(parent);
    // Both calls come from addChild itself. No frame has to run in between.
    EXPECT_EQ(journal_, (std::vector<std::string>{"parent:enter", "parent:finish"}));
    journal_.clear();

    JournalNode* late = journalNode("late");
    late->addChild(journalNode("lateChild"));
    parent->addChild(late);
    // A subtree that joins late gets the same two walks as a new scene, and parent, already on
    // stage, gets no second call.
    EXPECT_EQ(journal_,
              (std::vector<std::string>{"late:enter", "lateChild:enter", "late:finish", "lateChild:finish"}));
    journal_.clear();

    scene()->removeChild(parent);
    // Leaving also runs from the top down, so a parent gets its exit call while its children have
    // not yet had theirs.
    EXPECT_EQ(journal_, (std::vector<std::string>{"parent:exit", "late:exit", "lateChild:exit"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, ChildAddedWhileOffStageDoesNotEnter) {
    Node* parent = Node::create();
    parent->addChild(journalNode("child"));
    EXPECT_TRUE(journal_.empty());
    // A child that never entered must not get an exit call either, so the journal stays empty.
    parent->removeAllChildren();
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(parent->children().empty());
}

TEST_F(NodeTest, ChildWithAParentIsNotAddedTwice) {
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // Adding a child that already has a parent is ignored: it is not moved, and it stays with
    // first. Adding null is ignored as well.
    second->addChild(child);
    second->addChild(nullptr);
    EXPECT_EQ(child->parent(), first);
    EXPECT_TRUE(second->children().empty());
}

// One row of the table below. The title names the row in a failure message, and expected is the
// box in the parent's coordinates.
struct BoxCase {
    const char* title;
    Vec2 anchor;
    float scaleX;
    float scaleY;
    float rotation;
    bool ignoreAnchor;
    Rect expected;
};

// Without rotation the left edge is x - anchor.x * width * scaleX, and the bottom edge follows in
// the same way. For the uniform scale row that gives 200 - 0.5 * 100 * 2 = 100 and 300 - 0.5 * 50
// * 2 = 250.
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleRotation) {
    // A 100 x 50 node placed at (200, 300).
    const std::vector<BoxCase> cases = {
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, false, {150, 275, 100, 50}},
        {"corner anchor", {0, 0}, 1, 1, 0, false, {200, 300, 100, 50}},
        {"top-left anchor", {0, 1}, 1, 1, 0, false, {200, 250, 100, 50}},
        {"uniform scale", {0.5f, 0.5f}, 2, 2, 0, false, {100, 250, 200, 100}},
        {"uneven scale", {0, 1}, 2, 0.5f, 0, false, {200, 275, 200, 25}},
        {"quarter turn about the centre", {0.5f, 0.5f}, 1, 1, 90, false, {175, 250, 50, 100}},
        // Clockwise: the right edge swings below the position.
        {"quarter turn about the corner", {0, 0}, 1, 1, 90, false, {200, 200, 50, 100}},
        {"anchor ignored", {0.5f, 0.5f}, 1, 1, 0, true, {200, 300, 100, 50}},
        {"anchor ignored, scaled", {0.5f, 0.5f}, 2, 2, 0, true, {200, 300, 200, 100}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.title);
        Node* node = Node::create();
        node->setContentSize({100, 50});
        node->setPosition(200, 300);
        node->setAnchorPoint(c.anchor);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        // With the anchor ignored the node's lower left corner sits at the position and scaling
        // grows from there. At scale 2 the box starts at (200, 300), not at (100, 250) as it does
        // with the centre anchor.
        node->setIgnoreAnchorForPosition(c.ignoreAnchor);
        const Rect box = node->boundingBox();
        // Sine and cosine of a quarter turn are not exact in floating point, so the rotated rows
        // need a tolerance.
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
    }
}

TEST_F(NodeTest, BoundingBoxFollowsLaterChanges) {
    Node* node = Node::create();
    node->setContentSize({10, 10});
    // The box is read between the changes on purpose: a result kept from an earlier read would
    // show up as stale in the next check.
    EXPECT_EQ(node->boundingBox(), Rect(0, 0, 10, 10));
    node->setPosition(5, 5);
    EXPECT_EQ(node->boundingBox(), Rect(5, 5, 10, 10));
    node->setContentSize({20, 10});
    node->setAnchorPoint({0.5f, 0});
    // The anchor now lies at half the new width, so the left edge is 5 - 0.5 * 20 = -5, while the
    // bottom edge stays at 5.
    EXPECT_EQ(node->boundingBox(), Rect(-5, 5, 20, 10));
}

class ParentChainTest : public NodeTest {
  protected:
    // A scaled grandparent at (10, 20), a parent offset by (5, 5), and a centred 10 x 10 child
    // at the parent's origin.
    void SetUp() override {
        // The base set-up has to run first, because the chain is attached to scene() at the end.
        NodeTest::SetUp();
        grandparent_ = Node::create();
        grandparent_->setPosition(10, 20);
        grandparent_->setScale(2);
        parent_ = Node::create();
        parent_->setPosition(5, 5);
        child_ = Node::create();
        child_->setContentSize({10, 10});
        child_->setAnchorPoint({0.5f, 0.5f});
        grandparent_->addChild(parent_);
        parent_->addChild(child_);
        scene()->addChild(grandparent_);
    }
    // These plain pointers own nothing. The scene holds the grandparent, and each parent holds its
    // child, so they stay valid while the chain is attached.
    Node* grandparent_ = nullptr;
    Node* parent_ = nullptr;
    Node* child_ = nullptr;
};

TEST_F(ParentChainTest, WorldBoundingBoxAppliesEveryAncestor) {
    EXPECT_EQ(child_->boundingBox(), Rect(-5, -5, 10, 10));
    // The child's box from -5 to 5 moves by the parent's 5 to 0 to 10, doubles to 0 to 20, and
    // then moves by (10, 20).
    EXPECT_EQ(child_->worldBoundingBox(), Rect(10, 20, 20, 20));
    // Only the grandparent changes here, yet the child's world box must follow, so nothing kept in
    // the child may hide a change further up.
    grandparent_->setPosition(0, 0);
    EXPECT_EQ(child_->worldBoundingBox(), Rect(0, 0, 20, 20));
}

TEST_F(ParentChainTest, PointsConvertBothWays) {
    // Undoing the chain: (30, 40) less (10, 20) is (20, 20), halved (10, 10), less the parent's
    // offset (5, 5). The centre anchor then adds 5 on each axis, which gives (10, 10).
    const Vec2 local = child_->convertToNodeSpace({30, 40});
    EXPECT_NEAR(local.x, 10, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
    const Vec2 back = child_->convertToWorldSpace(local);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 40, 1e-4);

    // The rotation is set after the conversions above, so the next ones must take in the parent's
    // change.
    parent_->setRotation(90);
    // The child's corner (0, 0) sits at (-5, -5) in the parent; turned clockwise it is (-5, 5),
    // (0, 10) in the grandparent, and (10, 40) on the screen.
    const Vec2 corner = child_->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 40, 1e-4);
    // Converting the corner back must give (0, 0), which checks that the inverse takes in the
    // rotation as well as the scale and offsets.
    const Vec2 again = child_->convertToNodeSpace(corner);
    EXPECT_NEAR(again.x, 0, 1e-4);
    EXPECT_NEAR(again.y, 0, 1e-4);
}

}  // namespace
