#pragma once
// Runs every started action once a frame, in the order they were started.
//
// Contract: an action started in frame N first steps in frame N + 1; a node's actions are held
// while the node is outside the running scene and run from the frame after it enters. A stop
// takes effect at once: a stopped action is not stepped again, even later in the same pass.
// Callbacks may stop or start actions of any node (their own target included) and remove
// nodes; the action being stepped and its target stay alive until its step returns.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // Steps every eligible action by dt; frame is the current frame number.
    void update(double dt, std::uint64_t frame);
    // Actions started and not yet finished or stopped, over all nodes.
    std::size_t runningActionCount() const { return m_live; }

private:
    void detach(Action* action);
    void compact();

    std::vector<Action*> m_running;  // start order; null where an action left
    std::size_t m_live = 0;
    bool m_updating = false;
};

}  // namespace engine
