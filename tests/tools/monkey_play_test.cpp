// The monkey as CI runs it: several seeds of random play through the built replay tool, side
// by side, 100 minutes of game time in all. Every seed must end with the stored progress valid,
// and together they must have reached the title, the hub, its stamina shop, the map, a job and
// the congratulation popup at its end (a whole round played right).

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/child_process.h"

namespace {

constexpr double kSecondsPerSeed = 1200.0;
constexpr int kSeeds[] = {11, 12, 13, 14, 15};

// The names after "monkey: screens reached:" in the output (each written NAME:FRAMES).
std::set<std::string> screensReached(const std::string& output) {
    const std::string marker = "monkey: screens reached:";
    std::set<std::string> screens;
    const std::size_t at = output.find(marker);
    if (at == std::string::npos) return screens;
    std::istringstream line(output.substr(at + marker.size(), output.find('\n', at) - at - marker.size()));
    for (std::string name; line >> name;) screens.insert(name.substr(0, name.find(':')));
    return screens;
}

TEST(MonkeyPlay, SeveralSeedsKeepTheProgressValidAndTogetherReachTheLoopsScreens) {
    struct Run {
        int seed;
        std::unique_ptr<tools_test::TemporaryFolder> data, out;
        std::unique_ptr<tools_test::ChildProcess> process;
    };
    std::vector<Run> runs;
    for (int seed : kSeeds) {
        Run run{seed, std::make_unique<tools_test::TemporaryFolder>(), std::make_unique<tools_test::TemporaryFolder>(), {}};
        run.process = std::make_unique<tools_test::ChildProcess>(std::vector<std::string>{
            REPLAY_TOOL, "--monkey", std::to_string(int(kSecondsPerSeed)), "--seed", std::to_string(seed), "--data",
            run.data->path(), "--out", run.out->path()});
        ASSERT_TRUE(run.process->started());
        runs.push_back(std::move(run));
    }
    std::set<std::string> reached;
    for (Run& run : runs) {
        const auto finished = run.process->wait(600.0);
        ASSERT_TRUE(finished) << "seed " << run.seed << " did not end";
        // The output begins with the command line that plays the run again.
        EXPECT_EQ(finished->status, 0) << "seed " << run.seed << " failed:\n" << finished->output;
        EXPECT_NE(finished->output.find("the stored progress stayed valid"), std::string::npos) << finished->output;
        const std::set<std::string> screens = screensReached(finished->output);
        reached.insert(screens.begin(), screens.end());
    }
    for (const char* screen :
         {"MainScreen", "DressupView", "StaminaScreen", "LevelMap", "DishWasher", "CongratulationPopup"})
        EXPECT_EQ(reached.count(screen), 1u) << screen << " was never reached";
}

}  // namespace
