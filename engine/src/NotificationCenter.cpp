#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed, so objects released late at exit still find it.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Observer observer) {
    observers_.push_back({owner, name, std::move(observer)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(observers_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    std::erase_if(observers_, [owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Copy: observers may add or remove observers while being called.
    const std::vector<Entry> observers = observers_;
    for (const Entry& entry : observers) {
        if (entry.name == name)
            entry.observer(object);
    }
}

}  // namespace engine
