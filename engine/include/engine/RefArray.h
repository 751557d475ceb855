#pragma once
// A reference-counted array that holds one reference to each member.
#include <algorithm>
#include <vector>

#include "engine/Ref.h"

namespace engine {

// An ordered list of engine objects, shared between owners like any engine object.
class RefArray : public Ref {
  public:
    // A new empty array, auto-released.
    static RefArray* create() {
        RefArray* array = new RefArray();
        array->autorelease();
        return array;
    }
    ~RefArray() override { removeAllObjects(); }

    // Append the object and take a reference to it.
    void addObject(Ref* object) {
        if (!object)
            return;
        object->retain();
        objects_.push_back(object);
    }
    // Remove the first occurrence and drop its reference.
    void removeObject(Ref* object) {
        auto it = std::find(objects_.begin(), objects_.end(), object);
        if (it == objects_.end())
            return;
        objects_.erase(it);
        ++reshapes_;
        object->release();
    }
    void removeAllObjects() {
        ++reshapes_;
        std::vector<Ref*> old;
        old.swap(objects_);
        for (Ref* object : old) object->release();
    }
    bool containsObject(const Ref* object) const {
        return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
    }
    size_t count() const { return objects_.size(); }
    // The member at the index, or null past the end.
    Ref* objectAtIndex(size_t index) const { return index < objects_.size() ? objects_[index] : nullptr; }
    // Members in order (do not hold on to this while the array changes).
    const std::vector<Ref*>& objects() const { return objects_; }
    // Counts every change but an append: while it stands, each member keeps its index, so a walk
    // can keep what it learnt about the members by index and look only at those appended since.
    unsigned long long reshapes() const { return reshapes_; }

  private:
    RefArray() = default;
    std::vector<Ref*> objects_;
    unsigned long long reshapes_ = 0;
};

}  // namespace engine
