#pragma once
// The scene-graph node: transform properties that read back exactly as set, children in
// arrival order, boxes and space conversions, and the node's actions and timers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

class Action;
class Renderer;
class Timer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // Runs once after construction; false only when the node cannot be built.
    virtual bool init() { return true; }

    // The demangled dynamic class name (for tools and the harness).
    std::string className() const;
    // The image file name of a textured node, empty for the others.
    virtual const std::string& imageName() const;

    // ---- Properties: each getter returns exactly what was set.
    void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    void setPositionX(float x) { setPosition(Point(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Point(m_position.x, y)); }
    const Point& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }

    // Normalised: (0, 0) bottom left, (1, 1) top right of the content.
    void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_anchorPoint; }
    Point getAnchorPointInPoints() const {
        return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    }
    // When ignored, the position places the node's origin instead of its anchor; rotation
    // and scale still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchor; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }

    void setScale(float s);
    // Inline: scale actions set it on thousands of nodes every frame.
    void setScale(float sx, float sy) {
        m_scaleX = sx;
        m_scaleY = sy;
        m_transformDirty = true;
    }
    void setScaleX(float sx);
    void setScaleY(float sy);
    // The x scale (the game reads a uniform scale through it).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Degrees, clockwise. Setting the rotation sets both axis angles.
    void setRotation(float degrees);
    void setRotationX(float degrees);
    void setRotationY(float degrees);
    float getRotation() const { return m_rotationX; }
    float getRotationX() const { return m_rotationX; }
    float getRotationY() const { return m_rotationY; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    // Order of arrival among siblings; a new one is given on every add and z-order change.
    std::uint64_t getOrderOfArrival() const { return m_orderOfArrival; }

    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

    // Opacity and colour apply to this node only; children keep their own.
    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t getOpacity() const { return m_opacity; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    const Color3B& getColor() const { return m_color; }

    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // ---- The tree.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    // Removes at once (child counts see it gone); with cleanup, the child's subtree loses its
    // actions and timers. The child is destroyed when its last reference goes.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    // The first child with the tag in arrival order, or null.
    Node* getChildByTag(int tag) const;
    // Children in arrival order.
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_liveChildren; }
    // Children in drawing order: by z-order, then arrival.
    const std::vector<Node*>& getSortedChildren() const;
    Node* getParent() const { return m_parent; }

    // True while the node is part of the running scene tree.
    bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onExit();
    // Stops the actions and timers of this node and its whole subtree.
    virtual void cleanup();

    // ---- Transforms and boxes.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // A singular chain (a scale of 0) converts every point to the node's origin.
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // The axis-aligned box, in the parent's space, of the transformed content rectangle.
    Rect getBoundingBox() const;

    // ---- Actions.
    // Starts the action on this node and returns it. It first steps in the next frame.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions that have not finished.
    std::size_t getNumberOfRunningActions() const { return m_actions.size(); }

    // ---- Scheduler.
    // Calls update(dt) once a frame from the next frame on.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const { return m_updateSlot >= 0; }
    virtual void update(float dt);

    using TimerCallback = std::function<void(float)>;
    // A one-shot timer; scheduling a key that is still pending replaces it, counting anew.
    void scheduleOnce(TimerCallback callback, float delay, std::string_view key);
    // A repeating timer firing every interval (0: every frame) after the first delay;
    // repeat is the number of extra firings (kRepeatForever for no end).
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
    void schedule(TimerCallback callback, float interval, std::string_view key);
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay, std::string_view key);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;

    // ---- Drawing (see engine/renderer.h).
    // Draws this node's own content; nodeToFrame maps the node's content space (points) to
    // frame pixels. Plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToFrame);
    // Draws this node and its subtree in drawing order (children with z < 0 first, then the
    // node, then the others), skipping invisible subtrees. Node kinds that clip or redirect
    // their drawing override it.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToFrame);

protected:
    Node();

    // Called when the content size changes; node kinds that lay out their content override it.
    virtual void onContentSizeChanged() {}

private:
    friend class ActionManager;
    friend class Scheduler;

    void insertChild(Node* child, int localZOrder, int tag);
    void detachChild(Node* child, bool cleanup);
    void compactChildren() const;
    void invalidateTransform() { m_transformDirty = true; }

    // What a frame step reads and writes of every node with a running action comes first, next
    // to the reference count, so that it shares the object's first cache line: with thousands
    // of animated nodes the step is bound by memory, not by instructions.
    bool m_running = false;
    mutable bool m_transformDirty = true;
    // Frame in which the node last entered the running tree; it runs from the frame after.
    std::uint64_t m_enterFrame = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_rotationX = 0.0f;
    float m_rotationY = 0.0f;
    int m_localZOrder = 0;
    int m_tag = kInvalidTag;
    std::uint64_t m_orderOfArrival = 0;
    Color3B m_color;
    std::uint8_t m_opacity = 255;
    bool m_visible = true;
    bool m_ignoreAnchor = false;
    mutable AffineTransform m_transform;

    Node* m_parent = nullptr;
    // Children in arrival order; removed children leave a null hole until the next compaction,
    // so removal is O(1) at thousands of children.
    mutable std::vector<Node*> m_children;
    mutable std::vector<Node*> m_sortedChildren;
    mutable bool m_sortedDirty = false;
    mutable std::size_t m_holes = 0;
    std::size_t m_liveChildren = 0;
    std::size_t m_indexInParent = 0;
    std::uint64_t m_nextArrival = 0;

    std::vector<Action*> m_actions;  // running, unfinished actions (held by the action manager)
    std::vector<Timer*> m_timers;    // pending timers (held by the scheduler)
    std::ptrdiff_t m_updateSlot = -1;
};

}  // namespace engine
