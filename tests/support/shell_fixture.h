#pragma once
// The harness with the game loaded: the library entry point and the launch run as the host's
// glue would run them, on a fresh store in the test's own writable folder.

#include <string>

#include "engine/settings_store.h"
#include "engine/transition_fade.h"
#include "tests/support/game_fixture.h"

class DishWasher;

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
