/*
 * Defers releases through the runtime's pool and pays them out in batches.
 */
#include "engine/ref.h"

#include "engine/runtime.h"

namespace engine {

Ref* Ref::autorelease() {
    runtime().autoreleasePool().add(this);
    return this;
}

void AutoreleasePool::drain() {
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        // A destructor run by release() may add to m_objects, which would invalidate a loop over
        // it.
        batch.swap(m_objects);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace engine
