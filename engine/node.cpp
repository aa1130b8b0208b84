/*
 * Keeps a tree of reference-counted nodes, turns their properties into transforms, and passes
 * their actions, timers and listeners to the managers held by runtime(). Property setters mark the
 * cached matrix dirty, and the next read rebuilds it. Adding or removing a child updates the
 * arrival-order list, while the separate drawing-order list is rebuilt on demand when visit() asks
 * for it. Entering, leaving and cleaning up run down the tree over a copied child list, since game
 * code called on the way may change the real one.
 */
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/action.h"
#include "engine/runtime.h"

namespace engine {

Node::Node() { runtime().nodeCreated(); }

Node::~Node() {
    // A node that still has actions, timers or listeners was released without cleanup; drop
    // them so that the managers hold no pointer to it.
    if (!m_actions.empty()) runtime().actionManager().removeAllActionsFromTarget(this);
    // Either a pending timer or a registered update makes the scheduler hold this node, so both
    // are tested.
    if (!m_timers.empty() || m_updateSlot >= 0) runtime().scheduler().unscheduleAll(this);
    // Called without a test because the node keeps no list of its listeners.
    runtime().eventDispatcher().removeEventListenersForTarget(this);
    for (Node* child : m_children) {
        if (!child) continue;
        // A child may outlive this node through another reference, so its parent pointer is
        // cleared before the release.
        child->m_parent = nullptr;
        child->release();
    }
    runtime().nodeDestroyed();
}

Node* Node::create() {
    auto* node = new Node();
    node->init();
    // The caller gets no reference of its own; a node that is to stay must be retained, as
    // addChild does.
    node->autorelease();
    return node;
}

// typeid on *this gives the dynamic class, so a derived node reports its own name. "engine::Node"
// has its last "::" at index 6 and yields "Node". If demangling fails, the mangled name is
// returned.
std::string Node::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // The game's classes are named without their namespace.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

const std::string& Node::imageName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return kNone;
}

// ---- Properties

void Node::setPosition(const Point& p) {
    m_position = p;
    invalidateTransform();
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    invalidateTransform();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchor = ignore;
    invalidateTransform();
}

void Node::setContentSize(const Size& size) {
    // An unchanged size returns early, so onContentSizeChanged() does not run and a layout is not
    // repeated.
    if (size == m_contentSize) return;
    m_contentSize = size;
    invalidateTransform();
    onContentSizeChanged();
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScaleX(float sx) {
    m_scaleX = sx;
    invalidateTransform();
}

void Node::setScaleY(float sy) {
    m_scaleY = sy;
    invalidateTransform();
}

void Node::setRotation(float degrees) {
    m_rotationX = degrees;
    m_rotationY = degrees;
    invalidateTransform();
}

void Node::setRotationX(float degrees) {
    m_rotationX = degrees;
    invalidateTransform();
}

void Node::setRotationY(float degrees) {
    m_rotationY = degrees;
    invalidateTransform();
}

void Node::setLocalZOrder(int z) {
    // With a parent the change must go through reorderChild, which also renews the arrival number
    // and marks the parent's drawing order stale. Without one the value just waits for
    // addChild(child).
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

// ---- The tree

void Node::addChild(Node* child) { addChild(child, child ? child->m_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->m_tag : kInvalidTag); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    assert(child && "addChild: null child");
    assert(child->m_parent == nullptr && "addChild: the child already has a parent");
    assert(child != this);
    // Repeats the asserts for builds with NDEBUG, where they vanish; a bad call is then ignored.
    if (!child || child->m_parent || child == this) return;
    insertChild(child, localZOrder, tag);
    // Entered after linking, so onEnter already sees the parent. Under a parent that is not
    // running, the child waits for the parent's own onEnter.
    if (m_running) child->onEnter();
}

void Node::insertChild(Node* child, int localZOrder, int tag) {
    child->retain();
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->m_tag = tag;
    child->m_orderOfArrival = ++m_nextArrival;
    // The slot index counts holes too, because it must match the position that push_back gives
    // below.
    child->m_indexInParent = m_children.size();
    child->invalidateTransform();
    // When the list is already dirty it may hold pointers to removed children, so it is neither
    // read nor extended here.
    if (!m_sortedDirty) {
        // Appending keeps the drawing order sorted unless the new child sorts before the last.
        if (!m_sortedChildren.empty() && m_sortedChildren.back()->m_localZOrder > localZOrder)
            m_sortedDirty = true;
        else
            m_sortedChildren.push_back(child);
    }
    m_children.push_back(child);
    ++m_liveChildren;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

// Runs the exit and cleanup hooks while the child is still linked, then blanks its slot. Later
// siblings keep their m_indexInParent, so nothing has to shift.
void Node::detachChild(Node* child, bool cleanup) {
    // Keeps the child alive to the end of this function, even if the hooks or the release below
    // drop the other references.
    RefPtr<Node> keep(child);
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    // onExit or cleanup may have run game code that already took the child away.
    if (child->m_parent != this) return;
    m_children[child->m_indexInParent] = nullptr;
    ++m_holes;
    --m_liveChildren;
    // m_sortedChildren still contains the removed pointer; the flag forces a rebuild before that
    // list is used again.
    m_sortedDirty = true;
    child->m_parent = nullptr;
    // Gives back the reference taken in insertChild.
    child->release();
    // Compaction waits until holes exceed 32 and fill over half the slots: 33 holes in 65 slots
    // compact, 33 in 66 do not.
    if (m_holes > 32 && m_holes * 2 > m_children.size()) compactChildren();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // A copy, since removeChild changes the vector that getChildren() refers to. Children already
    // taken away by game code fail removeChild's parent check and are skipped.
    const std::vector<Node*> children = getChildren();
    std::vector<RefPtr<Node>> keep(children.begin(), children.end());
    for (Node* child : children) removeChild(child, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->m_parent != this) return;
    // Holes go first, so that the renumbering loop below finds no null entry.
    compactChildren();
    // A new arrival number: the child comes last among its equals, in arrival order too.
    m_children.erase(m_children.begin() + std::ptrdiff_t(child->m_indexInParent));
    m_children.push_back(child);
    // Slots before the old position are unchanged. Moving A in A, B, C gives B, C, A, renumbered
    // 0, 1, 2.
    for (std::size_t i = child->m_indexInParent; i < m_children.size(); ++i) m_children[i]->m_indexInParent = i;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = ++m_nextArrival;
    m_sortedDirty = true;
}

// Closes the holes in place and keeps arrival order. The write index never passes the read
// position, so no unread entry is overwritten. It is const because getters call it on mutable
// fields.
void Node::compactChildren() const {
    if (m_holes == 0) return;
    std::size_t out = 0;
    for (Node* child : m_children) {
        if (!child) continue;
        child->m_indexInParent = out;
        m_children[out++] = child;
    }
    m_children.resize(out);
    m_holes = 0;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child && child->m_tag == tag) return child;
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    compactChildren();
    return m_children;
}

const std::vector<Node*>& Node::getSortedChildren() const {
    if (m_sortedDirty) {
        compactChildren();
        m_sortedChildren = m_children;
        // Children are in arrival order, so a stable sort by z-order gives (z, arrival).
        std::stable_sort(m_sortedChildren.begin(), m_sortedChildren.end(),
                         [](const Node* a, const Node* b) { return a->m_localZOrder < b->m_localZOrder; });
        m_sortedDirty = false;
    }
    return m_sortedChildren;
}

void Node::onEnter() {
    // Set before the children are visited, so a child added by game code meanwhile is entered by
    // addChild at once; the m_running test below then avoids entering it twice.
    m_running = true;
    m_enterFrame = runtime().frame();
    // Game code in a child's onEnter may change this node's children.
    const std::vector<Node*> children = getChildren();
    std::vector<RefPtr<Node>> keep(children.begin(), children.end());
    for (Node* child : children)
        if (child->m_parent == this && !child->m_running) child->onEnter();
}

void Node::onExit() {
    // Cleared first, so that a child added during the exit is not entered.
    m_running = false;
    const std::vector<Node*> children = getChildren();
    std::vector<RefPtr<Node>> keep(children.begin(), children.end());
    for (Node* child : children)
        if (child->m_parent == this && child->m_running) child->onExit();
}

// Stops the whole subtree's work but leaves the tree linked; detachChild does the unlinking.
void Node::cleanup() {
    runtime().eventDispatcher().removeEventListenersForTarget(this);
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    const std::vector<Node*> children = getChildren();
    std::vector<RefPtr<Node>> keep(children.begin(), children.end());
    for (Node* child : children) child->cleanup();
}

// ---- Transforms and boxes

AffineTransform Node::getNodeToParentTransform() const {
    // The cache covers this node's own matrix only, so moving a parent need not mark its
    // descendants dirty.
    if (!m_transformDirty) return m_transform;
    const Point anchor = getAnchorPointInPoints();
    const Point origin = m_ignoreAnchor ? m_position + anchor : m_position;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    // Clockwise angles: the x axis turns by the x angle, the y axis by the y angle.
    const double rx = double(m_rotationX) * kRadiansPerDegree;
    const double ry = double(m_rotationY) * kRadiansPerDegree;
    const float cx = float(std::cos(rx)), sx = float(std::sin(rx));
    const float cy = float(std::cos(ry)), sy = float(std::sin(ry));
    AffineTransform t;
    t.a = cx * m_scaleX;
    t.b = -sx * m_scaleX;
    t.c = sy * m_scaleY;
    t.d = cy * m_scaleY;
    // translate(origin) · R · S · translate(−anchor)
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    m_transform = t;
    m_transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, since the node's own matrix applies first. The
    // product is not cached, so the cost grows with depth.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    const AffineTransform t = getNodeToWorldTransform();
    if (!t.isInvertible()) return Point();
    return t.inverted().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(Point(), m_contentSize));
}

// ---- Drawing

void Node::draw(Renderer&, const AffineTransform&) {}

void Node::visit(Renderer& renderer, const AffineTransform& parentToFrame) {
    if (!m_visible) return;
    const AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
    const std::vector<Node*>& children = getSortedChildren();
    // One index serves both loops: with z-orders −2, −1, 0, 3 the first draws two children, then
    // the node draws itself, and the second goes on from 0.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) children[i]->visit(renderer, toFrame);
    draw(renderer, toFrame);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toFrame);
}

// ---- Actions

Action* Node::runAction(Action* action) {
    assert(action);
    if (!action) return nullptr;
    runtime().actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (!m_actions.empty()) runtime().actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target test leaves an action that runs on another node alone.
    if (action && action->getTarget() == this) runtime().actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (Action* action = getActionByTag(tag)) stopAction(action);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* action : m_actions)
        if (action->getTag() == tag) return action;
    return nullptr;
}

// ---- Scheduler

void Node::scheduleUpdate() { runtime().scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() {
    if (m_updateSlot >= 0) runtime().scheduler().unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::scheduleOnce(TimerCallback callback, float delay, std::string_view key) {
    // Interval 0 and repeat 0 mean no extra firings: the callback runs once, after the delay.
    runtime().scheduler().schedule(this, std::move(callback), 0.0f, 0, delay, key);
}

void Node::schedule(TimerCallback callback, float interval, std::string_view key) {
    // The interval doubles as the first delay, so an interval of 2 fires at 2, 4, 6 seconds and
    // not at once.
    schedule(std::move(callback), interval, kRepeatForever, interval, key);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string_view key) {
    runtime().scheduler().schedule(this, std::move(callback), interval, repeat, delay, key);
}

void Node::unschedule(std::string_view key) {
    if (!m_timers.empty()) runtime().scheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    // Leaves the per-frame update registered; cleanup() ends that separately with
    // unscheduleUpdate().
    if (!m_timers.empty()) runtime().scheduler().unscheduleAllTimers(this);
}

bool Node::isScheduled(std::string_view key) const { return runtime().scheduler().isScheduled(this, key); }

}  // namespace engine
