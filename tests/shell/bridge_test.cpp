// The host bridge: calls into the host, its three callbacks, the banner squeeze they start, and
// the screenshot for sharing.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/transition_fade.h"
#include "shell/BridgeClass.h"
#include "shell/MainScreen.h"
#include "shell/globals.h"
#include "tests/support/shell_fixture.h"

namespace {

// ShellFixture has launched the game before a test body runs, so each test calls BridgeClass
// directly and reads the effect from the recorded host calls, the settings store or the running
// scene. Callbacks from the host only queue their work: a test must step a frame before it looks
// for the result.
class BridgeTest : public engine_test::ShellFixture {
protected:
    // Two of the four seconds take the splash to the title; the other two pass on the title before
    // a test taps its buttons.
    MainScreen* openTitle() {
        advance(4.0);
        return runningLayer<MainScreen>();
    }
};

TEST_F(BridgeTest, TwoInterstitialRequestsReachTheHostOnceAndShowAlwaysDoes) {
    // The first request sets isAdRequested and calls the host; the second finds the flag set and
    // stops there. Showing clears the flag but does not test it, so two shows make two host calls,
    // and the request after them is the second to get through.
    BridgeClass::RequestFullScreenAd();
    BridgeClass::RequestFullScreenAd();
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 1);
    EXPECT_TRUE(isAdRequested);
    BridgeClass::ShowFullScreenAd();
    BridgeClass::ShowFullScreenAd();
    EXPECT_EQ(hostCallCount("ShowFullScreenAd"), 2);
    EXPECT_FALSE(isAdRequested);
    BridgeClass::RequestFullScreenAd();
    EXPECT_EQ(hostCallCount("requestNewInterstitial"), 2);
}

TEST_F(BridgeTest, AMissingHostMethodIsANoOperation) {
    // A host with no methods makes every lookup fail. The reference count at the end shows that
    // this early way out leaves no local reference behind either.
    installHost({});
    BridgeClass::RequestFullScreenAd();
    EXPECT_TRUE(isAdRequested) << "the flag is set before the lookup";
    BridgeClass::openURL();
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_EQ(host().heldLocalRefs(), 0);
}

TEST_F(BridgeTest, EveryCallReleasesItsClassReference) {
    BridgeClass::openURL();
    BridgeClass::RateUs();
    BridgeClass::ShowRewardedVideo();
    // Three recorded calls prove that the host was really reached; without them a reference count
    // of zero would prove nothing.
    EXPECT_EQ(hostCalls().size(), 3u);
    EXPECT_EQ(host().heldLocalRefs(), 0);
}

TEST_F(BridgeTest, TheRewardedVideoFlagsAreClearedBeforeEachVideoAndSetByTheCallbacks) {
    BridgeClass::callSetRewardedVideoClosed(true);
    BridgeClass::callSetRewardedVideoCompleted(true);
    frames(1);
    EXPECT_TRUE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_TRUE(BridgeClass::checkRewardedVideoCompleted());
    BridgeClass::ShowRewardedVideo();
    EXPECT_FALSE(BridgeClass::checkRewardedVideoClosed());
    EXPECT_FALSE(BridgeClass::checkRewardedVideoCompleted());
    EXPECT_EQ(hostCallCount("ShowRewardedVideo"), 1);
    // Comparing the length of the write log is stricter than reading the flags: writing false over
    // false would leave the values alike but still lengthen the log.
    const std::size_t writes = settingsLog().size();
    BridgeClass::callSetRewardedVideoClosed(false);
    BridgeClass::callSetRewardedVideoCompleted(false);
    frames(1);
    EXPECT_EQ(settingsLog().size(), writes);
    EXPECT_FALSE(BridgeClass::checkRewardedVideoClosed());
}

TEST_F(BridgeTest, CallbacksFromAnotherThreadLandOnTheFrameThreadAtTheNextFrame) {
    openTitle();
    std::thread host([] {
        BridgeClass::callScaleMyView(0.9f);
        BridgeClass::callSetRewardedVideoCompleted(true);
    });
    // Joining first means both callbacks have returned before the store is read. The old values
    // then show that the work waits for a frame, not that the thread was slow.
    host.join();
    EXPECT_EQ(settings().getFloat("AdScaleRatio"), 1.0f) << "nothing is touched off the frame thread";
    EXPECT_FALSE(settings().getBool("isVideoCompleted"));
    frames(1);
    EXPECT_EQ(settings().getFloat("AdScaleRatio"), 0.9f);
    // The ratio callback also marks the ad as loaded, so one call changes two keys.
    EXPECT_TRUE(settings().getBool("isAdLoaded"));
    EXPECT_TRUE(settings().getBool("isVideoCompleted"));
}

TEST_F(BridgeTest, ABannerSqueezesTheRunningSceneOverHalfASecond) {
    openTitle();
    BridgeClass::callScaleMyView(0.9f);
    frames(1);  // the callback's work runs; the scale action starts stepping in the next frame
    engine::Scene* scene = runningScene();
    EXPECT_EQ(scene->getScaleY(), 1.0f);
    advance(0.25);
    // Halfway through, only the bounds are checked, which leaves the pace of the action open. At
    // the end the scale must be exactly 0.9, and the width is never touched.
    EXPECT_GT(scene->getScaleY(), 0.9f);
    EXPECT_LT(scene->getScaleY(), 1.0f);
    advance(0.25);
    EXPECT_EQ(scene->getScaleY(), 0.9f);
    EXPECT_EQ(scene->getScaleX(), 1.0f);
}

TEST_F(BridgeTest, ABannerWithNoSceneRunningOnlyStoresItsRatio) {
    // Ending the scene manager leaves no scene to scale, yet the queued callback still runs in the
    // next frame and has to cope with that.
    rt().sceneManager().end();
    BridgeClass::callScaleMyView(0.8f);
    frames(1);
    EXPECT_EQ(settings().getFloat("AdScaleRatio"), 0.8f);
}

class BadRatioTest : public engine_test::ShellFixture, public ::testing::WithParamInterface<float> {};

TEST_P(BadRatioTest, IsIgnoredWithOneDiagnostic) {
    advance(4.0);
    const std::size_t writes = settingsLog().size();
    const std::size_t diagnosticsBefore = diagnostics();
    BridgeClass::callScaleMyView(GetParam());
    // One second is twice the length of a squeeze, so an action wrongly started by a bad ratio
    // would have moved the scale by the time it is read.
    advance(1.0);
    EXPECT_EQ(settingsLog().size(), writes);
    EXPECT_EQ(runningScene()->getScaleY(), 1.0f);
    EXPECT_EQ(diagnostics(), diagnosticsBefore + 1);
    EXPECT_EQ(gameLogLines().size(), 1u) << "the game's own log keeps only its start line";
}

// The values surround the accepted range, which lies above zero and goes no higher than one. NaN
// needs its own case because every ordered comparison with it is false, and 1.0001 sits just past
// the upper end.
INSTANTIATE_TEST_SUITE_P(Ratios, BadRatioTest,
                         ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(), 0.0f, -0.0f, -0.5f, 1.0001f,
                                           2.0f));

TEST_F(BridgeTest, EverySwitchSqueezesTheIncomingSceneOnceAndResetsTheOutgoingOne) {
    BridgeClass::callScaleMyView(0.9f);
    frames(1);
    advance(0.5);
    // Kept alive past its switch, to see what the switch did to it.
    engine::RefPtr<engine::Scene> splash(runningScene());
    EXPECT_EQ(splash->getScaleY(), 0.9f);
    // The splash's switch without a fade squeezes the title.
    advance(1.5);
    engine::RefPtr<engine::Scene> title(runningScene());
    ASSERT_NE(runningLayer<MainScreen>(), nullptr);
    EXPECT_EQ(title->getScaleY(), 0.9f);
    EXPECT_EQ(splash->getScaleY(), 1.0f);

    // Through a fade: the transition carries the squeeze, the scenes inside it do not.
    engine::Scene* next = nullptr;
    // The factory is static and outlives the test, while the lambda refers to the local variable
    // next. The saved factory is therefore put back at the end.
    const auto savedFactory = MainScreen::playSceneFactory;
    MainScreen::playSceneFactory = [&] {
        next = engine::Scene::create();
        return next;
    };
    advance(2.0);
    tapNode(nodeWithImage("MS_Play.png"));
    advance(1.0);
    // While the fade runs, the transition itself is the running scene, with the title and the new
    // scene inside it. If those kept their own squeeze too, the picture would shrink twice, to 0.9
    // * 0.9 = 0.81 of its height.
    auto* fade = dynamic_cast<engine::TransitionFade*>(runningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getScaleY(), 0.9f);
    EXPECT_EQ(title->getScaleY(), 1.0f);
    EXPECT_EQ(next->getScaleY(), 1.0f);
    // The fade lasts a second, so 1.1 goes just past its end. The new scene then becomes the
    // running one and takes over the squeeze from the transition.
    advance(1.1);
    EXPECT_EQ(runningScene(), next);
    EXPECT_EQ(next->getScaleY(), 0.9f);
    MainScreen::playSceneFactory = savedFactory;
}

// ---- The screenshot.

struct Png {
    // A size of zero by zero means that the file could not be opened as a PNG; the size checks in
    // the test then fail before any pixel is read.
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgba;  // straight RGBA, top row first
};

Png readPng(const std::string& path) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The alpha flag must be read here, because the next line replaces the file's own format with
    // the one wanted for the output. PNG_IMAGE_SIZE depends on that new format, so the buffer is
    // sized after it.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr);
    return out;
}

TEST_F(BridgeTest, TheSharedScreenshotIsTheWholeUprightUnsqueezedScreen) {
    MainScreen* title = openTitle();
    // The squeeze is in place before the share, so the test can tell whether the capture leaves it
    // out and whether it is back afterwards.
    BridgeClass::callScaleMyView(0.9f);
    frames(1);
    advance(0.5);
    // A pure red marker near the top left of the title layer.
    std::vector<std::uint32_t> red(16 * 16, 0xFFFF0000u);
    engine::Sprite* marker = engine::Sprite::createWithTexture(engine::Texture::create("marker", 16, 16, red));
    marker->setPosition(300, 700);
    title->addChild(marker, 50);

    const std::string path = writableFolder() + BridgeClass::kScreenshotFile;
    tapNode(nodeWithImage("setting_Share.png"));
    advance(0.4);
    ASSERT_EQ(hostCallCount("openShare"), 1);
    const Png png = readPng(path);
    ASSERT_EQ(png.width, 1024);
    ASSERT_EQ(png.height, 768);
    EXPECT_TRUE(png.hasAlpha);
    auto pixel = [&](int x, int y) { return &png.rgba[std::size_t(y * png.width + x) * 4]; };
    // Unsqueezed: the layer's own point (300, 700) is pixel (300, 68), counted from the top.
    const unsigned char* at = pixel(300, 68);
    EXPECT_EQ(at[0], 255);
    EXPECT_EQ(at[1], 0);
    EXPECT_EQ(at[2], 0);
    // In a picture saved upside down the marker would be at row 700, where its green value of 0
    // would fail this check.
    EXPECT_NE(pixel(300, 700)[1], 0) << "the picture is upright";
    EXPECT_EQ(runningScene()->getScaleY(), 0.9f);
    // The title layer has a scale of its own, 0.8 across and 1.0 up, which must survive the
    // capture as well.
    EXPECT_EQ(title->getScaleX(), 0.8f);
    EXPECT_EQ(title->getScaleY(), 1.0f);
    EXPECT_EQ(gameLogLines().back(), path);
}

TEST_F(BridgeTest, AFailedSaveSharesNothingAndLeavesNoOldPicture) {
    openTitle();
    rt().fileSystem().setWritablePath(writableFolder() + "missing-folder/");
    const std::size_t diagnosticsBefore = diagnostics();
    tapNode(nodeWithImage("setting_Share.png"));
    advance(0.4);
    EXPECT_EQ(hostCallCount("openShare"), 0);
    EXPECT_EQ(gameLogLines().size(), 1u);
    EXPECT_EQ(diagnostics(), diagnosticsBefore + 1) << "one line says why nothing is shared";

    // An older picture goes before the save: a failed save must not leave it to be shared.
    rt().fileSystem().setWritablePath(writableFolder());
    const std::string path = writableFolder() + BridgeClass::kScreenshotFile;
    std::FILE* old = std::fopen(path.c_str(), "w");
    ASSERT_NE(old, nullptr);
    std::fputs("stale", old);
    std::fclose(old);
    // A folder where the picture's file would be written makes the save fail.
    std::filesystem::create_directory(path + ".partial");
    advance(0.7);
    tapNode(nodeWithImage("setting_Share.png"));
    advance(0.4);
    EXPECT_EQ(hostCallCount("openShare"), 0);
    // The old file must be gone even though the new save failed, so it has to be deleted before
    // the save is tried.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
