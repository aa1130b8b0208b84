#pragma once
// Per-node per-frame updates and timers by key.
//
// Contract: an update or timer scheduled in frame N first advances in frame N + 1, by a full
// frame; a timer fires when its elapsed time >= its delay - 1e-9, so a 2.0 s one-shot
// scheduled in frame N fires in frame N + 120. Scheduling a key that is still pending replaces
// it and counts its delay from now. Updates and timers of a node outside the running scene are
// held. An update or timer removed during a pass is not called again, even in that pass.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Node;

class Timer : public Ref {
public:
    Node* target() const { return m_target; }
    const std::string& key() const { return m_key; }

private:
    friend class Scheduler;
    Timer() = default;

    Node* m_target = nullptr;
    std::string m_key;
    std::function<void(float)> m_callback;
    double m_interval = 0.0;
    double m_delay = 0.0;
    double m_elapsed = 0.0;
    unsigned m_repeat = 0;  // firings left after the first; kRepeatForever never ends
    unsigned m_fired = 0;
    std::uint64_t m_startFrame = 0;
    std::ptrdiff_t m_slot = -1;
};

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    // repeat: number of firings after the first (Node::kRepeatForever for no end); the first
    // firing comes after delay, the next ones every interval.
    void schedule(Node* node, std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  std::string_view key);
    void unschedule(Node* node, std::string_view key);
    void unscheduleAllTimers(Node* node);
    // Timers and the update.
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, std::string_view key) const;

    // Step (4) of the frame.
    void runUpdates(float dt, std::uint64_t frame);
    // Step (5) of the frame.
    void runTimers(double dt, std::uint64_t frame);

    std::size_t timerCount() const { return m_liveTimers; }
    std::size_t updateCount() const { return m_liveUpdates; }

private:
    void removeTimer(Timer* timer);
    void compact();

    struct UpdateEntry {
        Node* node;
        std::uint64_t startFrame;
    };
    std::vector<UpdateEntry> m_updates;  // null node where an update left
    std::vector<Timer*> m_timers;        // null where a timer left
    std::size_t m_liveUpdates = 0;
    std::size_t m_liveTimers = 0;
    bool m_running = false;
};

}  // namespace engine
