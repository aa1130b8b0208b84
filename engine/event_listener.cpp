/*
 * Builds autoreleased listeners and counts only real switches from enabled to disabled, so
 * disabling a listener twice adds one to m_disables.
 */
#include "engine/event_listener.h"

namespace engine {

void EventListener::setEnabled(bool enabled) {
    if (m_enabled && !enabled) ++m_disables;
    m_enabled = enabled;
}

TouchListener* TouchListener::create() {
    auto* listener = new TouchListener();
    listener->autorelease();
    return listener;
}

KeyListener* KeyListener::create() {
    auto* listener = new KeyListener();
    listener->autorelease();
    return listener;
}

}  // namespace engine
