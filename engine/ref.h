#pragma once
// Intrusive reference counting. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the runtime's pool, which drops it at the end of the
// frame. Parents retain their children, the scene manager its scenes, the action manager the
// actions it runs.

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++m_referenceCount; }
    // Deletes the object when the last reference goes.
    void release() {
        if (--m_referenceCount == 0) delete this;
    }
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    int referenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int m_referenceCount = 1;
};

// Holds one reference for its lifetime; used by the engine to keep objects alive while
// a step that may drop them is running.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) {  // NOLINT: implicit by design
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(std::exchange(o.m_ptr, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        return *this;
    }
    ~RefPtr() {
        if (m_ptr) m_ptr->release();
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    T* m_ptr = nullptr;
};

// Objects waiting for their end-of-frame release.
class AutoreleasePool {
public:
    AutoreleasePool() = default;
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    ~AutoreleasePool() { drain(); }

    void add(Ref* object) { m_objects.push_back(object); }
    // Releases everything queued so far, including objects queued while draining.
    void drain();
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

}  // namespace engine
