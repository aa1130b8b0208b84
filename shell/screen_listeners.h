#pragma once
// The one touch listener and one key listener that every screen, popup and job registers on
// its own layer, with the layer's scene-graph priority.

#include <type_traits>

#include "engine/event_dispatcher.h"
#include "engine/event_listener.h"
#include "engine/runtime.h"
#include "engine/touch.h"

struct ScreenListeners {
    engine::TouchListener* touch = nullptr;  // held by the event dispatcher
    engine::KeyListener* key = nullptr;      // held by the event dispatcher
};

// Binds the screen's four touch handlers and its key handler (null: keys are heard and
// ignored) and registers both listeners on the screen.
template <class Screen>
ScreenListeners registerScreenListeners(Screen* screen, bool swallowTouches,
                                        bool (Screen::*began)(engine::Touch*, engine::Event*),
                                        void (Screen::*moved)(engine::Touch*, engine::Event*),
                                        void (Screen::*ended)(engine::Touch*, engine::Event*),
                                        void (Screen::*cancelled)(engine::Touch*, engine::Event*),
                                        std::type_identity_t<void (Screen::*)(engine::KeyCode, engine::Event*)> keyReleased) {
    using engine::Event;
    using engine::Touch;
    engine::TouchListener* touch = engine::TouchListener::create();
    touch->setSwallowTouches(swallowTouches);
    touch->onTouchBegan = [screen, began](Touch* t, Event* e) { return (screen->*began)(t, e); };
    touch->onTouchMoved = [screen, moved](Touch* t, Event* e) { (screen->*moved)(t, e); };
    touch->onTouchEnded = [screen, ended](Touch* t, Event* e) { (screen->*ended)(t, e); };
    touch->onTouchCancelled = [screen, cancelled](Touch* t, Event* e) { (screen->*cancelled)(t, e); };
    engine::KeyListener* key = engine::KeyListener::create();
    key->onKeyReleased = [screen, keyReleased](engine::KeyCode k, Event* e) {
        if (keyReleased) (screen->*keyReleased)(k, e);
    };
    engine::EventDispatcher& dispatcher = engine::runtime().eventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(touch, screen);
    dispatcher.addEventListenerWithSceneGraphPriority(key, screen);
    return {touch, key};
}
