#pragma once
// The stamina shop: a popup over the hub with twelve stamina packs for coins. A pack adds
// twice its price, up to the cap; packs that would overshoot the cap are greyed and stay
// greyed while this shop is open. After each purchase the hub refreshes its coins and bar.
//
// Input gate: the shop takes touches only while Back's opacity is 255 (254 once closing) and
// no notice (a child with kPopupTag) is shown; its back key ignores the notice. Its touch
// listener swallows, so nothing reaches the hub or its pager while the shop is open.

#include <vector>

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class StaminaScreen : public engine::Layer {
public:
    static constexpr int kPackCount = 12;
    // The price of pack k (from 1); its gain is twice that.
    static int packPrice(int pack);

    ~StaminaScreen() override;
    bool init() override;

    // Greys (100, 100, 100) every pack that the economy greys now; never whitens one again.
    void compareStamina();
    // The swallowing touch listener and the key listener, registered as the shop is built.
    void registerTouch();

    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

private:
    void storePoint(engine::Touch* touch);
    void close(engine::Action* before);
    // The first buyable pack under the touch, or null.
    engine::Sprite* packAt(engine::Touch* touch) const;
    void buy(engine::Sprite* pack);

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    float m_sideOffset = 0.0f;
    engine::Sprite* m_panel = nullptr;
    engine::Sprite* m_back = nullptr;
    std::vector<engine::Sprite*> m_packs;  // packs 1..12; each retained; tag = price
};
