// Every input kept under fuzz/corpus/ goes through its fuzz target's entry in the normal and
// sanitizer builds, so that an input that once broke a reader stays a regression test, and the
// seeds stay what their names say: "valid-*" files are accepted, "broken-*" files refused (a
// reader that refuses everything, or nothing, would leave the fuzzers mutating the wrong thing).
// Other names (regression inputs) only have to keep every check of their target.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fuzz_targets {
// Names the target in test output.
void PrintTo(const Target& target, std::ostream* out) { *out << target.name; }
}  // namespace fuzz_targets

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_violations;

void recordViolation(const char* message) { g_violations.emplace_back(message); }

class FuzzCorpus : public ::testing::TestWithParam<fuzz_targets::Target> {
protected:
    void SetUp() override { fuzz_targets::setViolationHandler(recordViolation); }
    void TearDown() override { fuzz_targets::setViolationHandler(nullptr); }
};

std::vector<fs::path> inputsOf(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

TEST_P(FuzzCorpus, everyInputKeepsTheReadersPromises) {
    const fuzz_targets::Target& target = GetParam();
    const fs::path folder = fs::path(FUZZ_CORPUS_DIR) / target.name;
    ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
    int valid = 0, broken = 0;
    for (const fs::path& file : inputsOf(folder)) {
        const std::string name = file.filename().string();
        const std::string bytes = bytesOf(file);
        g_violations.clear();
        const int accepted = target.fuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        for (const std::string& violation : g_violations) ADD_FAILURE() << name << ": " << violation;
        if (startsWith(name, "valid-")) {
            ++valid;
            EXPECT_EQ(accepted, 1) << name << " is refused";
        } else if (startsWith(name, "broken-")) {
            ++broken;
            EXPECT_EQ(accepted, 0) << name << " is accepted";
        }
    }
    // A seed corpus needs both kinds to start from.
    EXPECT_GE(valid, 2);
    EXPECT_GE(broken, 2);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(fuzz_targets::kTargets),
                         [](const ::testing::TestParamInfo<fuzz_targets::Target>& target) { return std::string(target.param.name); });

// A corpus folder without a target in the table would never be replayed here.
TEST(FuzzCorpusFolders, eachBelongsToATarget) {
    std::set<std::string> names;
    for (const fuzz_targets::Target& target : fuzz_targets::kTargets) names.insert(target.name);
    for (const fs::directory_entry& entry : fs::directory_iterator(FUZZ_CORPUS_DIR))
        EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path() << " has no target";
}

}  // namespace
