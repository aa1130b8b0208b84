#pragma once
// The hair salon's test fixture, shared by its test files: the salon opened at a level with a
// chosen look, and the player's moves on it (pages, picks, tool uses).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/sprite.h"
#include "jobs/beauty/hairSalon.h"
#include "jobs/beauty/hairSalonData.h"
#include "shell/ScrollLayer.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace hair_salon_test {

using engine::Point;
using engine::Sprite;

inline constexpr Point kPark{100000, 100000};
inline constexpr engine::Color3B kNatural{30, 30, 30};

class HairSalonTest : public engine_test::ShellFixture {
protected:
    // Job 10 at the stored value `stored` ("userLevelat10"), the girl drawn from `girlRandom`
    // (look = value % 3 + 1); one frame run, input not yet on.
    hairSalon* openSalonStored(int stored, std::uint32_t girlRandom = 0) {
        whichLevel = 10;
        rewardValue = 320;
        settings().setInteger(keys::userLevelAt(10), stored);
        scriptRandom({girlRandom});
        rt().sceneManager().replaceScene(hairSalon::createScene());
        frames(1);
        hairSalon* salon = runningLayer<hairSalon>();
        EXPECT_NE(salon, nullptr);
        return salon;
    }
    hairSalon* openSalon(int level, std::uint32_t girlRandom = 0) { return openSalonStored(level - 1, girlRandom); }
    hairSalon* openSalonWithInput(int level) {
        hairSalon* salon = openSalon(level);
        advance(JobScene::kInputDelaySeconds);
        return salon;
    }
    // A tap on a point of the salon layer.
    void tapInSalon(hairSalon* salon, Point layerPoint) {
        const Point world = salon->convertToWorldSpace(layerPoint);
        tap(world.x, world.y);
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    static ScrollLayer* pagerOf(hairSalon* salon) {
        for (engine::Node* child : salon->getChildren())
            if (auto* pager = dynamic_cast<ScrollLayer*>(child)) return pager;
        return nullptr;
    }
    static int openTools(hairSalon* salon) {
        return int(std::count_if(salon->panelTools.begin(), salon->panelTools.end(),
                                 [](Sprite* tool) { return tool->getOpacity() == 255; }));
    }
    // Marks the first n used slots.
    static void markSlots(hairSalon* salon, int n) {
        for (int i = 0; i < n; ++i) salon->usedSlots[std::size_t(i)] = 1;
    }
    // Turns the panel to the page by drags in its column, one page a drag.
    void showPage(hairSalon* salon, int page) {
        ScrollLayer* pager = pagerOf(salon);
        while (pager->getCurrentPage() != page) {
            const Point from = salon->convertToWorldSpace(Point(200, 600));
            const float by = pager->getCurrentPage() < page ? -300.0f : 300.0f;
            drag({from, Point(from.x, from.y + by)}, 0.2);
            advance(0.3);
        }
    }
    // Picks the tool on its page as a player does.
    void pickTool(hairSalon* salon, int id) {
        showPage(salon, hair_salon::kPanelTools[std::size_t(id)].page);
        tapNode(salon->panelTools[std::size_t(id)]);
    }
    // One use of the picked tool: a short stroke over the hair, lifted.
    void useTool(hairSalon* salon, Point from = Point(700, 560), Point to = Point(760, 500)) {
        drag({salon->convertToWorldSpace(from), salon->convertToWorldSpace(to)}, 0.2);
    }
};

}  // namespace hair_salon_test
