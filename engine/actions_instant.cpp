/*
 * Implements one-shot actions through execute, which ActionInstant::step calls after marking the
 * action done, so a nested step during a callback does not execute it twice.
 */
#include "engine/actions_instant.h"

#include "engine/node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::execute() {
    // Calling an empty std::function is an error, so an empty one makes this action do nothing.
    if (m_function) m_function();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new RemoveSelf(cleanup);
    action->autorelease();
    return action;
}

// Kept as the last use of the target, since removal can stop this very action.
void RemoveSelf::execute() { m_target->removeFromParentAndCleanup(m_cleanup); }

Place* Place::create(const Point& position) {
    auto* action = new Place(position);
    action->autorelease();
    return action;
}

void Place::execute() { m_target->setPosition(m_position); }

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

void Show::execute() { m_target->setVisible(true); }

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::execute() { m_target->setVisible(false); }

}  // namespace engine
