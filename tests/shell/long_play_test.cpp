// Long play as a devoted player plays it: round after round of hub, stamina shop, job map,
// dish washing and the popup's Shop. Once job 1 is at its top level every round loads the same
// art and plays the same sounds, so nothing may pile up from one round to the next.
//
// And the same play from a first start, killed at random moments: the progress on disk after
// any kill is one the game had flushed (or none at all), and the next launch goes on from it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings_store.h"

#include "engine/sprite.h"
#include "jobs/household/DishWasher.h"
#include "shell/CongratulationPopup.h"
#include "shell/DressupView.h"
#include "shell/LevelMap.h"
#include "shell/MainScreen.h"
#include "shell/StaminaScreen.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/stored_keys.h"
#include "tests/support/shell_fixture.h"

#ifndef LONG_PLAY_ROUNDS
#define LONG_PLAY_ROUNDS 50
#endif

namespace {

using engine::Point;

// What one round could leave behind.
struct Held {
    std::size_t nodes = 0;
    std::size_t textures = 0;
    std::size_t effects = 0;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Held& held) {
    return out << held.nodes << " nodes, " << held.textures << " textures, " << held.effects << " playing effects";
}

class LongPlayTest : public engine_test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        MainScreen::playSceneFactory = &DressupView::createScene;
    }

    // Splash, title and Play's fade: on the hub with its input registered.
    bool fromStartToHub() {
        advance(2.0 + 2.0);
        tapNode(nodeWithImage("MS_Play.png"));
        advance(1.0 + 1.0);
        frames(2);
        if (!runningLayer<DressupView>()) return ADD_FAILURE() << "the hub did not come", false;
        advance(2.0);
        return true;
    }

    // The headless output keeps every effect playing until it is stopped; on a device a
    // one-shot sound has long run out by the end of a round, so only what loops or was never
    // released is left to count.
    Held held() {
        for (const engine::AudioCall& call : audioLog())
            if (call.name == "playEffect" && !call.loop) audioOutput().finishEffect(call.id);
        return {rt().liveNodes(), rt().textureCache().textureCount(), audioOutput().playingEffectCount()};
    }

    // From the hub with its input registered back to it: the stamina the job's level needs,
    // dress 1, the map, every piece washed, the popup's Shop. False (with a failure) when a
    // screen did not come.
    bool playRound(int level) {
        const engine::Node* bar = nodeWithImage("DV_prg_Stamina_BG.png");
        if (!bar) return ADD_FAILURE() << "no stamina bar on the hub", false;
        const Point world = bar->convertToWorldSpace(Point(64, 65));
        tap(world.x, world.y);
        if (nodesOfClass<StaminaScreen>().empty()) return ADD_FAILURE() << "the stamina shop did not open", false;
        // 20 stamina for 10 coins a pack.
        for (int k = 0; k < economy::staminaCost(level) / 20; ++k) tapNode(nodeWithImage("StaminaItem_4.png"));
        backKey();
        advance(0.3);
        tapNode(nodeWithImage("DV_Dress_1.png"));
        advance(1.0);
        tapNode(nodeWithImage("Play.png"));
        advance(0.5 + 0.5 + 1.0);
        frames(2);
        LevelMap* map = runningLayer<LevelMap>();
        if (!map) return ADD_FAILURE() << "the map did not come", false;

        advance(LevelMap::kIntroSeconds);
        tapNode(map->house(1));
        advance(1.0 + 1.0);
        frames(2);
        DishWasher* job = runningLayer<DishWasher>();
        if (!job) return ADD_FAILURE() << "dish washing did not come", false;
        if (job->level() != level) return ADD_FAILURE() << "dish washing at level " << job->level(), false;
        advance(2.0);
        washEveryPiece(job);
        const auto popups = nodesOfClass<CongratulationPopup>();
        if (popups.size() != 1) return ADD_FAILURE() << popups.size() << " popups", false;
        tapNode(popups[0]->shopButton());
        advance(0.5 + 0.5 + 1.0);
        frames(2);
        if (!runningLayer<DressupView>()) return ADD_FAILURE() << "the Shop did not lead to the hub", false;
        advance(2.0);
        return true;
    }
};

TEST_F(LongPlayTest, RoundsAtTheTopLevelHoldNodesTexturesAndSoundsWhereTheFirstOneLeftThem) {
    constexpr int kRounds = LONG_PLAY_ROUNDS;
    constexpr int kSteadyRound = economy::kMaxLevel;
    ASSERT_TRUE(fromStartToHub());

    Held steady;
    for (int round = 1; round <= kRounds; ++round) {
        const int level = std::min(round, economy::kMaxLevel);
        ASSERT_TRUE(playRound(level)) << "round " << round;
        const Held now = held();
        if (round == kSteadyRound) steady = now;
        if (round > kSteadyRound) {
            EXPECT_EQ(now, steady) << "after round " << round;
        }
        if (HasFailure()) break;
    }
    EXPECT_EQ(settings().getInteger(keys::userLevelAt(1)), economy::kMaxLevel);
    EXPECT_GE(settings().getInteger(keys::kTotalCoins), 100) << "every round earns more than it costs";
}

using Stored = std::map<std::string, engine::SettingsValue, std::less<>>;
namespace fs = std::filesystem;

std::string describe(const Stored& values) {
    std::string text;
    for (const auto& [key, value] : values) text += " " + engine::describe(engine::SettingsWrite::set(key, value));
    return text.empty() ? " (empty)" : text;
}

class ProgressCrashTest : public LongPlayTest {
protected:
    bool launchAtSetUp() const override { return false; }

    enum class Child { Play, Restart };

    // Forks a game process on the writable folder: a first start played to the popup's Shop,
    // or a launch that only starts. The hook, when set, is the flush stage hook of the child.
    pid_t startChild(Child what, std::function<void(const char*)> hook) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        engine::SettingsStore::crashHook = std::move(hook);
        launch();
        bool played = true;
        if (what == Child::Play) played = fromStartToHub() && playRound(1);
        else frames(2);
        // No exit handlers: the parent's test framework and leak checks belong to the parent.
        _exit(played ? 0 : 3);
    }

    static int finish(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    void clearFolder() {
        for (const auto& entry : fs::directory_iterator(writableFolder())) fs::remove_all(entry.path());
    }

    Stored loadFrom(const std::string& folder) { return engine::SettingsStore(folder).values(); }

    bool anythingSetAside() {
        for (const auto& entry : fs::directory_iterator(writableFolder()))
            if (entry.path().filename().string().find(engine::SettingsStore::kSetAsideSuffix) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ProgressCrashTest, AKillAnywhereLeavesAFlushedStoreAndTheNextLaunchGoesOnFromIt) {
    // An unbroken run: the store as each flush left it, caught from the synced temporary file.
    const std::string snapshots = writableFolder() + "../" + fs::path(writableFolder()).parent_path().filename().string() +
                                  "-flushes/";
    fs::create_directories(snapshots);
    int flushes = 0;
    const auto started = std::chrono::steady_clock::now();
    const pid_t reference = startChild(Child::Play, [&](const char* stage) {
        if (std::string(stage) != "temporary-synced") return;
        const std::string into = snapshots + std::to_string(flushes++) + "/";
        fs::create_directories(into);
        fs::copy_file(rt().settings().filePath() + engine::SettingsStore::kTemporarySuffix,
                      into + engine::SettingsStore::kFileName);
    });
    ASSERT_EQ(finish(reference), 0) << "the unbroken run did not reach the Shop";
    const auto runMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();

    std::vector<Stored> flushed{Stored{}};
    for (int k = 0; fs::exists(snapshots + std::to_string(k)); ++k) flushed.push_back(loadFrom(snapshots + std::to_string(k)));
    fs::remove_all(snapshots);
    ASSERT_GT(flushed.size(), 10u) << "a first start and a Shop flush many times";
    // The first flushed store that holds "FirstLoad": the first start's defaults complete.
    const auto firstStart = std::find_if(flushed.begin(), flushed.end(),
                                         [](const Stored& s) { return s.count(keys::kFirstLoad) != 0; });
    ASSERT_NE(firstStart, flushed.end());
    const int stageCalls = 2 * (int(flushed.size()) - 1);

    std::mt19937 random(9);
    constexpr int kRuns = 40;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        clearFolder();
        // Half the kills at a flush stage, half after a random time (often inside a write).
        std::string how;
        pid_t pid;
        if (run % 2 == 0) {
            const int at = std::uniform_int_distribution<int>(1, stageCalls)(random);
            how = "at flush stage call " + std::to_string(at);
            pid = startChild(Child::Play, [at, calls = 0](const char*) mutable {
                if (++calls == at) raise(SIGKILL);
            });
        } else {
            const long long micros = std::uniform_int_distribution<long long>(0, runMicros)(random);
            how = "after " + std::to_string(micros) + " us";
            pid = startChild(Child::Play, {});
            std::this_thread::sleep_for(std::chrono::microseconds(micros));
            kill(pid, SIGKILL);
        }
        finish(pid);
        const Stored after = loadFrom(writableFolder());
        EXPECT_FALSE(anythingSetAside()) << how << ": the kill left a corrupt store";
        EXPECT_NE(std::find(flushed.begin(), flushed.end(), after), flushed.end())
            << how << ": a store that no flush wrote:" << describe(after);

        ASSERT_EQ(finish(startChild(Child::Restart, {})), 0);
        const Stored restarted = loadFrom(writableFolder());
        const bool firstStartDone = after.count(keys::kFirstLoad) != 0;
        // A finished first start is kept as it was; an unfinished one is done again in full.
        for (const auto& [key, value] : firstStartDone ? after : *firstStart) {
            const auto it = restarted.find(key);
            EXPECT_TRUE(it != restarted.end() && it->second == value)
                << how << ": after the restart \"" << key << "\" is not as before:" << describe(restarted);
        }
        if (HasFailure()) break;
    }
}

}  // namespace
