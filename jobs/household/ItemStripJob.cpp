/*
 * Places the strip around the base class's touch handling: it is reset before the base handler
 * runs, and dragged or asked for a tap after it.
 */
#include "jobs/household/ItemStripJob.h"

using namespace engine;

bool ItemStripJob::onTouchBegan(Touch* touch, Event* event) {
    m_strip.resetTouch();
    return JobScene::onTouchBegan(touch, event);
}

void ItemStripJob::onTouchMoved(Touch* touch, Event* event) {
    JobScene::onTouchMoved(touch, event);
    m_strip.dragTo(touchPoint());
}

void ItemStripJob::onTouchEnded(Touch* touch, Event* event) {
    JobScene::onTouchEnded(touch, event);
    if (const int tapped = m_strip.tappedItem(); tapped >= 0) itemTapped(tapped);
}
