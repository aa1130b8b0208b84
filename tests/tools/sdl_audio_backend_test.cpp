// The sound output that really plays, through SDL's disk audio driver, which writes the mix
// to a file in real time: what the game plays must reach the file, and ids, stops, pauses and
// volumes must behave as with the headless output that every other test uses.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "engine/audio_engine.h"
#include "engine/file_system.h"
#include "engine/sdl_audio_backend.h"
#include "tests/tools/child_process.h"
#include "tests/tools/tone_analysis.h"

namespace {

using namespace std::chrono_literals;

// The format the output asks the device for (engine/sdl_audio_backend.cpp); the disk driver
// takes it as it is.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

class SdlOutput {
public:
    // An output writing into the file, or null with the reason.
    static std::unique_ptr<engine::AudioBackend> open(const std::string& file, std::string& whyNot) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        return engine::createSdlAudioBackend(&whyNot);
    }
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { m_files.setSearchPaths({PLACEHOLDER_DIR}); }
    engine::FileSystem m_files;
    tools_test::TemporaryFolder m_folder;
};

double toneOf(const std::string& name) {
    const auto sound = tools_test::readWav(tools_test::readFile(std::string(PLACEHOLDER_DIR) + "/" + name));
    const auto stretches = sound ? tools_test::soundingStretches(*sound) : std::vector<tools_test::Stretch>{};
    return stretches.empty() ? 0.0 : stretches[0].frequency;
}

TEST_F(AudioTest, TheEffectsOfAShortScriptReachTheOutputAsTheirOwnTones) {
    const std::string file = m_folder.path() + "mix.raw";
    std::string whyNot;
    auto output = SdlOutput::open(file, whyNot);
    if (!output) GTEST_SKIP() << "no SDL sound output: " << whyNot;
    {
        engine::AudioEngine audio(m_files, std::move(output));
        audio.playEffect("TapButton.mp3");
        std::this_thread::sleep_for(550ms);
        audio.playEffect("ViewDone.mp3", false, 1.0f, 0.0f, 0.5f);
        std::this_thread::sleep_for(550ms);
        // The game's mute: the smallest positive volume, which must be silent.
        audio.setEffectsVolume(std::numeric_limits<float>::min());
        audio.playEffect("PopupOpen.mp3");
        std::this_thread::sleep_for(550ms);
    }  // the device closes with the engine, and the file is complete

    tools_test::Sound mix;
    mix.rate = kOutputRate;
    mix.channels = kOutputChannels;
    const std::string bytes = tools_test::readFile(file);
    mix.samples.resize(bytes.size() / 2);
    std::memcpy(mix.samples.data(), bytes.data(), mix.samples.size() * 2);
    ASSERT_GT(mix.samples.size(), std::size_t(kOutputRate)) << "about 1.6 s of sound was written";

    const auto stretches = tools_test::soundingStretches(mix);
    ASSERT_EQ(stretches.size(), 2u) << "two effects sound; the muted third does not";
    const double expected[] = {toneOf("TapButton.mp3"), toneOf("ViewDone.mp3")};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(stretches[i].frequency / expected[i], 1.0, 0.02) << "effect " << i + 1;
        EXPECT_NEAR(stretches[i].seconds, 0.3, 0.05) << "effect " << i + 1;
    }
    EXPECT_NEAR(stretches[0].peak, 0.3, 0.05) << "the tone at full gain";
    EXPECT_NEAR(stretches[1].peak / stretches[0].peak, 0.5, 0.05) << "gain 0.5 halves it";
    EXPECT_NEAR(stretches[1].startSeconds - stretches[0].startSeconds, 0.55, 0.1);
}

// ---- The same steps on both outputs.

enum class Output { Headless, Sdl };
std::ostream& operator<<(std::ostream& out, Output output) { return out << (output == Output::Sdl ? "Sdl" : "Headless"); }

class OutputRules : public AudioTest, public ::testing::WithParamInterface<Output> {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        std::unique_ptr<engine::AudioBackend> backend;
        if (GetParam() == Output::Sdl) {
            std::string whyNot;
            backend = SdlOutput::open(m_folder.path() + "mix.raw", whyNot);
            if (!backend) GTEST_SKIP() << "no SDL sound output: " << whyNot;
        } else {
            backend = std::make_unique<engine::HeadlessAudioBackend>();
        }
        m_audio = std::make_unique<engine::AudioEngine>(m_files, std::move(backend));
    }
    void TearDown() override { m_audio.reset(); }

    // Lets a non-looped effect end by itself: the headless output is told to; the real one
    // plays it out (a tone lasts 0.4 s).
    bool runOut(unsigned id) {
        if (engine::HeadlessAudioBackend* headless = m_audio->headless()) return headless->finishEffect(id);
        for (int i = 0; i < 300 && m_audio->isEffectPlaying(id); ++i) std::this_thread::sleep_for(10ms);
        return !m_audio->isEffectPlaying(id);
    }

    std::unique_ptr<engine::AudioEngine> m_audio;
};

TEST_P(OutputRules, IdsStopsAndPausesBehaveAlike) {
    engine::AudioEngine& audio = *m_audio;
    const unsigned a = audio.playEffect("rubSound_1.mp3", true);
    const unsigned b = audio.playEffect("rubSound_2.mp3", true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopEffect(a);  // no longer plays: nothing
    audio.stopEffect(0);  // no effect: nothing
    audio.stopEffect(b + 1000);  // never given: nothing
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b)) << "paused counts as playing";
    const unsigned c = audio.playEffect("rubSound_3.mp3", true);
    EXPECT_TRUE(audio.isEffectPlaying(c));
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));

    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));

    // An effect that ran out hands its place to the next one; its old id must not reach it.
    const unsigned once = audio.playEffect("TapItem.mp3");
    EXPECT_TRUE(audio.isEffectPlaying(once));
    ASSERT_TRUE(runOut(once));
    const unsigned next = audio.playEffect("shower.mp3", true);
    EXPECT_FALSE(audio.isEffectPlaying(once));
    audio.stopEffect(once);
    EXPECT_TRUE(audio.isEffectPlaying(next)) << "a stale id stopped a newer effect";

    const unsigned missing = audio.playEffect("NoSuchSound.mp3");
    EXPECT_NE(missing, 0u) << "an id even for a sound that plays nothing";
    EXPECT_FALSE(audio.isEffectPlaying(missing));
}

TEST_P(OutputRules, MusicPlaysPausesAndStops) {
    engine::AudioEngine& audio = *m_audio;
    audio.playBackgroundMusic("music1.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "paused counts as playing";
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(std::numeric_limits<float>::min());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), std::numeric_limits<float>::min()) << "read back exactly";
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("NoSuchMusic.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music1.mp3", false);
    audio.end();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("music1.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "after the end, plays start afresh";
}

INSTANTIATE_TEST_SUITE_P(Outputs, OutputRules, ::testing::Values(Output::Headless, Output::Sdl),
                         [](const auto& param) { return param.param == Output::Sdl ? "Sdl" : "Headless"; });

TEST(SdlOutput, OnlyOneOutputOpensAtATime) {
    tools_test::TemporaryFolder folder;
    std::string whyNot;
    auto first = SdlOutput::open(folder.path() + "one.raw", whyNot);
    if (!first) GTEST_SKIP() << "no SDL sound output: " << whyNot;
    EXPECT_EQ(SdlOutput::open(folder.path() + "two.raw", whyNot), nullptr);
    EXPECT_NE(whyNot.find("open already"), std::string::npos) << whyNot;
    first.reset();
    EXPECT_NE(SdlOutput::open(folder.path() + "three.raw", whyNot), nullptr) << whyNot;
}

}  // namespace
