/*
 * Shows a container node through a clipped window and lets touches pan it. The scroll offset is
 * simply the container's position, so dragging, setContentOffset and the timed move all change the
 * same value. The touch listener is made at initialisation but bound on entering the tree; a touch
 * that begins inside the view starts a drag, moves shift the container, and the end may glide it
 * back into range. With bouncing off, each move is clamped instead.
 */
#include "engine/scroll_view.h"

#include <algorithm>
#include <new>

#include "engine/actions_interval.h"
#include "engine/event_listener.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace engine {

ScrollView* ScrollView::create(const Size& viewSize) {
    auto* view = new (std::nothrow) ScrollView();
    if (!view) return nullptr;
    if (!view->initWithViewSize(viewSize)) {
        // Not yet autoreleased, so the reference from new must be given up here.
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() {
    if (m_listener) {
        // The callbacks capture this, so the listener must leave the dispatcher before the view is
        // gone.
        runtime().eventDispatcher().removeEventListener(m_listener);
        m_listener->release();
    }
}

bool ScrollView::initWithViewSize(const Size& viewSize) {
    setAnchorPoint(Point(0, 0));
    setViewSize(viewSize);
    m_container = Node::create();
    m_container->setAnchorPoint(Point(0, 0));
    m_container->setContentSize(viewSize);
    addChild(m_container);

    m_listener = TouchListener::create();
    // The view keeps its own reference because binding waits for onEnter, and a cleanup may unbind
    // the listener in between.
    m_listener->retain();
    m_listener->setSwallowTouches(false);
    m_listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch->getLocation()); };
    m_listener->onTouchMoved = [this](Touch* touch, Event*) {
        touchMoved(touch->getLocation(), touch->getPreviousLocation());
    };
    m_listener->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    // A cancelled touch ends the drag like a lifted one, so the content does not stay out of
    // range.
    m_listener->onTouchCancelled = [this](Touch*, Event*) { touchEnded(); };
    return true;
}

void ScrollView::setViewSize(const Size& viewSize) { Node::setContentSize(viewSize); }

void ScrollView::setContainerSize(const Size& size) { m_container->setContentSize(size); }

const Size& ScrollView::getContainerSize() const { return m_container->getContentSize(); }

void ScrollView::setContentOffset(const Point& offset) { m_container->setPosition(offset); }

Point ScrollView::getContentOffset() const { return m_container->getPosition(); }

void ScrollView::setContentOffsetInDuration(const Point& offset, float seconds) {
    m_container->runAction(MoveTo::create(seconds, offset));
}

// The lowest offset still keeps the content's far edge at the view's far edge. A 300 x 200 view
// over 500 x 150 content gives (-200, 0); at container scale 2 it gives (-700, -100). Content
// smaller than the view gives 0, not a positive bound.
Point ScrollView::minContainerOffset() const {
    const Size view = getViewSize();
    const Size content = getContainerSize();
    const float width = content.width * m_container->getScaleX();
    const float height = content.height * m_container->getScaleY();
    return Point(std::min(0.0f, view.width - width), std::min(0.0f, view.height - height));
}

Point ScrollView::clamped(const Point& offset) const {
    const Point low = minContainerOffset();
    const Point high = maxContainerOffset();
    // std::clamp requires low <= high on each axis; the low bound never exceeds 0.
    return Point(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

void ScrollView::setDraggingEnabled(bool enabled) {
    m_draggingEnabled = enabled;
    // Dropping the drag here also means that the touch's end starts no glide back.
    if (!enabled) m_dragging = false;
}

void ScrollView::onEnter() {
    Node::onEnter();
    // A removal with cleanup unbinds the listener; binding it again lets a view that comes
    // back into a running tree pan again.
    if (m_listener && !m_listener->isRegistered())
        runtime().eventDispatcher().addEventListenerWithSceneGraphPriority(m_listener, this);
}

bool ScrollView::touchBegan(const Point& location) {
    m_dragging = false;
    if (!m_draggingEnabled || !isVisible()) return false;
    // Tested in the view's own space, so its position and scale in the tree need no separate
    // handling.
    const Point local = convertToNodeSpace(location);
    const Size view = getViewSize();
    if (!Rect(Point(), view).containsPoint(local)) return false;
    m_dragging = true;
    return true;
}

void ScrollView::touchMoved(const Point& location, const Point& previous) {
    if (!m_dragging || !m_draggingEnabled) return;
    // The container's position is in the view's space, so both points are converted before
    // subtracting: in a view scaled by 2, a 20-unit drag moves the content by 10.
    const Point delta = convertToNodeSpace(location) - convertToNodeSpace(previous);
    const Point offset = getContentOffset() + delta;
    setContentOffset(m_bounceable ? offset : clamped(offset));
}

void ScrollView::touchEnded() {
    if (!m_dragging) return;
    m_dragging = false;
    const Point inside = clamped(getContentOffset());
    // The comparison avoids starting a move when the content is already in range.
    if (m_bounceable && !(inside == getContentOffset())) setContentOffsetInDuration(inside, kBounceBackSeconds);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToFrame) {
    // Returning before the clip is pushed keeps pushes and pops paired.
    if (!isVisible()) return;
    const AffineTransform toFrame = parentToFrame * getNodeToParentTransform();
    renderer.pushClipRect(toFrame.applyToRect(Rect(Point(), getViewSize())));
    // Takes the parent's transform, not toFrame, which would apply this node's own transform
    // twice.
    Node::visit(renderer, parentToFrame);
    renderer.popClip();
}

}  // namespace engine
