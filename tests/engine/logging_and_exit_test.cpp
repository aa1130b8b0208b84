// The Android-style log line and the end of the process, as the game's start and its quit
// confirmation use them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/android_log.h"
#include "engine/log.h"
#include "engine/process_exit.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "tests/support/game_fixture.h"

namespace {

// Checks both outputs of one log call, then ending the process with and without an exit hook. With
// the hook in place exitProcess returns, so the state it leaves can be examined; without it the
// exit is real and needs a child process.
class LoggingAndExitTest : public engine_test::GameFixture {};

TEST_F(LoggingAndExitTest, AnAndroidLogLineGoesToStderrAndIntoTheGameLog) {
    testing::internal::CaptureStderr();
    engine::androidLog(engine::kAndroidLogDebug, "main", "JNI_OnLoad");
    // 99 matches no Android priority, so the printed letter falls back to '?' and the line is
    // still stored.
    engine::androidLog(99, "odd", "unknown priority");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "D/main: JNI_OnLoad\n?/odd: unknown priority\n");

    const std::vector<engine::LogLine> lines = rt().logLines();
    ASSERT_EQ(lines.size(), 2u);
    const engine::LogLine& line = lines[0];
    EXPECT_EQ(line.channel, engine::LogChannel::Game);
    EXPECT_EQ(line.tag, "main");
    EXPECT_EQ(line.text, "JNI_OnLoad");
    EXPECT_EQ(line.priority, 3);
    EXPECT_EQ(gameLogLines(), (std::vector<std::string>{"JNI_OnLoad", "unknown priority"}));
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(LoggingAndExitTest, ExitStopsTheSceneManagerAndIsInterceptedInTests) {
    startScene();
    // Without a running scene here, the null check after the exit would prove nothing.
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_FALSE(exitRequested());
    engine::exitProcess();
    EXPECT_TRUE(exitRequested());
    EXPECT_EQ(runningScene(), nullptr) << "the scene manager was stopped";
    frames(2);  // the runtime goes on without a scene
}

TEST_F(LoggingAndExitTest, WithoutAHookExitEndsTheProcessWithStatusZero) {
    // The threadsafe style starts the test binary afresh for the child instead of continuing from
    // a bare fork, which could inherit locks held by other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The hook is cleared only in the child, so this process keeps its own. If exitProcess
    // returned, status 3 would fail the expected 0.
    EXPECT_EXIT(
        {
            engine::setExitHook({});
            engine::exitProcess();
            std::_Exit(3);  // not reached when the process ended
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
