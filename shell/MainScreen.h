#pragma once
// The title screen: animated title and Play, more apps, rate, share, the sound switch, and
// the quit confirmation on the back key.

#include <functional>

#include "engine/event_listener.h"
#include "engine/layer.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class MainScreen : public engine::Layer {
public:
    // The tag under which the title screen holds its ExitPopup.
    static constexpr int kExitPopupTag = 333;

    static engine::Scene* createScene();
    bool init() override;

    // Registers the touch and key listeners (2.0 s after the screen opens).
    void setTouchRegister();
    // The title's wobble with its sound and blink overlay.
    void titleEffect();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // The screen that Play fades to: the hub (tests may stand another in).
    static std::function<engine::Scene*()> playSceneFactory;

private:
    void recordTouch(engine::Touch* touch);
    // Busy wait on the background, a tap sound and a bounce, then the action.
    void pressSideButton(engine::Sprite* button, std::function<void()> action);

    engine::Point m_touchPoint;
    float m_sideOffset = 0.0f;
    int m_registered = 0;
    engine::Node* m_draggedNode = nullptr;  // never set: moves and lifts do nothing
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_title = nullptr;
    engine::Sprite* m_play = nullptr;
    engine::Sprite* m_moreApps = nullptr;
    engine::Sprite* m_share = nullptr;
    engine::Sprite* m_rate = nullptr;
    engine::Sprite* m_sound = nullptr;
};
