// The beauty jobs' side panel on a squeezed job layer: rod, pages, slot frames and tools, the
// swing-in, paging in the panel column only, and the tools' hit test by page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "jobs/beauty/BeautyToolPanel.h"
#include "shell/ScrollLayer.h"
#include "shell/layout.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::Point;

// Slot y values per page, as the make-up job lays its four pages out.
const std::vector<std::vector<float>> kPages{{300, 50}, {300, 50}, {300, 50}, {150}};

class PanelTest : public engine_test::GameFixture {
protected:
    using GameFixture::GameFixture;

    // A job layer squeezed as every job's is, with a panel of kPages, one tool per frame.
    void openPanel() {
        m_job = engine::Layer::create();
        layout::squeezeWideScreen(m_job);
        startScene()->addChild(m_job);
        BeautyToolPanel panel(m_job);
        int n = 0;
        for (const auto& slots : kPages) {
            pages.push_back(panel.addPage());
            for (float y : slots) {
                frames_.push_back(panel.addSlot(y));
                tools.push_back(BeautyToolPanel::addTool(frames_.back(), "MV_PanelTool_" + std::to_string(++n) + ".png"));
            }
        }
        pager = panel.createPager();
        rod = panel.rod();
        EXPECT_EQ(panel.pageCount(), 4);
    }
    // A point of the job layer, in design (world) space.
    Point world(Point inJob) const { return m_job->convertToWorldSpace(inJob); }
    // A vertical drag in the job layer's space (the squeeze leaves y alone).
    void dragInJob(float x, float fromY, float toY) {
        const Point a = world(Point(x, fromY)), b = world(Point(x, toY));
        drag({a, b}, 0.2);
        advance(0.3);
    }
    bool hit(int tool, Point inJob) const { return BeautyToolPanel::hits(tools[std::size_t(tool - 1)], m_job, inJob); }
    // The job-layer point at the centre of tool k as it stands now.
    Point centreInJob(int tool) const {
        const engine::Rect box = worldBox(tools[std::size_t(tool - 1)]);
        return m_job->convertToNodeSpace(Point(box.midX(), box.midY()));
    }
    engine::Node* job() const { return m_job; }

    ScrollLayer* pager = nullptr;
    engine::Sprite* rod = nullptr;
    std::vector<engine::Layer*> pages;
    std::vector<engine::Sprite*> frames_;
    std::vector<engine::Sprite*> tools;

private:
    engine::Layer* m_job = nullptr;
};

TEST_F(PanelTest, RodPagesFramesAndToolsStandWhereTheJobsPutThem) {
    openPanel();
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(rod->imageName(), "HSM_PanelRod.png");
    EXPECT_EQ(rod->getParent(), job());
    EXPECT_EQ(rod->getPosition(), Point(-1485, 384));
    EXPECT_EQ(pager->getParent(), job());
    EXPECT_EQ(pager->getPosition(), Point(-1500, 0));
    EXPECT_EQ(pager->getLocalZOrder(), 0);
    EXPECT_LT(rod->getOrderOfArrival(), pager->getOrderOfArrival()) << "the pages draw over the rod";
    EXPECT_EQ(pager->getTouchRect(), engine::Rect(0, 0, 366, 768));
    ASSERT_EQ(pager->getPageCount(), 4);

    std::size_t k = 0;
    for (std::size_t p = 0; p < kPages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_EQ(pages[p]->getParent(), pager);
        EXPECT_EQ(pages[p]->getPosition(), Point(0, 768.0f * float(p)));
        EXPECT_EQ(pages[p]->getContentSize(), engine::Size(1024, 768));
        for (float y : kPages[p]) {
            engine::Sprite* frame = frames_[k];
            EXPECT_EQ(frame->getParent(), pages[p]);
            EXPECT_EQ(frame->imageName(), "HSM_Panel.png");
            EXPECT_EQ(frame->getPosition(), Point(179, y));
            engine::Sprite* tool = tools[k];
            EXPECT_EQ(tool->getParent(), frame);
            EXPECT_EQ(tool->getPosition(), Point(224, 45));
            EXPECT_EQ(tool->getAnchorPoint(), Point(0.5f, 0.0f)) << "the tool stands on the point";
            EXPECT_EQ(tool->getBoundingBox().minY(), 45.0f);
            EXPECT_EQ(tool->getScale(), 1.0f);
            ++k;
        }
    }
}

TEST_F(PanelTest, RodAndPagesSwingInTogetherOverTwoSecondsWithAnOvershoot) {
    openPanel();
    float furthest = -10000;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        furthest = std::max(furthest, pager->getPositionX());
        EXPECT_FLOAT_EQ(rod->getPositionX() - pager->getPositionX(), 15.0f) << f;
    }
    EXPECT_GT(furthest, 0.0f) << "the elastic ease overshoots its rest";
    EXPECT_EQ(pager->getPosition(), Point(0, 0));
    EXPECT_EQ(rod->getPosition(), Point(15, 384));
    frames(10);
    EXPECT_EQ(rod->getPosition(), Point(15, 384));
}

// Paging by the pager's rules (more than 153 units pages on), but only from the panel column:
// x 0..366 of the job layer, its edges included.
struct ColumnCase {
    float x;
    float dy;
    int page;
};

class PanelColumnTest : public PanelTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(PanelColumnTest, OnlyDragsStartingInThePanelColumnPage) {
    const ColumnCase& c = GetParam();
    openPanel();
    advance(2.0);
    dragInJob(c.x, 600, 600 + c.dy);
    EXPECT_EQ(pager->getCurrentPage(), c.page);
    EXPECT_EQ(pager->getPosition(), Point(0, -768.0f * float(c.page - 1)));
}

INSTANTIATE_TEST_SUITE_P(Drags, PanelColumnTest,
                         ::testing::Values(ColumnCase{0, -300, 2}, ColumnCase{366, -300, 2}, ColumnCase{180, -154, 2},
                                           ColumnCase{180, -153, 1}, ColumnCase{367, -300, 1},
                                           ColumnCase{-1, -300, 1}, ColumnCase{600, -300, 1}));

TEST_F(PanelTest, APlainTapInTheColumnSettlesOnTheSamePage) {
    openPanel();
    advance(2.0);
    dragInJob(180, 600, 200);
    ASSERT_EQ(pager->getCurrentPage(), 2);
    const Point at = world(Point(180, 400));
    down(at.x, at.y);
    up(at.x, at.y);
    EXPECT_EQ(runningActions(pager), 1u) << "the settle runs";
    advance(0.3);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
}

TEST_F(PanelTest, TheSwingingPanelAlreadyFollowsADragAndItsSettleEndsTheSwing) {
    openPanel();
    advance(0.5);
    dragInJob(180, 600, 300);
    EXPECT_EQ(pager->getCurrentPage(), 2);
    EXPECT_EQ(pager->getPosition(), Point(0, -768)) << "the settle stopped the swing-in";
    advance(2.0);
    EXPECT_EQ(pager->getPosition(), Point(0, -768));
    EXPECT_EQ(rod->getPosition(), Point(15, 384)) << "the rod swings in by itself";
}

// A tool is hit only while its page is in view: on other pages its frame has moved out of the
// window with the page.
TEST_F(PanelTest, AToolIsHitOnlyWhileItsPageIsInView) {
    openPanel();
    advance(2.0);
    const Point tool5 = Point(centreInJob(5).x, centreInJob(5).y - 768 * 2);  // where it stands on page 3
    const Point tool1 = centreInJob(1);
    EXPECT_TRUE(hit(1, tool1));
    EXPECT_FALSE(hit(5, tool5));
    EXPECT_FALSE(hit(2, tool1)) << "the frame below holds another tool";
    for (int page = 2; page <= 3; ++page) dragInJob(180, 600, 300);
    ASSERT_EQ(pager->getCurrentPage(), 3);
    EXPECT_EQ(centreInJob(5), tool5);
    EXPECT_TRUE(hit(5, tool5));
    EXPECT_FALSE(hit(1, tool1));
    EXPECT_FALSE(hit(6, tool5));

    // The box is the tool's own: 150 × 120 standing on (224, 45) of its frame.
    const Point corner = job()->convertToNodeSpace(tools[4]->getParent()->convertToWorldSpace(Point(149, 45)));
    EXPECT_TRUE(hit(5, corner));
    EXPECT_FALSE(hit(5, corner - Point(1, 1)));
}

class PortraitPanelTest : public PanelTest {
protected:
    PortraitPanelTest() : PanelTest(engine::Size(768, 1024)) {}
};

TEST_F(PortraitPanelTest, ThePortraitPanelIsAsHighAsTheWindow) {
    openPanel();
    EXPECT_EQ(rod->getPosition(), Point(-1485, 512));
    EXPECT_EQ(pager->getTouchRect(), engine::Rect(0, 0, 366, 1024));
    EXPECT_EQ(pages[1]->getPosition(), Point(0, 1024));
    EXPECT_EQ(frames_[0]->getPosition(), Point(179, 300)) << "the slots stay where they are in landscape";
    advance(2.0);
    EXPECT_EQ(rod->getPosition(), Point(15, 512));
}

}  // namespace
