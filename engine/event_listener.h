#pragma once
// Touch and key listeners. A listener is bound to a node when it is added to the event
// dispatcher (engine/event_dispatcher.h) and hears events only while that node is part of the
// running scene; removing the node with cleanup removes its listeners.
//
// Listeners are reference counted: create() returns an autoreleased listener and the dispatcher
// holds it while it is registered, so the game may keep a plain pointer to it for as long as
// its node lives.

#include <cstdint>
#include <functional>

#include "engine/ref.h"

namespace engine {

class Node;
class Touch;

// Key codes as the host reports them; any host value may arrive, only the back key is named.
enum class KeyCode : int {
    None = 0,
    Back = 6,  // the Android back key
};

// What a listener's callback receives besides the touch or the key.
class Event {
public:
    enum class Type { Touch, Key };
    explicit Event(Type type) : m_type(type) {}
    Type getType() const { return m_type; }

private:
    Type m_type;
};

class EventListener : public Ref {
public:
    enum class Kind { Touch, Key };

    Kind kind() const { return m_kind; }

    // A disabled listener hears nothing. Disabling it during a touch drops it from that touch
    // for good: enabling it again lets it hear the next touch, not the rest of this one.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The node it is bound to while registered; null before it is added and after removal.
    Node* getNode() const { return m_node; }
    bool isRegistered() const { return m_node != nullptr; }

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}

private:
    friend class EventDispatcher;

    Kind m_kind;
    bool m_enabled = true;
    Node* m_node = nullptr;
    std::uint64_t m_registration = 0;  // order of registration, among listeners of one node
    std::uint64_t m_disables = 0;      // how often it was disabled; a touch remembers the count at its claim
};

// A single-touch listener: one finger at a time. Touch began goes to the listeners in the order
// of their nodes (the topmost drawn first); a listener that returns true from onTouchBegan
// claims the touch and hears its moved, ended and cancelled events. When it also swallows
// touches, the listeners after it do not hear the began at all. A listener without
// onTouchBegan never claims.
class TouchListener : public EventListener {
public:
    static TouchListener* create();

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    TouchListener() : EventListener(Kind::Touch) {}

    bool m_swallow = false;
};

// A key listener: every enabled key listener whose node runs hears every key.
class KeyListener : public EventListener {
public:
    static KeyListener* create();

    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    KeyListener() : EventListener(Kind::Key) {}
};

}  // namespace engine
