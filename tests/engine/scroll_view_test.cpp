// The scroll view: panning with the finger within its edges, sharing the touch with the layer
// that holds it, and drawing clipped to its view.

#include <gtest/gtest.h>

#include "engine/event_dispatcher.h"
#include "engine/layer.h"
#include "engine/renderer.h"
#include "engine/scroll_view.h"
#include "engine/touch.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Point;
using engine::Size;

// Drags a finger over a scroll view and checks where its content ends up, who else hears the touch
// and which pixels get drawn. makeView() first puts the view in a running scene, which the touches
// and the drawing go through. The content offset lies between (0, 0) and view size minus content
// size, here (400 − 1000, 300 − 800) = (−600, −500); with bounce on, a drag may pass those limits
// until the finger lifts.
class ScrollViewTest : public engine_test::GameFixture {
protected:
    // A 400 × 300 view at (100, 100) over 1000 × 800 of content, in a layer of the scene.
    engine::ScrollView* makeView() {
        engine::Scene* scene = startScene();
        holder = engine::Layer::create();
        scene->addChild(holder);
        engine::ScrollView* view = engine::ScrollView::create(Size(400, 300));
        view->setPosition(Point(100, 100));
        view->setContainerSize(Size(1000, 800));
        holder->addChild(view);
        frames(1);
        return view;
    }
    // Set by makeView() and held by the scene, not by the fixture.
    engine::Layer* holder = nullptr;
};

TEST_F(ScrollViewTest, PansOnlyWhileDraggingIsOnAndStopsAtTheEdgesWithoutBounce) {
    engine::ScrollView* view = makeView();
    view->setBounceable(false);
    drag({Point(300, 200), Point(250, 180)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0)) << "dragging is off by default";

    view->setDraggingEnabled(true);
    drag({Point(300, 200), Point(250, 180)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(-50, -20));
    view->setContentOffset(Point(-500, -450));
    // Without the limit this would give −500 − 150 = −650 and −450 − 100 = −550.
    drag({Point(300, 200), Point(150, 100)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(-600, -500)) << "held at the far edges";
    EXPECT_EQ(view->minContainerOffset(), Point(-600, -500));
    view->setContentOffset(Point(-20, -20));
    drag({Point(200, 200), Point(300, 300)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0)) << "and at the near ones";

    // The view spans x 100 to 500, so the finger lands to its right; where it goes down decides
    // whether the view pans.
    drag({Point(600, 200), Point(500, 200)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0)) << "a finger that went down outside the view";
}

TEST_F(ScrollViewTest, WithBounceTheContentSlidesBackInsideAfterTheLift) {
    engine::ScrollView* view = makeView();
    view->setDraggingEnabled(true);
    // Bounce is on without being asked for, so the content follows the finger the full 60 past its
    // near edge.
    drag({Point(200, 200), Point(260, 200)}, 0.2);
    EXPECT_EQ(view->getContentOffset(), Point(60, 0));
    advance(engine::ScrollView::kBounceBackSeconds);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
}

TEST_F(ScrollViewTest, TheHoldingLayerHearsTheSameTouchAndSwitchingDraggingOffStopsThePan) {
    engine::ScrollView* view = makeView();
    view->setDraggingEnabled(true);
    int began = 0, moved = 0, ended = 0;
    engine::TouchListener* listener = engine::TouchListener::create();
    // Counts and returns true in one expression; claiming the touch is what lets the listener hear
    // the moves and the lift.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++began > 0; };
    listener->onTouchMoved = [&](engine::Touch*, engine::Event*) { ++moved; };
    listener->onTouchEnded = [&](engine::Touch*, engine::Event*) { ++ended; };
    rt().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, holder);

    down(300, 200);
    move(280, 200);
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), Point(-20, 0));
    view->setDraggingEnabled(false);
    // With the pan still on, this move would have taken the offset to −100.
    move(200, 200);
    up(200, 200);
    EXPECT_EQ(view->getContentOffset(), Point(-20, 0));
    EXPECT_EQ(began, 1);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(ended, 1);
}

TEST_F(ScrollViewTest, DrawsItsContentOnlyInsideTheView) {
    engine::ScrollView* view = makeView();
    // The content reaches past the view to the right and above, so only clipping can keep red out
    // of the pixels checked there.
    view->getContainer()->addChild(engine::LayerColor::create(engine::Color4B{255, 0, 0, 255}, 1000, 800));
    engine::Renderer renderer(1024, 768);
    renderer.drawScene(runningScene(), Size(1024, 768));
    // Frame rows count from the top: design y 250 is row 768 − 250.
    EXPECT_EQ(renderer.pixel(300, 768 - 250), 0xFFFF0000u);
    EXPECT_EQ(renderer.pixel(550, 768 - 250), 0xFF000000u) << "right of the view";
    EXPECT_EQ(renderer.pixel(300, 768 - 450), 0xFF000000u) << "above the view";
    EXPECT_EQ(renderer.pixel(50, 768 - 250), 0xFF000000u) << "left of the view";
}

}  // namespace
