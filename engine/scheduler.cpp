/*
 * Keeps updates and timers in two slot arrays that the frame passes walk by index. Each node or
 * timer remembers its slot, so a removal empties it in place without moving the others, and
 * additions go to the end. Callbacks may therefore schedule and unschedule during a pass: empty
 * slots are skipped, and new entries wait for a later frame. Gaps are closed outside a pass, when
 * the remembered slots are renumbered.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/runtime.h"

namespace engine {

Scheduler::~Scheduler() {
    // Nodes can outlive the scheduler, so their plain timer pointers and update slots are cleared
    // before the timers are released.
    for (Timer* timer : m_timers) {
        if (!timer) continue;
        timer->m_target->m_timers.clear();
        timer->m_slot = -1;
        timer->release();
    }
    for (const UpdateEntry& entry : m_updates)
        if (entry.node) entry.node->m_updateSlot = -1;
}

void Scheduler::scheduleUpdate(Node* node) {
    // The slot doubles as the "scheduled" flag; a repeated call keeps the first entry and its
    // start frame.
    if (node->m_updateSlot >= 0) return;
    // Compacting moves entries, which would make a running pass skip some; it also has to come
    // before the new slot number is taken.
    if (!m_running) compact();
    node->m_updateSlot = std::ptrdiff_t(m_updates.size());
    m_updates.push_back({node, runtime().frame()});
    ++m_liveUpdates;
}

void Scheduler::unscheduleUpdate(Node* node) {
    if (node->m_updateSlot < 0) return;
    m_updates[std::size_t(node->m_updateSlot)].node = nullptr;
    node->m_updateSlot = -1;
    --m_liveUpdates;
}

void Scheduler::schedule(Node* node, std::function<void(float)> callback, float interval, unsigned repeat,
                         float delay, std::string_view key) {
    // A pending key is replaced: the new timer counts its delay from now.
    unschedule(node, key);
    if (!m_running) compact();
    auto* timer = new Timer();
    timer->m_target = node;
    timer->m_key = std::string(key);
    timer->m_callback = std::move(callback);
    timer->m_interval = std::max(0.0, secondsFromFloat(interval));
    timer->m_delay = std::max(0.0, secondsFromFloat(delay));
    timer->m_repeat = repeat;
    timer->m_startFrame = runtime().frame();
    timer->m_slot = std::ptrdiff_t(m_timers.size());
    // This list owns the reference from new; the node's list holds a plain pointer.
    m_timers.push_back(timer);
    node->m_timers.push_back(timer);
    ++m_liveTimers;
}

void Scheduler::removeTimer(Timer* timer) {
    // A slot of -1 means the timer has already left, so removing it twice releases it once.
    if (timer->m_slot < 0) return;
    m_timers[std::size_t(timer->m_slot)] = nullptr;
    timer->m_slot = -1;
    --m_liveTimers;
    auto& list = timer->m_target->m_timers;
    list.erase(std::find(list.begin(), list.end(), timer));
    // Released last, because this may destroy the timer whose target was just read.
    timer->release();
}

void Scheduler::unschedule(Node* node, std::string_view key) {
    for (Timer* timer : node->m_timers) {
        if (timer->m_key == key) {
            removeTimer(timer);
            // The removal has altered the list being walked, so the loop must stop; schedule keeps
            // keys unique per node.
            return;
        }
    }
}

void Scheduler::unscheduleAllTimers(Node* node) {
    while (!node->m_timers.empty()) removeTimer(node->m_timers.back());
}

void Scheduler::unscheduleAll(Node* node) {
    unscheduleAllTimers(node);
    unscheduleUpdate(node);
}

bool Scheduler::isScheduled(const Node* node, std::string_view key) const {
    return std::any_of(node->m_timers.begin(), node->m_timers.end(),
                       [&](const Timer* timer) { return timer->m_key == key; });
}

void Scheduler::runUpdates(float dt, std::uint64_t frame) {
    m_running = true;
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        // Copied, because an update that schedules another may reallocate the array.
        const UpdateEntry entry = m_updates[i];
        Node* node = entry.node;
        if (!node || entry.startFrame >= frame || !node->m_running || node->m_enterFrame >= frame) continue;
        // Keeps the node alive if its own update drops the last other reference.
        RefPtr<Node> keep(node);
        node->update(dt);
    }
    m_running = false;
    compact();
}

void Scheduler::runTimers(double dt, std::uint64_t frame) {
    m_running = true;
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* timer = m_timers[i];
        if (!timer || timer->m_startFrame >= frame) continue;
        Node* node = timer->m_target;
        if (!node->m_running || node->m_enterFrame >= frame) continue;
        // Time is added only while the node is on stage, so a held timer resumes where it stopped.
        timer->m_elapsed += dt;
        const double due = timer->m_fired == 0 ? timer->m_delay : timer->m_interval;
        // Without the tolerance, rounding in the summed frame times could delay a firing by a
        // frame.
        if (timer->m_elapsed < due - kTimeEpsilon) continue;
        // The callback gets the whole time counted. With delay and interval 0.25 and steps of 0.1,
        // it fires at 0.3, passes 0.3 and carries 0.05 into the next count.
        const float elapsed = float(timer->m_elapsed);
        // A timer due every frame starts each count afresh; others keep the time past their due.
        timer->m_elapsed = due > 0.0 ? std::max(0.0, timer->m_elapsed - due) : 0.0;
        ++timer->m_fired;
        RefPtr<Timer> keepTimer(timer);
        RefPtr<Node> keepNode(node);
        // m_fired already includes this firing: repeat 0 ends at the first, repeat 2 at the third.
        const bool last = timer->m_repeat != Node::kRepeatForever && timer->m_fired > timer->m_repeat;
        // A one-shot leaves before its callback runs, so the callback may schedule its key anew.
        if (last) removeTimer(timer);
        timer->m_callback(elapsed);
    }
    m_running = false;
    compact();
}

void Scheduler::compact() {
    // Compacts only with more than 32 gaps that also fill over half the array: 100 slots with 60
    // live stay, with 45 live they shrink to 45.
    if (m_updates.size() - m_liveUpdates > 32 && (m_updates.size() - m_liveUpdates) * 2 > m_updates.size()) {
        std::size_t out = 0;
        for (const UpdateEntry& entry : m_updates) {
            if (!entry.node) continue;
            entry.node->m_updateSlot = std::ptrdiff_t(out);
            m_updates[out++] = entry;
        }
        m_updates.resize(out);
    }
    if (m_timers.size() - m_liveTimers > 32 && (m_timers.size() - m_liveTimers) * 2 > m_timers.size()) {
        std::size_t out = 0;
        for (Timer* timer : m_timers) {
            if (!timer) continue;
            timer->m_slot = std::ptrdiff_t(out);
            m_timers[out++] = timer;
        }
        m_timers.resize(out);
    }
}

}  // namespace engine
