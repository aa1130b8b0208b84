#pragma once
// The harness with one job of the game open, as the job map opens it: the job's number in
// whichLevel, the dress price paid, the stored level, the job built through the job table.
// Input helpers take points of the job layer's own (unsqueezed) design space.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/sprite.h"
#include "jobs/JobScene.h"
#include "shell/LevelMap.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tests/support/play_helpers.h"
#include "tests/support/shell_fixture.h"

namespace engine_test {

template <class Job, int Number>
class JobFixture : public ShellFixture {
protected:
    static constexpr int kJob = Number;
    static constexpr int kDressPrice = economy::dressPrice(Number);

    // The job at level L (its stored completions L − 1); `randoms` are what arc4random returns
    // first, from the job's creation on. With waitForInput, the 2.0 s until input comes on.
    Job* openJob(int level, std::vector<std::uint32_t> randoms = {}, bool waitForInput = true) {
        whichLevel = Number;
        rewardValue = kDressPrice;
        settings().setInteger(keys::userLevelAt(Number), level - 1);
        if (!randoms.empty()) scriptRandom(std::move(randoms));
        rt().sceneManager().replaceScene(job_table::createJobScene(Number));
        frames(1);
        m_job = runningLayer<Job>();
        EXPECT_NE(m_job, nullptr);
        if (waitForInput) advance(2.0);
        return m_job;
    }

    void downAt(engine::Point p) { downIn(m_job, p); }
    void moveAt(engine::Point p) { moveIn(m_job, p); }
    void upAt(engine::Point p) { upIn(m_job, p); }
    void tapAt(engine::Point p) { tapIn(m_job, p); }

    // Leaves the open job by a tap on home or by the back key, and checks what the player
    // notices: home bounces with its tap sound and stops no sound; the back key plays none,
    // stops every effect and leaves at once; the map after the fade, and nothing stored.
    void leaveAndExpectTheMap(bool byHome) {
        const std::size_t writes = settingsLog().size();
        const int stops = audioCalls(audioLog(), "stopAllEffects");
        const int taps = effectsPlayed(audioLog(), "TapButton.mp3");
        if (byHome) {
            tapNode(m_job->homeButton());
            advance(0.4);
        } else {
            backKey();
            frames(1);
        }
        EXPECT_EQ(effectsPlayed(audioLog(), "TapButton.mp3"), taps + (byHome ? 1 : 0));
        EXPECT_EQ(m_job->homeButton()->getOpacity(), 254);
        EXPECT_TRUE(fadingToMap());
        EXPECT_EQ(audioCalls(audioLog(), "stopAllEffects"), stops + (byHome ? 0 : 1));
        advance(1.0);
        EXPECT_NE(runningLayer<LevelMap>(), nullptr);
        EXPECT_TRUE(writesSince(settingsLog(), writes).empty());
    }

    Job* m_job = nullptr;
};

}  // namespace engine_test
