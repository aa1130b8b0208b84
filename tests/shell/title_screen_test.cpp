// The splash, the title screen and the quit confirmation, played through the harness.

#include <gtest/gtest.h>

#include <limits>

#include "engine/particle_system.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/transition_fade.h"
#include "shell/ExitPopup.h"
#include "shell/MainScreen.h"
#include "shell/SplashScreen.h"
#include "shell/globals.h"
#include "tests/support/shell_fixture.h"

namespace {

// For a float, min() is the smallest positive normal value and not a negative number. Muted volume
// is therefore just above zero, and a comparison with 0.0f would fail.
constexpr float kMuted = std::numeric_limits<float>::min();

// Tests start at the splash, with the clock at the launch. openTitle brings them to the point
// where the title accepts input; tests about the waiting time itself step the clock on their own.
class TitleScreenTest : public engine_test::ShellFixture {
protected:
    // From launch to the title screen, its input registered.
    MainScreen* openTitle() {
        // The first two seconds are the splash, the second two are the time in which the title
        // takes no input. A tap sent between them would be lost.
        advance(2.0);
        MainScreen* title = runningLayer<MainScreen>();
        EXPECT_NE(title, nullptr);
        advance(2.0);
        return title;
    }
    engine::Node* image(const char* name) { return nodeWithImage(name); }
    // Counts from the start of the test, launch included, so a test compares with an earlier count
    // where the sound may have played already.
    int effectsPlayed(const std::string& file) {
        int n = 0;
        for (const auto& call : audioLog())
            if (call.name == "playEffect" && call.file == file) ++n;
        return n;
    }
};

TEST_F(TitleScreenTest, SplashGivesWayToTheTitleAfterTwoSecondsWithoutAFade) {
    ASSERT_NE(runningLayer<SplashScreen>(), nullptr);
    EXPECT_EQ(runningLayer<SplashScreen>()->getScaleX(), 0.8f);
    // 119 frames of 1/60 s are one short of two seconds, so the next single frame must be the one
    // that changes the screen.
    frames(119);
    EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
    frames(1);
    EXPECT_NE(runningLayer<MainScreen>(), nullptr);
    // The cast gives null when the running scene is not a fade, which shows that the title was put
    // in place directly.
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
    EXPECT_EQ(runningScene()->getScaleY(), 1.0f);
}

TEST_F(TitleScreenTest, TheTitleTakesNoInputDuringItsFirstTwoSeconds) {
    advance(2.0);
    advance(1.0);
    // Both inputs come about one second into the title. They have to be dropped and not kept for
    // later, so the checks wait until the two seconds are over.
    tapNode(image("setting_MoreApp.png"));
    backKey();
    advance(1.0);
    EXPECT_EQ(hostCallCount("openURL"), 0);
    EXPECT_TRUE(nodesOfClass<ExitPopup>().empty());
    tapNode(image("setting_MoreApp.png"));
    // The host call follows the button's bounce and not the tap, so half a second has to pass
    // before the count is read.
    advance(0.5);
    EXPECT_EQ(hostCallCount("openURL"), 1);
}

// A side button's image and the host method it ends in; the method name also serves as the test's
// name.
struct SideButtonCase {
    const char* image;
    const char* hostMethod;
};

class TitleSideButtonTest : public TitleScreenTest, public ::testing::WithParamInterface<SideButtonCase> {};

TEST_P(TitleSideButtonTest, BouncesThenCallsTheHostAndIsBusyForASecond) {
    openTitle();
    engine::Node* button = image(GetParam().image);
    const int taps = effectsPlayed("TapButton.mp3");
    tapNode(button);
    EXPECT_EQ(effectsPlayed("TapButton.mp3"), taps + 1);
    EXPECT_LT(button->getScale(), 1.0f) << "shrinking to 0.9";
    // The call must come between 0.2 s and 0.4 s after the tap, when the bounce has brought the
    // button back to full size.
    advance(0.2);
    EXPECT_EQ(hostCallCount(GetParam().hostMethod), 0);
    advance(0.2);
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(hostCallCount(GetParam().hostMethod), 1);
    tapNode(button);  // still busy: the background waits 1.0 s
    // 0.6 s is longer than a bounce needs to reach the host, so an accepted second tap would show
    // as a count of 2. About 1.07 s have passed since the first tap began, and the next 0.2 s put
    // the third tap clearly beyond the busy second.
    advance(0.6);
    EXPECT_EQ(hostCallCount(GetParam().hostMethod), 1);
    advance(0.2);
    tapNode(button);
    advance(0.5);
    EXPECT_EQ(hostCallCount(GetParam().hostMethod), 2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TitleSideButtonTest,
                         ::testing::Values(SideButtonCase{"setting_MoreApp.png", "openURL"},
                                           SideButtonCase{"setting_RateUs.png", "RateUs"},
                                           SideButtonCase{"setting_Share.png", "openShare"}),
                         [](const auto& param) { return std::string(param.param.hostMethod); });

TEST_F(TitleScreenTest, SideButtonsSitNearTheLeftEdgeUnderTheSqueeze) {
    openTitle();
    for (const char* name : {"setting_MoreApp.png", "setting_Share.png", "setting_RateUs.png", "setting_Sound_1.png"}) {
        // The world box includes the scale of the layers above the button, so the limits apply to
        // where it appears and not to its position within its parent.
        const engine::Rect box = worldBox(image(name));
        SCOPED_TRACE(name);
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LT(box.maxX(), 200.0f);
    }
}

TEST_F(TitleScreenTest, TheSoundSwitchMutesAndUnmutesAtOnce) {
    openTitle();
    // The image name follows the state: setting_Sound_1.png while Music is 1, setting_Sound_0.png
    // while it is 0. After each tap the switch has to be looked up under its other name.
    tapNode(image("setting_Sound_1.png"));
    EXPECT_EQ(Music, 0);
    EXPECT_EQ(rt().audio().getEffectsVolume(), kMuted);
    EXPECT_EQ(rt().audio().getBackgroundMusicVolume(), kMuted);
    ASSERT_NE(image("setting_Sound_0.png"), nullptr);
    // Going to the background and back keeps it muted.
    background();
    foreground();
    EXPECT_EQ(rt().audio().getBackgroundMusicVolume(), kMuted);
    advance(0.5);
    tapNode(image("setting_Sound_0.png"));
    EXPECT_EQ(Music, 1);
    EXPECT_EQ(rt().audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(rt().audio().getBackgroundMusicVolume(), 1.0f);
    ASSERT_NE(image("setting_Sound_1.png"), nullptr);
}

TEST_F(TitleScreenTest, PlaySpinsWithASparkleThenFadesToTheNextScreen) {
    engine::Scene* standIn = nullptr;
    // The factory is static and outlives the test, so the old one is kept here and put back at the
    // end. The lambda refers to the local standIn and must not be called after this test returns.
    const auto savedFactory = MainScreen::playSceneFactory;
    MainScreen::playSceneFactory = [&] {
        standIn = engine::Scene::create();
        return standIn;
    };
    openTitle();
    engine::Node* play = image("MS_Play.png");
    // Scripted right before the tap, so nothing on the way to the title can use up the value; 0
    // selects Sparkle_1.mp3.
    scriptRandom({0});
    tapNode(play);
    EXPECT_EQ(effectsPlayed("Sparkle_1.mp3"), 1);
    const auto bursts = nodesOfClass<engine::ParticleSystem>();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), play->getPosition());
    advance(1.0);
    EXPECT_EQ(play->getRotation(), 360.0f);
    advance(0.1);
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(runningScene()), nullptr);
    advance(1.0);
    EXPECT_EQ(runningScene(), standIn);
    MainScreen::playSceneFactory = savedFactory;
}

TEST_F(TitleScreenTest, ABlinkOverlayBlocksTheWobbleUntilItIsGone) {
    openTitle();
    engine::Node* title = image("MS_Title.png");
    // The first wobble ran at 1.0 s; its blink overlay lasts 2.0 s.
    EXPECT_EQ(title->getChildrenCount(), 2u);
    advance(1.0);
    ASSERT_EQ(title->getChildrenCount(), 1u);
    const int sounds = effectsPlayed("TitleTap.mp3");
    tapNode(title);
    EXPECT_EQ(title->getChildrenCount(), 2u);
    EXPECT_EQ(effectsPlayed("TitleTap.mp3"), sounds + 1);
    // The overlay from the tap before is still there, so this tap must neither wobble nor sound.
    tapNode(title);
    EXPECT_EQ(effectsPlayed("TitleTap.mp3"), sounds + 1);
    advance(2.0);
    EXPECT_EQ(title->getChildrenCount(), 1u);
}

TEST_F(TitleScreenTest, TheBackKeyOpensAndClosesTheQuitConfirmation) {
    MainScreen* title = openTitle();
    backKey();
    ASSERT_NE(title->getChildByTag(MainScreen::kExitPopupTag), nullptr);
    EXPECT_EQ(title->getChildByTag(MainScreen::kExitPopupTag)->getLocalZOrder(), 1000);
    backKey();  // within 0.5 s: ignored
    EXPECT_NE(title->getChildByTag(MainScreen::kExitPopupTag), nullptr);
    advance(0.5);
    backKey();
    EXPECT_EQ(title->getChildByTag(MainScreen::kExitPopupTag), nullptr);
}

TEST_F(TitleScreenTest, WhileTheConfirmationIsOpenTitleButtonsDoNothing) {
    openTitle();
    backKey();
    advance(0.5);
    tapNode(image("setting_MoreApp.png"));
    // One second is far more than the bounce takes, so a zero count means the tap was ignored and
    // not that its call is still to come.
    advance(1.0);
    EXPECT_EQ(hostCallCount("openURL"), 0);
}

TEST_F(TitleScreenTest, NoClosesTheConfirmationAndYesExits) {
    MainScreen* title = openTitle();
    backKey();
    advance(0.1);  // the popup's listeners register after 0.1 s
    tapNode(image("Exit_Popup_No.png"));
    // The popup stays in the tree for a moment after the first tap, which is why its button can
    // still be found here.
    tapNode(image("Exit_Popup_No.png"));  // a second quick tap is harmless
    advance(0.2);
    EXPECT_EQ(title->getChildByTag(MainScreen::kExitPopupTag), nullptr);
    EXPECT_FALSE(exitRequested());

    advance(0.5);
    backKey();
    advance(0.1);
    tapNode(image("Exit_Popup_Yes.png"));
    // Yes acts after a short delay as well: no exit right after the tap, one within 0.2 s.
    EXPECT_FALSE(exitRequested());
    advance(0.2);
    EXPECT_TRUE(exitRequested());
}

class PortraitTitleTest : public engine_test::ShellFixture {
protected:
    // The window size has to be given at construction, because SetUp builds the runtime from it
    // and launches the game.
    PortraitTitleTest() : ShellFixture(engine::Size(768, 1024)) {}
};

TEST_F(PortraitTitleTest, OnlyTheBackgroundAndSideButtonsMove) {
    advance(2.0);
    ASSERT_NE(runningLayer<MainScreen>(), nullptr);
    EXPECT_EQ(runningLayer<MainScreen>()->getScaleY(), 0.8f);
    // Positions are relative to the parent and leave out the layer's scale. The background sits at
    // half of 768 by 1024, and a negative x is a place left of the parent's origin.
    EXPECT_EQ(nodeWithImage("MS_bg.jpg")->getPosition(), engine::Point(384, 512));
    EXPECT_EQ(nodeWithImage("MS_Title.png")->getPosition(), engine::Point(632, 584));
    EXPECT_EQ(nodeWithImage("setting_MoreApp.png")->getPosition(), engine::Point(-75, 969));
}

}  // namespace
