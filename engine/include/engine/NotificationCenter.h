#pragma once
// Named notifications that any part of the program can post and observe.
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// Delivers posted notifications to the observers of their name, in order of registration.
class NotificationCenter {
  public:
    using Observer = std::function<void(Ref* object)>;
    static NotificationCenter& instance();

    // Observe a name; owner identifies the observer for removal.
    void addObserver(const void* owner, const std::string& name, Observer observer);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    // Call every observer of the name with the object (may be null).
    void postNotification(const std::string& name, Ref* object = nullptr);
    void resetForTests() { observers_.clear(); }

  private:
    struct Entry {
        const void* owner;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> observers_;
};

}  // namespace engine
