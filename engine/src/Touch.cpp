/*
 * Routes touches and keys from the host to registered delegates. A touch is offered to the
 * handlers in priority order, and those that claim it receive its later moves and its end.
 * Handlers added or removed during a dispatch are queued and applied afterwards, so the list being
 * walked never changes. An input hold, such as a running scene change, stands in front of both
 * dispatchers: the next new touch or key makes it yield first. The input tap hears each event
 * before any of this happens.
 */
#include "engine/Touch.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

std::function<void(const InputEvent&)>& inputTap() {
    static std::function<void(const InputEvent&)> tap;
    return tap;
}

// Called at the top of the public entry points, so the tap also hears input that a hold then uses
// up. The cancel that touchBegan makes up when too many touches are down does not pass here.
void tell(InputEvent::Kind kind, int id, Vec2 location) {
    if (inputTap())
        inputTap()({kind, id, location});
}

}  // namespace

void setInputTap(std::function<void(const InputEvent&)> tap) {
    inputTap() = std::move(tap);
}

TouchDelegate::~TouchDelegate() {
    TouchDispatcher::instance().removeDelegate(this);
}

InputHold::~InputHold() {
    TouchDispatcher::instance().releaseHold(this);
}

void TouchDispatcher::releaseHold(const InputHold* hold) {
    // Compared first, so that an object which no longer holds the input cannot end the hold of
    // another.
    if (hold_ == hold)
        hold_ = nullptr;
}

// Needs a hold to be set. Returns whether the touch that ended the hold may go on, and fills
// leftOut with the handlers that appeared while the hold yielded; touchBegan passes over those, so
// a screen that has only just registered does not receive this touch.
bool TouchDispatcher::yieldHold(std::vector<TouchDelegate*>& leftOut) {
    std::vector<TouchDelegate*> before;
    for (const Handler& handler : handlers_) before.push_back(handler.delegate);
    // The hold may be gone once it yields: it is not asked twice.
    InputHold* hold = std::exchange(hold_, nullptr);
    const bool goesOn = hold->yieldToInput();
    for (const Handler& handler : handlers_) {
        if (std::find(before.begin(), before.end(), handler.delegate) == before.end())
            leftOut.push_back(handler.delegate);
    }
    return goesOn;
}

TouchDispatcher& TouchDispatcher::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

// The list runs from the lowest priority number to the highest. Adding priority 5 to handlers at
// 0, 5, 5 puts the new one at index 1, ahead of both equals.
void TouchDispatcher::insertHandler(Handler handler) {
    // Before the first handler of equal or higher priority: the newest of equals goes first.
    auto at = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler& h) { return h.priority >= handler.priority; });
    handlers_.insert(at, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate || hasDelegate(delegate))
        return;
    Handler handler{delegate, priority, swallows, {}};
    if (dispatching_) {
        // A removal queued in this dispatch still runs first, so the old entry cannot linger.
        pendingAdds_.push_back(std::move(handler));
    } else {
        insertHandler(std::move(handler));
    }
}

// A queued add is dropped as well, so adding and then removing within one dispatch leaves nothing
// behind. While dispatching, the old entry stays in the list but is skipped from now on, which is
// what lets a delegate be destroyed inside a callback.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    std::erase_if(pendingAdds_, [delegate](const Handler& h) { return h.delegate == delegate; });
    if (dispatching_) {
        pendingRemoves_.push_back(delegate);
    } else {
        std::erase_if(handlers_, [delegate](const Handler& h) { return h.delegate == delegate; });
    }
}

// Answers for the state after the queued changes are applied: a queued add counts as present, a
// handler queued for removal as absent. That is why a delegate can be removed and added again
// within one dispatch.
bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
    auto same = [delegate](const Handler& h) { return h.delegate == delegate; };
    const bool removing =
        std::find(pendingRemoves_.begin(), pendingRemoves_.end(), delegate) != pendingRemoves_.end();
    return std::any_of(pendingAdds_.begin(), pendingAdds_.end(), same) ||
           (!removing && std::any_of(handlers_.begin(), handlers_.end(), same));
}

void TouchDispatcher::applyPendingChanges() {
    // Removals come first; the other way round, a delegate removed and added again would lose its
    // new entry too.
    for (TouchDelegate* delegate : pendingRemoves_) {
        std::erase_if(handlers_, [delegate](const Handler& h) { return h.delegate == delegate; });
    }
    pendingRemoves_.clear();
    std::vector<Handler> adds;
    adds.swap(pendingAdds_);
    for (Handler& handler : adds) insertHandler(std::move(handler));
}

Touch* TouchDispatcher::findTouch(int id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    tell(InputEvent::Kind::Began, id, location);
    std::vector<TouchDelegate*> leftOut;
    if (hold_ && !yieldHold(leftOut))
        return;
    // An id that begins again without having ended replaces its old record, so ids stay unique in
    // the list.
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    // The front entry is the touch that began longest ago. Cancelling it tells its claimants and
    // makes room for the new one.
    if (touches_.size() >= kMaxTouches)
        dispatchFollowUp(touches_.front().id, touches_.front().location, Phase::Cancelled);
    touches_.push_back({id, location, location, location});
    // A copy, because a callback may change the list of touches and leave a reference into it
    // dangling.
    const Touch touch = touches_.back();
    dispatching_ = true;
    for (Handler& handler : handlers_) {
        if (std::find(pendingRemoves_.begin(), pendingRemoves_.end(), handler.delegate) !=
                pendingRemoves_.end() ||
            std::find(leftOut.begin(), leftOut.end(), handler.delegate) != leftOut.end()) {
            continue;
        }
        if (handler.delegate->onTouchBegan(touch)) {
            // The claim is what later moves and the end are matched against; a handler that
            // answered false hears no more of this touch.
            handler.claimed.insert(id);
            if (handler.swallows)
                break;
        }
    }
    dispatching_ = false;
    applyPendingChanges();
}

void TouchDispatcher::touchMoved(int id, Vec2 location) {
    tell(InputEvent::Kind::Moved, id, location);
    dispatchFollowUp(id, location, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, Vec2 location) {
    tell(InputEvent::Kind::Ended, id, location);
    dispatchFollowUp(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, Vec2 location) {
    tell(InputEvent::Kind::Cancelled, id, location);
    dispatchFollowUp(id, location, Phase::Cancelled);
}

void TouchDispatcher::dispatchFollowUp(int id, Vec2 location, Phase phase) {
    Touch* tracked = findTouch(id);
    if (!tracked)
        return;
    tracked->previousLocation = tracked->location;
    tracked->location = location;
    const Touch touch = *tracked;
    // The record goes before the callbacks run, so a finished touch is no longer tracked while
    // delegates react to it. The copy above still carries its data.
    if (phase != Phase::Moved)
        std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    // A touch from before the hold has lost its screen.
    if (hold_) {
        // Claims are dropped without any callback, so even after the hold ends no handler hears
        // from this touch again.
        for (Handler& handler : handlers_) handler.claimed.erase(id);
        return;
    }
    dispatching_ = true;
    for (Handler& handler : handlers_) {
        if (!handler.claimed.count(id))
            continue;
        // Done before the removal check, so that the claim disappears even when the delegate is no
        // longer called.
        if (phase != Phase::Moved)
            handler.claimed.erase(id);
        const bool removing = std::find(pendingRemoves_.begin(), pendingRemoves_.end(), handler.delegate) !=
                              pendingRemoves_.end();
        if (!removing) {
            switch (phase) {
                case Phase::Moved:
                    handler.delegate->onTouchMoved(touch);
                    break;
                case Phase::Ended:
                    handler.delegate->onTouchEnded(touch);
                    break;
                case Phase::Cancelled:
                    handler.delegate->onTouchCancelled(touch);
                    break;
            }
        }
        if (handler.swallows)
            break;
    }
    dispatching_ = false;
    applyPendingChanges();
}

void TouchDispatcher::resetForTests() {
    handlers_.clear();
    pendingAdds_.clear();
    pendingRemoves_.clear();
    touches_.clear();
    hold_ = nullptr;
}

KeyDelegate::~KeyDelegate() {
    KeyDispatcher::instance().removeDelegate(this);
}

KeyDispatcher& KeyDispatcher::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static KeyDispatcher* dispatcher = new KeyDispatcher();
    return *dispatcher;
}

void KeyDispatcher::addDelegate(KeyDelegate* delegate) {
    if (std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) {
        delegates_.push_back(delegate);
    }
}

void KeyDispatcher::removeDelegate(KeyDelegate* delegate) {
    std::erase(delegates_, delegate);
}

namespace {

// A key during a hold ends it and is used up there.
bool endedHold() {
    TouchDispatcher& touches = TouchDispatcher::instance();
    InputHold* hold = touches.hold();
    if (!hold)
        return false;
    // The hold is cleared before it yields, since yielding may destroy the object or set a new
    // hold that must survive.
    touches.setHold(nullptr);
    hold->yieldToInput();
    return true;
}

}  // namespace

void KeyDispatcher::backPressed() {
    tell(InputEvent::Kind::Back, 0, {});
    if (endedHold())
        return;
    // Copy: a delegate may replace the scene and unregister others.
    const std::vector<KeyDelegate*> delegates = delegates_;
    for (KeyDelegate* delegate : delegates) {
        // Looks in the live list, because an earlier delegate in this loop may have removed, and
        // even destroyed, this one.
        if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end())
            delegate->onBackPressed();
    }
}

bool KeyDispatcher::command(KeyCommand command) {
    tell(InputEvent::Kind::Command, static_cast<int>(command), {});
    if (endedHold())
        return true;
    const std::vector<KeyDelegate*> delegates = delegates_;
    // Commands go to the newest delegate first and stop at the first that accepts, unlike back,
    // which reaches every delegate still registered, oldest first.
    for (auto it = delegates.rbegin(); it != delegates.rend(); ++it) {
        const bool stillThere = std::find(delegates_.begin(), delegates_.end(), *it) != delegates_.end();
        if (stillThere && (*it)->onKeyCommand(command))
            return true;
    }
    return false;
}

void KeyDispatcher::resetForTests() {
    delegates_.clear();
}

}  // namespace engine
