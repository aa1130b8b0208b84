/*
 * Turns vertical drags into page changes. initWithPages stacks the pages and registers the
 * listener; a touch-down records where the drag starts, moves shift the whole pager from the
 * current page's rest position, and the lift picks a page and runs the settling move. m_dragActive
 * ties these callbacks together: once it is false, moves and lifts change nothing until the next
 * touch-down. Touches are measured in the parent's space, because the pager's own space travels
 * with the drag.
 */
#include "shell/ScrollLayer.h"

#include <cmath>
#include <new>

#include "engine/actions_interval.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/ref_array.h"
#include "engine/runtime.h"
#include "engine/touch.h"
#include "shell/ScrollLayerOwner.h"

using namespace engine;

namespace {

constexpr float kSettleSeconds = 0.3f;
// A drag pages on when it is longer than this share of the page height.
constexpr int kPageStepDivisor = 5;

// Cut toward zero, held inside int (a NaN counts as 0), so no touch can overflow the sums.
int truncToInt(float value) {
    // The test is negated so that a NaN, which fails every comparison, lands here along with the
    // huge values. Converting those straight to int would be undefined; 3.0e9, for instance,
    // becomes 2000000000.
    if (!(std::fabs(value) < 2.0e9f)) return std::isnan(value) ? 0 : (value < 0 ? -2000000000 : 2000000000);
    return int(value);
}

}  // namespace

ScrollLayer* ScrollLayer::create(RefArray* pages, int /*widthOffset*/) {
    auto* pager = new (std::nothrow) ScrollLayer();
    if (!pager) return nullptr;
    if (!pager->initWithPages(pages)) {
        pager->release();
        return nullptr;
    }
    pager->autorelease();
    return pager;
}

bool ScrollLayer::initWithPages(RefArray* pages) {
    if (!Layer::init()) return false;
    const Size win = runtime().sceneManager().getWinSize();
    m_currentPage = 1;
    m_dragActive = false;
    m_touchRect = Rect(0, 0, win.width, win.height);
    m_pageHeight = truncToInt(win.height);

    int count = 0;
    if (pages) {
        for (Ref* entry : pages->objects()) {
            auto* page = dynamic_cast<Node*>(entry);
            if (!page) {
                diagnostic("ScrollLayer: a page that is not a node is skipped");
                continue;
            }
            page->setAnchorPoint(Point(0, 0));
            // count grows only for accepted nodes, so a skipped entry leaves no gap in the stack.
            page->setPosition(Point(0, float(count) * float(m_pageHeight)));
            addChild(page);
            ++count;
        }
    }
    m_pageCount = count;

    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchesBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchesEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchesCancelled(t, e); };
    runtime().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    m_touchListener = listener;
    return true;
}

Point ScrollLayer::locationInParent(const Touch* touch) const {
    const Node* space = getParent() ? getParent() : static_cast<const Node*>(this);
    return space->convertToNodeSpace(touch->getLocation());
}

// The cast of a null parent gives null, so a pager without a parent is treated like one whose
// parent is no owner.
ScrollLayerOwner* ScrollLayer::owner() const { return dynamic_cast<ScrollLayerOwner*>(getParent()); }

// With a height of 768, page 3 gives y = -1536, which cancels the page's own y of 1536.
Point ScrollLayer::pagePosition(int page) const { return Point(0, float(1 - page) * float(m_pageHeight)); }

bool ScrollLayer::onTouchesBegan(Touch* touch, Event*) {
    const Point p = locationInParent(touch);
    m_dragActive = false;
    m_dragStartY = truncToInt(p.y);
    // A touch outside the rectangle is still claimed, but its moves and lift do nothing because
    // the flag stays false.
    m_dragActive = m_touchRect.containsPoint(p);
    return true;
}

void ScrollLayer::onTouchesMoved(Touch* touch, Event* event) {
    const Point p = locationInParent(touch);
    // Cleared before the test below, so the call to onTouchesEnded returns at its first check and
    // no settle runs.
    if (ScrollLayerOwner* o = owner(); o && o->isToolInUse) m_dragActive = false;
    if (m_touchRect.containsPoint(p) && m_dragActive) {
        // The fraction of the finger's y is kept; the start and the page term are whole.
        setPosition(Point(0, (p.y - float(m_dragStartY)) + pagePosition(m_currentPage).y));
    } else {
        // A drag that leaves the rectangle settles at once. The flag may be cleared only
        // afterwards, since onTouchesEnded does nothing without it.
        onTouchesEnded(touch, event);
        m_dragActive = false;
    }
}

void ScrollLayer::onTouchesEnded(Touch* touch, Event*) {
    if (!m_dragActive) return;
    const Point p = locationInParent(touch);
    // The ends may lie near -2000000000 and 2000000000, and their difference of 4000000000 would
    // not fit an int.
    const long long diff = static_cast<long long>(truncToInt(p.y)) - m_dragStartY;
    const int step = m_pageHeight / kPageStepDivisor;
    stopAllActions();
    // With a height of 768 the step is 153. A drag from 500 to 300 gives -200, so page 1 goes to
    // page 2; a difference of exactly -153 snaps back.
    if (diff < -step && m_currentPage < m_pageCount) {
        // The finger moved down: the page above slides down into view.
        runAction(MoveTo::create(kSettleSeconds, pagePosition(m_currentPage + 1)));
        ++m_currentPage;
    } else if (diff > step && m_currentPage >= 2) {
        runAction(MoveTo::create(kSettleSeconds, pagePosition(m_currentPage - 1)));
        --m_currentPage;
    } else {
        runAction(MoveTo::create(kSettleSeconds, pagePosition(m_currentPage)));
    }
    changePageIndicator();
    // The drag stays marked active; the next touch-down clears it.
}

void ScrollLayer::onTouchesCancelled(Touch* touch, Event* event) { onTouchesEnded(touch, event); }

void ScrollLayer::changePageIndicator() {
    if (ScrollLayerOwner* o = owner()) o->setPanel(m_currentPage);
}
