#pragma once
// Interval actions that change one property of their target over a duration: position (move,
// jump), scale, rotation, opacity, colour, and the plain delay.
//
// Every factory takes its duration in seconds as the game writes it (a float, read as the
// decimal it was written as) and returns an autoreleased action; a negative duration counts
// as 0, and an action of duration 0 ends at its first step, on its target.
//
// "To" actions capture their start value when they start and land exactly on their target at
// the end. "By" actions land exactly on start + change. None of them allocates or calls
// through a std::function while it steps.

#include <cstdint>

#include "engine/action.h"
#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {

// ---- Position.
//
// Position actions do not own the position: each step adds the change of its own path since
// its previous step to wherever the node is now. A node that is dragged, set directly or moved
// by another action meanwhile is carried along, and two moves on one node add up. When
// nothing else moved the node, the path's end is reached exactly.
class PositionAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    explicit PositionAction(double duration) : ActionInterval(duration) {}

    // Puts the node on its own path at pathPoint (in the parent's space, as if the action
    // alone moved it), shifted by everything that moved the node from outside since the start.
    void moveAlongPath(const Point& pathPoint);

    Point m_startPosition;

private:
    Point m_drift;         // sum of outside moves since the start
    Point m_lastPosition;  // where this action left the node at its previous step
};

class MoveBy : public PositionAction {
public:
    static MoveBy* create(float duration, const Point& delta);
    void update(float t) override;

protected:
    MoveBy(double duration, const Point& delta) : PositionAction(duration), m_delta(delta) {}

    Point m_delta;
};

// Takes its change (target − start) when it starts.
class MoveTo final : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo(double duration, const Point& position) : MoveBy(duration, Point()), m_endPosition(position) {}

    Point m_endPosition;
};

// Hops along the straight path by delta: `jumps` parabolic hops of the given height, each of
// equal length. The height is reached in the middle of each hop, on top of the straight path.
class JumpBy : public PositionAction {
public:
    static JumpBy* create(float duration, const Point& delta, float height, int jumps);
    void update(float t) override;

protected:
    JumpBy(double duration, const Point& delta, float height, int jumps)
        : PositionAction(duration), m_delta(delta), m_height(height), m_jumps(jumps < 0 ? 0 : jumps) {}

    // The height above the straight path at progress t.
    float hopHeight(float t) const;

    Point m_delta;
    float m_height;
    int m_jumps;
};

// Takes its change (target − start) when it starts.
class JumpTo final : public JumpBy {
public:
    static JumpTo* create(float duration, const Point& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    JumpTo(double duration, const Point& position, float height, int jumps)
        : JumpBy(duration, Point(), height, jumps), m_endPosition(position) {}

    Point m_endPosition;
};

// ---- Scale.

class ScaleTo final : public ActionInterval {
public:
    // Both axes to one scale, each from its own start.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleTo(double duration, float sx, float sy) : ActionInterval(duration), m_endX(sx), m_endY(sy) {}

    float m_startX = 1, m_startY = 1;
    float m_endX, m_endY;
};

// Multiplies the start scale by a factor per axis.
class ScaleBy final : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ScaleBy(double duration, float fx, float fy) : ActionInterval(duration), m_factorX(fx), m_factorY(fy) {}

    float m_factorX, m_factorY;
    float m_startX = 1, m_startY = 1;
    float m_endX = 1, m_endY = 1;
};

// ---- Rotation (degrees, clockwise; values are never normalised).

// Turns each axis the shorter way round (at most 180°) from its start angle and ends exactly
// on the target as given: 350 → 10 passes through 360 and ends on 10, not 370.
class RotateTo final : public ActionInterval {
public:
    // Both axes to one angle.
    static RotateTo* create(float duration, float angle);
    // The x axis to angleX, the y axis to angleY (a skewing wobble).
    static RotateTo* create(float duration, float angleX, float angleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(double duration, float ax, float ay) : ActionInterval(duration), m_endX(ax), m_endY(ay) {}

    float m_endX, m_endY;
    float m_startX = 0, m_startY = 0;
    float m_turnX = 0, m_turnY = 0;  // signed, the shorter way
};

class RotateBy final : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, float degreesX, float degreesY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(double duration, float dx, float dy) : ActionInterval(duration), m_turnX(dx), m_turnY(dy) {}

    float m_turnX, m_turnY;
    float m_startX = 0, m_startY = 0;
};

// ---- Opacity and colour.
//
// A byte value is start + (target − start) × t truncated to a whole byte, so the target itself
// shows only at the end (254 → 255 over 2 s reads 254 until it ends). Values that an easing
// pushes outside 0..255 are clamped.

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(double duration, std::uint8_t opacity) : ActionInterval(duration), m_endOpacity(opacity) {}

private:
    std::uint8_t m_endOpacity;
    std::uint8_t m_startOpacity = 255;
};

// To opacity 255.
class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);

private:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// To opacity 0.
class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);

private:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

class TintTo final : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(double duration, const Color3B& color) : ActionInterval(duration), m_endColor(color) {}

    Color3B m_endColor;
    Color3B m_startColor;
};

// ---- Waiting.

// Does nothing for its duration; the game also uses a running delay as a busy flag.
class DelayTime final : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}

private:
    explicit DelayTime(double duration) : ActionInterval(duration) {}
};

// A byte that moves from `from` to `to` by t, truncated; exactly `to` at t >= 1. Shared by the
// fades, tints and other byte-valued actions.
std::uint8_t interpolateByte(std::uint8_t from, std::uint8_t to, float t);

}  // namespace engine
