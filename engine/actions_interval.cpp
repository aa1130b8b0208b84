/*
 * Builds the autoreleased interval actions and turns progress t into a position, scale, angle,
 * opacity or colour of the target. In the actions that need a start value, startWithTarget calls
 * its base first, then captures what the target has at that moment; update computes from those
 * captured values, not from the previous step's result. Moves and jumps work out a point on their
 * own path and pass it to moveAlongPath, which adds whatever else moved the node. The exact end is
 * handled apart, at t == 1, where float arithmetic could miss it.
 */
#include "engine/actions_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

// The caller does not own the returned action and has to retain it to keep it beyond the
// autorelease.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// The signed turn from `from` to `to` the shorter way round, in (−180, 180].
float shorterTurn(float from, float to) {
    // fmod keeps the sign of the difference and gives a value strictly between −360 and 360, so
    // one correction is enough: 350 to 10 gives −340, then 20. A half turn comes out as +180 in
    // either direction.
    double turn = std::fmod(double(to) - double(from), 360.0);
    if (turn > 180.0) turn -= 360.0;
    if (turn <= -180.0) turn += 360.0;
    return float(turn);
}

}  // namespace

std::uint8_t interpolateByte(std::uint8_t from, std::uint8_t to, float t) {
    // The fraction is dropped, not rounded: 0 to 255 at t = 0.5 gives 127.5 and returns 127.
    if (t == 1.0f) return to;
    const double value = double(from) + (double(to) - double(from)) * double(t);
    // Truncation toward zero is the floor here: the value is clamped to 0..255 first.
    return std::uint8_t(std::clamp(value, 0.0, 255.0));
}

// ---- Position

void PositionAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    // With the last position equal to the start, the first step counts only moves made after this
    // point as drift. Clearing the drift lets the same action start again without old shifts.
    m_lastPosition = m_startPosition;
    m_drift = Point();
}

void PositionAction::moveAlongPath(const Point& pathPoint) {
    const Point current = m_target->getPosition();
    // Example: the last step left x at 10, something drags the node to 15, and the path is now at
    // 20. The drift becomes 5 and the node goes to 25.
    m_drift = m_drift + (current - m_lastPosition);
    const Point next = pathPoint + m_drift;
    m_target->setPosition(next);
    // This has to include the drift; storing pathPoint alone would count the same outside move
    // again at the next step.
    m_lastPosition = next;
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return autoreleased(new MoveBy(secondsFromFloat(duration), delta));
}

void MoveBy::update(float t) { moveAlongPath(m_startPosition + m_delta * t); }

MoveTo* MoveTo::create(float duration, const Point& position) {
    return autoreleased(new MoveTo(secondsFromFloat(duration), position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The base start must run first, because it captures m_startPosition. The change is taken anew
    // at each start, so a second run leaves from where the node then is.
    m_delta = m_endPosition - m_startPosition;
}

void MoveTo::update(float t) {
    // start + (target − start) need not round back to the target in float; the end is exact.
    if (t == 1.0f) {
        // The end also goes through moveAlongPath, so a node that was dragged by 5 ends 5 away
        // from m_endPosition.
        moveAlongPath(m_endPosition);
    } else {
        MoveBy::update(t);
    }
}

JumpBy* JumpBy::create(float duration, const Point& delta, float height, int jumps) {
    return autoreleased(new JumpBy(secondsFromFloat(duration), delta, height, jumps));
}

float JumpBy::hopHeight(float t) const {
    if (t == 1.0f || m_jumps == 0) return 0.0f;
    // 4 × within × (1 − within) is 0 at both ends of a hop and 1 in its middle. With 2 jumps of
    // height 100, t = 0.25 gives hops 0.5 and height 100, while t = 0.5 gives hops 1 and height 0.
    // Using floor keeps within between 0 and 1 even for a negative t.
    const double hops = double(t) * m_jumps;
    const double within = hops - std::floor(hops);  // progress through the current hop
    return float(double(m_height) * 4.0 * within * (1.0 - within));
}

void JumpBy::update(float t) {
    Point p = m_startPosition + m_delta * t;
    p.y += hopHeight(t);
    moveAlongPath(p);
}

JumpTo* JumpTo::create(float duration, const Point& position, float height, int jumps) {
    return autoreleased(new JumpTo(secondsFromFloat(duration), position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Only valid after the base start has set m_startPosition.
    m_delta = m_endPosition - m_startPosition;
}

void JumpTo::update(float t) {
    if (t == 1.0f) {
        // No hop height is needed here, since hopHeight is 0 at t == 1.
        moveAlongPath(m_endPosition);
    } else {
        JumpBy::update(t);
    }
}

// ---- Scale

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(secondsFromFloat(duration), scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (t == 1.0f) {
        m_target->setScale(m_endX, m_endY);
    } else {
        // t is not clamped, so an easing that passes 1 overshoots: from 1 to 2, t = 1.1 sets about
        // 2.1.
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(secondsFromFloat(duration), factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    // The end is fixed at the start, and the steps are linear in scale: 0.5 with factor 3 ends at
    // 1.5 and passes 1.0 halfway. Starting again multiplies the new scale, giving 4.5.
    m_endX = m_startX * m_factorX;
    m_endY = m_startY * m_factorY;
}

void ScaleBy::update(float t) {
    if (t == 1.0f) {
        m_target->setScale(m_endX, m_endY);
    } else {
        m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
}

// ---- Rotation

RotateTo* RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RotateTo* RotateTo::create(float duration, float angleX, float angleY) {
    return autoreleased(new RotateTo(secondsFromFloat(duration), angleX, angleY));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
    // The turn is chosen once, so the direction cannot flip while the action runs.
    m_turnX = shorterTurn(m_startX, m_endX);
    m_turnY = shorterTurn(m_startY, m_endY);
}

void RotateTo::update(float t) {
    // From 350 to 10 the turn is 20, so the steps approach 370 and the last one writes 10, the
    // same direction on screen.
    const float x = t == 1.0f ? m_endX : m_startX + m_turnX * t;
    const float y = t == 1.0f ? m_endY : m_startY + m_turnY * t;
    m_target->setRotationX(x);
    m_target->setRotationY(y);
}

RotateBy* RotateBy::create(float duration, float degrees) { return create(duration, degrees, degrees); }

RotateBy* RotateBy::create(float duration, float degreesX, float degreesY) {
    return autoreleased(new RotateBy(secondsFromFloat(duration), degreesX, degreesY));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getRotationX();
    m_startY = target->getRotationY();
}

void RotateBy::update(float t) {
    // The turn is used as given, without wrapping: 350 by 90 ends at 440, and 720 makes two full
    // turns.
    m_target->setRotationX(m_startX + m_turnX * t);
    m_target->setRotationY(m_startY + m_turnY * t);
}

// ---- Opacity and colour

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(secondsFromFloat(duration), opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startOpacity = target->getOpacity();
}

void FadeTo::update(float t) { m_target->setOpacity(interpolateByte(m_startOpacity, m_endOpacity, t)); }

// Only the end is fixed; the fade starts from the opacity the target has, so a node already at 255
// shows no change.
FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(secondsFromFloat(duration))); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(secondsFromFloat(duration))); }

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return create(duration, Color3B{red, green, blue});
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(secondsFromFloat(duration), color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startColor = target->getColor();
}

void TintTo::update(float t) {
    // The three channels share one t but truncate separately.
    m_target->setColor(Color3B{interpolateByte(m_startColor.r, m_endColor.r, t),
                               interpolateByte(m_startColor.g, m_endColor.g, t),
                               interpolateByte(m_startColor.b, m_endColor.b, t)});
}

// ---- Waiting

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(secondsFromFloat(duration))); }

}  // namespace engine
