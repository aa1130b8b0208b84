#pragma once
// The vertical pager behind the game's side panels (the hub's dresses, the beauty jobs' tools):
// a stack of full-window page layers that follows a vertical drag and, when the finger lifts,
// settles on the next page, the previous one or back on the current one with a 0.3 s move.
//
// Page i (from 1) sits at (0, (i − 1) × H) in the pager's space, H being the window height in
// design units cut to an integer, so page k is in view when the pager stands at
// (0, (1 − k) × H). A drag of more than H / 5 (cut toward zero) pages on; less snaps back.
// Dragging is not clamped: the pages may be pulled past the first or last page, and the settle
// brings them back.
//
// When its parent is a ScrollLayerOwner the pager tells it the current page after every settle
// and drops its drag while the owner reports a tool in use; other parents get the paging alone.

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class RefArray;
class Touch;
}  // namespace engine

class ScrollLayerOwner;

class ScrollLayer : public engine::Layer {
public:
    // pages: the page layers, page 1 first; they become the pager's children. An entry that is
    // not a node is skipped with one diagnostic; a null array makes a pager without pages
    // (every settle then returns to (0, 0) and reports page 1). widthOffset changes nothing;
    // every owner passes 0. Returns an autoreleased pager whose touch listener is registered
    // at once (touches are not swallowed, so the owner's own listener sees them too), or null
    // when the base layer cannot be built.
    static ScrollLayer* create(engine::RefArray* pages, int widthOffset);

    // Where, in the parent's space, a drag may start and must stay; the whole window until set.
    void setTouchRect(const engine::Rect& rect) { m_touchRect = rect; }
    const engine::Rect& getTouchRect() const { return m_touchRect; }

    int getCurrentPage() const { return m_currentPage; }
    int getPageCount() const { return m_pageCount; }
    int getPageHeight() const { return m_pageHeight; }

    // The listener's callbacks. Began always claims the touch; cancelled settles like ended.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

    // Hands the current page to an owning parent; nothing for other parents.
    void changePageIndicator();

protected:
    ScrollLayer() = default;

private:
    bool initWithPages(engine::RefArray* pages);
    // The touch in the parent's space (the pager's own when it has no parent).
    engine::Point locationInParent(const engine::Touch* touch) const;
    ScrollLayerOwner* owner() const;
    // Position of the pager with page k in view.
    engine::Point pagePosition(int page) const;

    int m_currentPage = 1;
    bool m_dragActive = false;
    engine::Rect m_touchRect;
    int m_pageHeight = 0;
    int m_pageCount = 0;
    int m_dragStartY = 0;
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
};
