// The spa played as a player plays it: tools picked from the side panel and dragged over the
// girl's face, pages turned by dragging the panel, the Done button tapped at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "jobs/beauty/SpaView.h"
#include "jobs/beauty/SpaViewData.h"
#include "shell/CongratulationPopup.h"
#include "shell/LevelMap.h"
#include "shell/ScrollLayer.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/job_fixture.h"
#include "tests/support/play_helpers.h"

namespace {

using engine::Point;
using engine::Sprite;

// Tools by page, in the order a player works them (pairs as their first tool).
struct PageWork {
    // Numbered from 1, as currentPage() counts, so showPage can compare the two directly.
    int page;
    // Indices into spa::kTools. A pair appears only as its first item: 8 stands for 8 and 9, 10
    // for 10 and 11, because layPair works first and first + 1 itself.
    std::vector<int> tools;
};
// The order within a mask page matters: the shower rests until the mask is complete and the towel
// until the shower is, so 0, 1, 2 cannot be shuffled.
const std::vector<PageWork> kPlayOrder{
    {1, {0, 1, 2}}, {2, {3, 4, 5}}, {3, {6, 7, 8}}, {4, {10, 12}}, {5, {13, 14, 15}}, {6, {16}},
};

// The helpers drive the view through touches. pick leaves the finger down, moveUseSpriteTo,
// coverSpots and moveTipTo need it down, and lift ends the hold, so a test composes them in that
// order. The work... helpers and layPair run the whole cycle and return with the finger up.
class SpaViewTest : public engine_test::JobFixture<SpaView, 11> {
protected:
    // Job 11 at level L as the job map opens it (no fade); `randoms` go first (the look, then
    // the pimple layout's draws): girl 1 and pimple layout A unless a test says otherwise.
    SpaView* createJob(int level, std::vector<std::uint32_t> randoms = {0, 1}) {
        return JobFixture::openJob(level, std::move(randoms), false);
    }
    // The same with the panel swung in and input registered.
    SpaView* openJob(int level, std::vector<std::uint32_t> randoms = {0, 1}) {
        return JobFixture::openJob(level, std::move(randoms), true);
    }

    // The bounding box is in the parent's space, so the parent does the conversion. The job layer
    // is scaled to 0.8 in x, and a layer point used as a touch point would land beside the sprite.
    static Point centreOf(const Sprite* sprite) {
        const engine::Rect box = sprite->getBoundingBox();
        return sprite->getParent()->convertToWorldSpace(Point(box.midX(), box.midY()));
    }
    // The finger's world point that puts the use sprite (80 above it) on a layer point.
    static Point fingerFor(SpaView* job, Point layerPoint) { return job->convertToWorldSpace(layerPoint - spa::kAboveFinger); }

    // Actions running on the background are the view's busy mark. The 600-frame cap keeps an
    // action that never ends from hanging the run; the wait then simply returns, and the caller's
    // next expectation has to notice.
    void waitUntilIdle(SpaView* job) {
        for (int i = 0; i < 600 && runningActions(job->background()) > 0; ++i) frames(1);
    }
    // The finger stays down on return. A failed ASSERT here leaves only this helper, as gtest's
    // fatal checks do, so the calling test goes on.
    void pick(SpaView* job, int tool) {
        waitUntilIdle(job);
        const Point at = centreOf(job->tool(tool));
        down(at.x, at.y);
        ASSERT_EQ(job->selectedTool(), tool);
    }
    // Sends only a move, so a tool must already be held. The target is where the use sprite should
    // be, not the finger.
    void moveUseSpriteTo(SpaView* job, Point layerPoint) {
        const Point f = fingerFor(job, layerPoint);
        move(f.x, f.y);
    }
    // The held tool over every face spot in order, until it is done or the spots run out.
    void coverSpots(SpaView* job) {
        // The selection is tested before each move because a tool may complete part way: the
        // shower, for one, also counts spots its droplets washed. Nothing is checked after the
        // last spot, so callers test for -1 themselves.
        for (const Point& spot : spa::kFaceSpots) {
            if (job->selectedTool() < 0) return;
            moveUseSpriteTo(job, spot);
        }
    }
    // The release point is worked back from the use sprite's present position. After a completion
    // the sprite may already be at the park point, and the finger then goes up there, which still
    // ends the touch.
    void lift(SpaView* job) {
        const Point f = fingerFor(job, job->useSprite()->getPosition());
        up(f.x, f.y);
    }
    // Drags the panel column one page on (down) or back (up), and waits out the settle and
    // the page's busy second.
    void turnPage(SpaView* job, bool forward) {
        // Starting only when idle keeps the drag clear of the previous page's busy second.
        waitUntilIdle(job);
        // World y grows upwards, so 500 to 200 is a drag of 300 down the panel and brings the next
        // page.
        const float from = forward ? 500.0f : 200.0f, to = forward ? 200.0f : 500.0f;
        drag({Point(150, from), Point(150, to)}, 0.2);
        // The panel settles first. Its background can be idle while it still slides, as the
        // snap-back test shows, so waiting for idle alone could return too early.
        advance(0.3);
        waitUntilIdle(job);
    }
    // When the wanted page is already on show no drag is made and its state is kept; a real page
    // change resets the face. The ASSERT also ends the forward loop if a drag fails to turn the
    // page, which would otherwise repeat for ever.
    void showPage(SpaView* job, int page) {
        while (job->currentPage() < page) {
            const int before = job->currentPage();
            turnPage(job, true);
            ASSERT_EQ(job->currentPage(), before + 1);
        }
        while (job->currentPage() > page) turnPage(job, false);
    }

    // A face-spot tool from pick to its completion and flight back.
    void workFaceTool(SpaView* job, int tool) {
        // Completion is expected while the finger is still down, since the tool lets go by itself
        // at the last spot. The half second after the lift outlasts the flight back, after which
        // opacities and done flags have their final values.
        pick(job, tool);
        coverSpots(job);
        EXPECT_EQ(job->selectedTool(), -1) << "tool " << tool << " completes over all spots";
        lift(job);
        advance(0.5);
    }
    // The pimple remover or the plucker, its tip laid on every target still there.
    void workTipTool(SpaView* job, int tool) {
        // Usable after an interrupted go: targets dealt with earlier are passed over, and the loop
        // ends as soon as the tool completes.
        pick(job, tool);
        const bool pimples = tool == spa::kPimpleRemover;
        for (int k = 0; k < (pimples ? spa::kPimpleCount : spa::kHairCount) && job->selectedTool() >= 0; ++k) {
            Sprite* target = pimples ? job->pimple(k) : job->eyebrowHair(k);
            // An untouched target has opacity 255. It reads 254 from the moment it is hit and 0
            // once gone, so both states are skipped.
            if (target->getOpacity() != 255) continue;
            moveTipTo(job, pimples, target->getPosition());
            // A little longer than the 0.6 s in which a popping pimple blocks the next one; moving
            // on sooner would waste the touch.
            advance(0.65);
        }
        EXPECT_EQ(job->selectedTool(), -1);
        lift(job);
        advance(0.5);
    }
    void moveTipTo(SpaView* job, bool pimples, Point target) {
        Sprite* use = job->useSprite();
        // The tip is given in the use sprite's own space, so it goes through world space into the
        // layer's. Its offset from the sprite's position is then taken off the target: with the
        // tip at (-20, 30) from the sprite and a target of (600, 400), the sprite goes to (620,
        // 370) and the tip lies on the target.
        const Point tip = job->convertToNodeSpace(use->convertToWorldSpace(pimples ? spa::kPimpleTip : spa::kPluckerTip));
        moveUseSpriteTo(job, target - (tip - use->getPosition()));
    }
    // Both items of a pair laid on their places.
    void layPair(SpaView* job, int first) {
        // Takes the pair's first tool only. Any value other than kFirstEyePatch is handled as the
        // cucumber pair.
        const auto& places = first == spa::kFirstEyePatch ? spa::kEyePatchTargets : spa::kCucumberTargets;
        for (int k = 0; k < 2; ++k) {
            pick(job, first + k);
            // Item k goes to place k, so the second never meets a place already covered, which
            // would be passed over and leave it in the hand.
            moveUseSpriteTo(job, places[std::size_t(k)]);
            EXPECT_EQ(job->selectedTool(), -1);
            lift(job);
        }
        // The laid items stay about two seconds and then fly off; the eye patches free the tools
        // again after 2.45 s at the latest. The next pick must not come before that.
        advance(2.5);
        waitUntilIdle(job);
    }
    void work(SpaView* job, int tool) {
        using spa::Role;
        // The default branch takes every role worked over the face spots, such as mask, shower and
        // towel. For the pair roles the tool is handed on as the first of its pair, so a 9 or an
        // 11 must not be passed in.
        switch (spa::kTools[std::size_t(tool)].role) {
            case Role::PimpleRemover:
            case Role::Plucker: workTipTool(job, tool); break;
            case Role::EyePatch:
            case Role::Cucumber: layPair(job, tool); break;
            default: workFaceTool(job, tool); break;
        }
    }

    // Counts over the audio log so far, not since the last call; a test that cares about new
    // sounds notes the count beforehand.
    int played(const std::string& file) { return engine_test::effectsPlayed(audioLog(), file); }
    // Which of the five sparkle files plays depends on a random draw, so the sum is the only count
    // that holds without scripting it.
    int anySparkle() {
        int n = 0;
        for (int k = 1; k <= 5; ++k) n += played("Sparkle_" + std::to_string(k) + ".mp3");
        return n;
    }
    static bool unlocked(int tool, int level) { return spa::kTools[std::size_t(tool)].unlockLevel <= level; }
};

// ---- Every level to the popup, the finish count checked at every finish test.

class SpaViewLevelTest : public SpaViewTest, public ::testing::WithParamInterface<int> {};

// Plays a whole level in kPlayOrder and keeps its own tally of finish tests beside the view's. At
// level 1 that tally ends at 3: the towel, the pimple remover and the cucumber pair, which counts
// once for its two items.
TEST_P(SpaViewLevelTest, EveryUnlockedToolDoneShowsDoneAndItsTapOpensThePopup) {
    const int level = GetParam();
    SpaView* job = openJob(level);
    ASSERT_EQ(job->level(), level);
    int tests = 0;
    for (const PageWork& page : kPlayOrder) {
        // Pages without an unlocked tool are not opened at all, so the walk may pass over several
        // pages at once.
        bool any = false;
        for (int t : page.tools) any = any || unlocked(t, level);
        if (!any) continue;
        showPage(job, page.page);
        for (int t : page.tools) {
            if (!unlocked(t, level)) continue;
            SCOPED_TRACE("tool " + std::to_string(t));
            // Checked before each tool, so the level cannot count as finished while an unlocked
            // tool is still to be worked.
            EXPECT_FALSE(job->finished());
            work(job, t);
            // Masks and showers run no finish test; the rest run one each.
            const spa::Role role = spa::kTools[std::size_t(t)].role;
            if (role != spa::Role::Mask && role != spa::Role::Shower) ++tests;
            if (role == spa::Role::Towel) {
                // The towel's back step: the page's mask ready again, the towel resting.
                const spa::MaskPage* mp = spa::maskPageOfTool(t);
                // Resting tools show at 150, except the pink towel, which rests fainter at 105.
                EXPECT_EQ(job->tool(t)->getOpacity(), t == spa::kPinkTowel ? 105 : 150);
                EXPECT_EQ(job->tool(mp->mask)->getOpacity(), 255);
                EXPECT_EQ(job->pageHead(mp->head)->getOpacity(), 255);
                EXPECT_EQ(job->tool(mp->shower)->getOpacity(), 150);
            }
            // Compared after every tool, masks and showers included, so an extra finish test on
            // one of those would show here too.
            EXPECT_EQ(job->finishTests(), tests);
            // Page 1 begins with a mask and a shower, which run no finish test, so there is no
            // count to read until the towel is done.
            if (tests > 0) {
                EXPECT_EQ(job->lastCountedTools(), spa::unlockedTools(level)) << "the count reads every unlocked tool";
            }
        }
    }
    EXPECT_TRUE(job->finished());
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_GT(runningActions(job->doneButton()), 0u);
    advance(0.3);
    // The button exists from the start at scale 0, so its size shows that it has popped up.
    EXPECT_GT(job->doneButton()->getScale(), 0.85f);

    // Work repeated after its flag runs the finish test again without a second burst.
    if (level == 1) {
        // Level 1 ends on page 4. Going back to page 1 starts that page over, which makes its mask
        // ready to be worked again.
        showPage(job, 1);
        for (int t : {0, 1, 2}) work(job, t);
        EXPECT_EQ(job->lastCountedTools(), spa::unlockedTools(level));
        EXPECT_EQ(played("ViewDone.mp3"), 1);
    }

    tapNode(job->doneButton());
    // 254 is the mark the tap on Done leaves on the home button; another test reads 255 there to
    // show that such a tap was not taken.
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    advance(0.3);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty()) << "after the 0.4 s bounce";
    // The back key is pressed 0.3 s into the bounce, after Done was taken. At 0.5 s there must be
    // exactly one popup on the job, so the key has neither left the job nor added a second popup.
    backKey();
    advance(0.2);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    // The reward grows by 20 for each level: at level 3 it is rewardValue + 60.
    EXPECT_EQ(popups[0]->reward(), rewardValue + 20 * level);
    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(kJob)), level);
}

// Range leaves out its upper end, so this runs levels 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels, SpaViewLevelTest, ::testing::Range(1, 6));

TEST_F(SpaViewTest, TheJobTableStartsTheSpaAndADamagedLevelStaysInItsTables) {
    struct Case {
        int stored;
        int level;
    };
    // One stored value above the range and one below it: 9 is played as level 5 and -4 as level 1.
    // The level is read from the settings through the job table here, not handed over by openJob.
    for (const Case c : {Case{9, 5}, Case{-4, 1}}) {
        SCOPED_TRACE(c.stored);
        whichLevel = kJob;
        settings().setInteger(keys::userLevelAt(kJob), c.stored);
        rt().sceneManager().replaceScene(job_table::createJobScene(kJob));
        frames(1);
        SpaView* job = runningLayer<SpaView>();
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->level(), c.level);
        int grey = 0;
        // A red part of 100 is how a locked tool is told from an unlocked one. At level 1 all but
        // 6 tools must be grey.
        for (int i = 0; i < spa::kToolCount; ++i) grey += job->tool(i)->getColor().r == 100 ? 1 : 0;
        EXPECT_EQ(grey, spa::kToolCount - spa::unlockedTools(c.level));
    }
}

// ---- Set-up: the face, its overlays and the panel.

TEST_F(SpaViewTest, TheFaceCarriesEveryBlemishAndTheHiddenOverlaysAtEveryLevel) {
    SpaView* job = createJob(1, {1, 1});  // girl 2, pimple layout A
    EXPECT_EQ(job->getScaleX(), 0.8f);
    EXPECT_EQ(job->background()->imageName(), "HSM_bg.jpg");
    EXPECT_EQ(job->girl().look(), 2);
    EXPECT_EQ(job->girl().part(GirlCharacter::Part::Hair)->imageName(), "HSM_Girl_Hair_Towel.png");
    EXPECT_EQ(job->girl().eyeLayer()->getLocalZOrder(), 7);

    EXPECT_EQ(job->faceDust()->getPosition(), Point(680, 467));
    EXPECT_EQ(job->faceDust()->getOpacity(), 255);
    EXPECT_EQ(job->dots()->getPosition(), Point(680, 357));
    EXPECT_TRUE(job->darkCircle(0)->isFlippedX());
    EXPECT_EQ(job->darkCircle(1)->getPosition(), Point(765, 426));
    for (int i = 0; i < spa::kHairCount; ++i) {
        // The hair table is indexed by look minus one, so look 2 reads row 1.
        EXPECT_EQ(job->eyebrowHair(i)->getPosition(), spa::kEyebrowHairs[1][std::size_t(i)]);
        // Each hair is turned 60 degrees further than the one before: hair 4 stands at 240.
        EXPECT_EQ(job->eyebrowHair(i)->getRotation(), 60.0f * float(i));
    }
    for (Sprite* hidden : {job->maskOf(0), job->maskOf(3), job->maskOf(13), job->glow(), job->eyePatchOnFace(0),
                           job->eyePatchOnFace(1), job->cucumberOnFace(0), job->cucumberOnFace(1)})
        EXPECT_EQ(hidden->getOpacity(), 0);
    EXPECT_EQ(job->glow()->imageName(), "HSM_Girl_Face_2_Glow.png");
    EXPECT_EQ(job->cucumberOnFace(1)->getLocalZOrder(), 8);
    // Overlays lie over the face and under the eye layer: created after the girl, at z 0.
    const auto nodes = allNodes(job);
    // A node's index in the allNodes list stands for its place in the drawing order, where a later
    // node covers an earlier one.
    const auto indexOf = [&](const engine::Node* n) { return std::find(nodes.begin(), nodes.end(), n) - nodes.begin(); };
    EXPECT_LT(indexOf(job->girl().part(GirlCharacter::Part::Face)), indexOf(job->faceDust()));
    EXPECT_LT(indexOf(job->glow()), indexOf(job->girl().eyeLayer()));

    // Tag 1 is the starting value of a drop's landing count. The anchor at the top middle makes
    // the drop hang down from its position.
    for (int i = 0; i < spa::kSpotCount; ++i) {
        Sprite* drop = job->waterDrop(i);
        EXPECT_EQ(drop->getAnchorPoint(), Point(0.5f, 1.0f));
        EXPECT_FALSE(drop->isVisible());
        EXPECT_EQ(drop->getTag(), 1);
        EXPECT_EQ(drop->getLocalZOrder(), 6);
        EXPECT_EQ(job->spotState(i), spa::kDry);
        EXPECT_GT(runningActions(drop), 0u) << "drips for ever";
    }
    EXPECT_EQ(job->dropletBatch()->getTexture(), job->waterDrop(0)->getTexture());
    EXPECT_FALSE(job->steam()->isActive());
    EXPECT_EQ(job->doneButton()->getScale(), 0.0f);
    EXPECT_EQ(job->doneButton()->getPosition(), Point(25, 713));
    EXPECT_EQ(job->currentPage(), 1);
    EXPECT_GT(runningActions(job->background()), 0u) << "a page's busy second";
}

TEST_F(SpaViewTest, ThePimpleLayoutAndTheEyebrowsFollowTheDraws) {
    struct Case {
        std::vector<std::uint32_t> draws;
        int layout;
        int look;
    };
    // The first draw is the look minus one. The draws after it decide the layout, and their number
    // varies: 1 gives layout 0, 0 then 1 gives layout 1, and 2 then 4 gives layout 2.
    for (const Case& c : {Case{{0, 1}, 0, 1}, Case{{2, 0, 1}, 1, 3}, Case{{1, 2, 4}, 2, 2}}) {
        SCOPED_TRACE(c.layout);
        SpaView* job = createJob(1, c.draws);
        EXPECT_EQ(job->girl().look(), c.look);
        for (int k = 0; k < spa::kPimpleCount; ++k)
            EXPECT_EQ(job->pimple(k)->getPosition(), spa::kPimpleLayouts[std::size_t(c.layout)][std::size_t(k)]);
        EXPECT_EQ(job->eyebrowHair(0)->getPosition(), spa::hairsOf(c.look)[0]);
    }
}

TEST_F(SpaViewTest, LockedToolsAndHeadsAreGreyAndNeverAnswer) {
    SpaView* job = openJob(1);
    for (int i = 0; i < spa::kToolCount; ++i)
        EXPECT_EQ(job->tool(i)->getColor().r, unlocked(i, 1) ? 255 : 100) << i;
    for (int h : {1, 2, 4}) EXPECT_EQ(job->pageHead(h)->getColor().r, 100) << h;
    showPage(job, 2);
    const Point head = centreOf(job->pageHead(1));
    // Taken before the tap, so that sounds from opening the job or turning the page do not count
    // against it.
    const int sparkles = anySparkle();
    tap(head.x, head.y);
    EXPECT_EQ(job->selectedTool(), -1);
    // A hint would keep the background busy, so an idle background shows that none was started.
    EXPECT_EQ(runningActions(job->background()), 0u) << "no hint";
    EXPECT_EQ(anySparkle(), sparkles);
}

// ---- A mask page: mask, shower, towel.

TEST_F(SpaViewTest, AMaskPageIsRubbedShoweredAndTowelledInOrder) {
    SpaView* job = openJob(1);
    Sprite* mask = job->maskOf(0);
    const Point head = centreOf(job->pageHead(0));
    // Because both centres agree, pick's touch on tool 0 is also a touch on its page head.
    EXPECT_EQ(centreOf(job->tool(0)), head) << "the hidden twin under the head";

    // Half a rub, lifted: the treated spots and the mask's cover stay.
    pick(job, 0);
    EXPECT_TRUE(job->isToolInUse);
    EXPECT_EQ(job->tool(0)->getOpacity(), 0);
    EXPECT_EQ(job->useSprite()->imageName(), "Spa_RubHand.png");
    for (int i = 0; i < 5; ++i) moveUseSpriteTo(job, spa::kFaceSpots[std::size_t(i)]);
    // Counted from the view instead of taken as 5, because the hand on one spot can also reach a
    // close neighbour. Each treated spot adds 13 to the mask: six of them would give 78.
    int atTwo = 0;
    for (int i = 0; i < spa::kSpotCount; ++i) atTwo += job->spotState(i) == spa::kTreated ? 1 : 0;
    EXPECT_GE(atTwo, 5);
    EXPECT_EQ(mask->getOpacity(), 13 * atTwo);
    EXPECT_EQ(played("rubSound_1.mp3"), 1) << "one rub sound per 0.7 s";
    lift(job);
    advance(0.45);
    EXPECT_EQ(job->tool(0)->getOpacity(), 255);
    EXPECT_FALSE(job->isToolInUse);
    EXPECT_EQ(mask->getOpacity(), 13 * atTwo);

    // The rest of the rub: 247, then 255 once the hand is back, and the shower lights.
    pick(job, 0);
    coverSpots(job);
    EXPECT_EQ(job->selectedTool(), -1);
    // 247 is 13 for each of 19 spots. The last step to 255 waits for the hand's flight back, so
    // both values are checked on their own side of the 0.45 s.
    EXPECT_EQ(mask->getOpacity(), 247);
    EXPECT_EQ(played("Sparkle_1.mp3") + played("Sparkle_2.mp3"), 1) << "the small burst";
    advance(0.45);
    EXPECT_EQ(mask->getOpacity(), 255);
    // The finished mask and its head go to rest at 150 while the shower rises to 255; this
    // hand-over enforces the page's order.
    EXPECT_EQ(job->pageHead(0)->getOpacity(), 150);
    EXPECT_EQ(job->tool(0)->getOpacity(), 150);
    EXPECT_EQ(job->tool(1)->getOpacity(), 255);
    EXPECT_EQ(job->useSprite()->getPosition(), JobScene::kParkPoint);
    lift(job);

    // The shower washes: 13 off for every spot its head passes, its loop playing; droplets fly.
    pick(job, 1);
    EXPECT_TRUE(job->girl().eyesClosed());
    EXPECT_EQ(played("shower.mp3"), 1);
    // Read while the shower is running, to compare after it stops: stopping the sound leaves SFX
    // as it was.
    const std::uint32_t loop = SFX;
    moveUseSpriteTo(job, spa::kFaceSpots[0]);
    EXPECT_LT(mask->getOpacity(), 255);
    coverSpots(job);
    EXPECT_EQ(job->selectedTool(), -1);
    EXPECT_FALSE(job->girl().eyesClosed());
    EXPECT_EQ(engine_test::audioCalls(audioLog(), "stopEffect") > 0, true);
    EXPECT_EQ(SFX, loop);
    advance(0.45);
    // Nineteen spots at 13 take 247 off 255 and would leave 8, so the zero is expected only after
    // the flight back.
    EXPECT_EQ(mask->getOpacity(), 0);
    EXPECT_EQ(job->tool(1)->getOpacity(), 150);
    EXPECT_EQ(job->tool(2)->getOpacity(), 255);
    lift(job);

    // The towel dries every spot, hides the drops and takes the face dust away.
    pick(job, 2);
    // No spot may be dry before the towel starts, or finding them dry afterwards would prove
    // nothing.
    for (int i = 0; i < spa::kSpotCount; ++i) EXPECT_NE(job->spotState(i), spa::kDry);
    coverSpots(job);
    EXPECT_EQ(job->selectedTool(), -1);
    for (int i = 0; i < spa::kSpotCount; ++i) {
        EXPECT_EQ(job->spotState(i), spa::kDry);
        EXPECT_FALSE(job->waterDrop(i)->isVisible());
        EXPECT_EQ(job->waterDrop(i)->getTag(), 1);
    }
    EXPECT_EQ(job->faceDust()->getOpacity(), 0);
    EXPECT_EQ(job->dots()->getOpacity(), 255) << "only the page-2 towel takes the dots";
    // The towel's last spot completes the tool but sets no flag yet. The flags of all three tools
    // come with the flight back, and with them the page's single finish test.
    EXPECT_FALSE(job->doneFlag(0));
    advance(0.45);
    for (int t : {0, 1, 2}) EXPECT_TRUE(job->doneFlag(t));
    EXPECT_EQ(job->pageHead(0)->getOpacity(), 255);
    EXPECT_EQ(job->tool(0)->getOpacity(), 255);
    EXPECT_EQ(job->tool(2)->getOpacity(), 150);
    EXPECT_EQ(job->finishTests(), 1);
    EXPECT_EQ(job->lastCountedTools(), 6);
}

// ---- The shower's droplets.

TEST_F(SpaViewTest, AHeldShowerSpraysThreeDropletsAFrameThatLandAndGo) {
    SpaView* job = openJob(1);
    workFaceTool(job, 0);
    pick(job, 1);
    // Droplets are direct children of the job and are told from its other children by their z
    // order alone.
    const auto droplets = [&] {
        int n = 0;
        for (engine::Node* child : job->getChildren())
            if (child->getLocalZOrder() == spa::kDropletZOrder) ++n;
        return n;
    };
    // The counts are exact only this early: even the shortest flight lasts 0.3 s, so no droplet
    // has landed yet.
    frames(1);
    EXPECT_EQ(droplets(), 3);
    frames(1);
    EXPECT_EQ(droplets(), 6);
    Sprite* first = nullptr;
    // There is no break, so the last matching child is kept; any droplet would serve for the
    // checks below.
    for (engine::Node* child : job->getChildren())
        if (child->getLocalZOrder() == spa::kDropletZOrder) first = static_cast<Sprite*>(child);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTexture(), job->dropletBatch()->getTexture());
    EXPECT_EQ(first->getAnchorPoint(), Point(0.5f, 1.0f));
    // Held still in the air: some 100 to 160 droplets at once after a second, each gone
    // within 0.9 s.
    advance(1.0);
    // Flight times are drawn at random, so the number in the air is held between bounds instead of
    // to one value.
    EXPECT_GE(droplets(), 100);
    EXPECT_LE(droplets(), 165);
    lift(job);
    EXPECT_EQ(job->selectedTool(), -1);
    const int inFlight = droplets();
    frames(1);
    EXPECT_LE(droplets(), inFlight) << "no new droplets after the release";
    advance(0.9);
    EXPECT_EQ(droplets(), 0);
}

TEST_F(SpaViewTest, ThreeLandingsNearADropShowItAndWashItsSpotAndTheCountRestartsAfterATowel) {
    SpaView* job = openJob(1);
    Sprite* drop = job->waterDrop(3);
    // Measured from where the drop is now, in its dripping.
    const Point near = drop->getPosition() + Point(0, 19);
    // WaterDraw is called directly, as a landing droplet would, and no frame runs between the
    // calls, so the dripping drop cannot move away from the point.
    job->WaterDraw(near);
    job->WaterDraw(near);
    EXPECT_FALSE(drop->isVisible());
    // The tag starts at 1 and rises by one with each hit. Two hits make 3 and the third makes 4,
    // which shows the drop and washes the spot; after that it stays at 4.
    EXPECT_EQ(drop->getTag(), 3);
    job->WaterDraw(drop->getPosition() + Point(0, 21));
    EXPECT_EQ(drop->getTag(), 3) << "21 away is no hit";
    job->WaterDraw(near);
    EXPECT_TRUE(drop->isVisible());
    EXPECT_EQ(drop->getTag(), 4);
    EXPECT_EQ(job->spotState(3), spa::kWashed);
    job->WaterDraw(near);
    EXPECT_EQ(drop->getTag(), 4) << "a fourth landing changes nothing";
    EXPECT_EQ(job->maskOf(0)->getOpacity(), 0) << "droplets leave the mask alone";

    // A page change hides the drop and the count starts again from 1.
    showPage(job, 2);
    EXPECT_FALSE(drop->isVisible());
    EXPECT_EQ(drop->getTag(), 1);
    EXPECT_EQ(job->spotState(3), spa::kDry);
    // Two landings after the page change leave the drop hidden, so the hits from before it no
    // longer count towards the three.
    job->WaterDraw(drop->getPosition());
    job->WaterDraw(drop->getPosition());
    EXPECT_FALSE(drop->isVisible());
}

TEST_F(SpaViewTest, AShowerCompletesOnSpotsItsDropletsWashedThoughItsHeadNeverCameNear) {
    SpaView* job = openJob(1);
    workFaceTool(job, 0);
    pick(job, 1);
    // The head passes every spot but number 1, so only droplets can still wash that one.
    for (int i = 0; i < spa::kSpotCount; ++i)
        if (i != 1) moveUseSpriteTo(job, spa::kFaceSpots[std::size_t(i)]);
    ASSERT_EQ(job->selectedTool(), 1);
    EXPECT_EQ(job->spotState(1), spa::kTreated) << "spot 1 lies more than 50 from every other spot";
    // Droplets wash a spot without thinning the mask; only the shower head takes cover off, so
    // this value must stay the same over the three landings.
    const int cover = job->maskOf(0)->getOpacity();
    for (int k = 0; k < 3; ++k) job->WaterDraw(job->waterDrop(1)->getPosition());
    EXPECT_EQ(job->spotState(1), spa::kWashed);
    EXPECT_EQ(job->maskOf(0)->getOpacity(), cover);
    // Counted on the next move, far from the face.
    moveUseSpriteTo(job, Point(900, 700));
    // The landings alone do not end the shower. Its spots are looked over when the tool moves, so
    // this last move is what completes it.
    EXPECT_EQ(job->selectedTool(), -1);
}

TEST_F(SpaViewTest, DropletsInFlightWhenTheShowerIsReleasedStillCountTheirHits) {
    // The drops drip at most 10 below their spots (every drop draw 0).
    std::vector<std::uint32_t> randoms{0, 1};
    // Two draws for the look and the layout, then six zeros for each drop: with 19 spots that is
    // 116 values.
    randoms.resize(2 + 6 * spa::kSpotCount, 0);
    SpaView* job = openJob(1, randoms);
    workFaceTool(job, 0);
    pick(job, 1);
    // Nozzle 0, the shortest flight (0.3 s) and the longest jump left and down (−150, −200).
    Sprite* use = job->useSprite();
    // The nozzle's offset from the use sprite, in layer units, found the same way as the tip in
    // moveTipTo.
    const Point nozzle = job->convertToNodeSpace(use->convertToWorldSpace(spa::kNozzles[0])) - use->getPosition();
    const Point target = spa::kFaceSpots[12];
    // Scripted after the pick, so the zeros go to the spray that follows and are not used up by
    // opening the job.
    scriptRandom(std::vector<std::uint32_t>(3 * 7, 0));
    // Places the sprite so that nozzle plus jump ends on the target. With a target of (600, 400)
    // and a nozzle offset of (10, 20), the sprite goes to (740, 580), the nozzle is at (750, 600),
    // and the jump of (-150, -200) lands on (600, 400).
    moveUseSpriteTo(job, target - nozzle - Point(-150, -200));
    lift(job);
    EXPECT_EQ(job->selectedTool(), -1);
    // Still hidden at the release, so the hits seen after the wait can only come from droplets
    // that were in the air.
    EXPECT_FALSE(job->waterDrop(12)->isVisible());
    advance(0.45);
    EXPECT_TRUE(job->waterDrop(12)->isVisible()) << "three landings after the release";
    EXPECT_EQ(job->waterDrop(12)->getTag(), 4);
    EXPECT_EQ(job->spotState(12), spa::kWashed);
}

TEST_F(SpaViewTest, ALandingDarkensTheFrameItLandsInOnly) {
    SpaView* job = openJob(1);
    engine::Renderer& renderer = rt().attachRenderer();
    frames(1);
    const Point at = job->convertToWorldSpace(Point(900, 150));
    // Pixel rows count from the top and world y from the bottom of the 768-high screen: a world y
    // of 150 is row 617.
    const int x = int(at.x), y = 768 - 1 - int(at.y);
    const std::uint32_t before = renderer.pixel(x, y);
    job->WaterDraw(Point(900, 150));
    frames(1);
    const std::uint32_t marked = renderer.pixel(x, y);
    // A second frame without a landing has to bring back the exact earlier pixel, so the mark does
    // not build up.
    frames(1);
    const std::uint32_t after = renderer.pixel(x, y);
    // Green is the second-lowest byte of the pixel value.
    const auto green = [](std::uint32_t p) { return int((p >> 8) & 0xFF); };
    EXPECT_LT(green(marked), green(before));
    EXPECT_EQ(after, before);
}

// ---- Tip tools.

TEST_F(SpaViewTest, ThePimpleRemoverPopsOnePimpleAtATimeAndCompletesOnTheSeventh) {
    SpaView* job = openJob(1);
    showPage(job, 3);
    pick(job, spa::kPimpleRemover);
    moveTipTo(job, true, job->pimple(0)->getPosition());
    // 254 marks a pimple as hit while its animation still plays; it reaches 0 only at the end.
    EXPECT_EQ(job->pimple(0)->getOpacity(), 254);
    EXPECT_EQ(played("PimpleRemove.mp3"), 1);
    // During the 0.6 s jiggle nothing pops.
    moveTipTo(job, true, job->pimple(1)->getPosition());
    EXPECT_EQ(job->pimple(1)->getOpacity(), 255);
    advance(0.6);
    for (int k = 1; k < spa::kPimpleCount; ++k) {
        moveTipTo(job, true, job->pimple(k)->getPosition());
        EXPECT_EQ(job->pimple(k)->getOpacity(), 254) << k;
        // There is no wait after the last pimple, so the checks below see the completion while the
        // seventh pop is still running.
        if (k + 1 < spa::kPimpleCount) advance(0.6);
    }
    // The seventh pop completes at once, while it still plays.
    EXPECT_EQ(job->selectedTool(), -1);
    EXPECT_TRUE(job->doneFlag(spa::kPimpleRemover));
    EXPECT_EQ(job->finishTests(), 1);
    EXPECT_EQ(job->lastCountedTools(), 6);
    lift(job);
    advance(0.6);
    EXPECT_EQ(job->tool(spa::kPimpleRemover)->getOpacity(), 255);
    EXPECT_EQ(job->pimple(6)->getOpacity(), 0);

    // With its flag set it is still picked and dropped, and pops nothing.
    pick(job, spa::kPimpleRemover);
    lift(job);
    advance(0.5);
    EXPECT_EQ(job->tool(spa::kPimpleRemover)->getOpacity(), 255);
}

TEST_F(SpaViewTest, ThePluckerClosesTheEyesAndPullsEveryHair) {
    SpaView* job = openJob(4);
    showPage(job, 3);
    pick(job, spa::kPlucker);
    EXPECT_TRUE(job->girl().eyesClosed());
    EXPECT_EQ(job->useSprite()->imageName(), "Spa_Pluker_Use_1.png");
    moveTipTo(job, false, job->eyebrowHair(5)->getPosition());
    EXPECT_EQ(job->eyebrowHair(5)->getOpacity(), 254);
    // The closed picture needs a frame to appear and is gone again six frames later.
    frames(1);
    EXPECT_EQ(job->useSprite()->imageName(), "Spa_Pluker_Use_2.png");
    frames(6);
    EXPECT_EQ(job->useSprite()->imageName(), "Spa_Pluker_Use_1.png");
    lift(job);
    advance(0.5);
    EXPECT_FALSE(job->girl().eyesClosed()) << "a release opens them again";
    // Hair 5 was pulled before the release and is skipped now, so the tool completes only because
    // pulled hairs keep counting from one pick to the next.
    workTipTool(job, spa::kPlucker);
    for (int k = 0; k < spa::kHairCount; ++k) EXPECT_EQ(job->eyebrowHair(k)->getOpacity(), 0);
    EXPECT_TRUE(job->doneFlag(spa::kPlucker));
    EXPECT_FALSE(job->girl().eyesClosed());
}

// ---- Placed tools.

TEST_F(SpaViewTest, BothEyePatchesLaidTakeTheDarkCirclesAndFlyOff) {
    SpaView* job = openJob(3);
    showPage(job, 3);
    pick(job, spa::kFirstEyePatch);
    // 39 to the side is just inside the reach of 40. The first patch of the pair takes place 1
    // here, so a place is chosen by distance and not by the item's number.
    moveUseSpriteTo(job, spa::kEyePatchTargets[1] + Point(39, 0));
    EXPECT_EQ(job->eyePatchOnFace(1)->getOpacity(), 255) << "the first free place within 40";
    EXPECT_EQ(job->selectedTool(), -1);
    EXPECT_FALSE(job->isToolInUse);
    EXPECT_EQ(job->useSprite()->getPosition(), JobScene::kParkPoint);
    lift(job);
    EXPECT_EQ(job->tool(spa::kFirstEyePatch)->getOpacity(), 0) << "it stays on the face";

    // One patch and a page change: the patch is lost.
    showPage(job, 4);
    EXPECT_EQ(job->eyePatchOnFace(1)->getOpacity(), 0);
    showPage(job, 3);
    // The reset gives the lost patch back to the panel, so the pair can be started again from
    // nothing.
    EXPECT_EQ(job->tool(spa::kFirstEyePatch)->getOpacity(), 255);

    pick(job, spa::kFirstEyePatch);
    moveUseSpriteTo(job, spa::kEyePatchTargets[0]);
    lift(job);
    waitUntilIdle(job);
    pick(job, spa::kFirstEyePatch + 1);
    moveUseSpriteTo(job, spa::kEyePatchTargets[0]);
    EXPECT_EQ(job->selectedTool(), spa::kFirstEyePatch + 1) << "a covered place is passed over";
    moveUseSpriteTo(job, spa::kEyePatchTargets[1]);
    // Laying the second patch sets the flags of both at once.
    EXPECT_TRUE(job->doneFlag(8));
    EXPECT_TRUE(job->doneFlag(9));
    EXPECT_EQ(job->darkCircle(0)->getOpacity(), 0);
    EXPECT_EQ(job->darkCircle(1)->getOpacity(), 0);
    EXPECT_TRUE(job->isToolInUse) << "while they fly off";
    EXPECT_EQ(job->lastCountedTools(), 12);
    lift(job);
    advance(2.0);
    // The patches are back at their places but invisible, while the tools stay blocked for the
    // rest of the return.
    EXPECT_EQ(job->eyePatchOnFace(0)->getPosition(), spa::kEyePatchTargets[0]);
    EXPECT_EQ(job->eyePatchOnFace(0)->getOpacity(), 0);
    EXPECT_TRUE(job->isToolInUse);
    advance(0.45);
    EXPECT_FALSE(job->isToolInUse);
    EXPECT_EQ(job->tool(8)->getOpacity(), 255);
    EXPECT_EQ(job->tool(9)->getOpacity(), 255);
}

TEST_F(SpaViewTest, CucumberSlicesKeepTheEyesClosedUntilTheyHaveFlownOff) {
    SpaView* job = openJob(1, {0, 1, 0, 0});
    showPage(job, 4);
    // The tag holds the number of the vegetable picture drawn, 1 to 3. Both slices, in the panel
    // and on the face, must share it.
    const int q = job->tool(spa::kFirstCucumber)->getTag();
    EXPECT_GE(q, 1);
    EXPECT_LE(q, 3);
    const std::string picture = "Spa_Vegetable_" + std::to_string(q) + ".png";
    for (Sprite* s : {job->tool(10), job->tool(11), job->cucumberOnFace(0), job->cucumberOnFace(1)})
        EXPECT_EQ(s->imageName(), picture);
    EXPECT_EQ(job->tool(11)->getTag(), q);

    pick(job, spa::kFirstCucumber);
    EXPECT_EQ(job->useSprite()->imageName(), picture);
    EXPECT_TRUE(job->girl().eyesClosed());
    moveUseSpriteTo(job, spa::kCucumberTargets[0]);
    EXPECT_EQ(played("CucumberPut.mp3"), 1);
    lift(job);
    EXPECT_TRUE(job->girl().eyesClosed()) << "a slice on the face keeps them shut";
    pick(job, spa::kFirstCucumber + 1);
    moveUseSpriteTo(job, spa::kCucumberTargets[1]);
    EXPECT_TRUE(job->doneFlag(10));
    EXPECT_TRUE(job->doneFlag(11));
    lift(job);
    EXPECT_TRUE(job->girl().eyesClosed());
    // The eyes are still shut at 1.9 s and open by 2.1 s, which brackets the moment the slices
    // return.
    advance(1.9);
    EXPECT_TRUE(job->girl().eyesClosed());
    advance(0.2);
    EXPECT_FALSE(job->girl().eyesClosed()) << "opened by the slices' return";
}

// ---- Steamer and glow.

TEST_F(SpaViewTest, TheSteamerSteamsEverySpotAndLeavesThemDry) {
    SpaView* job = openJob(4);
    showPage(job, 4);
    pick(job, spa::kSteamer);
    EXPECT_TRUE(job->steam()->isActive());
    EXPECT_EQ(played("steam machine.mp3"), 1);
    EXPECT_TRUE(job->girl().eyesClosed());
    moveUseSpriteTo(job, Point(700, 400));
    // The steam follows the use sprite itself, not the finger below it.
    EXPECT_EQ(job->steam()->getPosition(), Point(700, 400));
    coverSpots(job);
    EXPECT_EQ(job->selectedTool(), -1);
    EXPECT_TRUE(job->doneFlag(spa::kSteamer));
    EXPECT_FALSE(job->steam()->isActive());
    EXPECT_FALSE(job->girl().eyesClosed());
    // Unlike the shower, the steamer leaves no spot marked, so no towel is needed after it.
    for (int i = 0; i < spa::kSpotCount; ++i) EXPECT_EQ(job->spotState(i), spa::kDry);
}

TEST_F(SpaViewTest, TheFaceGlowStartsOverAtEveryPickAndFadesAfterItsWork) {
    SpaView* job = openJob(2);
    showPage(job, 6);
    pick(job, spa::kFaceGlow);
    for (int i = 0; i < 4; ++i) moveUseSpriteTo(job, spa::kFaceSpots[std::size_t(i)]);
    EXPECT_GT(job->glow()->getOpacity(), 0);
    lift(job);
    advance(0.5);
    // A dropped glow loses its progress, where a half-rubbed mask keeps both its spots and its
    // cover.
    EXPECT_EQ(job->glow()->getOpacity(), 0);
    pick(job, spa::kFaceGlow);
    for (int i = 0; i < spa::kSpotCount; ++i) EXPECT_EQ(job->spotState(i), spa::kDry);
    coverSpots(job);
    EXPECT_TRUE(job->doneFlag(spa::kFaceGlow));
    // The same 13 for each of 19 spots as a mask, but it fades to 0 after the work instead of
    // rising to 255.
    EXPECT_EQ(job->glow()->getOpacity(), 247);
    advance(0.5);
    EXPECT_EQ(job->glow()->getOpacity(), 0);
}

// ---- Pages, hints and the pager.

TEST_F(SpaViewTest, APageChangeResetsTheFaceButKeepsTheDoneWork) {
    SpaView* job = openJob(5);
    workFaceTool(job, 0);
    EXPECT_EQ(job->maskOf(0)->getOpacity(), 255);
    showPage(job, 2);
    EXPECT_EQ(job->maskOf(0)->getOpacity(), 0);
    EXPECT_EQ(job->tool(3)->getOpacity(), 255);
    EXPECT_EQ(job->tool(4)->getOpacity(), 150);
    showPage(job, 1);
    // The mask was complete and resting when the page was left; coming back makes it ready and
    // sends the shower to rest.
    EXPECT_EQ(job->tool(0)->getOpacity(), 255) << "page 1 starts over";
    EXPECT_EQ(job->tool(1)->getOpacity(), 150);
    EXPECT_FALSE(job->isToolInUse);

    // Settling on the page on show does nothing, not even the busy second.
    drag({Point(150, 400), Point(150, 380)}, 0.1);
    EXPECT_EQ(job->currentPage(), 1);
    EXPECT_EQ(runningActions(job->background()), 0u);
}

TEST_F(SpaViewTest, APageHeadThatPicksNothingPlaysTheHintOnItsTools) {
    SpaView* job = openJob(1);
    workFaceTool(job, 0);
    // A resting tool cannot be picked, which is what turns the tap on its head into a hint.
    EXPECT_EQ(job->tool(0)->getOpacity(), 150);
    // The draw picks the sound file less one: 4 plays Sparkle_5, and 2 further down plays
    // Sparkle_3.
    scriptRandom({4});
    const Point head = centreOf(job->pageHead(0));
    tap(head.x, head.y);
    EXPECT_EQ(played("Sparkle_5.mp3"), 1);
    EXPECT_EQ(job->selectedTool(), -1);
    EXPECT_GT(runningActions(job->background()), 0u);
    advance(0.4);
    EXPECT_LT(job->tool(0)->getColor().r, 255) << "flashing green";
    EXPECT_EQ(job->tool(0)->getColor().g, 255);
    advance(0.6);
    EXPECT_EQ(job->tool(0)->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(runningActions(job->background()), 0u) << "busy exactly as long as the tint";

    // A plate makes both items jump.
    showPage(job, 4);
    scriptRandom({2});
    const Point plate = centreOf(job->pageHead(3)) + Point(0, -30);
    tap(plate.x, plate.y);
    EXPECT_EQ(played("Sparkle_3.mp3"), 1);
    EXPECT_GT(runningActions(job->tool(10)), 0u);
    EXPECT_GT(runningActions(job->tool(11)), 0u);
}

// Kept as the game has it: while the panel settles back after a short drag, the page above
// still peeks in, and its tools can be picked.
TEST_F(SpaViewTest, ATouchDuringTheSnapBackPicksAToolOfThePageAbove) {
    SpaView* job = openJob(5);
    // 150 is too short a drag to turn the page, so the panel slides back to page 1.
    drag({Point(150, 350), Point(150, 200)}, 0.1);
    EXPECT_EQ(job->currentPage(), 1);
    EXPECT_EQ(runningActions(job->background()), 0u);
    // Read while the panel is still moving, so no frame may run between this and the touch. The
    // two ASSERTs make sure the tool is on the screen, near its upper edge.
    const Point at = centreOf(job->tool(3));
    ASSERT_GT(at.y, 600.0f);
    ASSERT_LT(at.y, 768.0f);
    down(at.x, at.y);
    EXPECT_EQ(job->selectedTool(), 3) << "the pink face mask of page 2";
    EXPECT_EQ(job->currentPage(), 1);
}

TEST_F(SpaViewTest, AHeldToolKeepsThePanelFromPaging) {
    SpaView* job = openJob(1);
    pick(job, 0);
    const Point at = centreOf(job->tool(0));
    // As long a way down as turnPage drags, in steps of 30, so only the held tool can be what
    // stops the page from turning.
    for (float y = at.y; y > at.y - 300; y -= 30) move(at.x, y);
    lift(job);
    advance(0.5);
    EXPECT_EQ(job->currentPage(), 1);
    EXPECT_EQ(job->pager()->getPosition(), Point(0, 0));
}

// ---- The frame: input, Done, home and back.

TEST_F(SpaViewTest, NoTouchCountsBeforeTwoSecondsAndDoneIsNoTargetBeforeTheFinish) {
    SpaView* job = createJob(1);
    advance(1.8);
    const Point at = centreOf(job->tool(0));
    down(at.x, at.y);
    EXPECT_EQ(job->selectedTool(), -1);
    up(at.x, at.y);
    advance(0.2);
    // Done's layer x of 25 in world units: the layer is scaled by 0.8 about x = 512, so 20 + 102.4
    // gives 122.4.
    tap(25 * 0.8f + 512 * 0.2f, 713);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    EXPECT_EQ(played("TapButton.mp3"), 0);
}

// Home or the back key at points of play: as the job opens, mid-rub, with the shower running,
// with a pair flying off, with Done pulsing.
class SpaViewLeaveTest : public SpaViewTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(SpaViewLeaveTest, LeavesForTheMapAndStoresNothing) {
    const auto [moment, byHome] = GetParam();
    SpaView* job = openJob(1);
    // The moments build on one another: each block runs for its own moment and for every later
    // one, so moment 3 plays through all of them.
    if (moment >= 1) {
        pick(job, 0);
        for (int i = 0; i < 5; ++i) moveUseSpriteTo(job, spa::kFaceSpots[std::size_t(i)]);
        // Home needs a free finger for its tap. The back key is pressed with the tool still held,
        // which covers leaving in the middle of a touch.
        if (byHome) lift(job);
    }
    if (moment >= 2) {
        lift(job);
        advance(0.5);
        // Picks up the half rub from the first block; its treated spots were kept, and this pass
        // completes the mask.
        pick(job, 0);
        coverSpots(job);
        lift(job);
        pick(job, 1);
        if (byHome) lift(job);
    }
    if (moment >= 3) {
        lift(job);
        advance(0.5);
        for (int t : {1, 2}) work(job, t);
        // Page 2 is passed over because its tools are locked at level 1.
        showPage(job, 3);
        work(job, spa::kPimpleRemover);
        showPage(job, 4);
        pick(job, 10);
        moveUseSpriteTo(job, spa::kCucumberTargets[0]);
        lift(job);
        pick(job, 11);
        moveUseSpriteTo(job, spa::kCucumberTargets[1]);
        lift(job);
        ASSERT_TRUE(job->finished());
        // Half a second in, the slices are still on their way, as they return only after about two
        // seconds, and Done is already pulsing.
        advance(0.5);
    }
    leaveAndExpectTheMap(byHome);
}

// Four moments, each left by home and by the back key, make eight cases.
INSTANTIATE_TEST_SUITE_P(Moments, SpaViewLeaveTest, ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()));

}  // namespace
