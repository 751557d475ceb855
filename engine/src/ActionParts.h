#pragma once
// What the action files share: the end tolerance, auto-releasing a new action, refusing a null one.
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine::action_parts {

constexpr double kTolerance = Scheduler::kFireTolerance;

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Logs and answers true for a null action.
inline bool reportNull(const void* action, const char* owner) {
    if (!action)
        log("%s: null action ignored", owner);
    return action == nullptr;
}

}  // namespace engine::action_parts
