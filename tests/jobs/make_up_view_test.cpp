// The make-up job played as a player plays it: page the panel, tap the buttons until the girl
// wears the look of the hint window, tap Done; at every level to the popup and Shop.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/layer.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "jobs/beauty/MakeUpView.h"
#include "jobs/beauty/MakeUpViewData.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/ScrollLayer.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace {

using engine::Point;
namespace mu = make_up;
using Part = GirlCharacter::Part;

// The targets a test wants, in target order (irises, item 3, eye layer, item 4, lip colour,
// item 6, item 7); what is not asked at the level is drawn all the same.
using Look = std::vector<int>;

// The random values for girl look `look` and the targets: r % range + 1 gives back v for r = v − 1.
std::vector<std::uint32_t> randomsFor(int look, const Look& targets) {
    std::vector<std::uint32_t> values{std::uint32_t(look - 1)};
    for (int v : targets) values.push_back(std::uint32_t(v - 1));
    return values;
}

const Look kSomeLook{5, 3, 7, 2, 9, 4, 6};

class MakeUpViewTest : public engine_test::ShellFixture {
protected:
    using ShellFixture::ShellFixture;

    // Job 13 at level L with the look and targets scripted; input registered unless asked not.
    MakeUpView* openJob(int level, int look = 2, const Look& targets = kSomeLook, bool waitForInput = true) {
        whichLevel = 13;
        rewardValue = economy::dressPrice(13);
        settings().setInteger(keys::userLevelAt(13), level - 1);
        scriptRandom(randomsFor(look, targets));
        rt().sceneManager().replaceScene(MakeUpView::createScene());
        frames(1);
        MakeUpView* job = runningLayer<MakeUpView>();
        EXPECT_NE(job, nullptr);
        if (waitForInput) advance(2.0);
        return job;
    }
    Point world(MakeUpView* job, Point inJob) { return job->convertToWorldSpace(inJob); }
    // Drags the panel (in its column, clear of the buttons) until page p is in view.
    void showPage(MakeUpView* job, int page) {
        while (job->pager()->getCurrentPage() != page) {
            const bool next = job->pager()->getCurrentPage() < page;
            drag({Point(150, next ? 700 : 250), Point(150, next ? 350 : 600)}, 0.2);
            advance(0.3);
        }
    }
    void tapButton(MakeUpView* job, int b) {
        showPage(job, (b + 1) / 2);
        tapNode(job->button(b));
        advance(0.4);
    }
    // Taps button b until it shows variant v.
    void setButton(MakeUpView* job, int b, int v) {
        for (int guard = 0; job->button(b)->getTag() != v && guard < 13; ++guard) tapButton(job, b);
        ASSERT_EQ(job->button(b)->getTag(), v);
    }
    // Sets every button to its target, button 1 first; the last tap wins.
    void makeUpToTarget(MakeUpView* job) {
        for (int b = 1; b <= mu::kButtonCount; ++b) setButton(job, b, job->target(mu::kButtons[std::size_t(b - 1)].target));
    }
    int played(const char* file) { return engine_test::effectsPlayed(audioLog(), file); }
    bool pulsing(MakeUpView* job) { return job->doneButton()->getScale() > 0 && runningActions(job->doneButton()) > 0; }
    // Images of the hint layer's children, in drawing order.
    std::vector<std::string> hintImages(MakeUpView* job) {
        std::vector<std::string> images;
        for (engine::Node* child : job->hintLayer()->getChildren()) images.push_back(child->imageName());
        return images;
    }
};

// ---- Set-up

TEST_F(MakeUpViewTest, TheGirlWearsHerOwnLookWithEveryItemHiddenBetweenHerParts) {
    MakeUpView* job = openJob(1, 3);
    const GirlCharacter& girl = job->girl();
    EXPECT_EQ(girl.look(), 3);
    // Creation order on the job layer: background, the girl with the items between her parts.
    const std::vector<std::string> expected{
        "HSM_bg.jpg", "HSM_Girl_Body_3.png", "HSM_Girl_White_Part.png", "MV_UseItem_1_3.png", "HSM_Girl_Face_3.png",
        "MV_UseItem_3_1.png", "MV_UseItem_2_3.png", "MV_UseItem_4_1.png", "HSM_Girl_Lip_3.png",
        "MV_LipGirlColor_3.png", "MV_UseItem_6_1.png", "HSM_Girl_Hair_3.png", "MV_UseItem_7_1.png"};
    const auto& children = job->getChildren();
    ASSERT_GE(children.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(children[k]->imageName(), expected[k]) << k;
        EXPECT_EQ(children[k]->getLocalZOrder(), 0);
    }
    EXPECT_EQ(job->item(1), girl.irises());
    EXPECT_EQ(job->item(2), girl.eyeLayer());
    const Point itemPositions[] = {{681, 451.5f}, {680, 357}, {680, 278}, {680, 278}, {676, 324}};
    for (int b = 3; b <= 7; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(job->item(b)->getOpacity(), 0);
        EXPECT_EQ(job->item(b)->getPosition(), itemPositions[b - 3]);
    }
    EXPECT_EQ(job->item(5)->getColor(), engine::kWhite3B);
    EXPECT_EQ(girl.irisBase(), Point(680, 449));

    EXPECT_EQ(job->homeButton()->getPosition(), Point(-75, 713));
    EXPECT_EQ(job->doneButton()->imageName(), "setting_Done.png");
    EXPECT_EQ(job->doneButton()->getPosition(), Point(1099, 713));
    EXPECT_EQ(job->doneButton()->getLocalZOrder(), 100);
    EXPECT_EQ(job->doneButton()->getScale(), 0.0f);
    for (int b = 1; b <= 7; ++b) {
        EXPECT_EQ(job->button(b)->imageName(), "MV_PanelTool_" + std::to_string(b) + ".png");
        EXPECT_EQ(job->button(b)->getTag(), 0);
    }
    EXPECT_EQ(job->pager()->getPageCount(), 4);
    EXPECT_EQ(job->pager()->getParent(), job);
}

TEST_F(MakeUpViewTest, TheGirlNeverBlinksHere) {
    MakeUpView* job = openJob(1);
    engine::Sprite* eye = job->girl().eyeLayer();
    advance(10.0);
    EXPECT_EQ(eye->imageName(), "MV_UseItem_2_2.png");
    EXPECT_EQ(runningActions(eye), 0u);
    EXPECT_EQ(eye->getTag(), engine::Node::kInvalidTag);
}

// The hint: a clipping node with the round stencil, and inside it the girl at half size in the
// target look; a point p of the hint picture is shown at 0.5 p + (−88, 397) of the job layer.
TEST_F(MakeUpViewTest, TheHintWindowShowsTheGirlAtHalfSizeInTheTargetLook) {
    MakeUpView* job = openJob(5, 1, {12, 3, 10, 2, 4, 5, 6});
    engine::ClippingNode* window = job->hintWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), job);
    ASSERT_NE(window->getStencil(), nullptr);
    EXPECT_EQ(window->getStencil()->imageName(), "clipMask.png");
    EXPECT_EQ(window->getStencil()->getPosition(), Point(248, 591));
    EXPECT_EQ(window->getAlphaThreshold(), 0.0f);
    ASSERT_NE(nodeWithImage("clipMaskBorder.png"), nullptr);
    EXPECT_EQ(nodeWithImage("clipMaskBorder.png")->getPosition(), Point(248, 591));
    EXPECT_EQ(nodeWithImage("clipMaskBorder.png")->getParent(), job);

    engine::Layer* hint = job->hintLayer();
    EXPECT_EQ(hint->getParent(), window);
    EXPECT_EQ(hint->getScale(), 0.5f);
    EXPECT_EQ(hint->getPosition(), Point(-344, 205));
    const Point face = job->convertToNodeSpace(hint->convertToWorldSpace(Point(680, 467)));
    EXPECT_NEAR(face.x, 252.0f, 1e-3f);
    EXPECT_NEAR(face.y, 630.5f, 1e-3f);

    EXPECT_EQ(hintImages(job), (std::vector<std::string>{
                                   "HSM_bg.jpg", "HSM_Girl_Body_1.png", "HSM_Girl_White_Part.png", "MV_UseItem_1_12.png",
                                   "HSM_Girl_Face_1.png", "MV_UseItem_3_3.png", "MV_UseItem_2_10.png",
                                   "MV_UseItem_4_2.png", "HSM_Girl_Lip_1.png", "MV_LipGirlColor_1.png",
                                   "MV_UseItem_6_5.png", "HSM_Girl_Hair_1.png", "MV_UseItem_7_6.png"}));
    const engine::Node* lipColour = nodeWithImage("MV_LipGirlColor_1.png", 2);
    ASSERT_NE(lipColour, nullptr);
    EXPECT_EQ(lipColour->getParent(), hint);
    EXPECT_EQ(lipColour->getColor(), (engine::Color3B{255, 84, 20})) << "palette colour 4";
}

// What the window draws: the hint's pixels only inside the stencil. The hint's body reaches
// below the window; there the job's own background shows.
TEST_F(MakeUpViewTest, TheHintIsDrawnOnlyInsideTheStencil) {
    MakeUpView* job = openJob(1);
    const engine::Renderer& frame = rt().renderNow();
    auto pixelAt = [&](Point inJob) {
        const Point p = world(job, inJob);
        return frame.pixel(int(p.x), int(768.0f - p.y));
    };
    const std::uint32_t background = pixelAt({420, 600});
    EXPECT_NE(pixelAt({263, 460}), background) << "the hint's body inside the window";
    EXPECT_EQ(pixelAt({263, 425}), background) << "the hint's body below the window is clipped";
    EXPECT_EQ(pixelAt({410, 500}), background) << "the hint's background right of the window is clipped";
}

struct TrimCase {
    int stored;   // "userLevelat13"
    int asked;    // items asked for
    Look targets;  // what the draws 5, 3, 7, 2, 9, 4, 6 give after the trim
};

class MakeUpTrimTest : public MakeUpViewTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(MakeUpTrimTest, CompletionsDecideWhichTargetsAreAsked) {
    const TrimCase& c = GetParam();
    whichLevel = 13;
    settings().setInteger(keys::userLevelAt(13), c.stored);
    scriptRandom(randomsFor(2, kSomeLook));
    rt().sceneManager().replaceScene(MakeUpView::createScene());
    frames(1);
    MakeUpView* job = runningLayer<MakeUpView>();
    ASSERT_NE(job, nullptr);
    int asked = 0;
    for (int t = 0; t < mu::kTargetCount; ++t) {
        EXPECT_EQ(job->target(mu::Target(t)), c.targets[std::size_t(t)]) << t;
        asked += job->target(mu::Target(t)) > 0 ? 1 : 0;
    }
    EXPECT_EQ(asked, c.asked);
    // The hint shows an item only where it is asked; the eye layer then is the girl's own.
    for (int b = 3; b <= 7; ++b) {
        if (b == 5) continue;
        const int wanted = job->target(mu::kButtons[std::size_t(b - 1)].target);
        const std::string image = mu::kButtons[std::size_t(b - 1)].imagePrefix + std::to_string(wanted) + ".png";
        EXPECT_EQ(wanted > 0, nodeWithImage(image, 1, job->hintLayer()) != nullptr) << b;
    }
    EXPECT_EQ(nodeWithImage("MV_LipGirlColor_2.png", 1, job->hintLayer()) != nullptr, c.targets[mu::kLipColour] > 0);
    const int eye = c.targets[mu::kEyeLayer];
    EXPECT_NE(nodeWithImage("MV_UseItem_2_" + std::to_string(eye > 0 ? eye : 2) + ".png", 1, job->hintLayer()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, MakeUpTrimTest,
                         ::testing::Values(TrimCase{0, 2, {5, 0, 0, 2, 0, 0, 0}}, TrimCase{1, 3, {5, 0, 7, 2, 0, 0, 0}},
                                           TrimCase{2, 4, {5, 3, 7, 2, 0, 0, 0}}, TrimCase{3, 5, {5, 3, 7, 2, 0, 4, 0}},
                                           TrimCase{4, 7, {5, 3, 7, 2, 9, 4, 6}}, TrimCase{9, 7, {5, 3, 7, 2, 9, 4, 6}},
                                           // A damaged store's level is held within 1..5, as for every job.
                                           TrimCase{-3, 2, {5, 0, 0, 2, 0, 0, 0}}));

// ---- Playing to the popup

class MakeUpLevelTest : public MakeUpViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(MakeUpLevelTest, MatchingTheHintBringsDoneWhoseTapOpensThePopupAndShopStoresTheLevel) {
    const int level = GetParam();
    MakeUpView* job = openJob(level, 1, {12, 10, 10, 10, 10, 10, 10});
    int lastAsked = 0;
    for (int b = 1; b <= 7; ++b)
        if (job->target(mu::kButtons[std::size_t(b - 1)].target) > 0) lastAsked = b;
    for (int b = 1; b <= 7; ++b) {
        const int wanted = job->target(mu::kButtons[std::size_t(b - 1)].target);
        if (wanted == 0) continue;
        if (b == lastAsked) setButton(job, b, wanted - 1);
        else setButton(job, b, wanted);
    }
    EXPECT_FALSE(pulsing(job));
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    tapButton(job, lastAsked);
    EXPECT_EQ(played("ViewDone.mp3"), 1) << "the big burst with the last match";
    EXPECT_TRUE(pulsing(job));

    // Done pulses; its tap bounces it and opens the popup 0.4 s later.
    advance(1.0);
    const int clicks = played("TapButton.mp3");
    tapNode(job->doneButton());
    EXPECT_EQ(played("TapButton.mp3"), clicks + 1);
    EXPECT_EQ(job->homeButton()->getOpacity(), 254);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
    advance(0.4);
    const auto popups = nodesOfClass<CongratulationPopup>();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->getParent(), job);
    EXPECT_EQ(popups[0]->getLocalZOrder(), 1000);
    EXPECT_EQ(popups[0]->reward(), economy::dressPrice(13) + 20 * level);

    tapNode(popups[0]->shopButton());
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(13)), level);
    advance(3.0);
    EXPECT_NE(runningLayer<DressupView>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, MakeUpLevelTest, ::testing::Range(1, 6));

// ---- Buttons and their items

TEST_F(MakeUpViewTest, EachTapShowsTheNextVariantAndAfterTheLastTheGirlsOwn) {
    MakeUpView* job = openJob(1, 2);
    for (int v = 1; v <= 12; ++v) {
        tapButton(job, 1);
        EXPECT_EQ(job->girl().irises()->imageName(), "MV_UseItem_1_" + std::to_string(v) + ".png");
    }
    tapButton(job, 1);
    EXPECT_EQ(job->button(1)->getTag(), 0) << "thirteen taps come back to the girl's own irises";
    EXPECT_EQ(job->girl().irises()->imageName(), "MV_UseItem_1_2.png");

    tapButton(job, 2);
    EXPECT_EQ(job->girl().eyeLayer()->imageName(), "MV_UseItem_2_1.png");
    setButton(job, 2, 0);
    EXPECT_EQ(job->girl().eyeLayer()->imageName(), "MV_UseItem_2_2.png");

    setButton(job, 6, 11);
    EXPECT_EQ(job->item(6)->imageName(), "MV_UseItem_6_11.png") << "item 6 has eleven variants";
    EXPECT_EQ(job->item(6)->getOpacity(), 255);
    tapButton(job, 6);
    EXPECT_EQ(job->button(6)->getTag(), 0);
    EXPECT_EQ(job->item(6)->getOpacity(), 0);

    tapButton(job, 5);
    EXPECT_EQ(job->item(5)->getOpacity(), 255);
    EXPECT_EQ(job->item(5)->getColor(), (engine::Color3B{242, 0, 75}));
    EXPECT_EQ(job->item(5)->imageName(), "MV_LipGirlColor_2.png") << "the lip colour is a tint";
    setButton(job, 5, 10);
    EXPECT_EQ(job->item(5)->getColor(), (engine::Color3B{99, 0, 60}));
    tapButton(job, 5);
    EXPECT_EQ(job->item(5)->getOpacity(), 0);

    setButton(job, 7, 10);
    EXPECT_EQ(job->item(7)->imageName(), "MV_UseItem_7_10.png");
    tapButton(job, 7);
    EXPECT_EQ(job->button(7)->getTag(), 0);
}

TEST_F(MakeUpViewTest, ATapClicksBouncesTheButtonAndSparklesAtItsItem) {
    struct Case {
        int button;
        std::vector<Point> bursts;
    };
    MakeUpView* job = openJob(1);
    for (const Case& c : {Case{1, {{596, 434}, {769, 436}}}, Case{4, {{558, 342}, {788, 342}}}, Case{5, {{680, 278}}},
                          Case{7, {{505, 332}, {857, 332}}}}) {
        SCOPED_TRACE(c.button);
        showPage(job, (c.button + 1) / 2);
        const int items = played("TapItem.mp3");
        const auto before = nodesOfClass<engine::ParticleSystem>(job).size();
        tapNode(job->button(c.button));
        EXPECT_EQ(played("TapItem.mp3"), items + 1);
        const auto bursts = nodesOfClass<engine::ParticleSystem>(job);
        ASSERT_EQ(bursts.size(), before + c.bursts.size());
        for (std::size_t k = 0; k < c.bursts.size(); ++k) EXPECT_EQ(bursts[before + k]->getPosition(), c.bursts[k]);
        frames(6);
        EXPECT_LT(job->button(c.button)->getScale(), 1.0f);
        advance(0.3);
        EXPECT_EQ(job->button(c.button)->getScale(), 1.0f);
    }
}

// A tap is told from a drag by the finger's largest distance from its touch-down point, in the
// job layer's units: the layer is squeezed to 0.8 across, so 16 design units across are 20.
TEST_F(MakeUpViewTest, OnlyAPressLiftedOnTheSameButtonWithinTwentyUnitsIsATap) {
    struct Case {
        const char* name;
        Point offset;  // of the farthest move, in design units
        Point lift;    // where the finger lifts, from the button's centre
        bool tap;
    };
    MakeUpView* job = openJob(1);
    for (const Case& c : {Case{"still", {0, 0}, {0, 0}, true}, Case{"19.9 up and back", {0, 19.9f}, {0, 0}, true},
                          Case{"20 up and back", {0, 20}, {0, 0}, false},
                          Case{"15.9 across", {15.9f, 0}, {15.9f, 0}, true},
                          Case{"16 across is 20 in the layer", {16, 0}, {0, 0}, false},
                          Case{"lifted off the button", {0, 0}, {0, -80}, false}}) {
        SCOPED_TRACE(c.name);
        const int before = job->button(1)->getTag();
        const engine::Rect box = worldBox(job->button(1));
        const Point centre(box.midX(), box.midY());
        down(centre.x, centre.y);
        move(centre.x + c.offset.x, centre.y + c.offset.y);
        move(centre.x + c.lift.x, centre.y + c.lift.y);
        up(centre.x + c.lift.x, centre.y + c.lift.y);
        advance(0.5);
        EXPECT_EQ(job->button(1)->getTag(), c.tap ? before + 1 : before);
    }
}

TEST_F(MakeUpViewTest, PagingThePanelNeverTapsAndTheHintWindowLiesInItsDragColumn) {
    MakeUpView* job = openJob(1);
    const engine::Rect box = worldBox(job->button(1));
    drag({Point(box.midX(), box.midY()), Point(box.midX(), box.midY() - 300)}, 0.2);
    advance(0.3);
    EXPECT_EQ(job->pager()->getCurrentPage(), 2);
    EXPECT_EQ(job->button(1)->getTag(), 0);
    EXPECT_EQ(job->button(3)->getTag(), 0);
    EXPECT_EQ(played("TapItem.mp3"), 0);

    // A drag that starts on the hint window pages the panel as well.
    const Point hint = world(job, Point(248, 700));
    drag({hint, Point(hint.x, hint.y - 300)}, 0.2);
    advance(0.3);
    EXPECT_EQ(job->pager()->getCurrentPage(), 3);
}

// The win test compares the buttons' tags with the targets, not the pictures: a target equal
// to the girl's own irises still needs button 1 set to it, and an item that is not asked must
// be back at 0.
TEST_F(MakeUpViewTest, TheWinComparesTagsNotPictures) {
    MakeUpView* job = openJob(1, 2, {2, 1, 1, 3, 1, 1, 1});
    setButton(job, 4, 3);
    EXPECT_EQ(job->girl().irises()->imageName(), "MV_UseItem_1_2.png") << "already looks like the target";
    EXPECT_FALSE(pulsing(job));
    tapButton(job, 3);  // not asked
    setButton(job, 1, 2);
    EXPECT_FALSE(pulsing(job)) << "item 3 is not at 0";
    EXPECT_EQ(played("ViewDone.mp3"), 0);
    setButton(job, 3, 0);
    EXPECT_TRUE(pulsing(job)) << "cycling item 3 back to none wins";
    EXPECT_EQ(played("ViewDone.mp3"), 1);

    // Won: the buttons still change the girl, the burst does not come again.
    tapButton(job, 1);
    EXPECT_EQ(job->girl().irises()->imageName(), "MV_UseItem_1_3.png");
    setButton(job, 1, 2);
    EXPECT_EQ(played("ViewDone.mp3"), 1);
    EXPECT_TRUE(pulsing(job));
}

TEST_F(MakeUpViewTest, DoneIsNoTargetBeforeTheWin) {
    MakeUpView* job = openJob(1);
    const Point done = world(job, job->doneButton()->getPosition());
    tap(done.x, done.y);
    advance(1.0);
    EXPECT_EQ(played("TapButton.mp3"), 0);
    EXPECT_EQ(job->homeButton()->getOpacity(), 255);
    EXPECT_TRUE(nodesOfClass<CongratulationPopup>().empty());
}

TEST_F(MakeUpViewTest, TouchesCountFromTwoSecondsOn) {
    MakeUpView* job = openJob(1, 2, kSomeLook, false);
    advance(1.9);
    tapNode(job->button(1));
    EXPECT_EQ(job->button(1)->getTag(), 0);
    frames(6);
    tapNode(job->button(1));
    EXPECT_EQ(job->button(1)->getTag(), 1);
}

TEST_F(MakeUpViewTest, TheIrisesFollowTheFingerInTheLayersSpaceAndReturnAtTheLift) {
    MakeUpView* job = openJob(1);
    engine::Sprite* irises = job->girl().irises();
    const Point far = world(job, Point(780, 449));
    down(far.x - 50, far.y);
    move(far.x, far.y);
    EXPECT_NEAR(irises->getPositionX(), 681.0f, 1e-3f) << "1 % of the 100 units toward the finger";
    EXPECT_NEAR(irises->getPositionY(), 449.0f, 1e-3f);
    up(far.x, far.y);
    EXPECT_EQ(irises->getPosition(), Point(680, 449));
}

// Home and the back key leave for the job map at any point of play; the back key is ignored
// once Done is tapped.
struct LeaveCase {
    const char* name;
    int wins;  // 0: at the start; 1: once the Done button pulses; 2: while it bounces
    bool byHome;
};

class MakeUpLeaveTest : public MakeUpViewTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(MakeUpLeaveTest, HomeAndBackLeaveForTheMapUntilDoneIsTapped) {
    const LeaveCase& c = GetParam();
    MakeUpView* job = openJob(1, 1, {3, 1, 1, 4, 1, 1, 1});
    if (c.wins >= 1) {
        setButton(job, 1, 3);
        setButton(job, 4, 4);
        ASSERT_TRUE(pulsing(job));
    }
    if (c.wins == 2) tapNode(job->doneButton());
    const std::size_t writes = settingsLog().size();
    if (c.byHome)
        tapNode(job->homeButton());
    else
        backKey();
    advance(1.6);
    if (c.wins == 2) {
        EXPECT_EQ(runningLayer<MakeUpView>(), job);
        EXPECT_EQ(nodesOfClass<CongratulationPopup>().size(), 1u);
        return;
    }
    EXPECT_NE(runningLayer<LevelMap>(), nullptr);
    EXPECT_TRUE(engine_test::writesSince(settingsLog(), writes).empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, MakeUpLeaveTest,
                         ::testing::Values(LeaveCase{"HomeAtStart", 0, true}, LeaveCase{"BackAtStart", 0, false},
                                           LeaveCase{"HomeAfterWin", 1, true}, LeaveCase{"BackAfterWin", 1, false},
                                           LeaveCase{"HomeDuringDone", 2, true}, LeaveCase{"BackDuringDone", 2, false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) { return std::string(param.param.name); });

// In a portrait window the job opens with the portrait places the layout has (background,
// Done button, panel height); the girl and the hint keep their landscape places, so the game is
// played in landscape.
class MakeUpPortraitTest : public MakeUpViewTest {
protected:
    MakeUpPortraitTest() : MakeUpViewTest(engine::Size(768, 1024)) {}
};

TEST_F(MakeUpPortraitTest, OpensWithThePortraitPlacesItHas) {
    MakeUpView* job = openJob(1);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->background()->getPosition(), Point(384, 512));
    EXPECT_EQ(job->doneButton()->getPosition(), Point(130 + 713, 969));
    EXPECT_EQ(job->pager()->getTouchRect(), engine::Rect(0, 0, 366, 1024));
    EXPECT_EQ(job->girl().part(Part::Body)->getPosition(), Point(703, 145));
    EXPECT_EQ(job->getScaleY(), 0.8f);
}

}  // namespace
