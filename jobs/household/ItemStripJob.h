#pragma once
// A job with the scrolling item strip (the food jobs): the strip sees every touch first and
// last, and the job says what a tap on an item does. The job's own part of touch began runs
// the strip's item test where its rules put it and ends with the strip's grab.

#include "jobs/JobScene.h"
#include "jobs/household/ItemStrip.h"

class ItemStripJob : public JobScene {
public:
    using JobScene::JobScene;

    // The strip's reset comes before the frame's home gate, so a touch that the gates stop
    // can neither tap an item nor drag the strip.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    // A tap on an item runs itemTapped, whatever the gates say by now: the press itself passed
    // them when the touch began.
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    const ItemStrip& strip() const { return m_strip; }

protected:
    // The job's action for a tap on strip item i (0-based).
    virtual void itemTapped(int i) = 0;

    ItemStrip m_strip;
};
