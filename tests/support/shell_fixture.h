#pragma once
// The harness with the game loaded: the library entry point and the launch run as the host's
// glue would run them, on a fresh store in the test's own writable folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings_store.h"
#include "engine/transition_fade.h"
#include "tests/support/game_fixture.h"

class DishWasher;
class JobScene;

namespace engine_test {

class ShellFixture : public GameFixture {
protected:
    using GameFixture::GameFixture;

    // Loads the library and launches the game, unless a test calls launch() itself.
    void SetUp() override;
    void TearDown() override;

    // The glue's library load and window creation: entry point, context attributes, launch.
    void launch();
    // Whether SetUp launches (a test that prepares the store first turns it off).
    virtual bool launchAtSetUp() const { return true; }

    // The game class of the running scene's top layer, or null.
    template <class T>
    T* runningLayer() const {
        engine::Scene* scene = runningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Whether the running scene is a fade whose incoming scene holds a layer of the class.
    template <class T>
    bool fadingTo() const {
        auto* fade = dynamic_cast<engine::TransitionFade*>(runningScene());
        if (!fade || !fade->getInScene()) return false;
        for (engine::Node* child : fade->getInScene()->getChildren())
            if (dynamic_cast<T*>(child)) return true;
        return false;
    }
    // Host calls of the method so far.
    int hostCallCount(const std::string& method) const;
    // Whether the running scene is a fade whose incoming scene holds the job map.
    bool fadingToMap() const;

    // Input at points of a layer's own space (a job's unsqueezed design space), converted to
    // the design space the harness sends.
    void downIn(const engine::Node* layer, engine::Point point);
    void moveIn(const engine::Node* layer, engine::Point point);
    void upIn(const engine::Node* layer, engine::Point point);
    void tapIn(const engine::Node* layer, engine::Point point);

    // Job `job` at level L as the job table starts it (its dress's price paid as 50, the stored
    // completions L - 1, `randoms` queued for arc4random), run at once without the fade; with
    // waitForInput, 2.0 s later, when it takes input. Null (and a failure) when the running
    // layer is not a T.
    template <class T>
    T* openJobAtLevel(int job, int level, std::vector<std::uint32_t> randoms = {}, bool waitForInput = true) {
        startJobAtLevel(job, level, std::move(randoms));
        T* layer = runningLayer<T>();
        EXPECT_NE(layer, nullptr);
        if (layer && waitForInput) advance(2.0);
        return layer;
    }
    void startJobAtLevel(int job, int level, std::vector<std::uint32_t> randoms);
    // Leaves the job by its home button or the back key and checks what the player notices:
    // the job closes at once (home at 254); home plays TapButton and stops no sound, the back
    // key plays nothing and stops every effect; the job map fades in (after home's bounce) and
    // nothing is stored. `meanwhile` runs right after the press (a test's checks, a lift).
    void leaveForTheMap(JobScene* job, bool byBack, const std::function<void()>& meanwhile = {});
    // Plays `playFirst`, then presses the job's home button or the back key, and checks that the
    // job map fades in and opens exactly when `leaves` says, with nothing stored by the play or
    // the press.
    void expectLeavingForTheMap(JobScene* job, bool byHome, bool leaves, const std::function<void()>& playFirst = {});

    // Dish washing as a player plays it: picks, scrubs and racks piece k, each tap once the
    // step before it has played out.
    void washPiece(DishWasher* job, int k);
    // Every piece of the job's level, the top of the pile (the last built) first; the round
    // ends in the congratulation popup a second later.
    void washEveryPiece(DishWasher* job);
};

// The same with a store prepared before the launch.
class UnlaunchedShellFixture : public ShellFixture {
protected:
    using ShellFixture::ShellFixture;
    bool launchAtSetUp() const override { return false; }
};

}  // namespace engine_test
