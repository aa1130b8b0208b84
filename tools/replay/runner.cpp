/*
 * Carries out parsed commands on a live session, one after another, and turns their failures into
 * a return code. run looks for an ended process before each command, execute dispatches on the
 * command's kind, and the session reports after it. Touches and the back key are only scheduled, a
 * number of frames ahead, so they take effect when a later step runs; the other commands work
 * directly on the session, the engine, the settings store or the bridge. Failed expectations and
 * failed actions meet in fail, which prints and counts but does not stop the loop.
 */
#include "tools/replay/runner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <variant>

#include "engine/application.h"
#include "engine/event_listener.h"
#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "shell/BridgeClass.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "tools/replay/json_dump.h"

namespace replay {
namespace {

// Rounds to the nearest frame at 60 per second: 0.25 s gives 15 frames, and 0.008 s gives 0, so a
// very short wait steps nothing.
int framesFor(double seconds) { return int(std::lround(seconds * 60.0)); }

std::string describeValue(const engine::SettingsValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true (bool)" : "false (bool)";
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i) + " (int)";
    char buffer[48];
    // Nine significant digits are enough to tell any two different floats apart, so a failed
    // comparison never prints two values that look equal.
    std::snprintf(buffer, sizeof buffer, "%.9g (float)", double(std::get<float>(value)));
    return buffer;
}

// Whether the stored value reads as the expected text, by the stored type; for an absent key
// by the type the text itself has, read as the store reads an absent key.
bool storeMatches(const engine::SettingsStore& store, const std::string& key, const std::string& expected,
                  std::string& saw) {
    const auto& values = store.values();
    const auto it = values.find(key);
    if (it == values.end()) {
        saw = "the key is absent";
        // An absent key reads as false or zero, so "false", "0" and "0.0" match it, while "true"
        // and "5" do not.
        if (expected == "true" || expected == "false") return expected == "false";
        if (const auto f = readFloat(expected)) return *f == 0.0f;
        saw += " and \"" + expected + "\" is neither true, false nor a number";
        return false;
    }
    saw = "the store holds " + describeValue(it->second);
    // The stored type decides how the text is read. A stored true matches only the word "true",
    // not "1", and a stored int 5 matches "5" but not "5.0", because readInteger refuses the
    // point.
    if (const bool* b = std::get_if<bool>(&it->second)) return expected == (*b ? "true" : "false");
    if (const int* i = std::get_if<int>(&it->second)) {
        const auto n = readInteger(expected);
        return n && *n == *i;
    }
    const auto f = readFloat(expected);
    const float stored = std::get<float>(it->second);
    // The comparison is exact, with no tolerance: "0.1" matches a stored 0.1f because both went
    // through the same rounding. NaN is unequal to itself, so it needs its own test.
    return f && (*f == stored || (std::isnan(*f) && std::isnan(stored)));
}

class Runner {
public:
    explicit Runner(Session& session) : m_session(session) {}

    int run(const std::vector<Command>& commands) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // Checked before each command, since the one before it may have stepped the game to
            // its end. With ten commands and the end noticed at index 3, that command fails once
            // and the message counts the 6 after it.
            if (m_session.exitRequested()) {
                reportExit();
                const std::size_t more = commands.size() - i - 1;
                fail(commands[i], "not run, the game had ended the process" +
                                      (more ? " (nor the " + std::to_string(more) + " line(s) after it)" : std::string()));
                break;
            }
            execute(commands[i]);
            m_session.report();
        }
        while (m_session.inputPending() && !m_session.exitRequested()) m_session.step();
        // The process can also end while the leftover input plays. That is printed, but it adds no
        // failure, as no command was left to run.
        if (m_session.exitRequested()) reportExit();
        return m_failures == 0 ? 0 : 1;
    }

private:
    engine::Runtime& rt() { return m_session.rt(); }

    void reportExit() {
        // run can get here twice, from the loop and again after it; the flag keeps the message to
        // one.
        if (m_exitReported) return;
        m_exitReported = true;
        m_session.print("the game ended the process through its quit confirmation; the end was intercepted");
    }

    void fail(const Command& command, const std::string& saw) {
        ++m_failures;
        m_session.print("FAIL line " + std::to_string(command.line) + " (" + command.source + "): " + saw);
    }

    // Builds the path under the output folder and creates the folders it needs. An error there is
    // ignored because opening the file then fails too, and the caller reports that.
    std::string outputPath(const Command& command) {
        const std::filesystem::path path = std::filesystem::path(m_session.options().out) / command.name;
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        return path.string();
    }

    void writeText(const Command& command, const std::string& text) {
        const std::string path = outputPath(command);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        // Closed before the test, so that a write error which shows up only when the buffer is
        // flushed is also caught.
        file.close();
        if (!file) fail(command, "cannot write " + path);
    }

    // Runs the callback on a thread of its own and waits for it, so the bridge call has returned
    // before the next command starts.
    static void fromAnotherThread(std::function<void()> callback) { std::thread(std::move(callback)).join(); }

    void tap(engine::Point at) {
        // Down and up are both scheduled for one frame ahead, down first, so a tap spends no frame
        // being held.
        m_session.scheduleTouch(1, 'd', at);
        m_session.scheduleTouch(1, 'u', at);
    }

    void execute(const Command& c) {
        using K = CommandKind;
        const auto& xy = c.coordinates;
        switch (c.kind) {
            case K::Wait: m_session.steps(framesFor(c.seconds)); break;
            case K::Frames: m_session.steps(c.count); break;
            case K::Tap: tap({xy[0], xy[1]}); break;
            case K::Down: m_session.scheduleTouch(1, 'd', {xy[0], xy[1]}); break;
            case K::Move: m_session.scheduleTouch(1, 'm', {xy[0], xy[1]}); break;
            case K::Up: m_session.scheduleTouch(1, 'u', {xy[0], xy[1]}); break;
            case K::Drag: {
                const engine::Point from{xy[0], xy[1]}, to{xy[2], xy[3]};
                // At least one move, so a drag of 0 seconds still travels from its start to its
                // end.
                const int moves = std::max(1, framesFor(c.seconds));
                m_session.scheduleTouch(1, 'd', from);
                for (int k = 1; k <= moves; ++k) {
                    const float t = float(k) / float(moves);
                    // Evenly spaced points on a straight line. A drag of 0.05 s from (0,0) to
                    // (30,0) has 3 moves: down at frame 1, moves to 10, 20 and 30 at frames 2, 3
                    // and 4, and up at frame 4 with the last move. The last move uses the end
                    // point itself, so rounding cannot leave it slightly off.
                    const engine::Point at = k == moves ? to : from + (to - from) * t;
                    m_session.scheduleTouch(1 + k, 'm', at);
                }
                m_session.scheduleTouch(1 + moves, 'u', to);
                break;
            }
            case K::TapImage: {
                std::vector<engine::Node*> found;
                for (engine::Node* node : visibleNodes(rt()))
                    if (node->imageName() == c.name) found.push_back(node);
                // count is the K of the script, starting at 1 in the order visibleNodes gives, so
                // the third match needs at least three nodes and is found[2]. The parser refuses K
                // below 1, which keeps the index from wrapping.
                if (int(found.size()) < c.count) {
                    fail(c, "the running scene has " + std::to_string(found.size()) + " visible node(s) with image " +
                                c.name);
                    break;
                }
                // The box is measured now, while the tap lands a frame later; a moving node is
                // tapped where it was.
                const engine::Rect box = worldBox(*found[std::size_t(c.count - 1)]);
                tap({box.midX(), box.midY()});
                break;
            }
            case K::Back:
                m_session.schedule(1, [](engine::Runtime& r) { r.eventDispatcher().queueKeyReleased(engine::KeyCode::Back); });
                break;
            case K::Background: engine::glue::enterBackground(); break;
            case K::Foreground: engine::glue::enterForeground(); break;
            case K::Banner: {
                const float ratio = c.ratio;
                fromAnotherThread([ratio] { BridgeClass::callScaleMyView(ratio); });
                break;
            }
            case K::VideoClosed: fromAnotherThread([] { BridgeClass::callSetRewardedVideoClosed(true); }); break;
            case K::VideoCompleted: fromAnotherThread([] { BridgeClass::callSetRewardedVideoCompleted(true); }); break;
            case K::Random: rt().random().script(c.values); break;
            case K::Set: {
                engine::SettingsStore& store = rt().settings();
                if (c.type == SettingType::Bool) store.setBool(c.name, c.boolValue);
                else if (c.type == SettingType::Int) store.setInteger(c.name, c.intValue);
                else store.setFloat(c.name, c.floatValue);
                // Flushed at once, so that a store that cannot be written fails on the line that
                // set the value.
                if (!store.flush()) fail(c, "the store could not be written");
                break;
            }
            case K::Job:
                // startChosenJob takes no arguments, so the chosen level and its price go into the
                // globals before the call.
                whichLevel = c.count;
                rewardValue = economy::dressPrice(c.count);
                if (!job_table::startChosenJob()) fail(c, "job " + std::to_string(c.count) + " does not start");
                break;
            case K::Screenshot: {
                // Draws the current state without stepping, so a screenshot leaves the frame count
                // alone.
                const engine::Renderer& frame = rt().renderNow();
                std::string error;
                const std::string path = outputPath(c);
                if (!engine::encodePng(path, frame.width(), frame.height(), frame.pixels().data(), &error))
                    fail(c, "cannot write " + path + ": " + error);
                break;
            }
            case K::Tree: {
                engine::Scene* scene = rt().sceneManager().getRunningScene();
                if (!scene) {
                    fail(c, "no scene runs");
                    break;
                }
                writeText(c, treeJson(*scene));
                break;
            }
            case K::Store: writeText(c, storeJson(rt().settings())); break;
            case K::ExpectScene: {
                const std::string running = runningSceneClass(rt());
                if (running != c.name) fail(c, "the running scene's layer is " + running);
                break;
            }
            case K::ExpectStore: {
                std::string saw;
                // saw is filled in on each path through storeMatches, so the failure can tell an
                // absent key from a wrong value.
                if (!storeMatches(rt().settings(), c.name, c.text, saw)) fail(c, saw);
                break;
            }
            case K::ExpectHost: {
                const int calls = m_session.hostCallCount(c.name);
                // The count must be equal, not merely reached, so N of 0 states that the method
                // was not called.
                if (calls != c.count) fail(c, "the host's " + c.name + " was called " + std::to_string(calls) + " time(s)");
                break;
            }
            case K::ExpectImage: {
                bool shown = false;
                for (engine::Node* node : visibleNodes(rt())) shown = shown || node->imageName() == c.name;
                if (!shown) fail(c, "no visible node of the running scene (" + runningSceneClass(rt()) + ") has image " + c.name);
                break;
            }
        }
    }

    Session& m_session;
    int m_failures = 0;
    bool m_exitReported = false;
};

}  // namespace

int runScript(Session& session, const std::vector<Command>& commands) { return Runner(session).run(commands); }

}  // namespace replay
