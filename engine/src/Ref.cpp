#include "engine/Ref.h"

#include "engine/Log.h"

namespace engine {

void Ref::release() {
    ENGINE_ASSERT(refCount_ > 0, "release of an object with no references");
    if (refCount_ <= 0)
        return;
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    // Never destroyed, so objects released late at exit still find it.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::drain() {
    // Releasing may delete objects whose destructors queue more objects: loop until empty. The
    // spare list keeps its room, so a frame's objects are queued without growing a new one.
    while (!objects_.empty()) {
        std::vector<Ref*> batch = std::move(spare_);
        batch.clear();
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
        batch.clear();
        spare_ = std::move(batch);
    }
}

}  // namespace engine
