#pragma once
// The game booted in process as the host's glue boots it, for the benchmarks: a runtime of the
// window's size on the placeholder pack, a fresh writable folder and a recording host.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/application.h"
#include "engine/java_bridge.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "shell/GameApp.h"
#include "shell/globals.h"

namespace bench_game {

inline const engine::Size kDesign(1024, 768);

// The host activity's methods that the game calls, all answered (and recorded) in process.
inline std::vector<engine::JavaMethod> hostMethods() {
    std::vector<engine::JavaMethod> methods;
    for (const char* name :
         {"openURL", "RateUs", "requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo", "openShare"})
        methods.push_back({hostActivityClassPath, name, "()V"});
    return methods;
}

// A runtime on the placeholder pack with a fresh writable folder and a recording host; the
// game not yet loaded. Removes the folder and the application when it goes.
class Process {
public:
    // The writable folder is made under base (a folder on disk, or in memory to leave the
    // flushes' waits for the disk out).
    explicit Process(const char* base = "/tmp", engine::Size window = kDesign)
        : m_runtime(std::make_unique<engine::Runtime>(window)), m_window(window) {
        engine::Runtime::setCurrent(m_runtime.get());
        m_runtime->fileSystem().setSearchPaths({PLACEHOLDER_DIR});
        std::string folder = std::string(base) + "/screens_bench_XXXXXX";
        if (!mkdtemp(folder.data())) std::abort();
        m_writable = folder + "/";
        m_runtime->fileSystem().setWritablePath(m_writable);
        m_runtime->javaBridge().installHost(std::make_unique<engine::RecordingJavaHost>(hostMethods()));
        resetGlobals();
    }
    ~Process() {
        GameApp::owner().reset();
        resetGlobals();
        m_runtime.reset();
        engine::Runtime::setCurrent(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_writable, ignored);
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The host's library load and window creation.
    void boot() {
        engine::glue::setEntryPoint(&gameEntryPoint);
        engine::glue::libraryLoaded(nullptr, nullptr);
        engine::glue::windowCreated(m_window);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) m_runtime->step(engine::Runtime::kFrameInterval);
    }
    engine::Runtime& rt() { return *m_runtime; }
    engine::Scene* running() { return m_runtime->sceneManager().getRunningScene(); }

private:
    std::unique_ptr<engine::Runtime> m_runtime;
    engine::Size m_window;
    std::string m_writable;
};

}  // namespace bench_game
