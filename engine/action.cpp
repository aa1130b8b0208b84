#include "engine/action.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine {

double secondsFromFloat(float seconds) {
    if (!std::isfinite(seconds)) return double(seconds);
    // Durations are written with a few decimals: below 8 s a float's spacing is under a
    // micro-second, so the nearest micro-second that gives the float back is the decimal.
    if (std::fabs(seconds) < 8.0f) {
        const double micro = std::round(double(seconds) * 1e6) / 1e6;
        if (float(micro) == seconds) return micro;
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, seconds);
    double value = double(seconds);
    std::from_chars(text, written.ptr, value);
    return value;
}

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
}

double ActionInstant::step(double dt) {
    if (m_done) return dt;
    m_done = true;
    execute();
    return dt;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.0;
}

double ActionInterval::step(double dt) {
    if (m_done) return dt;
    m_elapsed += dt;
    if (m_elapsed >= m_duration - kTimeEpsilon) {
        m_done = true;
        update(1.0f);
        return std::max(0.0, m_elapsed - m_duration);
    }
    update(float(m_elapsed / m_duration));
    return 0.0;
}

}  // namespace engine
