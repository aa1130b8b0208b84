// The jobs as the replay tool plays them: every job script beside the job tests, played from the
// title to the job's congratulation popup, and the monkey inside every built job, as CI runs
// them in the normal and the sanitizer builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/tools/child_process.h"

namespace {

// The jobs whose own class is built, by job number: the monkey plays each of them.
constexpr int kBuiltJobs[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Reaches the tool as whole seconds of play. Two seeds of 300 s give each job 600 s, so the
// sixteen jobs together get 160 minutes.
constexpr double kMonkeySecondsPerJob = 300.0;
constexpr int kMonkeySeeds[] = {1, 2};

// Runs while the tests are being registered, before any of them starts. The error_code form of the
// iterator makes a missing folder an empty list instead of an exception, and the sort is needed
// because directory order is unspecified.
std::vector<std::string> jobScripts() {
    std::vector<std::string> scripts;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SOURCE_DIR) + "/tests/jobs/scripts", ec))
        if (entry.path().extension() == ".script") scripts.push_back(entry.path().filename().string());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

class JobScript : public ::testing::TestWithParam<std::string> {};
// With no scripts found the suite has no instances, which GoogleTest would otherwise report as a
// failure of its own.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(JobScript);

TEST_P(JobScript, PlaysFromTheTitleToTheCongratulationPopup) {
    tools_test::TemporaryFolder out;
    const tools_test::Finished finished = tools_test::run(
        {REPLAY_TOOL, "--script", std::string(SOURCE_DIR) + "/tests/jobs/scripts/" + GetParam(), "--out", out.path()},
        {}, 300.0);
    EXPECT_EQ(finished.status, 0) << finished.output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, JobScript, ::testing::ValuesIn(jobScripts()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so a script's file name has to keep to those before
                             // its extension.
                             return std::filesystem::path(param.param).stem().string();
                         });

class JobMonkey : public ::testing::TestWithParam<int> {};

TEST_P(JobMonkey, PlaysInsideTheJobWithTheStoredProgressValid) {
    const int job = GetParam();
    // The folders are held by pointer so that a Run can move into the vector. The process is
    // declared last and is therefore destroyed first, while its folders still exist.
    struct Run {
        int seed;
        std::unique_ptr<tools_test::TemporaryFolder> data, out;
        std::unique_ptr<tools_test::ChildProcess> process;
    };
    std::vector<Run> runs;
    // All seeds are started before the first wait, so they play side by side, each with its own
    // data and output folder.
    for (int seed : kMonkeySeeds) {
        Run run{seed, std::make_unique<tools_test::TemporaryFolder>(), std::make_unique<tools_test::TemporaryFolder>(), {}};
        run.process = std::make_unique<tools_test::ChildProcess>(std::vector<std::string>{
            REPLAY_TOOL, "--monkey", std::to_string(int(kMonkeySecondsPerJob)), "--seed", std::to_string(seed), "--job",
            std::to_string(job), "--data", run.data->path(), "--out", run.out->path()});
        ASSERT_TRUE(run.process->started());
        runs.push_back(std::move(run));
    }
    for (Run& run : runs) {
        // The limit counts from this call, and later seeds have been running during the earlier
        // waits.
        const auto finished = run.process->wait(600.0);
        ASSERT_TRUE(finished) << "seed " << run.seed << " did not end";
        EXPECT_EQ(finished->status, 0) << "seed " << run.seed << " failed:\n" << finished->output;
        EXPECT_NE(finished->output.find("the stored progress stayed valid"), std::string::npos) << finished->output;
        EXPECT_NE(finished->output.find("start(s) of job " + std::to_string(job)), std::string::npos) << finished->output;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltJobs, JobMonkey, ::testing::ValuesIn(kBuiltJobs),
                         [](const ::testing::TestParamInfo<int>& param) { return "Job" + std::to_string(param.param); });

}  // namespace
