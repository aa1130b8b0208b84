#pragma once
// Easings: an interval action whose progress runs through a curve. The eased action keeps its
// own start capture and end landing; the curves below are exactly 0 at t = 0 and exactly 1 at
// t = 1, so an eased "to" action still lands exactly on its target. Between the ends a curve
// may leave 0..1 (the elastic ones overshoot), and the inner action follows it there.
//
// Only interval actions can be eased: composites step by real time, not by progress.

#include "engine/action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    // Retains inner; a null inner makes an ease of 0 s that does nothing.
    explicit ActionEase(ActionInterval* inner);

    // The curve: eased progress for progress t in [0, 1].
    virtual double ease(double t) const = 0;

private:
    ActionInterval* m_inner;
};

// Elastic curves with period p: with s = p / 4,
//   out(t) = 2^(−10t) · sin((t − s) · 2π / p) + 1            (overshoots the end, settles on it)
//   in(t)  = −2^(10(t − 1)) · sin((t − 1 − s) · 2π / p)      (swings behind the start, then leaves)
// A period that is not positive falls back to kDefaultPeriod.
class EaseElasticOut final : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    static EaseElasticOut* create(ActionInterval* inner, float period = kDefaultPeriod);

protected:
    double ease(double t) const override;

private:
    EaseElasticOut(ActionInterval* inner, float period);

    double m_period;
};

class EaseElasticIn final : public ActionEase {
public:
    static constexpr float kDefaultPeriod = 0.3f;
    static EaseElasticIn* create(ActionInterval* inner, float period = kDefaultPeriod);

protected:
    double ease(double t) const override;

private:
    EaseElasticIn(ActionInterval* inner, float period);

    double m_period;
};

}  // namespace engine
