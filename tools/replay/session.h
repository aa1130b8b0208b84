#pragma once
// The game as the replay tool runs it: booted the way the host's glue boots it, headless (no
// drawing except on demand, the headless audio output), with the recording Java host, in a
// window of the chosen size, on a store in the chosen folder. It steps exactly 1/60 s a frame
// and prints, as they happen, one line per host call and per log line, each beginning with
// the frame number.
//
// Frame numbers run on across relaunches (the monkey's), so every printed line of one run has
// its own place in time.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/runtime.h"

namespace replay {

struct Options {
    engine::Size window{1024, 768};
    std::string assets;  // the asset folder
    std::string data;    // the writable folder (ends in a separator)
    std::string out;     // where screenshots, trees, stores and the logs go (ends in a separator)
};

struct TimedEntry {
    std::uint64_t frame = 0;
    std::string text;
};

class Session {
public:
    Session(Options options, std::ostream& printed);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Boots the game: a fresh runtime, the process globals as at load, the library's load and
    // the window's creation. A session that runs is shut down first (a relaunch).
    void launch();
    // The application goes, then the runtime, as at the end of a process.
    void shutdown();
    bool launched() const { return m_runtime != nullptr; }

    engine::Runtime& rt() { return *m_runtime; }
    const Options& options() const { return m_options; }
    // The frame number that printed lines carry.
    std::uint64_t frame() const;

    // Runs one frame: first the input scheduled for it, then the runtime's step.
    void step();
    // Steps n frames; stops early when the game asks to end the process. Returns the frames
    // stepped.
    int steps(int n);

    // ---- Input, queued as the host queues it (positions in design units, converted to view
    // pixels now). framesAhead 1 is the next frame.
    void schedule(int framesAhead, std::function<void(engine::Runtime&)> event);
    void scheduleTouch(int framesAhead, char phase, engine::Point design);  // phase: 'd', 'm' or 'u'
    bool inputPending() const { return !m_scheduled.empty(); }

    // The game asked to end the process (its quit confirmation); the end was intercepted.
    bool exitRequested() const { return m_exitRequested; }

    // Prints the log lines recorded since the last report.
    void report();
    void print(const std::string& text);

    // Host calls of the method since the first launch.
    int hostCallCount(const std::string& method) const;
    const std::vector<TimedEntry>& hostCalls() const { return m_hostCalls; }
    const std::vector<TimedEntry>& audioCalls() const { return m_audioCalls; }
    // Writes host.log and audio.log into the output folder; false when it cannot.
    bool writeLogs();

private:
    void collectAudio();

    Options m_options;
    std::ostream& m_printed;
    std::unique_ptr<engine::Runtime> m_runtime;
    std::uint64_t m_framesBefore = 0;  // frames of the sessions before a relaunch
    std::uint64_t m_stepIndex = 0;
    std::map<std::uint64_t, std::vector<std::function<void(engine::Runtime&)>>> m_scheduled;
    bool m_exitRequested = false;
    std::size_t m_logsSeen = 0;
    std::size_t m_audioSeen = 0;
    std::vector<TimedEntry> m_hostCalls;
    std::vector<TimedEntry> m_audioCalls;
};

// The running scene's visible nodes (the node and all its ancestors have the visible flag,
// whatever their opacity or scale), in drawing order; the scene itself is not among them.
std::vector<engine::Node*> visibleNodes(engine::Runtime& rt);
// The game class of the running scene's layer (its first child that is a layer), the scene's
// own class when it holds none (a fade), or "no scene".
std::string runningSceneClass(engine::Runtime& rt);

}  // namespace replay
