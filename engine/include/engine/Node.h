#pragma once
// The scene-graph node: transform, drawing order, tags, lifecycle, timers and actions.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class JsonWriter;
class Renderer;
struct Quad;

// A timer callback; receives the time since the timer last fired.
using TimerCallback = std::function<void(float dt)>;

// Base of everything in the scene graph.
class Node : public Ref {
  public:
    // A new, empty node, auto-released.
    static Node* create();
    ~Node() override;

    // The class's own name, reported in scene snapshots.
    virtual const char* className() const { return "Node"; }

    // Children ----------------------------------------------------------------------------

    // Add a child with the given drawing order and tag; the parent retains it.
    void addChild(Node* child, int zOrder = 0, int tag = -1);
    // Remove a child; cleanup stops its actions and timers.
    void removeChild(Node* child, bool cleanup = true);
    // Remove the first child with the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    // Remove every child.
    void removeAllChildren(bool cleanup = true);
    // Remove this node from its parent.
    void removeFromParent(bool cleanup = true);
    // The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    // Children in drawing order (z, then order of arrival).
    const std::vector<Node*>& children() const {
        sortChildrenIfNeeded();
        return children_;
    }
    // The parent, or null.
    Node* parent() const { return parent_; }
    // Change a child's drawing order.
    void reorderChild(Node* child, int zOrder);

    // Identity and order -----------------------------------------------------------------

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int zOrder() const { return zOrder_; }

    // Transform ---------------------------------------------------------------------------

    Vec2 position() const { return position_; }
    // Inline: units move and scale every frame.
    void setPosition(Vec2 p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition({x, y}); }
    // Anchor as a fraction of the content size (0.5, 0.5 is the centre).
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor);
    // When set, the position places the node's origin, whatever its anchor (layers, scenes, menus).
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorForPosition(bool ignore);
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // The uniform scale (scale x; meaningful when x and y agree).
    float scale() const { return scaleX_; }
    void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScaleX(float s) {
        scaleX_ = s;
        transformDirty_ = true;
    }
    void setScaleY(float s) {
        scaleY_ = s;
        transformDirty_ = true;
    }
    // Rotation in degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees);

    // Look --------------------------------------------------------------------------------

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // A screen's back button: the desktop's Esc taps it (see MenuFocus::pressBack).
    void setBackButton(bool back) { backButton_ = back; }
    bool isBackButton() const { return backButton_; }
    // The button Enter presses while no button has the keyboard focus (see MenuFocus::press).
    void setDefaultButton(bool preferred) { defaultButton_ = preferred; }
    bool isDefaultButton() const { return defaultButton_; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B color) { color_ = color; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    BlendMode blendMode() const { return blend_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    // A plain picture that works as a button (its layer takes the tap): the keyboard focus may land on it.
    void setKeyFocusable(bool focusable) { keyFocusable_ = focusable; }
    bool isKeyFocusable() const { return keyFocusable_; }

    // Geometry ----------------------------------------------------------------------------

    // Transform from this node's space to its parent's.
    const Transform& nodeToParentTransform() const;
    // Transform from this node's space to the screen (design points).
    Transform nodeToWorldTransform() const;
    // Transform from the screen (design points) to this node's space.
    Transform worldToNodeTransform() const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;
    // The content rectangle in screen design points.
    Rect worldBoundingBox() const;
    // Convert a screen point (design points) into this node's space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Convert a point in this node's space to the screen.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // Lifecycle ---------------------------------------------------------------------------

    // The node joined a running scene.
    virtual void onEnter();
    // The scene's entry transition has finished (immediately when there was none).
    virtual void onEnterTransitionDidFinish();
    // The scene is about to leave through a transition.
    virtual void onExitTransitionDidStart();
    // The node left the running scene.
    virtual void onExit();
    // Stop every action and timer of this node and its children.
    virtual void cleanup();
    // True between onEnter and onExit.
    bool isRunning() const { return running_; }

    // Timers ------------------------------------------------------------------------------

    // Call update(dt) every frame while the node runs.
    void scheduleUpdate();
    void unscheduleUpdate();
    // The per-frame update; does nothing unless overridden.
    virtual void update(float dt);
    // Run a named timer every interval seconds (0: every frame). Re-scheduling a running
    // timer only changes its interval; its accumulated time is kept.
    void schedule(const std::string& key, TimerCallback callback, float interval = 0);
    // Run a named timer once after delay seconds.
    void scheduleOnce(const std::string& key, TimerCallback callback, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllTimers();

    // Actions -----------------------------------------------------------------------------

    // Start an action on this node; returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Number of actions that run on this node.
    size_t numberOfRunningActions() const;

    // Drawing -----------------------------------------------------------------------------

    // Draw this node and its children; overridden by nodes that wrap their children (clipping).
    virtual void visit(Renderer& renderer, const Transform& parentToWorld);
    // Draw only this node; the default draws nothing.
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld);

    // Snapshots ---------------------------------------------------------------------------

    // The sprite frame name or picture file for snapshots; empty when none.
    virtual std::string snapshotFrame() const { return {}; }
    // The label text for snapshots; null when the node has no text.
    virtual const std::string* snapshotText() const { return nullptr; }
    // Fields of the node's own kind, written into its snapshot after its box; none by default.
    virtual void writeSnapshotFields(JsonWriter&) const {}
    // Nodes drawn as part of this one without being its children (the scenes a transition shows);
    // snapshots list them after the children.
    virtual std::vector<const Node*> snapshotExtraChildren() const { return {}; }

    // The order of arrival, which breaks ties between equal drawing orders.
    unsigned arrivalOrder() const { return arrival_; }

  protected:
    Node();

  private:
    // The managers keep the counts of this node's live actions and timers, so a node without
    // any is let go without a search.
    friend class ActionManager;
    friend class Scheduler;

    // Inline: the battle's passes ask for the children several times per child each frame.
    void sortChildrenIfNeeded() const {
        if (childrenDirty_)
            sortChildren();
    }
    void sortChildren() const;
    // Children behind, this node, then children in front.
    void drawInOrder(Renderer& renderer, const Transform& toWorld);
    // Where a child of this node sits in the children, or their end.
    std::vector<Node*>::iterator placeOf(const Node* child);
    void markTransformDirty() { transformDirty_ = true; }

    // Laid out for the per-frame walks: what drawing, moving and hit tests read comes first, so
    // a unit costs fewer cache lines each time it is visited.
    int tag_ = -1;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    int zOrder_ = 0;
    bool visible_ = true;
    mutable bool childrenDirty_ = false;
    mutable bool transformDirty_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    BlendMode blend_ = BlendMode::Normal;
    bool ignoreAnchor_ = false;
    bool flipX_ = false;
    Vec2 position_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Vec2 anchor_;
    Size contentSize_;
    float rotation_ = 0;
    mutable Transform transform_;
    unsigned arrival_ = 0;
    unsigned liveActions_ = 0;
    unsigned liveTimers_ = 0;  // timers and the per-frame update
    Color3B color_;
    bool flipY_ = false;
    bool backButton_ = false;
    bool defaultButton_ = false;
    bool keyFocusable_ = false;
};

}  // namespace engine
