#pragma once
// The popup that ends every job: it shows the reward and offers Shop (collect the reward, store
// the progress, go to a fresh hub) and Replay (the same job again, nothing stored); the back
// key goes to the hub without storing. Every way out shows the interstitial that the popup
// requested when it was built. Jobs build it without arguments and add it at z-order 1000;
// it reads whichLevel, rewardValue and the stored level itself.
//
// Gate: Shop's opacity, 255 while the popup waits and 254 from the first press or back key on,
// so a reward is collected once at most.

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

class CongratulationPopup : public engine::Layer {
public:
    bool init() override;
    // The back key (code 6) while the gate is open: no sound, no bounce, nothing stored.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

    // Registers the swallowing touch listener and the key listener; runs at once when built.
    void registerTouch();

    // The level L of job whichLevel when the popup was built, and the reward it shows.
    int level() const { return m_level; }
    int reward() const { return m_reward; }
    engine::Sprite* shopButton() const { return m_shop; }
    engine::Sprite* replayButton() const { return m_replay; }
    engine::Label* rewardLabel() const { return m_rewardLabel; }
    engine::Sprite* coin() const { return m_coin; }

private:
    void recordTouch(engine::Touch* touch);
    void shop();
    void replay();

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    engine::Sprite* m_shop = nullptr;
    engine::Sprite* m_replay = nullptr;
    int m_level = 1;
    int m_reward = 0;
    engine::Label* m_rewardLabel = nullptr;
    engine::Sprite* m_coin = nullptr;
};
