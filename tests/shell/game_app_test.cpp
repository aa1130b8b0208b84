// Start and lifecycle: the entry point, launch, the stored defaults, the music, background and
// foreground.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/settings_store.h"
#include "shell/GameApp.h"
#include "shell/MainScreen.h"
#include "shell/SplashScreen.h"
#include "shell/globals.h"
#include "tests/support/shell_fixture.h"

using engine::SettingsWrite;

namespace {

// The smallest normal positive float, not zero and not a negative number. The tests compare
// volumes with it exactly.
constexpr float kMuted = std::numeric_limits<float>::min();

// The store's writes as "key=value" and "flush", in order.
std::vector<std::string> describeWrites(const std::vector<SettingsWrite>& log) {
    std::vector<std::string> out;
    for (const SettingsWrite& write : log) out.push_back(engine::describe(write));
    return out;
}

// Each default is one set followed by one flush, so the order here is also the order in which
// values reach the disk. Five single keys, seventeen levels and "FirstLoad" make 23 pairs, or 46
// log entries.
std::vector<SettingsWrite> expectedFirstStart() {
    std::vector<SettingsWrite> writes;
    auto add = [&](const char* key, engine::SettingsValue value) {
        writes.push_back(SettingsWrite::set(key, value));
        writes.push_back(SettingsWrite::flush());
    };
    // The type of each literal matters: 1.0f, false and 100 are stored as a float, a bool and an
    // integer, and the tests read them back with the getter of that type.
    add("AdScaleRatio", 1.0f);
    add("isAdLoaded", false);
    add("totalCoins", 100);
    add("girlStamina", 0.0f);
    add("unLockedLevelNo", 1);
    for (int n = 1; n <= 17; ++n) add(("userLevelat" + std::to_string(n)).c_str(), 0);
    // "FirstLoad" marks the defaults as complete. Written any earlier, it would let a start that
    // was cut short pass for a finished one, and the remaining keys would never be filled in.
    add("FirstLoad", true);
    return writes;
}

class GameAppTest : public engine_test::ShellFixture {};

TEST_F(GameAppTest, FirstLaunchWritesTheDefaultsEachFlushedWithFirstLoadLast) {
    EXPECT_EQ(describeWrites(settingsLog()), describeWrites(expectedFirstStart()));
    EXPECT_EQ(settings().getInteger("totalCoins"), 100);
    EXPECT_EQ(settings().getFloat("girlStamina"), 0.0f);
    EXPECT_EQ(settings().getInteger("unLockedLevelNo"), 1);
    EXPECT_EQ(settings().getInteger("userLevelat17"), 0);
    EXPECT_TRUE(settings().getBool("FirstLoad"));
    // The start line, under the tag "main" at debug priority, is the game's only log line.
    ASSERT_EQ(gameLogLines().size(), 1u);
    const engine::LogLine line = rt().logLines().front();
    EXPECT_EQ(line.tag, "main");
    EXPECT_EQ(line.priority, 3);
}

TEST_F(GameAppTest, LaunchSetsUpTheWindowTheMusicAndTheSplash) {
    engine::SceneManager& scenes = rt().sceneManager();
    ASSERT_NE(scenes.getView(), nullptr);
    EXPECT_EQ(scenes.getView()->getViewName(), "wendlecott");
    EXPECT_EQ(scenes.getWinSize(), engine::Size(1024, 768));
    EXPECT_EQ(scenes.getProjection(), engine::Projection::TwoD);
    // The division is done in float and then widened. 1.0 / 60.0 in double is a slightly different
    // number, and this comparison is exact.
    EXPECT_EQ(scenes.getAnimationInterval(), double(1.0f / 60.0f));
    EXPECT_FALSE(scenes.isDisplayStats());
    EXPECT_EQ(scenes.getContextAttributes(), engine::ContextAttributes{});
    EXPECT_TRUE(isIphone5);
    int musicStarts = 0;
    for (const auto& call : audioLog()) {
        if (call.name != "playBackgroundMusic") continue;
        // Counting the starts catches music that is started twice, which checking the file name
        // alone would miss.
        ++musicStarts;
        EXPECT_EQ(call.file, "music1.mp3");
        EXPECT_TRUE(call.loop);
    }
    EXPECT_EQ(musicStarts, 1);
    ASSERT_NE(runningLayer<SplashScreen>(), nullptr);
    EXPECT_EQ(runningScene()->getScaleY(), 1.0f);
}

// Nothing is launched during set-up, so a test can first fill the store as an earlier run would
// have left it.
class SecondLaunchTest : public engine_test::UnlaunchedShellFixture {};

TEST_F(SecondLaunchTest, OnlyTheBannerKeysAreRewritten) {
    settings().setBool("FirstLoad", true);
    settings().setInteger("totalCoins", 7);
    // Both banner keys get values that differ from the defaults, so their reset at launch shows.
    // The 7 coins do the same for the keys that must be kept.
    settings().setFloat("AdScaleRatio", 0.9f);
    settings().setBool("isAdLoaded", true);
    settings().flush();
    // Taken after the seeding, so the slice below holds only what the launch itself wrote: two
    // sets, each with its flush.
    const std::size_t before = settingsLog().size();
    launch();
    const std::vector<SettingsWrite> launchWrites(settingsLog().begin() + std::ptrdiff_t(before), settingsLog().end());
    EXPECT_EQ(describeWrites(launchWrites),
              describeWrites({SettingsWrite::set("AdScaleRatio", 1.0f), SettingsWrite::flush(),
                              SettingsWrite::set("isAdLoaded", false), SettingsWrite::flush()}));
    EXPECT_EQ(settings().getInteger("totalCoins"), 7);
}

TEST_F(SecondLaunchTest, AFirstStartCutShortIsDoneAgainWhole) {
    // A start that died after its coins but before "FirstLoad" left a partial store.
    settings().setInteger("totalCoins", 100);
    settings().setInteger("userLevelat1", 0);
    settings().flush();
    launch();
    // With "FirstLoad" absent the launch writes the whole set again, including the keys that the
    // partial store never had.
    EXPECT_TRUE(settings().getBool("FirstLoad"));
    EXPECT_EQ(settings().getInteger("unLockedLevelNo"), 1);
    EXPECT_EQ(settings().getInteger("userLevelat17"), 0);
}

TEST_F(SecondLaunchTest, ASecondEntryPointCallReplacesTheApplication) {
    launch();
    // Kept only to compare addresses. The second entry point call replaces the owner's object, so
    // this pointer must not be dereferenced after it.
    GameApp* first = GameApp::owner().get();
    gameEntryPoint(nullptr);
    EXPECT_NE(GameApp::owner().get(), first);
    EXPECT_NE(GameApp::owner().get(), nullptr);
}

struct WindowCase {
    engine::Size window;
    engine::Size design;
};

class DesignResolutionTest : public engine_test::UnlaunchedShellFixture,
                             public ::testing::WithParamInterface<WindowCase> {
protected:
    // The window size has to reach the base fixture's constructor. GetParam is static, so it can
    // be called before the WithParamInterface base is constructed.
    DesignResolutionTest() : UnlaunchedShellFixture(GetParam().window) {}
};

TEST_P(DesignResolutionTest, LandscapeOnlyWhenStrictlyWider) {
    launch();
    EXPECT_EQ(rt().sceneManager().getWinSize(), GetParam().design);
    EXPECT_EQ(runningScene()->getContentSize(), GetParam().design);
}

// The design size is one of two fixed sizes, whatever the window measures: 1920x1080 still gives
// 1024x768. The square window is the edge case: 768 is not wider than 768, so it gets the portrait
// size.
INSTANTIATE_TEST_SUITE_P(Windows, DesignResolutionTest,
                         ::testing::Values(WindowCase{{1024, 768}, {1024, 768}}, WindowCase{{1920, 1080}, {1024, 768}},
                                           WindowCase{{768, 1024}, {768, 1024}}, WindowCase{{768, 768}, {768, 1024}}),
                         [](const auto& param) {
                             // The casts keep a decimal point out of the name, since gtest accepts
                             // only letters, digits and underscores there.
                             return std::to_string(int(param.param.window.width)) + "x" +
                                    std::to_string(int(param.param.window.height));
                         });

struct LifecycleCase {
    const char* name;
    int music;
    float volumeAfterForeground;
};

class LifecycleTest : public engine_test::ShellFixture, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, BackgroundMutesAndPausesForegroundRestoresOnlyWithSoundOn) {
    // Music is the game's global sound switch, set before the app goes to the background so that
    // the return to the foreground finds it.
    Music = GetParam().music;
    background();
    EXPECT_TRUE(rt().sceneManager().isPaused());
    EXPECT_EQ(rt().audio().getBackgroundMusicVolume(), kMuted);
    EXPECT_EQ(rt().audio().getEffectsVolume(), kMuted);
    const auto& log = audioLog();
    // The indexes below count back from the end in an unsigned type; with fewer than four entries
    // they would wrap around.
    ASSERT_GE(log.size(), 4u);
    // The last four calls are checked in order: both pauses come before both volume changes.
    EXPECT_EQ(log[log.size() - 4].name, "pauseBackgroundMusic");
    EXPECT_EQ(log[log.size() - 3].name, "pauseAllEffects");
    EXPECT_EQ(log[log.size() - 2].name, "setBackgroundMusicVolume");
    EXPECT_EQ(log[log.size() - 1].name, "setEffectsVolume");
    const std::uint64_t frame = rt().frame();
    frames(10);
    EXPECT_EQ(rt().frame(), frame) << "a paused engine steps no frames";
    foreground();
    // The engine resumes in both cases and only the volumes depend on the switch: with Music at 1
    // they return to 1.0, with 0 they stay at kMuted.
    EXPECT_FALSE(rt().sceneManager().isPaused());
    EXPECT_EQ(rt().audio().getBackgroundMusicVolume(), GetParam().volumeAfterForeground);
    EXPECT_EQ(rt().audio().getEffectsVolume(), GetParam().volumeAfterForeground);
}

INSTANTIATE_TEST_SUITE_P(Sound, LifecycleTest,
                         ::testing::Values(LifecycleCase{"on", 1, 1.0f}, LifecycleCase{"off", 0, kMuted}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
