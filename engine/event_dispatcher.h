#pragma once
// Delivers the host's touches and keys to the listeners bound to nodes.
//
// Contract:
// - The host (or the harness) queues events from any thread, positions in view pixels (origin
//   top left, y down). They are delivered at step (2) of the next frame, in arrival order, with
//   positions converted to design space at delivery. Events queued while the scene manager is
//   paused are dropped.
// - One finger at a time: the first finger down is the touch; the other fingers' events are
//   ignored until it lifts or is cancelled.
// - Order (scene-graph priority): the topmost drawn node first. Among siblings the higher
//   z-order, then the later arrival, comes first; a child with z >= 0 comes before its parent,
//   one with z < 0 after it; listeners of one node in the order they were added. Only listeners
//   whose node is part of the running scene and running hear anything.
// - Touch began goes to each enabled listener in that order until one that swallows claims it;
//   moved, ended and cancelled go to the claiming listeners in the order of their began. The
//   order is taken when the began is dispatched: a listener added meanwhile does not hear the
//   event in flight; one disabled or removed meanwhile hears nothing more of the touch.
// - Key released goes to every enabled key listener, in the same order.
// - Nothing is delivered while a fade transition runs or the scene manager is paused; the
//   finger is still followed then, so its lift ends the touch.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

class Node;
class SceneManager;

class EventDispatcher {
public:
    explicit EventDispatcher(SceneManager& scenes) : m_scenes(scenes) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher();

    // ---- Listeners (frame thread).
    // Binds the listener to the node and holds a reference to it until it is removed. A null
    // listener or node, or a listener that is already bound, gives one diagnostic and nothing.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Unbinds the listener and lets it go; unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    // Removes the listeners bound to this node, not those of its children (node cleanup walks
    // the subtree and calls this for each node).
    void removeEventListenersForTarget(Node* node);
    std::size_t listenerCount() const { return m_listenerCount; }

    // ---- The host's events (any thread).
    void queueTouchBegan(int id, Point viewPixels) { queue({QueuedEvent::Kind::Began, id, viewPixels, KeyCode::None}); }
    void queueTouchMoved(int id, Point viewPixels) { queue({QueuedEvent::Kind::Moved, id, viewPixels, KeyCode::None}); }
    void queueTouchEnded(int id, Point viewPixels) { queue({QueuedEvent::Kind::Ended, id, viewPixels, KeyCode::None}); }
    void queueTouchCancelled(int id, Point viewPixels) {
        queue({QueuedEvent::Kind::Cancelled, id, viewPixels, KeyCode::None});
    }
    void queueKeyReleased(KeyCode code) { queue({QueuedEvent::Kind::KeyReleased, 0, Point(), code}); }

    // ---- Frame thread.
    // Step (2) of the frame.
    void dispatchQueuedEvents();
    // Going to the background: drops the events not yet delivered and ends the touch that is
    // down, sending touch-cancelled to every listener that claimed it.
    void cancelActiveTouch();
    bool isTouchActive() const { return m_touchActive; }

private:
    struct QueuedEvent {
        enum class Kind { Began, Moved, Ended, Cancelled, KeyReleased };
        Kind kind;
        int id;
        Point viewPixels;
        KeyCode key;
    };
    struct Claim {
        RefPtr<TouchListener> listener;
        std::uint64_t disables;  // the listener's disable count when it claimed
    };
    using TouchCallback = std::function<void(Touch*, Event*)> TouchListener::*;

    void queue(const QueuedEvent& event);
    void beginTouch(const QueuedEvent& event);
    void continueTouch(const QueuedEvent& event);
    void deliverToClaims(TouchCallback callback);
    void deliverKey(KeyCode code);
    bool delivering() const;
    bool hears(const EventListener& listener) const;
    // The bound listeners of the kind (enabled or not) whose nodes run in the running scene, in
    // dispatch order.
    std::vector<RefPtr<EventListener>> listenersInOrder(EventListener::Kind kind) const;

    SceneManager& m_scenes;

    std::unordered_map<Node*, std::vector<EventListener*>> m_byNode;  // each holds a reference
    std::size_t m_listenerCount = 0;
    std::uint64_t m_registrations = 0;

    bool m_touchActive = false;
    Touch m_touch;
    std::vector<Claim> m_claims;

    std::mutex m_queueMutex;
    std::vector<QueuedEvent> m_queue;
};

}  // namespace engine
