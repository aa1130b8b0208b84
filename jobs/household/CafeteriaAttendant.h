#pragma once
// Job 9, the cafeteria: customers come one at a time, a boy in a new random tint (sometimes
// mirrored) walking in from the right to the counter, where a thought bubble shows the item he
// wants. The player drags a copy of that item from the 47 shelf items onto him; a wrong item is
// not taken, and a release that delivered nothing holds touches for 0.4 s. The job ends at the
// delivery to customer 10, 14, 17, 21 or 25 for levels 1 to 5.
//
// A delivery is taken only while the boy stands at the counter running no action, and it sets
// the order to 0 (no item has that number), so one customer takes one delivery: nothing more is
// taken until the next customer has walked in.
//
// Drag copy states (its opacity): 255 idle and hidden, 254 following the finger, 253 delivered.

#include <array>

#include "jobs/JobScene.h"
#include "jobs/household/CafeteriaAttendantData.h"

class CafeteriaAttendant : public JobScene {
public:
    static engine::Scene* createScene();
    CafeteriaAttendant() : JobScene(9) {}

    // The next customer: the boy walks out, takes a new look and walks in; his order is drawn
    // at once, his bubble shows when he has arrived.
    void genreter();

    // Drags the copy; over the counter with the ordered item, to a boy who has arrived, it is
    // delivered.
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // A copy that delivered nothing goes back (and touches are held for 0.4 s).
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    int level() const { return m_level; }
    // The item the customer wants (0 once he has been served), the item last picked, and the
    // customers called so far, the current one included.
    int order() const { return m_order; }
    int picked() const { return m_picked; }
    int customers() const { return m_customers; }
    // Shelf item 1..47 (null outside).
    engine::Sprite* item(int i) const;
    engine::Sprite* boy() const { return m_boy; }
    engine::Sprite* bubble() const { return m_bubble; }
    engine::Sprite* orderPicture() const { return m_orderPicture; }
    engine::Sprite* dragCopy() const { return m_dragCopy; }
    engine::Sprite* foreground() const { return m_foreground; }

protected:
    void buildJob() override;
    void firstStep() override;
    void jobTouchBegan(const engine::Point& point) override;

private:
    void deliver();
    void afterDelivery();
    void endOfJob();

    engine::Sprite* m_foreground = nullptr;
    engine::Sprite* m_boy = nullptr;
    engine::Sprite* m_bubble = nullptr;
    int m_order = 0;
    int m_picked = 0;
    int m_customers = 0;
    int m_level = 1;
    std::array<engine::Sprite*, cafeteria::kItemSlots> m_items{};
    engine::Sprite* m_dragCopy = nullptr;
    engine::Sprite* m_orderPicture = nullptr;
};
