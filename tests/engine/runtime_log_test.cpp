// The runtime's recorded log as tests and tools read it: bounded to its last lines, counted over
// the whole run, and read under its lock while other threads record (the host's callbacks log
// before they hand over to the frame thread).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/runtime.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::LogChannel;
using engine::LogLine;
using engine::Runtime;

class RuntimeLogTest : public engine_test::GameFixture {};

TEST_F(RuntimeLogTest, KeepsTheLastLinesAndCountsEveryDiagnosticOfTheRun) {
    const std::size_t total = Runtime::kLogLinesKept + 100;
    for (std::size_t i = 0; i < total; ++i)
        rt().recordLog({i % 2 ? LogChannel::Diagnostic : LogChannel::Game, "t", std::to_string(i)});

    const std::vector<LogLine> kept = rt().logLines();
    ASSERT_EQ(kept.size(), Runtime::kLogLinesKept);
    EXPECT_EQ(kept.front().text, "100") << "the oldest lines go first";
    EXPECT_EQ(kept.back().text, std::to_string(total - 1));
    EXPECT_EQ(diagnostics(), total / 2) << "dropped diagnostics still count";

    // Reading on from a line number: lines already dropped are skipped, the rest come once.
    std::vector<LogLine> fresh;
    std::size_t seen = rt().logLinesSince(0, fresh);
    EXPECT_EQ(seen, total);
    EXPECT_EQ(fresh.size(), Runtime::kLogLinesKept);
    fresh.clear();
    rt().recordLog({LogChannel::Game, "t", "next"});
    seen = rt().logLinesSince(seen, fresh);
    EXPECT_EQ(seen, total + 1);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].text, "next");
    fresh.clear();
    EXPECT_EQ(rt().logLinesSince(seen, fresh), seen);
    EXPECT_TRUE(fresh.empty());
}

// Readers on this thread, a writer on another: every read is a consistent copy or count. Under
// the sanitizer builds an unguarded read shows as a data race or a use after free.
TEST_F(RuntimeLogTest, ReadsTakeTheLockWhileAnotherThreadRecords) {
    constexpr std::size_t kLines = 20000;
    const std::size_t before = diagnostics();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (std::size_t i = 0; i < kLines; ++i) rt().recordLog({LogChannel::Diagnostic, "host", "banner ratio"});
        done = true;
    });
    std::size_t lastCount = before;
    std::size_t seen = 0;
    std::size_t read = 0;
    bool monotonic = true;
    bool bounded = true;
    while (!done) {
        const std::size_t count = diagnostics();
        monotonic = monotonic && count >= lastCount;
        lastCount = count;
        bounded = bounded && rt().logLines().size() <= Runtime::kLogLinesKept;
        std::vector<LogLine> fresh;
        seen = rt().logLinesSince(seen, fresh);
        read += fresh.size();
    }
    writer.join();
    EXPECT_TRUE(monotonic);
    EXPECT_TRUE(bounded);
    EXPECT_EQ(diagnostics(), before + kLines);
    EXPECT_LE(read, kLines + before);
}

}  // namespace
