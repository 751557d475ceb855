#pragma once
// The base of every action, and the manager that steps running actions each frame.
#include <cstddef>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time (or at once). Concrete actions live in Actions.h.
class Action : public Ref {
  public:
    // A fresh copy of the action, not yet started, auto-released.
    virtual Action* clone() const = 0;
    // The action that undoes this one, auto-released, or null when there is none.
    virtual Action* reverse() const { return nullptr; }

    // Begin running on the target.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called once when the action ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    // Advance by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // True once the action has finished.
    virtual bool isDone() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;

  private:
    int tag_ = -1;
};

// Steps every running action once per frame; owns one reference to each.
class ActionManager {
  public:
    // The manager the director ticks.
    static ActionManager& instance();

    // Start the action on the target (retains it).
    void addAction(Action* action, Node* target);
    // Step every action of every running target by dt.
    void update(float dt);

    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    // Forget everything (tests only).
    void resetForTests();

  private:
    struct Entry {
        Node* target;
        Action* action;
        bool removed;
    };
    void finish(Entry& entry);
    void compact();

    std::vector<Entry> entries_;
    bool updating_ = false;
    size_t stepping_ = 0;               // the entry being stepped while updating_
    bool hasRemoved_ = false;           // entries marked removed and not yet erased
    std::vector<Action*> releaseRoom_;  // room for compact's releases, kept from frame to frame
};

}  // namespace engine
