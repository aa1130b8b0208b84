/*
 * Combines child actions into one by passing them real seconds and handing unused time onward.
 * Starting a composite resets its progress and starts its first part or parts; each step then goes
 * through stepPart, whose false result means that the part's code stopped or restarted the
 * composite, so the caller returns without reading its own state again. Parts are retained on
 * construction and released on destruction.
 */
#include "engine/actions_composite.h"

#include <algorithm>

namespace engine {

namespace {

// Drops null entries here, so the loops over the stored parts can dereference each one unchecked.
std::vector<Action*> retainAll(const std::vector<Action*>& parts) {
    std::vector<Action*> kept;
    kept.reserve(parts.size());
    for (Action* part : parts) {
        if (!part) continue;
        part->retain();
        kept.push_back(part);
    }
    return kept;
}

void releaseAll(const std::vector<Action*>& parts) {
    for (Action* part : parts) part->release();
}

// A negative duration stands for "forever" and wins over any sum.
double sumOfDurations(const std::vector<Action*>& parts) {
    double total = 0.0;
    for (const Action* part : parts) {
        const double d = part->duration();
        if (d < 0.0) return -1.0;
        total += d;
    }
    return total;
}

}  // namespace

// ---- ActionComposite

void ActionComposite::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Starting counts as a change too: a callback that stops and then starts this composite moves
    // the counter from 5 to 7, so the step still on the stack sees a difference although the
    // composite is running again.
    ++m_run;
}

void ActionComposite::stop() {
    ++m_run;
    stopParts();
}

// ---- Sequence

Sequence* Sequence::create(const std::vector<Action*>& parts) {
    auto* sequence = new Sequence(parts);
    sequence->autorelease();
    return sequence;
}

Sequence::Sequence(const std::vector<Action*>& parts) : m_parts(retainAll(parts)) {}

Sequence::~Sequence() { releaseAll(m_parts); }

void Sequence::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    m_current = 0;
    m_part = m_parts.empty() ? nullptr : m_parts.front();
    if (m_part) m_part->startWithTarget(target);
}

double Sequence::step(double dt) {
    // Most frames stay within one part; moving on to the next parts is out of line.
    Action* part = m_part;
    // Null means an empty or finished sequence; nothing is consumed, so the whole dt goes back to
    // the caller.
    if (!part) {
        m_done = true;
        return dt;
    }
    // stepPart must be tested first: after a restart from inside the part, m_part is already reset
    // and moving on would skip a part. On success dt holds what the part left over.
    if (!stepPart(part, dt) || !part->isDone()) return 0.0;
    return moveOn(dt);
}

// Steps each new part even when left is 0, so instant parts run in this frame. With parts of 0.1 s
// and 0.3 s and a dt of 0.15, the first leaves 0.05, the second starts and advances by 0.05, and 0
// is returned.
double Sequence::moveOn(double left) {
    for (;;) {
        m_part = ++m_current < m_parts.size() ? m_parts[m_current] : nullptr;
        Action* part = m_part;
        if (!part) {
            m_done = true;
            return left;
        }
        part->startWithTarget(m_target);
        if (!stepPart(part, left) || !part->isDone()) return 0.0;
    }
}

double Sequence::duration() const { return sumOfDurations(m_parts); }

void Sequence::stopParts() {
    if (m_part) m_part->stop();
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<Action*>& parts) {
    auto* spawn = new Spawn(parts);
    spawn->autorelease();
    return spawn;
}

Spawn::Spawn(const std::vector<Action*>& parts) : m_parts(retainAll(parts)) {}

Spawn::~Spawn() { releaseAll(m_parts); }

void Spawn::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    for (Action* part : m_parts) part->startWithTarget(target);
}

double Spawn::step(double dt) {
    if (m_done) return dt;
    bool allDone = true;
    double left = dt;  // what the longest part leaves over
    // Each part gets the full dt because they share the same time. If two parts end in this step
    // with 0.3 and 0.1 left, the spawn returns 0.1, the remainder of the longer one. Without parts
    // the loop is skipped and dt is returned whole.
    for (Action* part : m_parts) {
        if (part->isDone()) continue;
        double partLeft = dt;
        if (!stepPart(part, partLeft)) return 0.0;
        if (part->isDone()) {
            left = std::min(left, partLeft);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0.0;
    m_done = true;
    return left;
}

double Spawn::duration() const {
    double longest = 0.0;
    for (const Action* part : m_parts) {
        const double d = part->duration();
        if (d < 0.0) return -1.0;
        longest = std::max(longest, d);
    }
    return longest;
}

void Spawn::stopParts() {
    for (Action* part : m_parts)
        if (!part->isDone()) part->stop();
}

// ---- Repeat

Repeat* Repeat::create(Action* inner, unsigned times) {
    auto* repeat = new Repeat(inner, times);
    repeat->autorelease();
    return repeat;
}

// A null inner forces the count to 0, and that is what keeps start, step and stopParts from
// dereferencing it.
Repeat::Repeat(Action* inner, unsigned times) : m_inner(inner), m_times(inner ? times : 0) {
    if (m_inner) m_inner->retain();
}

Repeat::~Repeat() {
    if (m_inner) m_inner->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    m_rounds = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

double Repeat::step(double dt) {
    if (m_done) return dt;
    // stepPart overwrites dt with the remainder, which feeds the next round: an inner of 0.2 s and
    // a dt of 0.5 leave 0.3, then 0.1, and the third round uses that up. An instant inner runs all
    // its rounds in one step.
    while (m_rounds < m_times) {
        if (!stepPart(m_inner, dt)) return 0.0;
        if (!m_inner->isDone()) return 0.0;
        // No restart after the last round, so the inner action stays done in its end state.
        if (++m_rounds < m_times) m_inner->startWithTarget(m_target);
    }
    m_done = true;
    return dt;
}

double Repeat::duration() const {
    if (!m_inner) return 0.0;
    const double d = m_inner->duration();
    return d < 0.0 ? -1.0 : d * m_times;
}

void Repeat::stopParts() {
    if (m_rounds < m_times) m_inner->stop();
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(Action* inner) {
    auto* repeat = new RepeatForever(inner);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever(Action* inner) : m_inner(inner) {
    if (m_inner) m_inner->retain();
}

RepeatForever::~RepeatForever() {
    if (m_inner) m_inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionComposite::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    // Most frames stay within one round; starting the next rounds is out of line.
    Action* inner = m_inner;
    double left = dt;
    // A null inner returns here without setting m_done, so the action idles until stopped.
    if (!inner || !stepPart(inner, left) || !inner->isDone()) return 0.0;
    return nextRounds(dt, left);
}

double RepeatForever::nextRounds(double before, double left) {
    for (;;) {
        // The restart comes before the early return below; otherwise the inner action would stay
        // done, and an instant one would not execute again.
        m_inner->startWithTarget(m_target);
        // A round that took no time would come round again at once, without end; the
        // restarted round waits for the next frame instead.
        if (before - left < kTimeEpsilon) return 0.0;
        // Saved before stepPart overwrites left, so the next check measures that round alone.
        before = left;
        if (!stepPart(m_inner, left) || !m_inner->isDone()) return 0.0;
    }
}

void RepeatForever::stopParts() {
    if (m_inner) m_inner->stop();
}

}  // namespace engine
