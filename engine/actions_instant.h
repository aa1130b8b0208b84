#pragma once
// Instant actions: they take no time and act once, when their turn comes (at their first step,
// or inside a sequence as soon as the part before them ends, several in one frame if need be).
// Factories return autoreleased actions.

#include <functional>
#include <utility>

#include "engine/action.h"
#include "engine/geometry.h"

namespace engine {

// Calls a closure. The closure may stop or start actions of any node (its own target and the
// sequence that holds this call included) and remove nodes, its own target or an ancestor
// among them; the engine keeps the objects involved alive until the step has finished.
class CallFunc final : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}

    std::function<void()> m_function;
};

// Removes the target from its parent, by default with cleanup (its actions, this one and the
// sequence that holds it included, and its timers stop).
class RemoveSelf final : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);

protected:
    void execute() override;

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}

    bool m_cleanup;
};

// Sets the target's position.
class Place final : public ActionInstant {
public:
    static Place* create(const Point& position);

protected:
    void execute() override;

private:
    explicit Place(const Point& position) : m_position(position) {}

    Point m_position;
};

class Show final : public ActionInstant {
public:
    static Show* create();

protected:
    void execute() override;

private:
    Show() = default;
};

class Hide final : public ActionInstant {
public:
    static Hide* create();

protected:
    void execute() override;

private:
    Hide() = default;
};

}  // namespace engine
