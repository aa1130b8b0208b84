#pragma once
// The leave-map popup: Cancel closes it, OK goes back to the hub after an interstitial. The
// job map builds it and adds it to itself at z-order 1000 with kPopupTag; it swallows every
// touch while it is open, so the map beneath gets none.
//
// Gate: Cancel's opacity. The popup is inert until Cancel has faded in to 255 (2.0 s) and
// closed again (254) from the first press or back key on.

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

class exitGame : public engine::Layer {
public:
    bool init() override;

    // Registers the swallowing touch listener and the key listener; runs at once when built.
    void registerTouch();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The back key (code 6) while the gate is open: the popup closes 0.2 s later.
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    engine::Sprite* picture() const { return m_picture; }
    engine::Sprite* cancelButton() const { return m_cancel; }
    engine::Sprite* okButton() const { return m_ok; }

private:
    void recordTouch(engine::Touch* touch);

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    float m_sideOffset = 0.0f;
    engine::Node* m_draggedNode = nullptr;  // never set
    engine::Sprite* m_picture = nullptr;
    engine::Sprite* m_cancel = nullptr;
    engine::Sprite* m_ok = nullptr;
};
