#pragma once
// The frame that every job stands on: the wide-screen squeeze, the home button, input from
// 2.0 s after the job opens, the back key, the input gates and the end through the
// congratulation popup. A job class adds only what its job does, through the hooks below.
//
// Input gates, in the order touch began applies them:
// - the listeners' enabled flags (off during a hold, and for good after the back key);
// - the home button's opacity: 255 idle, 254 once the player leaves or the job is finished;
//   it never returns to 255, so it latches the job;
// - the background busy lock, for the jobs that use it: the job's own part of touch began
//   runs only while the background sprite runs no action.
//
// A job never writes the stored settings; the popup does all saving.

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class JobScene : public engine::Layer {
public:
    // Where a job moves a finished tool, a used item or a hint ring that is not shown.
    static constexpr engine::Point kParkPoint{100000.0f, 100000.0f};
    static constexpr float kInputDelaySeconds = 2.0f;
    static constexpr float kEndDelaySeconds = 1.0f;
    static constexpr int kPopupZOrder = 1000;
    static constexpr int kHomeZOrder = 100;

    // A scene holding a bare job of that number: its frame alone (squeeze, home button, input,
    // back key) with nothing of a job's own, which is what the frame's and the popup's tests
    // play. Without the layer when it cannot be built.
    static engine::Scene* createScene(int job);

    explicit JobScene(int job) : m_job(job) {}

    // Runs the creation frame: the base layer (false when it fails, and nothing else happens),
    // the squeeze, buildJob(), the home button, firstStep(), and registerTouch 2.0 s later.
    bool init() override;

    // Creates the touch listener (not swallowing) and the key listener on this layer.
    void registerTouch();
    // Touches off now and back t seconds after the latest hold.
    void HoldTouchOFF(float t);
    void EnableTouch();

    // The frame's part of touch began: store the point, the home gate, the home press; then,
    // past the background lock, jobTouchBegan(). Always true, so the touch goes on to moved
    // and ended.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    // Store the point only, unless a job adds more.
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // Calls onTouchEnded with the same arguments.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // The back key (code 6) while the home button is idle: both listeners off, every sound
    // effect stopped, and the job map fades in at once. Other keys are ignored.
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // The job number this layer plays (1..16).
    int jobNumber() const { return m_job; }
    engine::Sprite* homeButton() const { return m_homeButton; }
    engine::Sprite* background() const { return m_background; }
    const engine::Point& touchPoint() const { return m_touchPoint; }
    engine::TouchListener* touchListener() const { return m_touchListener; }
    engine::KeyListener* keyListener() const { return m_keyListener; }

protected:
    // Reads the job's level and builds its picture, background first (into m_background).
    virtual void buildJob() {}
    // What runs besides input once the layer is built (a first hint, a first customer).
    virtual void firstStep() {}
    // The job's own part of touch began, at the touch point, once the gates have passed.
    virtual void jobTouchBegan(const engine::Point& point) { (void)point; }
    // Whether the job's own part of touch began waits for the background to run no action.
    virtual bool usesBackgroundLock() const { return false; }

    // The level L of job whichLevel, from the stored progress.
    static int readLevel();
    // arc4random scaled into [0, 1) by 2^-32, which jobs stretch to their ranges.
    static float randomUnit();
    // The default end: the big star burst, the home button latched, and 1.0 s later (a delay
    // on the background, the busy lock) the congratulation popup at z-order 1000.
    void endJob();
    // Builds the congratulation popup and adds it at z-order 1000 now (nothing when it cannot
    // be built); for the jobs that end through a Done button of their own.
    void addCongratulationPopup();
    // The node that carries delays meant as the background busy lock: the background, or the
    // layer itself in a job that has none.
    engine::Node* busyCarrier();
    void recordTouch(engine::Touch* touch);

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    float iphoneShift = 0.0f;
    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_homeButton = nullptr;

private:
    void pressHome();

    int m_job;
};
