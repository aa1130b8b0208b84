// The game's screens drawn in bands: every frame of each screen drawn with 2, 3 and 8 threads
// must be the frame one thread draws, bit for bit, at the design size and at a window size that
// stretches every draw (title, hub, the map's intro, dish washing with its hint, the popup over
// the job's burst, gift packaging's cloud puff, make-up's stencil hint window, hair design's
// brush trail in its render texture). And the screenshot's render texture of the whole scene is
// the frame the renderer draws.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "jobs/beauty/HairDesign.h"
#include "jobs/household/GiftPakaging.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/globals.h"
#include "shell/helpers.h"
#include "shell/job_table.h"
#include "shell/layout.h"
#include "shell/screen_factory.h"
#include "shell/stored_keys.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
using engine::Renderer;

constexpr int kThreadCounts[] = {1, 2, 3, 8};
struct Window {
    int width, height;
};
constexpr Window kWindows[] = {{1024, 768}, {1366, 741}};

class BandDrawingTest : public engine_test::ShellFixture {
protected:
    // One renderer per window size and thread count, kept across the screens as the host keeps
    // its renderer.
    void SetUp() override {
        ShellFixture::SetUp();
        for (const Window& w : kWindows)
            for (const int threads : kThreadCounts) {
                m_frames.push_back(std::make_unique<Renderer>(w.width, w.height));
                m_frames.back()->setThreads(threads);
            }
    }

    // Steps `count` frames, drawing the running scene after every `every`-th with each renderer;
    // the frames of each window size must all be the one thread's.
    void expectSameFramesInBands(const char* screen, int count, int every = 6) {
        for (int f = 0; f < count; ++f) {
            frames(1);
            if (f % every != 0) continue;
            for (auto& frame : m_frames) frame->drawScene(runningScene(), engine::Size(1024, 768));
            for (std::size_t i = 0; i < m_frames.size(); ++i) {
                const Renderer& one = *m_frames[i - i % std::size(kThreadCounts)];
                const Renderer& banded = *m_frames[i];
                const std::string difference = firstDifference(one, banded);
                EXPECT_EQ(difference, "") << screen << ", frame " << f << ", " << banded.width() << " x "
                                          << banded.height() << " with " << banded.threads() << " threads";
                if (!difference.empty()) return;
            }
        }
    }

    static std::string firstDifference(const Renderer& one, const Renderer& other) {
        const std::vector<std::uint32_t>& a = one.pixels();
        const std::vector<std::uint32_t>& b = other.pixels();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                char text[120];
                std::snprintf(text, sizeof text, "at (%d, %d): 0x%08X with one thread, 0x%08X with bands",
                              int(i) % one.width(), int(i) / one.width(), unsigned(a[i]), unsigned(b[i]));
                return text;
            }
        return {};
    }

    JobScene* openJob(int number, int level) {
        whichLevel = number;
        rewardValue = 50;
        settings().setInteger(keys::userLevelAt(number), level - 1);
        rt().sceneManager().replaceScene(job_table::createJobScene(number));
        frames(1);
        return runningLayer<JobScene>();
    }

    std::vector<std::unique_ptr<Renderer>> m_frames;
};

TEST_F(BandDrawingTest, EveryScreenIsTheSameInBandsAsOnOneThread) {
    rt().sceneManager().replaceScene(MainScreen::createScene());
    expectSameFramesInBands("title", 30);
    rt().sceneManager().replaceScene(DressupView::createScene());
    expectSameFramesInBands("hub", 30);
    rt().sceneManager().replaceScene(LevelMap::createScene());
    expectSameFramesInBands("map intro", int(LevelMap::kIntroSeconds * 60), 15);

    JobScene* dishes = openJob(1, 1);
    ASSERT_NE(dishes, nullptr);
    expectSameFramesInBands("dish washing", 150, 15);
    // A job's end: the big burst, the popup a second later.
    setParticle(dishes, layout::screenCentre(), true);
    expectSameFramesInBands("the burst", 60, 4);
    dishes->addChild(createLayer<CongratulationPopup>(), JobScene::kPopupZOrder);
    expectSameFramesInBands("popup with burst", 90, 6);

    // Gift packaging: the first tool's tap bursts at the box and puffs a cloud of 500 large
    // additive particles.
    auto* packaging = static_cast<GiftPakaging*>(openJob(6, 2));
    ASSERT_NE(packaging, nullptr);
    for (int i = 0; i < 300 && packaging->tool(0)->getColor().r != 255; ++i) frames(1);
    tapNode(packaging->tool(0));
    expectSameFramesInBands("gift packaging's puff", 40, 3);

    // Make-up: the girl under the round stencil of the hint window.
    ASSERT_NE(openJob(13, 5), nullptr);
    expectSameFramesInBands("make-up's hint window", 130, 13);

    // Hair design: a stroke on the first guide stamps brush sprites into the trail's render
    // texture between frames.
    auto* hair = static_cast<HairDesign*>(openJob(12, 1));
    ASSERT_NE(hair, nullptr);
    advance(2.0);
    const Point first = hair->hintTool(0)->convertToWorldSpace({16, 55});
    const Point second = hair->hintTool(0)->convertToWorldSpace({71, 55});
    down(first.x, first.y);
    for (int k = 1; k <= 12; ++k) {
        const Point to = k % 2 ? second : first;
        move(to.x, to.y + float(k));
        expectSameFramesInBands("hair design's trail", 1, 1);
    }
    up(first.x, first.y + 12);
}

// The screenshot draws the scene into a render texture of the window's size; that render
// texture, drawn in bands, holds the frame one thread draws, as does the runtime's own renderer
// with the thread count the host set.
TEST_F(BandDrawingTest, TheScreenshotsRenderTextureAndTheRuntimesFrameHoldTheFrame) {
    JobScene* dishes = openJob(1, 1);
    ASSERT_NE(dishes, nullptr);
    setParticle(dishes, layout::screenCentre(), true);
    frames(20);
    engine::RenderTexture* shot = engine::RenderTexture::create(1024, 768);
    shot->clear(0, 0, 0, 1);
    shot->begin();
    shot->drawNode(runningScene());
    shot->end();
    Renderer one(1024, 768);
    one.setThreads(1);
    one.drawScene(runningScene(), engine::Size(1024, 768));
    EXPECT_TRUE(one.pixels() == shot->pixels());
    rt().setRenderThreads(3);
    const Renderer& hosts = rt().renderNow();
    EXPECT_EQ(hosts.threads(), 3);
    EXPECT_TRUE(one.pixels() == hosts.pixels());
}

}  // namespace
