// The placeholder pack's sounds: every sound name of the manifest is a short tone that any
// sound output can play, each at a pitch of its own, so the placeholder game is not silent and
// a listener can tell the sounds apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/child_process.h"
#include "tests/tools/tone_analysis.h"

namespace {

// Keeps the lines that are a bare sound file name, in the manifest's own spelling. A manifest that
// cannot be opened gives an empty list, which the test's size check turns into a failure.
std::vector<std::string> manifestSounds() {
    std::ifstream manifest(std::string(SOURCE_DIR) + "/assets/manifest");
    std::vector<std::string> names;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line[0] == '#' || line.find('\t') != std::string::npos) continue;
        // Only the comparison uses the lower-case copy. The lambda takes unsigned char because
        // tolower() is undefined for negative values.
        const std::string lower = [&] {
            std::string l = line;
            std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            return l;
        }();
        for (const char* extension : {".mp3", ".wav", ".ogg"})
            if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, extension) == 0) names.push_back(line);
    }
    return names;
}

TEST(PlaceholderTones, EverySoundNameIsAShortToneOfItsOwnPitch) {
    const std::vector<std::string> names = manifestSounds();
    ASSERT_GE(names.size(), 2u) << "the manifest lists the game's sounds";
    std::vector<std::pair<double, std::string>> pitches;
    for (const std::string& name : names) {
        const auto sound = tools_test::readWav(tools_test::readFile(std::string(PLACEHOLDER_DIR) + "/" + name));
        ASSERT_TRUE(sound) << name << " is not a 16-bit PCM WAV file";
        // The sample count covers all channels: 44100 samples in two channels at 44100 Hz last 0.5
        // s.
        const double seconds = double(sound->samples.size()) / sound->channels / sound->rate;
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 1.0) << name << ": a short tone";
        const auto stretches = tools_test::soundingStretches(*sound);
        // Has to stop the test on failure, since the first stretch is read next.
        ASSERT_EQ(stretches.size(), 1u) << name << ": one tone";
        EXPECT_GT(stretches[0].peak, 0.1) << name << ": audible";
        pitches.push_back({stretches[0].frequency, name});
    }
    // Once sorted, the closest pitches are neighbours, so checking neighbours covers every pair.
    // The factor 1.03 is about half a semitone: 440 and 450 Hz (1.023) fail, 440 and 466 Hz
    // (1.059) pass.
    std::sort(pitches.begin(), pitches.end());
    for (std::size_t i = 1; i < pitches.size(); ++i)
        EXPECT_GT(pitches[i].first / pitches[i - 1].first, 1.03)
            << pitches[i - 1].second << " (" << pitches[i - 1].first << " Hz) and " << pitches[i].second << " ("
            << pitches[i].first << " Hz) sound alike";
}

}  // namespace
