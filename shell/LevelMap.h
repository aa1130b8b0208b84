#pragma once
// The town map between the dress-up hub and the jobs: seventeen houses on a scrolling map (one
// per job and a coming-soon house), locks for the jobs not yet unlocked and up to five stars
// of completions each. A tap on the house of whichLevel starts that job through the job table;
// a tap on another unlocked house shows a notice. Back and the back key open the leave-map
// popup. The map is built from the store each time it is entered.
//
// Input: none, no drag and no key, during the 5.0 s cloud intro. After it, the map takes
// touches and the back key only while Back's opacity is 255 (254 while it bounces and for good
// once a job is starting) and no child carries kPopupTag (the notice or the popup).

#include <vector>

#include "engine/event_listener.h"
#include "engine/geometry.h"
#include "engine/layer.h"

namespace engine {
class Scene;
class ScrollView;
class Sprite;
class Touch;
}  // namespace engine

class LevelMap : public engine::Layer {
public:
    static constexpr float kIntroSeconds = 5.0f;
    // A touch is a tap while the finger stays closer than this to where it went down.
    static constexpr float kTapDistance = 20.0f;

    // A new scene holding a new map; without it when it cannot be built.
    static engine::Scene* createScene();
    ~LevelMap() override;
    bool init() override;

    // After the intro: allows dragging the map, then registers the touch listener (not
    // swallowing) and the key listener.
    void registerTouch();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // House n (1..17), or null.
    engine::Sprite* house(int n) const;
    engine::Sprite* mapBackground() const { return m_mapBackground; }
    engine::Sprite* backButton() const { return m_back; }
    engine::ScrollView* scrollView() const { return m_scrollView; }

private:
    void buildHouse(int n, int unlocked);
    void openLeaveMapPopup();
    bool inputOpen() const;
    void recordTouch(engine::Touch* touch);
    // The touch point in the map background's space.
    engine::Point pointOnMap() const;
    void startJobSoon();

    engine::KeyListener* m_keyListener = nullptr;      // held by the event dispatcher
    engine::TouchListener* m_touchListener = nullptr;  // held by the event dispatcher
    engine::Point m_touchPoint;
    float m_sideOffset = 0.0f;
    engine::Node* m_draggedNode = nullptr;  // never set
    int m_registered = 0;
    engine::Sprite* m_mapBackground = nullptr;
    engine::Sprite* m_back = nullptr;
    // 100 while no house is armed.
    float m_largestMove = 100.0f;
    int m_armedHouse = 0;  // 0-based
    engine::Point m_touchDownPoint;
    std::vector<engine::Sprite*> m_houses;  // each retained
    engine::ScrollView* m_scrollView = nullptr;
};
