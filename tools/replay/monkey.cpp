#include "tools/replay/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/application.h"
#include "engine/event_listener.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "jobs/JobScene.h"
#include "shell/BridgeClass.h"
#include "shell/SplashScreen.h"
#include "shell/economy.h"
#include "shell/globals.h"
#include "shell/job_table.h"
#include "shell/stored_keys.h"
#include "tools/replay/json_dump.h"

namespace replay {
namespace {

constexpr std::size_t kRecentActions = 20;
// The game's random values come from the seed too; the pool is refilled long before it runs dry.
constexpr std::size_t kRandomRefillBelow = 1024;
constexpr std::size_t kRandomBatch = 4096;
constexpr double kFingerArea = 80.0 * 80.0;
// What catches the eye weighs this much more: motion, when it starts (what has moved all along,
// a blink or a bobbing offer, is scenery after kMovingFrames), and a node that has just come into
// view or just taken a new look (image or opacity) or come to rest (for kFreshFrames): a game
// shows what is ready to be tapped next that way.
constexpr double kEyeCatchingWeight = 20.0;
constexpr long long kMovingFrames = 180;
constexpr long long kFreshFrames = 90;
// Now and then the child only watches, long enough for a game's idle hint to show.
constexpr int kWatchPercent = 8;
constexpr int kWatchLeastFrames = 90;
constexpr int kWatchMostFrames = 240;
// The chances of each kind of action, out of their sum. Once a screen has held the child for a
// while, she presses back and leaves the game far less: a round that takes many taps gets played.
enum Action : std::size_t { kTapOnNode, kTapAnywhere, kDrag, kBack, kBackground, kActionCount };
constexpr double kChances[kActionCount] = {70, 10, 12, 5, 3};
constexpr double kSettledChances[kActionCount] = {70, 10, 12, 0.25, 0.25};
constexpr long long kSettledFrames = 120;
// A node whose touch led back to an earlier screen is that screen's back button; she learns it
// and touches it that much less often.
constexpr double kWayBackWeight = 0.1;
constexpr long long kWayBackFrames = 120;  // from the touch to the screen's leaving
// The host's part in a rewarded video: the child watches for a while, touching nothing, and
// the video closes, often watched to the end (reported before or after the close), sometimes
// skipped.
constexpr int kVideoLeastFrames = 60;
constexpr int kVideoMostFrames = 600;
constexpr int kCompletedFirstChance = 5, kCompletedAfterChance = 3, kSkippedChance = 2;
constexpr int kCompletionLagMostFrames = 90;

std::string pointText(engine::Point p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %.1f", double(p.x), double(p.y));
    return buffer;
}

class Monkey {
public:
    Monkey(Session& session, double seconds, std::uint64_t seed, int job)
        : m_session(session), m_rng(seed), m_budget(std::max<long long>(0, std::llround(seconds * 60.0))),
          m_seconds(seconds), m_seed(seed), m_job(job) {}

    int run() {
        m_session.print("monkey: " + std::to_string(m_budget) + " frames of play");
        // First, so that a run that breaks or crashes can be played again from its own output.
        char again[96];
        std::snprintf(again, sizeof again, "monkey: to replay this run: replay --monkey %.17g --seed %llu", m_seconds,
                      static_cast<unsigned long long>(m_seed));
        m_session.print(again + (m_job ? " --job " + std::to_string(m_job) : std::string()));
        feedRandom();
        look();
        if (!invariantsHold()) return 1;
        while (m_gameFrames < m_budget) {
            if (!act()) return 1;
            // One finger: a drag is played out before the next action starts.
            while (m_session.inputPending() && m_gameFrames < m_budget)
                if (!frame(true)) return 1;
            if (!watchVideos()) return 1;
            const int gap =
                pick(1, 100) <= kWatchPercent ? pick(kWatchLeastFrames, kWatchMostFrames) : pick(4, 30);
            if (!gameFrames(gap)) return 1;
        }
        m_session.print("monkey: done: " + std::to_string(m_actions) + " actions, " + std::to_string(m_relaunches) +
                        " relaunch(es)" + (m_job ? ", " + std::to_string(m_jobStarts) + " start(s) of job " + std::to_string(m_job) : "") +
                        ", the stored progress stayed valid");
        std::string screens;
        for (const auto& [screen, frames] : m_screens) screens += " " + screen + ":" + std::to_string(frames);
        m_session.print("monkey: screens reached:" + screens);
        return 0;
    }

private:
    engine::Runtime& rt() { return m_session.rt(); }

    int pick(int least, int most) { return std::uniform_int_distribution<int>(least, most)(m_rng); }
    float pickFloat(float least, float most) { return std::uniform_real_distribution<float>(least, most)(m_rng); }

    engine::Size design() { return rt().sceneManager().getWinSize(); }

    engine::Point anywhere() { return {pickFloat(0.0f, design().width), pickFloat(0.0f, design().height)}; }

    // A point inside the on-screen part of a random visible node's box, and what it hit; or
    // anywhere when no box is on screen.
    engine::Point onANode(std::string& what) {
        const engine::Rect screen(engine::Point(), design());
        std::vector<std::pair<engine::Rect, engine::Node*>> boxes;
        for (engine::Node* node : m_visible) {
            // A fully transparent node shows nothing to tap.
            if (node->getOpacity() == 0) continue;
            const engine::Rect box = worldBox(*node);
            const float x0 = std::max(box.minX(), screen.minX()), x1 = std::min(box.maxX(), screen.maxX());
            const float y0 = std::max(box.minY(), screen.minY()), y1 = std::min(box.maxY(), screen.maxY());
            if (x1 > x0 && y1 > y0) boxes.push_back({engine::Rect(x0, y0, x1 - x0, y1 - y0), node});
        }
        if (boxes.empty()) return anywhere();
        // Buttons are small next to backgrounds and panels: a node's chance falls with the
        // square root of its area, so that a screen full of art still gets its buttons tapped;
        // but nothing is smaller than a fingertip, so a number or a price tag is no button.
        // What moves draws a child's eye, and the game animates what it wants tapped (hints,
        // warnings, a popup's buttons): a node that has just started to move weighs far more, and
        // so does one that has just appeared, changed its look or stopped; not both at once, so
        // that a piece on its way does not outweigh the tool that has just become ready.
        std::vector<double> weights;
        for (const auto& [box, node] : boxes) {
            const double area = std::max(kFingerArea, double(box.size.width) * double(box.size.height));
            const Look& look = m_looks.at(node);
            const bool moving = look.movingSince >= 0 && m_gameFrames - look.movingSince < kMovingFrames;
            const bool fresh = m_gameFrames - look.changedAt < kFreshFrames;
            const bool wayBack = isWayBack({m_screen, nodeName(*node)});
            weights.push_back((moving || fresh ? kEyeCatchingWeight : 1.0) * (wayBack ? kWayBackWeight : 1.0) /
                              std::sqrt(area));
        }
        std::discrete_distribution<std::size_t> which(weights.begin(), weights.end());
        const auto& [box, node] = boxes[which(m_rng)];
        // Only the touches shortly before the screen goes can be the way out of it.
        const long long until = m_running == m_screen ? m_gameFrames : m_leftAt;
        while (!m_touched.empty() && until - m_touched.front().at > kWayBackFrames) m_touched.pop_front();
        m_touched.push_back({m_gameFrames, node, node->getOrderOfArrival(), {m_screen, nodeName(*node)}, false});
        what = " on " + m_touched.back().key.second;
        return {pickFloat(box.minX(), box.maxX()), pickFloat(box.minY(), box.maxY())};
    }

    static std::string nodeName(const engine::Node& node) {
        return node.className() + (node.imageName().empty() ? "" : " " + node.imageName());
    }

    void remember(const std::string& action) {
        ++m_actions;
        m_recent.push_back(std::to_string(m_session.frame()) + " " + action);
        if (m_recent.size() > kRecentActions) m_recent.pop_front();
    }

    // False when an invariant broke.
    bool act() {
        const double* chances = m_gameFrames - m_screenSince >= kSettledFrames ? kSettledChances : kChances;
        const std::size_t kind = std::discrete_distribution<std::size_t>(chances, chances + kActionCount)(m_rng);
        std::string what;
        if (kind == kTapOnNode || kind == kTapAnywhere) {
            const engine::Point at = kind == kTapOnNode ? onANode(what) : anywhere();
            m_session.scheduleTouch(1, 'd', at);
            m_session.scheduleTouch(1, 'u', at);
            remember("tap " + pointText(at) + what);
        } else if (kind == kDrag) {
            const engine::Point from = pick(0, 1) ? onANode(what) : anywhere();
            const engine::Point to = anywhere();
            const int moves = pick(6, 60);
            m_session.scheduleTouch(1, 'd', from);
            for (int k = 1; k <= moves; ++k)
                m_session.scheduleTouch(1 + k, 'm', k == moves ? to : from + (to - from) * (float(k) / float(moves)));
            m_session.scheduleTouch(1 + moves, 'u', to);
            remember("drag " + pointText(from) + " " + pointText(to) + " over " + std::to_string(moves) + " frames" + what);
        } else if (kind == kBack) {
            m_session.schedule(1, [](engine::Runtime& r) { r.eventDispatcher().queueKeyReleased(engine::KeyCode::Back); });
            remember("back");
        } else {
            const int away = pick(1, 20);
            remember("background for " + std::to_string(away) + " frames, then foreground");
            engine::glue::enterBackground();
            for (int i = 0; i < away; ++i)
                if (!frame(false)) return false;
            engine::glue::enterForeground();
        }
        return true;
    }

    // Answers the rewarded videos the game asked the host for since the last call, as a host
    // does, from another thread. False when an invariant broke.
    bool watchVideos() {
        const int asked = m_session.hostCallCount("ShowRewardedVideo");
        if (asked == m_videosAsked) return true;
        m_videosAsked = asked;
        const int watch = pick(kVideoLeastFrames, kVideoMostFrames);
        const int ending =
            std::discrete_distribution<int>({kCompletedFirstChance, kCompletedAfterChance, kSkippedChance})(m_rng);
        const int lag = pick(1, kCompletionLagMostFrames);
        remember("watch a video for " + std::to_string(watch) + " frames, " +
                 (ending == 0   ? std::string("completed, then closed")
                  : ending == 1 ? "closed, then completed " + std::to_string(lag) + " frames later"
                                : std::string("skipped")));
        if (!gameFrames(watch)) return false;
        if (ending == 0) fromAnotherThread([] { BridgeClass::callSetRewardedVideoCompleted(true); });
        fromAnotherThread([] { BridgeClass::callSetRewardedVideoClosed(true); });
        if (ending == 1) {
            if (!gameFrames(lag)) return false;
            fromAnotherThread([] { BridgeClass::callSetRewardedVideoCompleted(true); });
        }
        return true;
    }

    static void fromAnotherThread(void (*callback)()) { std::thread(callback).join(); }

    // Up to n frames of game time, fewer when the run's budget ends first. False when an
    // invariant broke.
    bool gameFrames(int n) {
        for (int i = 0; i < n && m_gameFrames < m_budget; ++i)
            if (!frame(true)) return false;
        return true;
    }

    // One frame; counts as game time unless it is one of the monkey's own background trips.
    // False when an invariant broke.
    bool frame(bool gameTime) {
        feedRandom();
        m_session.step();
        if (gameTime) ++m_gameFrames;
        if (m_session.exitRequested()) {
            ++m_relaunches;
            m_session.print("monkey: the game quit through its confirmation; relaunch " + std::to_string(m_relaunches) +
                            " on the same store");
            m_session.launch();
            // A new process: nothing seen before is on screen, and the path starts anew.
            m_looks.clear();
            m_touched.clear();
            m_path.clear();
            m_running.clear();
            m_screen.clear();
            feedRandom();
        }
        keepInJob();
        look();
        return invariantsHold();
    }

    // In a job run: (re)starts the job once a screen other than the splash, a fade or the job
    // itself holds the window.
    void keepInJob() {
        if (m_job == 0 || !m_session.launched()) return;
        engine::SceneManager& scenes = rt().sceneManager();
        engine::Scene* running = scenes.getRunningScene();
        if (!running || scenes.isTransitionRunning() || scenes.getNextScene() || runningJob()) return;
        for (engine::Node* child : running->getChildren())
            if (dynamic_cast<SplashScreen*>(child)) return;
        whichLevel = m_job;
        rewardValue = economy::dressPrice(m_job);
        if (job_table::startChosenJob()) {
            ++m_jobStarts;
            remember("start job " + std::to_string(m_job) + " through the job table");
        }
    }

    // What is on screen after a frame: the layers seen (every layer counts, so that a shop or a
    // popup over another screen is seen too), the screen's start and each node's last change.
    void look() {
        if (!m_session.launched()) return;
        m_visible = visibleNodes(rt());
        for (engine::Node* node : m_visible)
            if (dynamic_cast<engine::Layer*>(node)) ++m_screens[node->className()];
        if (std::string running = runningSceneClass(rt()); running != m_running) {
            if (m_running == m_screen) m_leftAt = m_gameFrames;
            m_running = std::move(running);
            if (m_running.rfind("Transition", 0) != 0) arrive();
        }
        // Rebuilt from what is visible now, so a node gone from view is forgotten and counts as
        // new when it comes back. An address alone is no node's identity, and not the same in
        // every build: a freed node's is reused at once. With its parent and its order of
        // arrival, which a node made anew in a removed one's place never shares, it is.
        std::map<const engine::Node*, Look> looks;
        for (engine::Node* node : m_visible) {
            const bool running = node->getNumberOfRunningActions() > 0;
            Look now{node->getParent(), node->getOrderOfArrival(), node->imageName(), node->getOpacity(),
                     m_gameFrames, running ? m_gameFrames : -1};
            if (const auto before = m_looks.find(node); before != m_looks.end() && before->second.sameNode(now)) {
                const Look& was = before->second;
                // A look that changes while the node moves (a blink, a fade) is still on its way;
                // it counts once the node stops, as motion that ends counts too.
                const bool settled = !running && was.movingSince >= 0;
                const bool changed = was.image != now.image || was.opacity != now.opacity;
                if (!settled && (running || !changed)) now.changedAt = was.changedAt;
                if (running && was.movingSince >= 0) now.movingSince = was.movingSince;
            }
            looks.emplace(node, std::move(now));
        }
        m_looks = std::move(looks);
        // A touch is answered when the node touched starts to move in the frame that takes it
        // (a button's press); only answered touches can be learned as a way back.
        if (!m_touched.empty() && !m_touched.back().answered && m_gameFrames == m_touched.back().at + 1) {
            Touched& last = m_touched.back();
            const auto now = m_looks.find(last.node);
            if (now != m_looks.end() && now->second.arrival == last.arrival &&
                now->second.movingSince == m_gameFrames) {
                last.answered = true;
                ++m_answerCounts[last.key];
            }
        }
    }

    // Screens are kept as a path from the first: coming to one already on it is going back. A
    // transition between two screens is no screen of its own.
    void arrive() {
        const auto earlier = std::find(m_path.begin(), m_path.end(), m_running);
        // In a job run the monkey itself brings the job back, so the way out of the job is
        // learned as a way back too.
        const bool wasInJob = m_inJob;
        m_inJob = m_job != 0 && runningJob();
        if (wasInJob && !m_inJob) {
            voteForWayBack();
            m_path.push_back(m_running);
        } else if (earlier != m_path.end()) {
            // Which of the nodes touched just before the screen went was the way is not known:
            // each answered one gets a vote, and a node is learned once at least half of its
            // answered touches went back.
            voteForWayBack();
            m_path.erase(earlier + 1, m_path.end());
        } else {
            m_path.push_back(m_running);
        }
        m_screen = m_running;
        m_screenSince = m_gameFrames;
        m_touched = {};
    }

    void voteForWayBack() {
        std::set<NodeKey> voted;
        for (const Touched& t : m_touched)
            if (t.answered && t.at < m_leftAt && m_leftAt - t.at <= kWayBackFrames && voted.insert(t.key).second)
                ++m_wayBackVotes[t.key];
    }

    bool runningJob() {
        engine::Scene* running = rt().sceneManager().getRunningScene();
        if (!running) return false;
        for (engine::Node* child : running->getChildren())
            if (dynamic_cast<JobScene*>(child)) return true;
        return false;
    }

    void feedRandom() {
        engine::RandomSource& random = rt().random();
        if (random.pending() >= kRandomRefillBelow) return;
        std::vector<std::uint32_t> values(kRandomBatch);
        for (auto& v : values) v = std::uint32_t(m_rng());
        random.script(std::move(values));
    }

    bool invariantsHold() {
        const engine::SettingsStore& store = rt().settings();
        auto broken = [&](const std::string& key, const std::string& value, const char* rule) {
            m_session.print("monkey: invariant broken: \"" + key + "\" is " + value + " (" + rule + ")");
            m_session.print("monkey: the last actions were:");
            for (const std::string& action : m_recent) m_session.print("monkey:   " + action);
            return false;
        };
        if (const int coins = store.getInteger(keys::kTotalCoins); coins < 0)
            return broken(keys::kTotalCoins, std::to_string(coins), "must be 0 or more");
        if (const float stamina = store.getFloat(keys::kGirlStamina); !(stamina >= 0.0f && stamina <= 100.0f)) {
            char text[32];
            std::snprintf(text, sizeof text, "%.9g", double(stamina));
            return broken(keys::kGirlStamina, text, "must be within 0..100");
        }
        for (int job = 1; job <= keys::kLevelKeyCount; ++job) {
            const std::string key = keys::userLevelAt(job);
            if (const int level = store.getInteger(key); level < 0 || level > 5)
                return broken(key, std::to_string(level), "must be within 0..5");
        }
        if (const int unlocked = store.getInteger(keys::kUnLockedLevelNo); unlocked < 1 || unlocked > 17)
            return broken(keys::kUnLockedLevelNo, std::to_string(unlocked), "must be within 1..17");
        return true;
    }

    using NodeKey = std::pair<std::string, std::string>;  // a screen and a node's class and image

    bool isWayBack(const NodeKey& key) const {
        const auto votes = m_wayBackVotes.find(key);
        return votes != m_wayBackVotes.end() && 2 * votes->second >= m_answerCounts.at(key);
    }

    struct Look {
        const engine::Node* parent = nullptr;
        std::uint64_t arrival = 0;
        std::string image;
        std::uint8_t opacity = 0;
        long long changedAt = 0;     // the game frame it took this look
        long long movingSince = -1;  // the game frame its running actions began, -1 for none

        bool sameNode(const Look& other) const { return parent == other.parent && arrival == other.arrival; }
    };

    Session& m_session;
    std::mt19937_64 m_rng;
    long long m_budget;
    double m_seconds;
    std::uint64_t m_seed;
    int m_job;             // 0: the whole game
    int m_jobStarts = 0;   // of m_job, through the job table
    bool m_inJob = false;  // the screen arrived at last is m_job
    long long m_gameFrames = 0;
    int m_actions = 0;
    int m_relaunches = 0;
    int m_videosAsked = 0;  // rewarded videos asked for and answered
    std::deque<std::string> m_recent;
    std::map<std::string, long long> m_screens;  // frames on screen by layer class
    std::vector<engine::Node*> m_visible;         // after the latest frame
    std::map<const engine::Node*, Look> m_looks;  // of the nodes in m_visible
    std::string m_running;                        // the running scene's class
    std::string m_screen;                         // the same, transitions aside
    long long m_screenSince = 0;                  // the game frame m_screen came
    long long m_leftAt = 0;                       // the game frame the screen before it went
    std::vector<std::string> m_path;              // the screens from the first to m_screen

    struct Touched {
        long long at;              // the game frame of the touch
        const engine::Node* node;  // only compared, never followed: it may be gone
        std::uint64_t arrival;     // with the address, the node's identity
        NodeKey key;
        bool answered;
    };
    std::deque<Touched> m_touched;          // on this screen, the recent ones, in order
    std::map<NodeKey, int> m_answerCounts;  // answered touches
    std::map<NodeKey, int> m_wayBackVotes;  // answered touches shortly before going back
};

}  // namespace

int runMonkey(Session& session, double seconds, std::uint64_t seed, int job) {
    return Monkey(session, seconds, seed, job).run();
}

}  // namespace replay
