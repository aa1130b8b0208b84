#pragma once
// The game harness: a fresh runtime per test with a window size, the placeholder pack, a
// scripted random source and a temporary writable folder; time in frames of 1/60 s; queries
// for nodes by image, tag and class. At the end of every test it fails the test if anything
// asked for an asset name that the pack does not have, unless the test declared that name.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio_backend.h"
#include "engine/geometry.h"
#include "engine/java_bridge.h"
#include "engine/node.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings_store.h"

namespace engine_test {

// The host activity's class path that the recording host answers for.
inline constexpr const char* kHostActivityClassPath = "org/wendlecott/app/HostActivity";
// The host activity's six static methods: openURL, RateUs, requestNewInterstitial,
// ShowFullScreenAd, ShowRewardedVideo and openShare, all "()V", on kHostActivityClassPath.
std::vector<engine::JavaMethod> hostActivityMethods();

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(engine::Size window = engine::Size(1024, 768)) : m_window(window) {}

    void SetUp() override;
    void TearDown() override;

    engine::Runtime& rt() { return *m_runtime; }
    const std::string& writableFolder() const { return m_writable; }

    // ---- Time.
    // Steps whole frames of 1/60 s covering the seconds (rounded to the nearest frame).
    void advance(double seconds);
    void frames(int n);

    // ---- Random numbers: the values arc4random returns next.
    void scriptRandom(std::vector<std::uint32_t> values);

    // ---- Assets: a name the test asks for on purpose although the pack does not have it.
    void expectMissingAsset(std::string name) { m_expectedMissing.insert(std::move(name)); }
    // Names asked for so far that the pack does not have and the test did not declare; the
    // harness fails the test at its end when any remain.
    std::vector<std::string> unexpectedMissingAssets() const;

    // ---- Scenes: starts a fresh empty scene as the running scene (until the game's own
    // screens take over) and returns it.
    engine::Scene* startScene();
    engine::Scene* runningScene() const;

    // ---- Input in design coordinates. Each point is converted to view pixels and queued as the
    // host would queue it, so the engine's conversion back to design space is exercised. Every
    // event is followed by one frame, so it has been delivered when the helper returns. finger
    // is the host's id of the finger; another id is a second finger.
    void down(float x, float y, int finger = 0);
    void move(float x, float y, int finger = 0);
    void up(float x, float y, int finger = 0);
    // down and up at the point (two frames).
    void tap(float x, float y);
    // Down on the first point; then one move per frame for the duration (at least one), evenly
    // spaced along the path by length and ending on its last point; then up there.
    void drag(const std::vector<engine::Point>& path, double seconds);
    // A tap at the centre of the node's world (design space) bounding box.
    void tapNode(const engine::Node* node);
    // The Android back key, released (one frame).
    void backKey();

    // ---- Lifecycle, delivered through the glue as the host does (no frame is stepped).
    void background();
    void foreground();

    // ---- Queries over the running scene (or a given root), in drawing order.
    std::vector<engine::Node*> nodesWithImage(const std::string& image, const engine::Node* root = nullptr) const;
    // The k-th (from 1) node with the image, or null.
    engine::Node* nodeWithImage(const std::string& image, int k = 1, const engine::Node* root = nullptr) const;
    std::vector<engine::Node*> nodesWithTag(int tag, const engine::Node* root = nullptr) const;
    template <class T>
    std::vector<T*> nodesOfClass(const engine::Node* root = nullptr) const {
        std::vector<T*> found;
        for (engine::Node* node : allNodes(root))
            if (auto* t = dynamic_cast<T*>(node)) found.push_back(t);
        return found;
    }
    // Every node below the root (the root excluded), in drawing order.
    std::vector<engine::Node*> allNodes(const engine::Node* root = nullptr) const;
    // The node's bounding box in world (design) space.
    static engine::Rect worldBox(const engine::Node* node);
    static std::size_t runningActions(const engine::Node* node) { return node->getNumberOfRunningActions(); }

    // ---- Log capture.
    std::size_t diagnostics() const { return m_runtime->diagnosticCount(); }
    std::vector<std::string> diagnosticLines() const;
    std::vector<std::string> gameLogLines() const;

    // ---- Services.
    engine::SettingsStore& settings() { return m_runtime->settings(); }
    // Every set and flush of the settings store, in order.
    const std::vector<engine::SettingsWrite>& settingsLog() const { return m_runtime->settings().writeLog(); }
    // The headless audio output and every call it received, in order.
    engine::HeadlessAudioBackend& audioOutput();
    const std::vector<engine::AudioCall>& audioLog() { return audioOutput().calls(); }
    // The recording Java host (installed with hostActivityMethods() at the start of each test)
    // and the host calls it recorded, in order.
    engine::RecordingJavaHost& host() { return *m_host; }
    const std::vector<engine::JavaMethod>& hostCalls() const { return m_host->calls(); }
    // Replaces the recording host by a fresh one that knows only these methods.
    void installHost(std::vector<engine::JavaMethod> methods);
    // How often the process was asked to end (the exit is intercepted in every test).
    int exitRequests() const { return m_exitRequests; }
    bool exitRequested() const { return m_exitRequests > 0; }

private:
    engine::Size m_window;
    std::unique_ptr<engine::Runtime> m_runtime;
    std::string m_writable;
    std::set<std::string> m_expectedMissing;
    engine::RecordingJavaHost* m_host = nullptr;  // owned by the runtime's Java bridge
    int m_exitRequests = 0;
};

// The same harness in a portrait window.
class PortraitFixture : public GameFixture {
protected:
    PortraitFixture() : GameFixture(engine::Size(768, 1024)) {}
};

// The same harness in a square window.
class SquareFixture : public GameFixture {
protected:
    SquareFixture() : GameFixture(engine::Size(768, 768)) {}
};

// The harness in the window size of the test's parameter (TEST_P over window sizes).
class WindowSizeFixture : public GameFixture, public ::testing::WithParamInterface<engine::Size> {
protected:
    WindowSizeFixture() : GameFixture(GetParam()) {}
};

}  // namespace engine_test
