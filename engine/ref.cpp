#include "engine/ref.h"

#include <cassert>

#include "engine/runtime.h"

namespace engine {

void Ref::release() {
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    runtime().autoreleasePool().add(this);
    return this;
}

void AutoreleasePool::drain() {
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* object : batch) object->release();
    }
}

}  // namespace engine
