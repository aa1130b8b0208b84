/*
 * Bends the progress of an inner interval action. The ease keeps the clock, using the duration
 * read from the inner action at construction, and calls the inner update directly with the curved
 * value; the inner action is started but not stepped, so its own elapsed time stays at 0.
 */
#include "engine/actions_ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Zero, negative, NaN and infinite periods take the fallback, so the curves do not divide by zero.
double periodOrDefault(float period, float fallback) {
    return secondsFromFloat(period > 0.0f && std::isfinite(period) ? period : fallback);
}

}  // namespace

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->duration() : 0.0), m_inner(inner) {
    if (m_inner) m_inner->retain();
}

ActionEase::~ActionEase() {
    if (m_inner) m_inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (!m_inner) return;
    // The ends are passed through untouched, whatever the curve computes there in floating
    // point; values outside 0..1 (an ease of an ease) go through the curve.
    const float eased = t == 0.0f ? 0.0f : t == 1.0f ? 1.0f : float(ease(double(t)));
    m_inner->update(eased);
}

void ActionEase::stop() {
    if (m_inner) m_inner->stop();
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
    auto* action = new EaseElasticOut(inner, period);
    action->autorelease();
    return action;
}

EaseElasticOut::EaseElasticOut(ActionInterval* inner, float period)
    : ActionEase(inner), m_period(periodOrDefault(period, kDefaultPeriod)) {}

// With period 0.3, s is 0.075; at t = 0.15 the sine is 1 and the result is 2^-1.5 + 1, about
// 1.354, past the end.
double EaseElasticOut::ease(double t) const {
    const double s = m_period / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * std::numbers::pi / m_period) + 1.0;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* inner, float period) {
    auto* action = new EaseElasticIn(inner, period);
    action->autorelease();
    return action;
}

EaseElasticIn::EaseElasticIn(ActionInterval* inner, float period)
    : ActionEase(inner), m_period(periodOrDefault(period, kDefaultPeriod)) {}

// Mirrors the out curve, in(t) = 1 - out(1 - t): with period 0.3, t = 0.85 gives about -0.354.
double EaseElasticIn::ease(double t) const {
    const double s = m_period / 4.0;
    return -std::pow(2.0, 10.0 * (t - 1.0)) * std::sin((t - 1.0 - s) * 2.0 * std::numbers::pi / m_period);
}

}  // namespace engine
