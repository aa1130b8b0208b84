#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"
#include "engine/runtime.h"

namespace engine {

namespace {
constexpr std::size_t kPrefetchTargetsAhead = 8;
constexpr std::size_t kPrefetchActionsAhead = 16;
}  // namespace

ActionManager::~ActionManager() {
    for (Action* action : m_running) {
        if (!action) continue;
        if (Node* target = action->m_target) target->m_actions.clear();
        action->m_slot = -1;
        action->release();
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (action->m_slot >= 0) return;  // already running
    if (!m_updating) compact();
    action->retain();
    action->m_startFrame = runtime().frame();
    action->startWithTarget(target);
    action->m_slot = std::ptrdiff_t(m_running.size());
    m_running.push_back(action);
    target->m_actions.push_back(action);
    ++m_live;
}

void ActionManager::detach(Action* action) {
    m_running[std::size_t(action->m_slot)] = nullptr;
    action->m_slot = -1;
    --m_live;
    auto& list = action->m_target->m_actions;
    list.erase(std::find(list.begin(), list.end(), action));
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || action->m_slot < 0) return;
    RefPtr<Action> keep(action);
    detach(action);
    action->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Stopping an action may run game code that starts others; take the list as it stands.
    std::vector<RefPtr<Action>> actions(target->m_actions.begin(), target->m_actions.end());
    for (const auto& action : actions) removeAction(action.get());
}

void ActionManager::update(double dt, std::uint64_t frame) {
    m_updating = true;
    // Actions started during this pass are appended and skipped by their start frame.
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        // Thousands of actions and their targets do not fit the processor's nearer caches, and
        // each step waits on both: ask for them a few actions ahead (the action first, its
        // target once the action has arrived).
        if (i + kPrefetchTargetsAhead < m_running.size())
            if (const Action* ahead = m_running[i + kPrefetchTargetsAhead]) __builtin_prefetch(ahead->m_target);
        if (i + kPrefetchActionsAhead < m_running.size()) __builtin_prefetch(m_running[i + kPrefetchActionsAhead]);
        Action* action = m_running[i];
        if (!action || action->m_startFrame >= frame) continue;
        Node* target = action->m_target;
        if (!target->m_running || target->m_enterFrame >= frame) continue;
        RefPtr<Action> keepAction(action);
        RefPtr<Node> keepTarget(target);
        action->step(dt);
        if (action->isDone() && action->m_slot >= 0) detach(action);
    }
    m_updating = false;
    compact();
}

void ActionManager::compact() {
    const std::size_t holes = m_running.size() - m_live;
    if (holes == 0 || (holes < 64 && holes * 4 < m_running.size())) return;
    std::size_t out = 0;
    for (Action* action : m_running) {
        if (!action) continue;
        action->m_slot = std::ptrdiff_t(out);
        m_running[out++] = action;
    }
    m_running.resize(out);
}

}  // namespace engine
