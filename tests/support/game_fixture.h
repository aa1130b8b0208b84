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

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace engine_test {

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

private:
    engine::Size m_window;
    std::unique_ptr<engine::Runtime> m_runtime;
    std::string m_writable;
    std::set<std::string> m_expectedMissing;
};

// The same harness in a portrait window.
class PortraitFixture : public GameFixture {
protected:
    PortraitFixture() : GameFixture(engine::Size(768, 1024)) {}
};

}  // namespace engine_test
