// The side-panel pager: paging by drags, its owners' page reports and tool flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions_ease.h"
#include "engine/actions_interval.h"
#include "engine/layer.h"
#include "engine/ref_array.h"
#include "engine/scene.h"
#include "jobs/beauty/hairSalon.h"
#include "shell/ScrollLayer.h"
#include "shell/ScrollLayerOwner.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Point;

// An owner that records every page it is told.
class RecordingOwner : public engine::Layer, public ScrollLayerOwner {
public:
    // The object comes back autoreleased, so a caller that wants to keep it puts it under a parent
    // at once, as the tests do.
    static RecordingOwner* create() {
        auto* owner = new RecordingOwner();
        owner->init();
        owner->autorelease();
        return owner;
    }
    // Repeats are kept too, so the list shows how many settles were reported and in which order,
    // not only the last page.
    void setPanel(int page) override { told.push_back(page); }
    std::vector<int> told;
};

// The beauty jobs' touch rectangle width.
constexpr float kPanelWidth = 366.0f;
// Well inside the rectangle's 0 to 366; the tests use x = 500 for a finger outside it.
constexpr float kPanelX = 180.0f;

// The pager must become a child of the node under test, because its parent is where it looks for
// an owner to tell.
ScrollLayer* addPager(engine::Node* parent, int pageCount, float height) {
    engine::RefArray* pages = engine::RefArray::create();
    for (int i = 0; i < pageCount; ++i) pages->addObject(engine::Layer::create());
    ScrollLayer* pager = ScrollLayer::create(pages, 0);
    pager->setTouchRect(engine::Rect(0, 0, kPanelWidth, height));
    parent->addChild(pager);
    return pager;
}

// Drags vertically by dy inside the panel: upward from near the bottom, downward from near the top.
template <class Fixture>
void dragBy(Fixture& f, float dy, float height) {
    // The whole path has to stay inside the rectangle, since leaving it settles the pager early.
    // At height 768 a drag of -300 runs from 700 to 400, and one of 400 runs from 100 to 500.
    const float from = dy > 0 ? 100.0f : height - 68.0f;
    f.dragPath({Point(kPanelX, from), Point(kPanelX, from + dy)});
}

class ScrollLayerTest : public engine_test::GameFixture {
public:
    // Public because dragBy is a free template and calls it from outside the fixture.
    void dragPath(const std::vector<Point>& path) { drag(path, 0.2); }

protected:
    void SetUp() override {
        GameFixture::SetUp();
        owner = RecordingOwner::create();
        startScene()->addChild(owner);
    }
    // Pages on from page 1 to the page, then forgets what the owner was told.
    void goToPage(ScrollLayer* pager, int page) {
        // Each drag of 300 is past the fifth of a page (153.6 of 768) and so turns exactly one
        // page. The page asked for must exist: on the last page a drag changes nothing and the
        // loop would not end.
        while (pager->getCurrentPage() < page) {
            dragBy(*this, -300.0f, 768.0f);
            advance(0.3);
        }
        owner->told.clear();
    }

    RecordingOwner* owner = nullptr;
};

struct DragCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    int startPage;
    float dy;  // finger movement, y up: negative is a drag down
    int endPage;
};

class ScrollLayerDragTest : public ScrollLayerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ScrollLayerDragTest, SettlesOnTheRightPageAndTellsTheOwner) {
    const DragCase& c = GetParam();
    ScrollLayer* pager = addPager(owner, 3, 768);
    goToPage(pager, c.startPage);
    ASSERT_EQ(pager->getCurrentPage(), c.startPage);

    // A path of no length is played as a tap: down and up on one spot, which still counts as a
    // settle.
    if (c.dy == 0)
        tap(kPanelX, 400);
    else
        dragBy(*this, c.dy, 768.0f);
    // Page number and report are checked before any further time passes; only the position needs
    // the 0.3 seconds that follow.
    EXPECT_EQ(pager->getCurrentPage(), c.endPage);
    EXPECT_EQ(owner->told, std::vector<int>{c.endPage}) << "setPanel after every settle, changed or not";
    advance(0.3);
    // Pages are stacked upward, so the pager moves down to show later ones: page 1 rests at 0,
    // page 2 at -768, page 3 at -1536.
    EXPECT_EQ(pager->getPosition(), Point(0, float(1 - c.endPage) * 768.0f));
}

// The cases sit on both sides of 768 / 5 = 153.6: 153 springs back and 154 turns the page, in
// either direction. The first and last pages hold even against 400.
INSTANTIATE_TEST_SUITE_P(
    Landscape, ScrollLayerDragTest,
    ::testing::Values(DragCase{"DownByAFifthStays", 1, -153, 1}, DragCase{"DownPastAFifthPagesOn", 1, -154, 2},
                      DragCase{"UpOnTheFirstPageStays", 1, 400, 1}, DragCase{"DownOnTheLastPageStays", 3, -400, 3},
                      DragCase{"UpByAFifthStays", 2, 153, 2}, DragCase{"UpPastAFifthPagesBack", 2, 154, 1},
                      DragCase{"DownPastAFifthFromTheMiddle", 2, -154, 3}, DragCase{"PlainTapStays", 2, 0, 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScrollLayerTest, PagesStackUpwardAndFollowTheFingerUnclamped) {
    ScrollLayer* pager = addPager(owner, 3, 768);
    const auto& pages = pager->getChildren();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2]->getPosition(), Point(0, 1536));
    EXPECT_EQ(pages[2]->getAnchorPoint(), Point(0, 0));
    // Pulled past the first page, then brought back.
    down(kPanelX, 300);
    move(kPanelX, 400.5f);
    // The finger went up 100.5 from 300, and the pager moved by just that, fraction included,
    // though no page lies before the first.
    EXPECT_EQ(pager->getPosition(), Point(0, 100.5f));
    EXPECT_TRUE(owner->told.empty());
    up(kPanelX, 400.5f);
    advance(0.3);
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    EXPECT_EQ(owner->told, std::vector<int>{1});
}

TEST_F(ScrollLayerTest, ADragMustStartInsideTheTouchRectangle) {
    ScrollLayer* pager = addPager(owner, 3, 768);
    // The path enters the panel and then drops 400, more than enough to turn a page, but its first
    // touch at x = 500 is not taken.
    drag({Point(500, 700), Point(kPanelX, 700), Point(kPanelX, 300)}, 0.3);
    advance(0.3);
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_TRUE(owner->told.empty());
}

TEST_F(ScrollLayerTest, LeavingTheRectangleSettlesAtOnceAndTheLiftDoesNothing) {
    ScrollLayer* pager = addPager(owner, 3, 768);
    down(kPanelX, 700);
    move(kPanelX, 500);
    move(500, 500);  // out of the rectangle, 200 below the start
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(owner->told, std::vector<int>{2});
    // Back inside and 600 below the start, yet the touch is already spent: no second report, no
    // further page.
    move(kPanelX, 100);
    up(kPanelX, 100);
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(owner->told, std::vector<int>{2});
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
}

TEST_F(ScrollLayerTest, AToolInUseStopsTheDragAndTellsNothing) {
    ScrollLayer* pager = addPager(owner, 3, 768);
    owner->isToolInUse = true;
    dragBy(*this, -300.0f, 768.0f);
    advance(0.3);
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_TRUE(owner->told.empty());

    // Set in the middle of a drag: the pages stay where the finger left them, unsettled.
    owner->isToolInUse = false;
    down(kPanelX, 700);
    move(kPanelX, 600);
    owner->isToolInUse = true;
    move(kPanelX, 400);
    up(kPanelX, 400);
    advance(0.3);
    // Only the move from 700 to 600 counted. A settle at the lift would have taken the pager to a
    // page's resting place, 0 or -768, so -100 shows that none ran.
    EXPECT_EQ(pager->getPosition(), Point(0, -100));
    EXPECT_EQ(pager->getCurrentPage(), 1);
    EXPECT_TRUE(owner->told.empty());
}

TEST_F(ScrollLayerTest, ADragDuringTheSwingInStopsItAndLandsOnThePage) {
    ScrollLayer* pager = addPager(owner, 3, 768);
    pager->setPosition(Point(-1500, 0));
    pager->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(2.0f, Point(0, 0)), 2.0f));
    advance(0.5);
    dragBy(*this, -200.0f, 768.0f);
    advance(0.3);
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
    // Longer than the rest of the two-second swing: were that action still alive, it would pull
    // the pager back to (0, 0).
    advance(2.0);
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
}

TEST_F(ScrollLayerTest, WithoutPagesEverySettleReturnsHomeOnPageOne) {
    // Built without addPager, so there is no page array and no setTouchRect call; the report of
    // page 1 shows that the drag is taken all the same.
    ScrollLayer* pager = ScrollLayer::create(nullptr, 0);
    ASSERT_NE(pager, nullptr);
    owner->addChild(pager);
    dragBy(*this, -300.0f, 768.0f);
    advance(0.3);
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    EXPECT_EQ(owner->told, std::vector<int>{1});
}

TEST_F(ScrollLayerTest, ThePagingOfAPlainParentWorksWithoutReports) {
    engine::Layer* plain = engine::Layer::create();
    runningScene()->addChild(plain);
    ScrollLayer* pager = addPager(plain, 3, 768);
    dragBy(*this, -200.0f, 768.0f);
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
    // The fixture's owner is in the scene but is not the pager's parent, so it hears nothing.
    EXPECT_TRUE(owner->told.empty());
}

class PortraitScrollLayerTest : public engine_test::PortraitFixture {
public:
    void dragPath(const std::vector<Point>& path) { drag(path, 0.2); }
};

TEST_F(PortraitScrollLayerTest, TheStepIsAFifthOfTheTallerPage) {
    RecordingOwner* owner = RecordingOwner::create();
    startScene()->addChild(owner);
    // The rectangle has to be 1024 high as well, because the drags below start at 1024 - 68 = 956.
    ScrollLayer* pager = addPager(owner, 3, 1024);
    EXPECT_EQ(pager->getPageHeight(), 1024);
    EXPECT_EQ(pager->getChildren()[1]->getPosition(), Point(0, 1024));
    // A fifth of 1024 is 204.8, so 204 stays and 205 turns the page.
    dragBy(*this, -204.0f, 1024.0f);
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 1);
    dragBy(*this, -205.0f, 1024.0f);
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(pager->getPosition(), Point(0, -1024));
    EXPECT_EQ(owner->told, (std::vector<int>{1, 2}));
}

// The salon is reached through the same owner path as any other.
class SalonPanelTest : public engine_test::GameFixture {
public:
    void dragPath(const std::vector<Point>& path) { drag(path, 0.2); }
};

TEST_F(SalonPanelTest, TheSalonFollowsItsPanelAndItsToolFlagHoldsThePages) {
    startScene();
    engine::Scene* scene = hairSalon::createScene();
    rt().sceneManager().replaceScene(scene);
    frames(1);
    hairSalon* salon = nullptr;
    // The salon is one of the scene's children, so it is found by its type.
    for (engine::Node* child : scene->getChildren())
        if (auto* s = dynamic_cast<hairSalon*>(child)) salon = s;
    ASSERT_NE(salon, nullptr);
    EXPECT_EQ(salon->currentPanel, 1);
    EXPECT_EQ(salon->selectedTool, -1);
    EXPECT_FALSE(salon->isToolInUse);

    ScrollLayer* pager = addPager(salon, 7, 768);
    dragBy(*this, -200.0f, 768.0f);
    EXPECT_EQ(salon->currentPanel, 2);

    // The page already on show changes nothing: the picked tool and the colour stay.
    salon->selectedTool = 5;
    // Values other than the defaults -1 and 0, so that a reset would show.
    salon->colorIndex = 3;
    tap(kPanelX, 400);
    EXPECT_EQ(salon->selectedTool, 5);
    EXPECT_EQ(salon->colorIndex, 3);

    salon->isToolInUse = true;
    dragBy(*this, -200.0f, 768.0f);
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(salon->selectedTool, 5);
    EXPECT_TRUE(salon->isToolInUse) << "the pager only reads the flag";

    salon->isToolInUse = false;
    // A real change of panel, from 2 back to 1, is what clears the tool and the colour.
    dragBy(*this, 200.0f, 768.0f);
    EXPECT_EQ(salon->currentPanel, 1);
    EXPECT_EQ(salon->selectedTool, -1);
    EXPECT_EQ(salon->colorIndex, 0);
}

}  // namespace
