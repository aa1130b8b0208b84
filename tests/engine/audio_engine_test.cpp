// The audio engine as the game uses it: effects it starts and stops by id, music, the
// background/foreground volumes, and what the headless output records.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/file_system.h"
#include "tests/support/game_fixture.h"

namespace {

// Compares floats by representation, since == would let -0.0f pass for 0.0f.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class AudioEngineTest : public engine_test::GameFixture {
protected:
    engine::AudioEngine& audio() { return rt().audio(); }

    // Turns the recorded calls into text in call order, so a test can compare a whole sequence at
    // once and a mismatch prints readable lines.
    std::vector<std::string> describedLog() {
        std::vector<std::string> lines;
        for (const engine::AudioCall& call : audioLog()) lines.push_back(describe(call));
        return lines;
    }
};

// The stops overlap on purpose. At i = 0 the second stop gets id 0, and at i = 7 it gets the id
// from play 6, which was already stopped because 6 is a multiple of 3. Neither may make an id come
// round again.
TEST_F(AudioEngineTest, EffectIdsAreNonZeroAndNeverReusedOver10000PlaysWithStops) {
    std::set<unsigned> seen;
    unsigned previous = 0;
    for (int i = 0; i < 10000; ++i) {
        const unsigned id = audio().playEffect("TapButton.mp3");
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(seen.insert(id).second) << "id " << id << " handed out twice, at play " << i;
        if (i % 3 == 0) audio().stopEffect(id);
        if (i % 7 == 0) audio().stopEffect(previous);
        // Runs after plays 999, 1999 and so on up to 9999, so nothing is left playing when the
        // loop ends.
        if (i % 1000 == 999) audio().stopAllEffects();
        previous = id;
    }
    // Another runtime's audio engine in the same process goes on from there.
    engine::FileSystem files;
    files.setSearchPaths({PLACEHOLDER_DIR});
    // The second engine is built from its own file system, declared first so that it outlives the
    // engine.
    engine::AudioEngine other(files);
    // The set still holds the first engine's 10000 ids, so an engine that counted from its own
    // start would fail here.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(seen.insert(other.playEffect("TapItem.mp3")).second) << "an id of the first engine came back";
}

TEST_F(AudioEngineTest, StoppingZeroOrAnIdThatNoLongerPlaysStopsNothing) {
    engine::HeadlessAudioBackend& output = audioOutput();
    const unsigned stopped = audio().playEffect("TapButton.mp3");
    audio().stopEffect(stopped);
    // Each of the three ids ends in a different way, and the first two have ended before stop-all,
    // which leaves only the third for it to end.
    const unsigned ranOut = audio().playEffect("TapItem.mp3");
    ASSERT_TRUE(output.finishEffect(ranOut));
    const unsigned beforeStopAll = audio().playEffect("ViewDone.mp3");
    audio().stopAllEffects();

    const struct {
        const char* what;
        unsigned id;
    } cases[] = {
        {"no effect yet (0)", 0},
        {"an effect that was stopped", stopped},
        {"an effect that ran out", ranOut},
        {"an effect that stop-all ended", beforeStopAll},
        {"an id never handed out", std::numeric_limits<unsigned>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets two fresh effects, one looping and one not, as witnesses that the stale
        // id reaches neither kind.
        const unsigned looping = audio().playEffect("Car.mp3", true);
        const unsigned once = audio().playEffect("Sparkle_1.mp3");
        audio().stopEffect(c.id);
        EXPECT_TRUE(audio().isEffectPlaying(looping));
        EXPECT_TRUE(audio().isEffectPlaying(once));
        EXPECT_EQ(output.playingEffectCount(), 2u);
        // Clears both witnesses, because the count of 2 in the next case holds only if it starts
        // from none.
        audio().stopAllEffects();
    }
}

TEST_F(AudioEngineTest, OnlyANonLoopedEffectRunsOutAndOnlyWhenTheTestSaysSo) {
    engine::HeadlessAudioBackend& output = audioOutput();
    const unsigned once = audio().playEffect("TapButton.mp3");
    const unsigned looping = audio().playEffect("Car.mp3", true);
    frames(600);
    EXPECT_TRUE(audio().isEffectPlaying(once)) << "headless effects do not end by themselves";
    // A looping effect refuses to finish and reports false; the last check confirms that the
    // refused call left it playing.
    EXPECT_FALSE(output.finishEffect(looping));
    EXPECT_TRUE(output.finishEffect(once));
    EXPECT_FALSE(audio().isEffectPlaying(once));
    EXPECT_TRUE(audio().isEffectPlaying(looping));
}

TEST_F(AudioEngineTest, VolumesReadBackExactlyAsSet) {
    // The list includes the smallest normal and smallest denormal floats, and 2 and -1 from
    // outside 0 to 1, so flushing to zero or clamping would show.
    const float volumes[] = {1.17549435e-38f, 1.0f, 0.0f, 0.3f, std::numeric_limits<float>::denorm_min(), 2.0f,
                             -1.0f};
    for (const float volume : volumes) {
        SCOPED_TRACE(volume);
        audio().setBackgroundMusicVolume(volume);
        audio().setEffectsVolume(volume);
        EXPECT_EQ(bits(audio().getBackgroundMusicVolume()), bits(volume));
        EXPECT_EQ(bits(audio().getEffectsVolume()), bits(volume));
        // Guards the two reads from the end below, which would be out of range on a shorter log.
        ASSERT_GE(audioLog().size(), 2u);
        // Music volume was set before effects volume, so its entry is the second from the end.
        EXPECT_EQ(bits(audioLog().end()[-2].volume), bits(volume)) << "the output got the exact value";
        EXPECT_EQ(bits(audioLog().end()[-1].volume), bits(volume));
    }
    // Entry 0 comes from the first volume in the list, so that value must stay first. The text has
    // fewer digits than the literal but names the same float.
    EXPECT_EQ(describe(audioLog()[0]), "setBackgroundMusicVolume(1.1754944e-38)");
}

TEST_F(AudioEngineTest, BackgroundAndForegroundAreRecordedInOrderAndPauseEveryEffect) {
    engine::HeadlessAudioBackend& output = audioOutput();
    audio().playBackgroundMusic("music1.mp3", true);
    const unsigned a = audio().playEffect("Car.mp3", true);
    // Pitch, pan and gain all differ from the defaults that the call above leaves in place, so the
    // log shows both forms.
    const unsigned b = audio().playEffect("TapItem.mp3", false, 1.5f, -0.5f, 0.25f);

    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
    EXPECT_TRUE(output.isBackgroundMusicPaused());
    EXPECT_TRUE(output.isEffectPaused(a));
    EXPECT_TRUE(output.isEffectPaused(b));
    // Playing covers paused effects too, which is why the pause itself is checked on the output.
    EXPECT_TRUE(audio().isEffectPlaying(a)) << "a paused effect still plays";

    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
    EXPECT_FALSE(output.isBackgroundMusicPaused());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(output.isEffectPaused(a));
    EXPECT_FALSE(output.isEffectPaused(b));

    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isEffectPlaying(a));
    EXPECT_FALSE(audio().isEffectPlaying(b));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // The ids are spliced in because they depend on what was played earlier in the process. The
    // state queries made in between add no entries.
    const std::vector<std::string> expected = {
        "playBackgroundMusic(\"music1.mp3\", loop=true)",
        "playEffect(\"Car.mp3\", loop=true, pitch=1, pan=0, gain=1) -> " + std::to_string(a),
        "playEffect(\"TapItem.mp3\", loop=false, pitch=1.5, pan=-0.5, gain=0.25) -> " + std::to_string(b),
        "pauseBackgroundMusic()",
        "pauseAllEffects()",
        "resumeBackgroundMusic()",
        "resumeAllEffects()",
        "stopAllEffects()",
        "stopBackgroundMusic()",
    };
    EXPECT_EQ(describedLog(), expected);
}

TEST_F(AudioEngineTest, NewMusicReplacesTheOldAndEndStopsEverything) {
    engine::HeadlessAudioBackend& output = audioOutput();
    audio().playBackgroundMusic("music1.mp3", true);
    // No stop comes between the two plays; the new track alone must displace the old one.
    audio().playBackgroundMusic("TitleTap.mp3", false);
    EXPECT_EQ(output.backgroundMusic(), "TitleTap.mp3");
    const unsigned id = audio().playEffect("Car.mp3", true);
    audio().end();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().isEffectPlaying(id));
    EXPECT_EQ(describe(audioLog().back()), "end()");
    EXPECT_NE(audio().playEffect("Car.mp3"), 0u) << "the engine stays usable after end";
}

TEST_F(AudioEngineTest, AMissingSoundPlaysNothingWithOneDiagnosticPerName) {
    expectMissingAsset("NoSuch.mp3");
    const unsigned first = audio().playEffect("NoSuch.mp3");
    const unsigned second = audio().playEffect("NoSuch.mp3");
    // A failed play still returns a fresh non-zero id, so a caller can't detect the failure from
    // the id and has to ask whether the effect is playing.
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_FALSE(audio().isEffectPlaying(first));
    audio().stopEffect(first);  // harmless
    EXPECT_EQ(diagnostics(), 1u);
    // Two plays and one stop make three entries, although no sound ever started.
    EXPECT_EQ(audioLog().size(), 3u) << "the calls are recorded all the same";
}

}  // namespace
