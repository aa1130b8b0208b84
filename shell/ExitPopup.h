/*
 * A layer that builds its picture and buttons in init() and starts listening shortly afterwards;
 * its touch handlers share one recorded point.
 */
#pragma once
// The quit confirmation that the title screen opens on the back key.

#include "engine/event_listener.h"
#include "engine/layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class ExitPopup : public engine::Layer {
public:
    bool init() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

private:
    void registerListeners();
    void recordTouch(engine::Touch* touch);

    // In m_picture's space, not the screen's, so init() must have built the picture before a touch
    // is recorded.
    engine::Point m_touchPoint;
    int m_state = 0;
    engine::Sprite* m_picture = nullptr;
    engine::Sprite* m_no = nullptr;
    engine::Sprite* m_yes = nullptr;
};
