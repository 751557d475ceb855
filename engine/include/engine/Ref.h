#pragma once
// Reference counting: retain, release, auto-release, and a smart handle for C++ owners.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Base of every engine object that is shared between owners. Single-threaded.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    // Take one more reference.
    void retain() { ++refCount_; }

    // Drop one reference; the object deletes itself at zero.
    void release();

    // Hand one reference to the current auto-release pool, dropped at the end of the frame.
    Ref* autorelease();

    // Number of references held now.
    int referenceCount() const { return refCount_; }

  protected:
    Ref() = default;

  private:
    int refCount_ = 1;
};

// Objects whose release is deferred to the end of the frame.
class AutoreleasePool {
  public:
    // The pool that the engine drains once per frame.
    static AutoreleasePool& current();

    // Queue one release of the object.
    void add(Ref* object) { objects_.push_back(object); }

    // Release everything queued so far.
    void drain();

    // Number of queued releases.
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // the last drained list, emptied
};

// Create an object of type T, auto-released, as the engine's create() functions do.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// A retaining pointer for C++ owners of engine objects.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* object) : ptr_(object) {  // NOLINT: implicit by design
        if (ptr_)
            ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }

    // Drop the held reference.
    void reset() {
        if (ptr_)
            std::exchange(ptr_, nullptr)->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* o) const { return ptr_ == o; }

  private:
    T* ptr_ = nullptr;
};

}  // namespace engine
