#pragma once
// Job 7, gift delivery: a thought bubble pops up at one of thirty places and shows the gift box
// wished for there; the player drags that box out of the side panel onto the bubble. A right
// delivery sparkles and the bubble pops up elsewhere with a new wish. The panel slides shut
// while a box is dragged, and its tab shuts and opens it too. Level L offers boxes 1..L and
// asks for 14, 19, 24, 29 or 34 deliveries, then the popup.
//
// State lives in the sprites: the tab's opacity is 255 while the panel is open and 254 while it
// is shut; the bubble's tag counts the bubbles shown; the drag copy's opacity is 254 while a
// box is dragged and 255 otherwise. No background busy lock and no holds.

#include <array>
#include <vector>

#include "jobs/JobScene.h"
#include "jobs/household/GiftDeliveryData.h"

class GiftDelivery : public JobScene {
public:
    static engine::Scene* createScene();
    GiftDelivery() : JobScene(7) {}

    // The drag: the copy follows the finger, and the wished box is delivered as soon as it
    // covers the bubble's point, the finger still down.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // A release without a delivery puts the box back and opens the panel.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The next wish and bubble, then the end test.
    void ChangePlace();
    // Ends the job at the bubble that brings the count to 10 + 5 × L.
    void LevelDone();

    int level() const { return m_level; }
    engine::Sprite* panel() const { return m_panel; }
    engine::Sprite* tab() const { return m_tab; }
    // Box k on the panel, 1..L (null outside).
    engine::Sprite* box(int k) const;
    engine::Sprite* bubble() const { return m_bubble; }
    engine::Sprite* wishBox() const { return m_wishBox; }
    engine::Sprite* dragCopy() const { return m_dragCopy; }
    int wish() const { return m_wish; }
    bool panelOpen() const;
    // The panel's place when open or shut, in the job's space.
    engine::Point panelPosition(bool open) const;

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    void openPanel();
    void shutPanel();
    void slidePanel(bool open);
    void parkDragCopy();

    engine::Sprite* m_panel = nullptr;
    engine::Sprite* m_tab = nullptr;
    std::array<engine::Sprite*, gift_delivery::kBoxCount> m_boxes{};
    engine::Sprite* m_bubble = nullptr;
    engine::Sprite* m_wishBox = nullptr;
    std::vector<engine::Point> m_places;
    std::vector<engine::Point> m_boxPositions;
    int m_wish = 1;
    int m_level = 1;
    int m_pickedBox = 0;
    engine::Sprite* m_dragCopy = nullptr;
};
