#pragma once
// The base of every action. An action is started on one target node, then stepped once a
// frame by the action manager from the frame after it started, until it is done.
//
// Timing contract: elapsed time accumulates in double; an action reaches its end when its
// elapsed time >= duration - kTimeEpsilon, and then lands exactly on its end value. An action
// of duration 0 ends at its first step. Composite actions hand the time left over when one
// part ends on to the next part.

#include <cstdint>

#include "engine/ref.h"

namespace engine {

class Node;

inline constexpr double kTimeEpsilon = 1e-9;

// The double nearest to the decimal a float duration was written as (0.1f -> 0.1), so that
// whole frames of 1/60 s summed in double reach a duration like 0.1 s or 0.3 s in the frame
// they should, and not one frame late because the float lies slightly above the decimal.
double secondsFromFloat(float seconds);

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to its target and captures its start values.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds. Returns the time left over beyond the action's end (0 while it
    // has not ended); isDone() tells whether it has ended. Not virtual: the action manager and
    // every composite ask it after each step, and an action that never ends just never sets it.
    virtual double step(double dt) = 0;
    bool isDone() const { return m_done; }
    // Called when the action is stopped from outside before it ended.
    virtual void stop() {}
    // Length in seconds; infinite actions report a negative duration.
    virtual double duration() const { return 0.0; }

    Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    bool m_done = false;

private:
    friend class ActionManager;
    int m_tag = kInvalidTag;
    std::ptrdiff_t m_slot = -1;       // place in the action manager's run list
    std::uint64_t m_startFrame = 0;   // frame in which it was started
};

// An action that runs at once when its turn comes (call, remove self, place, show, hide).
class ActionInstant : public Action {
public:
    double step(double dt) override;

protected:
    virtual void execute() = 0;
};

// An action spread over a duration; subclasses define update(t) for t in [0, 1].
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override { return m_duration; }
    double elapsed() const { return m_elapsed; }
    // Sets the target's state for progress t (0 at the start, exactly 1 at the end).
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(double duration) : m_duration(duration < 0.0 ? 0.0 : duration) {}

    double m_duration;
    double m_elapsed = 0.0;
};

}  // namespace engine
