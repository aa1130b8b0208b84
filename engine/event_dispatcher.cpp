/*
 * Queues touch and key events, then hands them to the listeners of nodes in the running scene,
 * front-most node first. One touch is followed at a time: the listeners that accept its start
 * become its claims, and only they hear its moves and its end. Callbacks may remove listeners,
 * pause or change scenes, so delivery works on copies that hold references and asks again before
 * each call whether events may still be delivered and the listener still hears them. The queue
 * alone is guarded by a mutex.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace engine {
namespace {

// Places a node among its siblings: z decides first, and arrival settles equal z.
struct PathStep {
    int z;
    std::uint64_t arrival;
    bool operator==(const PathStep&) const = default;
};

// The (z-order, arrival) of each node from the root's child down to the node (empty for the
// root itself); returns the root.
const Node* pathFromRoot(const Node* node, std::vector<PathStep>& path) {
    path.clear();
    // The walk goes upwards and the path is reversed afterwards, so that two paths can be compared
    // from the root down.
    const Node* n = node;
    for (; n->getParent(); n = n->getParent()) path.push_back({n->getLocalZOrder(), n->getOrderOfArrival()});
    std::reverse(path.begin(), path.end());
    return n;
}

// True when the node at path a is drawn above (so asked before) the node at path b; the paths
// are of two different nodes of one tree.
bool askedBefore(const std::vector<PathStep>& a, const std::vector<PathStep>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Equal steps are shared ancestors; the first difference decides. With z values 0, 5
        // against 0, 3 below the same first node, the path with 5 is asked first.
        if (a[i] == b[i]) continue;
        if (a[i].z != b[i].z) return a[i].z > b[i].z;
        return a[i].arrival > b[i].arrival;
    }
    // One is an ancestor of the other: the descendant comes first when the branch towards it
    // is drawn after the ancestor (z >= 0).
    if (a.size() > b.size()) return a[common].z >= 0;
    // Here b is the descendant, so a goes first only when the branch towards b is drawn behind it,
    // for example at z = -1.
    return b[common].z < 0;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    for (auto& [node, listeners] : m_byNode) {
        for (EventListener* listener : listeners) {
            // A listener may outlive the dispatcher through other references; a null m_node marks
            // it as not added.
            listener->m_node = nullptr;
            listener->release();
        }
    }
}

// ---- Listeners

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        diagnostic(listener ? "event dispatcher: a listener added without a node; ignored"
                            : "event dispatcher: a null listener added; ignored");
        return;
    }
    if (listener->m_node) {
        diagnostic("event dispatcher: a listener that is already added was added again; ignored");
        return;
    }
    // The listener is retained here but the node is not, so a node's listeners have to be removed
    // before the node is destroyed.
    listener->retain();
    listener->m_node = node;
    listener->m_registration = ++m_registrations;
    m_byNode[node].push_back(listener);
    ++m_listenerCount;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->m_node) return;
    const auto found = m_byNode.find(listener->m_node);
    if (found == m_byNode.end()) return;
    std::vector<EventListener*>& listeners = found->second;
    const auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it == listeners.end()) return;
    listeners.erase(it);
    if (listeners.empty()) m_byNode.erase(found);
    --m_listenerCount;
    listener->m_node = nullptr;
    // Released last, because this may destroy the listener; the map and the count are already up
    // to date by then.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (m_byNode.empty()) return;
    const auto found = m_byNode.find(node);
    if (found == m_byNode.end()) return;
    // Taken out first: a released listener's callbacks may hold the last reference to a node
    // whose destruction comes back here.
    const std::vector<EventListener*> listeners = std::move(found->second);
    m_byNode.erase(found);
    m_listenerCount -= listeners.size();
    for (EventListener* listener : listeners) {
        listener->m_node = nullptr;
        listener->release();
    }
}

// A running node is not enough: the top of its parent chain must be the running scene, so
// listeners in a detached tree or another scene hear nothing.
bool EventDispatcher::hears(const EventListener& listener) const {
    if (!listener.m_enabled || !listener.m_node || !listener.m_node->isRunning()) return false;
    const Node* root = listener.m_node;
    while (root->getParent()) root = root->getParent();
    return root == m_scenes.getRunningScene();
}

// The result holds references, so a listener removed by an earlier callback stays alive until the
// delivery loop is done. Disabled listeners are included; hears() filters them out at delivery.
std::vector<RefPtr<EventListener>> EventDispatcher::listenersInOrder(EventListener::Kind kind) const {
    struct Bound {
        std::vector<PathStep> path;
        const std::vector<EventListener*>* listeners;
    };
    const Scene* running = m_scenes.getRunningScene();
    std::vector<Bound> nodes;
    for (const auto& [node, listeners] : m_byNode) {
        if (!node->isRunning()) continue;
        if (std::none_of(listeners.begin(), listeners.end(),
                         [kind](const EventListener* l) { return l->m_kind == kind; }))
            continue;
        Bound bound{{}, &listeners};
        if (pathFromRoot(node, bound.path) != running) continue;
        nodes.push_back(std::move(bound));
    }
    // The paths were built once per node above, so the sort does not walk the parents at each
    // comparison.
    std::sort(nodes.begin(), nodes.end(), [](const Bound& a, const Bound& b) { return askedBefore(a.path, b.path); });
    std::vector<RefPtr<EventListener>> ordered;
    for (const Bound& bound : nodes)
        for (EventListener* listener : *bound.listeners)  // in the order they were added
            if (listener->m_kind == kind) ordered.emplace_back(listener);
    return ordered;
}

// ---- Events

void EventDispatcher::queue(const QueuedEvent& event) {
    // Events that arrive during a pause are dropped, not kept for later.
    if (m_scenes.isPaused()) return;
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.push_back(event);
}

bool EventDispatcher::delivering() const { return !m_scenes.isPaused() && !m_scenes.isTransitionRunning(); }

void EventDispatcher::dispatchQueuedEvents() {
    std::vector<QueuedEvent> events;
    {
        // Swapping empties the queue and frees the lock before any callback runs. A callback may
        // thus call queue() without deadlock, and its event waits for the next dispatch.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        events.swap(m_queue);
    }
    for (const QueuedEvent& event : events) {
        switch (event.kind) {
        case QueuedEvent::Kind::Began:
            // While touch 0 is held, the start of touch 1 is ignored, and the id test below then
            // ignores its moves and its end too.
            if (!m_touchActive) beginTouch(event);
            break;
        case QueuedEvent::Kind::Moved:
        case QueuedEvent::Kind::Ended:
        case QueuedEvent::Kind::Cancelled:
            if (m_touchActive && event.id == m_touch.getId()) continueTouch(event);
            break;
        case QueuedEvent::Kind::KeyReleased:
            deliverKey(event.key);
            break;
        }
    }
}

void EventDispatcher::beginTouch(const QueuedEvent& event) {
    // The touch becomes active even when nothing can be delivered. It then has no claims, but its
    // end is still recognised and makes room for the next touch.
    m_touchActive = true;
    m_touch.begin(event.id, event.viewPixels, m_scenes.convertViewToDesign(event.viewPixels));
    m_claims.clear();
    if (!delivering()) return;
    Event touchEvent(Event::Type::Touch);
    for (const RefPtr<EventListener>& listener : listenersInOrder(EventListener::Kind::Touch)) {
        auto& touchListener = static_cast<TouchListener&>(*listener);
        // An earlier listener's callback may have disabled, removed or moved this one.
        if (!touchListener.onTouchBegan || !hears(touchListener)) continue;
        // Read before the callback, so a change of m_disables during the callback also voids the
        // claim in deliverToClaims().
        const std::uint64_t disables = touchListener.m_disables;
        // A copy: the callback may replace the listener's own callbacks.
        const auto began = touchListener.onTouchBegan;
        if (!began(&m_touch, &touchEvent)) continue;
        m_claims.push_back({RefPtr<TouchListener>(&touchListener), disables});
        // Later listeners are not asked, but those that accepted before this one keep their
        // claims.
        if (touchListener.isSwallowTouches()) break;
        if (!delivering()) break;
    }
}

void EventDispatcher::continueTouch(const QueuedEvent& event) {
    m_touch.moveTo(event.viewPixels, m_scenes.convertViewToDesign(event.viewPixels));
    switch (event.kind) {
    case QueuedEvent::Kind::Moved:
        deliverToClaims(&TouchListener::onTouchMoved);
        // A move leaves the claims in place; an end or a cancel goes on to clear them below.
        return;
    case QueuedEvent::Kind::Ended:
        deliverToClaims(&TouchListener::onTouchEnded);
        break;
    default:
        deliverToClaims(&TouchListener::onTouchCancelled);
        break;
    }
    m_touchActive = false;
    m_claims.clear();
}

void EventDispatcher::deliverToClaims(TouchCallback callback) {
    Event touchEvent(Event::Type::Touch);
    const std::vector<Claim> claims = m_claims;  // a callback may end the scene and its listeners
    for (const Claim& claim : claims) {
        if (!delivering()) return;
        TouchListener& listener = *claim.listener;
        if (listener.m_disables != claim.disables || !hears(listener)) continue;
        // The callback is copied before the call, so it may replace itself on the listener while
        // it runs.
        if (const auto call = listener.*callback) call(&m_touch, &touchEvent);
    }
}

// Events still waiting are discarded, then the claiming listeners are told. deliverToClaims()
// stays silent during a pause or a transition, so listeners hear the cancel only if this is called
// before either begins; the touch is forgotten in both cases.
void EventDispatcher::cancelActiveTouch() {
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queue.clear();
    }
    if (!m_touchActive) return;
    deliverToClaims(&TouchListener::onTouchCancelled);
    m_touchActive = false;
    m_claims.clear();
}

// Keys have no claims and no swallowing: each key listener that hears is called in turn, until a
// callback pauses the game or starts a transition.
void EventDispatcher::deliverKey(KeyCode code) {
    if (!delivering()) return;
    Event keyEvent(Event::Type::Key);
    for (const RefPtr<EventListener>& listener : listenersInOrder(EventListener::Kind::Key)) {
        if (!delivering()) return;
        if (!hears(*listener)) continue;
        if (const auto released = static_cast<KeyListener&>(*listener).onKeyReleased) released(code, &keyEvent);
    }
}

}  // namespace engine
