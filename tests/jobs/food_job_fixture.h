#pragma once
// Play helpers of the two food jobs, which share the scrolling item strip: the job opened through
// the job table at a level, touches given in the job layer's own (unsqueezed) space, the strip
// scrolled by drags on it until an item is in view, and the popup's Shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/household/ItemStripJob.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace food_jobs {

using engine::Point;

class FoodJobFixture : public engine_test::ShellFixture {
protected:
    // Job n at level L as the job map starts it (through the job table, its dress paid), shown
    // at once; input not yet registered.
    template <class Job>
    Job* openJob(int job, int level) {
        whichLevel = job;
        rewardValue = economy::dressPrice(job);
        settings().setInteger(keys::userLevelAt(job), level - 1);
        rt().sceneManager().replaceScene(job_table::createJobScene(job));
        frames(1);
        Job* layer = runningLayer<Job>();
        EXPECT_NE(layer, nullptr) << "job " << job << " starts its own class";
        return layer;
    }

    void downInJob(const JobScene* job, Point p) {
        const Point w = job->convertToWorldSpace(p);
        down(w.x, w.y);
    }
    void moveInJob(const JobScene* job, Point p) {
        const Point w = job->convertToWorldSpace(p);
        move(w.x, w.y);
    }
    void upInJob(const JobScene* job, Point p) {
        const Point w = job->convertToWorldSpace(p);
        up(w.x, w.y);
    }
    void tapInJob(const JobScene* job, Point p) {
        downInJob(job, p);
        upInJob(job, p);
    }
    // A drag from a to b in the job's space, one move a frame over the seconds.
    void dragInJob(const JobScene* job, Point a, Point b, double seconds = 0.2) {
        drag({job->convertToWorldSpace(a), job->convertToWorldSpace(b)}, seconds);
    }

    // A finger down on the centre of the node's world box, and lifted there later (the frame's
    // step at the down is when a tap's action starts).
    void press(const engine::Node* node) {
        const engine::Rect box = worldBox(node);
        m_pressed = Point(box.midX(), box.midY());
        down(m_pressed.x, m_pressed.y);
    }
    void lift() { up(m_pressed.x, m_pressed.y); }

    static float stripX(const ItemStripJob* job) { return job->strip().layer()->getPositionX(); }
    static bool onScreen(const engine::Node* node) {
        const engine::Rect box = worldBox(node);
        return box.minX() >= 0 && box.maxX() <= 1024;
    }
    // Drags on the strip, below its items' centres, until item i is wholly on the screen.
    void scrollToItem(const ItemStripJob* job, int i) {
        const engine::Sprite* item = job->strip().item(i);
        for (int attempt = 0; attempt < 4 && !onScreen(item); ++attempt) {
            const float itemX = stripX(job) + job->strip().item(i)->getPositionX();
            const float step = std::clamp(512.0f - itemX, -900.0f, 900.0f);
            const float from = step > 0 ? 150.0f : 1050.0f;
            dragInJob(job, Point(from, 600), Point(from + step, 600));
        }
        ASSERT_TRUE(onScreen(item)) << "item " << i << " cannot be scrolled into view";
    }
    // A player's tap on strip item i, scrolled into view first.
    void tapItem(const ItemStripJob* job, int i) {
        scrollToItem(job, i);
        tapNode(job->strip().item(i));
    }

    CongratulationPopup* popup() const {
        const auto popups = nodesOfClass<CongratulationPopup>();
        return popups.size() == 1 ? popups[0] : nullptr;
    }
    // Shop on the popup; the stored completions of the job then.
    int shopAndStoredLevel(int job) {
        CongratulationPopup* shown = popup();
        if (!shown) return ADD_FAILURE() << "no popup", -1;
        tapNode(shown->shopButton());
        return settings().getInteger(keys::userLevelAt(job));
    }

    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    // The job map on its way in (the 1.0 s fade) or there.
    bool leavingToMap() {
        engine::Scene* scene = runningScene();
        if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<LevelMap*>(child)) return true;
        return false;
    }

private:
    Point m_pressed;
};

}  // namespace food_jobs
