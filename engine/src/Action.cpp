#include "engine/Action.h"

#include <algorithm>
#include <utility>

#include "engine/Node.h"

namespace engine {

ActionManager& ActionManager::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static ActionManager* manager = new ActionManager();
    return *manager;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target)
        return;
    action->retain();
    entries_.push_back({target, action, false});
    ++target->liveActions_;
    action->startWithTarget(target);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Index loop: actions started by callbacks are appended and first step next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || !entries_[i].target->isRunning())
            continue;
        stepping_ = i;
        Action* action = entries_[i].action;
        action->step(dt);
        // The step may have removed this entry (a callback stopping its own node's actions).
        if (!entries_[i].removed && action->isDone())
            finish(entries_[i]);
    }
    updating_ = false;
    compact();
}

void ActionManager::finish(Entry& entry) {
    entry.removed = true;
    --entry.target->liveActions_;
    hasRemoved_ = true;
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_) {
        if (entry.action == action && !entry.removed)
            finish(entry);
    }
    if (!updating_)
        compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target || target->liveActions_ == 0)
        return;
    for (Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->tag() == tag) {
            finish(entry);
            break;
        }
    }
    if (!updating_)
        compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Most nodes (bullets, labels) never run an action: nothing to look for.
    if (!target || target->liveActions_ == 0)
        return;
    // A node removing itself from its only action's step (every fading flash): that entry is
    // its one live entry, found with no search past the entries finished earlier this frame.
    if (updating_ && target->liveActions_ == 1 && stepping_ < entries_.size()) {
        Entry& current = entries_[stepping_];
        if (!current.removed && current.target == target) {
            finish(current);
            return;
        }
    }
    // Stops at the target's last live action: the rest of the list has none of its own.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && target->liveActions_ > 0; ++i) {
        if (!entries_[i].removed && entries_[i].target == target)
            finish(entries_[i]);
    }
    if (!updating_)
        compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target || target->liveActions_ == 0)
        return nullptr;
    for (const Entry& entry : entries_) {
        if (!entry.removed && entry.target == target && entry.action->tag() == tag)
            return entry.action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->liveActions_ : 0;
}

void ActionManager::compact() {
    if (!hasRemoved_)
        return;
    hasRemoved_ = false;
    // Release after erasing: a release may delete a node whose destructor calls back in, so the
    // list being released is this call's own; its room is handed back for the next frame.
    std::vector<Action*> finished = std::move(releaseRoom_);
    finished.clear();
    std::erase_if(entries_, [&finished](const Entry& e) {
        if (e.removed)
            finished.push_back(e.action);
        return e.removed;
    });
    for (Action* action : finished) action->release();
    finished.clear();
    releaseRoom_ = std::move(finished);
}

void ActionManager::resetForTests() {
    for (Entry& entry : entries_) {
        if (!entry.removed) {
            entry.removed = true;
            --entry.target->liveActions_;
        }
    }
    hasRemoved_ = true;
    compact();
}

}  // namespace engine
