#pragma once
// The dress-up hub between the title screen and the jobs: the girl, sixteen dresses on a
// pager, the coin counter, the stamina bar with its low-stamina warning and the stamina shop
// behind it, Play with its checks, Home, the back key and the rewarded video.
//
// Input gate: the hub takes touches and the back key only while Home's opacity is 255 (254
// from a leave or a video request on) and no child carries kPopupTag (a notice or the shop).

#include <vector>

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Label;
class ProgressTimer;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class DressupView : public engine::Layer {
public:
    // The tag of the low-stamina warning, a child of the stamina bar.
    static constexpr int kLessStaminaTag = 321;

    // A new scene holding a new hub; without the hub when it cannot be built.
    static engine::Scene* createScene();
    ~DressupView() override;
    bool init() override;

    // Shows the stored coins; then, unless noOffer, shows the video offer when it is hidden and
    // the economy offers the video. It never hides the offer.
    void updateCoins(bool noOffer);
    // Sets the bar to the stored stamina and adds or removes the warning by the economy's rule.
    void updateStamina();
    // The rewarded-video poll, every frame from a request on. A close shows the offer again
    // and keeps the poll on for a grace of kVideoGraceSeconds, because hosts report the
    // completion up to a frame or more after the close; a completion (with or after the
    // close, within the grace) pays the video reward once and ends the poll; a grace that runs
    // out ends it unpaid.
    void checkVideo();
    static constexpr float kVideoGraceSeconds = 1.0f;
    // Registers the touch listener (not swallowing) and the key listener; 2.0 s after opening.
    void registerTouch();

    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesCancelled(engine::Touch* touch, engine::Event* event);

    // The dress on the girl, 1..16, or 0 before the first choice.
    int chosenDress() const { return m_chosenDress; }

private:
    void storePoint(engine::Touch* touch);
    void play();
    void chooseDress();
    void requestVideo();
    void addStaminaWarning();
    bool staminaWarningShown() const;
    bool inputOpen() const;

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    float m_sideOffset = 0.0f;
    engine::Sprite* m_background = nullptr;  // busy while it runs an action
    engine::Sprite* m_home = nullptr;
    engine::Sprite* m_play = nullptr;
    engine::Sprite* m_girl = nullptr;
    float m_largestMove = 100.0f;
    engine::Point m_touchDownPoint{100000.0f, 100000.0f};
    int m_dressCandidate = 0;  // 0-based
    int m_chosenDress = 0;
    std::vector<engine::Sprite*> m_dresses;  // page order; each retained
    engine::Sprite* m_staminaBar = nullptr;
    engine::ProgressTimer* m_staminaProgress = nullptr;
    engine::Sprite* m_coinBox = nullptr;
    engine::Label* m_coinLabel = nullptr;
    engine::Sprite* m_videoOffer = nullptr;  // opacity 0 hidden, 255 offered, 254 requested

    // The video poll's grace: whether the close was seen, and when (runtime seconds).
    bool m_videoCloseSeen = false;
    double m_videoClosedAt = 0.0;
};
