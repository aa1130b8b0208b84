#pragma once
// A window onto a larger content: the scroll view shows the part of its container that lies
// inside its view rectangle and, while its dragging is on, pans the container with the finger.
//
// Contract:
// - The node's own content size is the view size; its anchor is its bottom-left corner, so its
//   position places the view's bottom-left corner. The container is its only child made by the
//   scroll view; the game adds what scrolls to the container, not to the scroll view.
// - The content offset is the container's position in the view's space: (0, 0) shows the
//   content's bottom-left corner at the view's bottom-left corner; panning right to the
//   content's far edge makes the x offset negative.
// - The scrolled size is the container's content size (times the container's scale): the
//   area a drag may reveal. With bouncing off, a drag stops at the content's edges; with it on
//   (the default) a drag may pull the content past them and the content slides back inside in
//   kBounceBackSeconds once the finger lifts.
// - Dragging never swallows a touch and never takes one away from another listener: the
//   scroll view's touch listener takes part in a touch that goes down inside the view only to
//   follow it, and the layer that holds the scroll view sees the same touch through its own
//   listener. With dragging off (the default) the scroll view takes no part in touches at all;
//   switching it off during a touch stops the pan at once.
// - Drawing is clipped to the view rectangle (as an axis-aligned box in the frame).

#include "engine/node.h"

namespace engine {

class TouchListener;

class ScrollView : public Node {
public:
    static constexpr float kBounceBackSeconds = 0.2f;

    // A scroll view of that view size with an empty container of the same size.
    static ScrollView* create(const Size& viewSize);
    ~ScrollView() override;

    void setViewSize(const Size& viewSize);
    const Size& getViewSize() const { return getContentSize(); }

    Node* getContainer() const { return m_container; }
    // The size of what scrolls (the container's content size).
    void setContainerSize(const Size& size);
    const Size& getContainerSize() const;

    // Sets the container's position at once, not bound to the edges.
    void setContentOffset(const Point& offset);
    Point getContentOffset() const;
    // Moves the container to the offset over the seconds (a move-to action on the container).
    void setContentOffsetInDuration(const Point& offset, float seconds);
    // The range a drag keeps the offset in while bouncing is off: max is (0, 0), min is the
    // view size less the scrolled size, or 0 on an axis where the content is the smaller.
    Point minContainerOffset() const;
    Point maxContainerOffset() const { return Point(0, 0); }

    void setDraggingEnabled(bool enabled);
    bool isDraggingEnabled() const { return m_draggingEnabled; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    // True while a finger that went down inside the view is panning.
    bool isDragging() const { return m_dragging; }

    void onEnter() override;
    void visit(Renderer& renderer, const AffineTransform& parentToFrame) override;

protected:
    ScrollView() = default;
    bool initWithViewSize(const Size& viewSize);

private:
    bool touchBegan(const Point& location);
    void touchMoved(const Point& location, const Point& previous);
    void touchEnded();
    Point clamped(const Point& offset) const;

    Node* m_container = nullptr;         // a child, held by the tree
    TouchListener* m_listener = nullptr;  // retained; bound again whenever the view enters
    bool m_draggingEnabled = false;
    bool m_bounceable = true;
    bool m_dragging = false;
};

}  // namespace engine
