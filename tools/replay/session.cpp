/*
 * Boots the game in a fresh runtime, steps it frame by frame and records what it does, so that a
 * player of scripts or random input can drive it from outside. Input is filed under a future step
 * index and handed to the runtime just before that step. After each step the new log lines are
 * printed and the new audio calls copied, while host calls arrive through a callback as they
 * happen. A launch must come before any step or touch, since both use the runtime unchecked. The
 * recorded calls and the frame count outlive a relaunch.
 */
#include "tools/replay/session.h"

#include <fstream>

#include "engine/application.h"
#include "engine/audio_backend.h"
#include "engine/java_bridge.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/process_exit.h"
#include "engine/scene.h"
#include "shell/GameApp.h"
#include "shell/globals.h"

namespace replay {
namespace {

// The recording host, which also prints each call the moment it is made, after the log lines
// that came before it, so the printed order is the order of events.
class PrintingJavaHost : public engine::RecordingJavaHost {
public:
    PrintingJavaHost(std::vector<engine::JavaMethod> known, std::function<void(const engine::JavaMethod&)> onCall)
        : RecordingJavaHost(std::move(known)), m_onCall(std::move(onCall)) {}

    // The base class records the call first, then the callback runs inside the game's own call, in
    // the middle of a frame.
    void callStaticVoidMethod(const engine::JavaMethod& method) override {
        RecordingJavaHost::callStaticVoidMethod(method);
        m_onCall(method);
    }

private:
    std::function<void(const engine::JavaMethod&)> m_onCall;
};

std::vector<engine::JavaMethod> hostActivityMethods() {
    std::vector<engine::JavaMethod> methods;
    for (const char* name :
         {"openURL", "RateUs", "requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo", "openShare"})
        methods.push_back({hostActivityClassPath, name, "()V"});
    return methods;
}

// The node's visible subtree in drawing order: children below zero, the node, the others. An
// invisible node hides its whole subtree.
void collectVisible(engine::Node* node, bool includeSelf, std::vector<engine::Node*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->getSortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectVisible(children[i], true, out);
    if (includeSelf) out.push_back(node);
    for (; i < children.size(); ++i) collectVisible(children[i], true, out);
}

}  // namespace

Session::Session(Options options, std::ostream& printed) : m_options(std::move(options)), m_printed(printed) {}

Session::~Session() { shutdown(); }

void Session::launch() {
    shutdown();
    m_runtime = std::make_unique<engine::Runtime>(m_options.window);
    engine::Runtime::setCurrent(m_runtime.get());
    m_runtime->fileSystem().setSearchPaths({m_options.assets});
    m_runtime->fileSystem().setWritablePath(m_options.data);
    m_runtime->javaBridge().installHost(
        std::make_unique<PrintingJavaHost>(hostActivityMethods(), [this](const engine::JavaMethod& method) {
            // Log lines wait until the next report, so they are flushed here first; otherwise a
            // line logged before this call would print after it.
            report();
            m_hostCalls.push_back({frame(), method.name});
            print("host " + method.name);
        }));
    m_exitRequested = false;
    // The hook only sets a flag, so control returns to the game and the current frame runs to its
    // end. The flag stays set until the next launch.
    engine::setExitHook([this] { m_exitRequested = true; });
    // Both counters are positions in the runtime's own lists, so they start again with each new
    // runtime.
    m_logsSeen = 0;
    m_audioSeen = 0;
    m_scheduled.clear();

    // A new process: the globals as at load, then the glue's library load and window.
    resetGlobals();
    engine::glue::setEntryPoint(&gameEntryPoint);
    engine::glue::libraryLoaded(nullptr, nullptr);
    engine::glue::windowCreated(m_options.window);
    // Collecting before the first step gives the output of booting the launch's frame number, not
    // that of the first step.
    report();
    collectAudio();
}

void Session::shutdown() {
    if (!m_runtime) return;
    report();
    collectAudio();
    GameApp::owner().reset();
    collectAudio();  // the application's end of the sound
    // Added before the runtime goes, because its count goes with it. After a first run of 500
    // frames, the next one's frame 1 is printed as 501.
    m_framesBefore += m_runtime->frame();
    m_runtime.reset();
    engine::Runtime::setCurrent(nullptr);
    engine::setExitHook({});
    m_scheduled.clear();
}

std::uint64_t Session::frame() const { return m_framesBefore + (m_runtime ? m_runtime->frame() : 0); }

void Session::step() {
    ++m_stepIndex;
    if (const auto due = m_scheduled.find(m_stepIndex); due != m_scheduled.end()) {
        for (auto& event : due->second) event(*m_runtime);
        // Erased only after its events have run. An event may schedule more input meanwhile: that
        // lands at a later index, and inserting into a map leaves this iterator valid.
        m_scheduled.erase(due);
    }
    m_runtime->step(engine::Runtime::kFrameInterval);
    report();
    collectAudio();
}

int Session::steps(int n) {
    int done = 0;
    // The flag is tested before each frame: an exit asked for in the third of ten frames returns
    // 3, and one already pending returns 0.
    while (done < n && !m_exitRequested) {
        step();
        ++done;
    }
    return done;
}

void Session::schedule(int framesAhead, std::function<void(engine::Runtime&)> event) {
    // At step index 10, one frame ahead is filed under 11, which the next step looks up. Zero or
    // less is raised to 1, since an entry under an index already reached would never run and would
    // keep input pending forever.
    m_scheduled[m_stepIndex + std::uint64_t(std::max(framesAhead, 1))].push_back(std::move(event));
}

void Session::scheduleTouch(int framesAhead, char phase, engine::Point design) {
    const engine::Point view = m_runtime->sceneManager().convertDesignToView(design);
    schedule(framesAhead, [phase, view](engine::Runtime& rt) {
        engine::EventDispatcher& input = rt.eventDispatcher();
        if (phase == 'd') input.queueTouchBegan(0, view);
        else if (phase == 'm') input.queueTouchMoved(0, view);
        else input.queueTouchEnded(0, view);
    });
}

void Session::report() {
    if (!m_runtime) return;
    std::vector<engine::LogLine> lines;
    m_logsSeen = m_runtime->logLinesSince(m_logsSeen, lines);
    for (const engine::LogLine& line : lines) {
        print(std::string(line.channel == engine::LogChannel::Diagnostic ? "diagnostic " : "log ") + line.tag + ": " +
              line.text);
    }
}

void Session::print(const std::string& text) {
    m_printed << frame() << " " << text << "\n";
    m_printed.flush();
}

void Session::collectAudio() {
    if (!m_runtime) return;
    engine::HeadlessAudioBackend* output = m_runtime->audio().headless();
    if (!output) return;
    const auto& calls = output->calls();
    // Entries carry the frame at which they are collected, so this must run after every step to
    // keep the times exact.
    for (; m_audioSeen < calls.size(); ++m_audioSeen) m_audioCalls.push_back({frame(), describe(calls[m_audioSeen])});
}

int Session::hostCallCount(const std::string& method) const {
    int n = 0;
    for (const TimedEntry& call : m_hostCalls) n += call.text == method ? 1 : 0;
    return n;
}

bool Session::writeLogs() {
    auto write = [this](const char* name, const std::vector<TimedEntry>& entries) {
        std::ofstream file(m_options.out + name, std::ios::trunc);
        for (const TimedEntry& entry : entries) file << entry.frame << " " << entry.text << "\n";
        // Closing before the test writes out the buffered text, so a failure at that point also
        // counts.
        file.close();
        return bool(file);
    };
    // Both results are stored before they are combined, so a failed host log does not stop the
    // audio log from being written.
    const bool host = write("host.log", m_hostCalls);
    const bool audio = write("audio.log", m_audioCalls);
    return host && audio;
}

std::vector<engine::Node*> visibleNodes(engine::Runtime& rt) {
    std::vector<engine::Node*> nodes;
    engine::Scene* scene = rt.sceneManager().getRunningScene();
    if (scene) collectVisible(scene, false, nodes);
    return nodes;
}

std::string runningSceneClass(engine::Runtime& rt) {
    engine::Scene* scene = rt.sceneManager().getRunningScene();
    if (!scene) return "no scene";
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<engine::Layer*>(child)) return child->className();
    return scene->className();
}

}  // namespace replay
