#pragma once
// Actions made of other actions: sequence, spawn, repeat n times and repeat forever.
//
// Composites step their parts with real time (not with a progress fraction), so the time left
// over when one part ends flows into the next one and instant parts run in the frame their turn
// comes. They retain their parts; a part belongs to one composite only. Null parts are skipped.
//
// A part may run game code (a call) that stops its own composite, the target's other actions,
// or removes the target or an ancestor with cleanup. A composite notices that it was stopped or
// started anew during a part's step and then returns at once, touching neither its target nor
// its remaining parts. The action manager keeps the running action and its target alive for the
// length of the step, so this check itself is safe.
//
// The per-frame path allocates nothing and makes no std::function calls.

#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/action.h"

namespace engine {

// The stop-aware stepping shared by the composites.
//
// Composites start on a cache line of their own and keep what a frame reads (the base fields,
// the run counter and the part under way) in that first line: thousands of nodes pulse forever,
// and a frame's cost is mostly the cache lines it touches per node.
class alignas(64) ActionComposite : public Action {
public:
    void startWithTarget(Node* target) override;
    // Stops the parts that are under way too, so that composites nested inside this one
    // also see that they were stopped.
    void stop() override;

protected:
    ActionComposite() = default;

    // Steps the part by dt and stores its left-over time in dt. Returns false when the step
    // stopped or restarted this composite: the caller must then return without touching
    // anything else.
    bool stepPart(Action* part, double& dt) {
        const std::uint32_t run = m_run;
        dt = part->step(dt);
        return m_run == run;
    }
    // Forwards a stop to the parts that have started and not ended.
    virtual void stopParts() = 0;

private:
    std::uint32_t m_run = 0;  // changes at every start and stop
};

// Runs its parts one after the other. It lasts as long as its parts together (forever when one
// of them lasts forever). A part starts when the one before it ends, and captures its start
// values then.
class Sequence final : public ActionComposite {
public:
    template <class... Parts>
        requires(std::convertible_to<Parts, Action*> && ...)
    static Sequence* create(Parts... parts) {
        return create(std::vector<Action*>{static_cast<Action*>(parts)...});
    }
    static Sequence* create(const std::vector<Action*>& parts);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;

protected:
    void stopParts() override;

private:
    explicit Sequence(const std::vector<Action*>& parts);

    // The part under way has ended with `left` seconds over: starts and steps the next parts.
    [[gnu::noinline]] double moveOn(double left);

    // The part under way, or null once done; a frame that stays within one part reads only
    // this, not the part list.
    Action* m_part = nullptr;
    std::vector<Action*> m_parts;  // retained
    std::size_t m_current = 0;     // index of the part under way; parts.size() once done
};

// Runs its parts side by side, all started together. It lasts as long as its longest part;
// parts that end earlier keep their end state.
class Spawn final : public ActionComposite {
public:
    template <class... Parts>
        requires(std::convertible_to<Parts, Action*> && ...)
    static Spawn* create(Parts... parts) {
        return create(std::vector<Action*>{static_cast<Action*>(parts)...});
    }
    static Spawn* create(const std::vector<Action*>& parts);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;

protected:
    void stopParts() override;

private:
    explicit Spawn(const std::vector<Action*>& parts);

    std::vector<Action*> m_parts;  // retained
};

// Runs its inner action `times` times in a row, restarting it (so it captures its start values
// anew) each time; time left over from one round flows into the next. 0 times ends at once.
class Repeat final : public ActionComposite {
public:
    static Repeat* create(Action* inner, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override;

protected:
    void stopParts() override;

private:
    Repeat(Action* inner, unsigned times);

    Action* m_inner;  // retained; may be null (then it ends at its first step)
    unsigned m_times;
    unsigned m_rounds = 0;
};

// Runs its inner action again and again and never ends (its duration is negative); only a
// stop ends it. An inner action that takes no time (a call, a 0 s delay) runs one round per
// frame instead of spinning within the frame.
class RepeatForever final : public ActionComposite {
public:
    static RepeatForever* create(Action* inner);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double duration() const override { return -1.0; }

protected:
    void stopParts() override;

private:
    explicit RepeatForever(Action* inner);

    // A round that began with `before` seconds to go has ended with `left` over.
    [[gnu::noinline]] double nextRounds(double before, double left);

    Action* m_inner;  // retained; may be null (then it idles)
};

}  // namespace engine
