#include "tools/replay/monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <string>

#include "engine/application.h"
#include "engine/event_listener.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "shell/stored_keys.h"
#include "tools/replay/json_dump.h"

namespace replay {
namespace {

constexpr std::size_t kRecentActions = 20;
// The game's random values come from the seed too; the pool is refilled long before it runs dry.
constexpr std::size_t kRandomRefillBelow = 1024;
constexpr std::size_t kRandomBatch = 4096;
constexpr double kMovingWeight = 20.0;

std::string pointText(engine::Point p) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f %.1f", double(p.x), double(p.y));
    return buffer;
}

class Monkey {
public:
    Monkey(Session& session, double seconds, std::uint64_t seed)
        : m_session(session), m_rng(seed), m_budget(std::max<long long>(0, std::llround(seconds * 60.0))),
          m_seconds(seconds), m_seed(seed) {}

    int run() {
        m_session.print("monkey: " + std::to_string(m_budget) + " frames of play");
        // First, so that a run that breaks or crashes can be played again from its own output.
        char again[96];
        std::snprintf(again, sizeof again, "monkey: to replay this run: replay --monkey %.17g --seed %llu", m_seconds,
                      static_cast<unsigned long long>(m_seed));
        m_session.print(again);
        feedRandom();
        if (!invariantsHold()) return 1;
        while (m_gameFrames < m_budget) {
            if (!act()) return 1;
            const int gap = pick(4, 30);
            for (int i = 0; i < gap && m_gameFrames < m_budget; ++i) {
                if (!frame(true)) return 1;
            }
        }
        m_session.print("monkey: done: " + std::to_string(m_actions) + " actions, " + std::to_string(m_relaunches) +
                        " relaunch(es), the stored progress stayed valid");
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
        for (engine::Node* node : visibleNodes(rt())) {
            const engine::Rect box = worldBox(*node);
            const float x0 = std::max(box.minX(), screen.minX()), x1 = std::min(box.maxX(), screen.maxX());
            const float y0 = std::max(box.minY(), screen.minY()), y1 = std::min(box.maxY(), screen.maxY());
            if (x1 > x0 && y1 > y0) boxes.push_back({engine::Rect(x0, y0, x1 - x0, y1 - y0), node});
        }
        if (boxes.empty()) return anywhere();
        // Buttons are small next to backgrounds and panels: a node's chance falls with the
        // square root of its area, so that a screen full of art still gets its buttons tapped.
        // What moves draws a child's eye, and the game animates what it wants tapped (hints,
        // warnings, a popup's buttons): a node with running actions weighs far more.
        std::vector<double> weights;
        for (const auto& [box, node] : boxes) {
            const double area = std::max(1.0, double(box.size.width) * double(box.size.height));
            weights.push_back((node->getNumberOfRunningActions() > 0 ? kMovingWeight : 1.0) / std::sqrt(area));
        }
        std::discrete_distribution<std::size_t> which(weights.begin(), weights.end());
        const auto& [box, node] = boxes[which(m_rng)];
        what = " on " + node->className() + (node->imageName().empty() ? "" : " " + node->imageName());
        return {pickFloat(box.minX(), box.maxX()), pickFloat(box.minY(), box.maxY())};
    }

    void remember(const std::string& action) {
        ++m_actions;
        m_recent.push_back(std::to_string(m_session.frame()) + " " + action);
        if (m_recent.size() > kRecentActions) m_recent.pop_front();
    }

    // False when an invariant broke.
    bool act() {
        const int roll = pick(1, 100);
        std::string what;
        if (roll <= 80) {
            const engine::Point at = roll <= 70 ? onANode(what) : anywhere();
            m_session.scheduleTouch(1, 'd', at);
            m_session.scheduleTouch(1, 'u', at);
            remember("tap " + pointText(at) + what);
        } else if (roll <= 92) {
            const engine::Point from = pick(0, 1) ? onANode(what) : anywhere();
            const engine::Point to = anywhere();
            const int moves = pick(6, 60);
            m_session.scheduleTouch(1, 'd', from);
            for (int k = 1; k <= moves; ++k)
                m_session.scheduleTouch(1 + k, 'm', k == moves ? to : from + (to - from) * (float(k) / float(moves)));
            m_session.scheduleTouch(1 + moves, 'u', to);
            remember("drag " + pointText(from) + " " + pointText(to) + " over " + std::to_string(moves) + " frames" + what);
        } else if (roll <= 97) {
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
            feedRandom();
        }
        noteScreens();
        return invariantsHold();
    }

    // Every layer on screen counts, so that a shop or a popup over another screen is seen too.
    void noteScreens() {
        if (!m_session.launched()) return;
        for (engine::Node* node : visibleNodes(rt()))
            if (dynamic_cast<engine::Layer*>(node)) ++m_screens[node->className()];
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

    Session& m_session;
    std::mt19937_64 m_rng;
    long long m_budget;
    double m_seconds;
    std::uint64_t m_seed;
    long long m_gameFrames = 0;
    int m_actions = 0;
    int m_relaunches = 0;
    std::deque<std::string> m_recent;
    std::map<std::string, long long> m_screens;  // frames on screen by layer class
};

}  // namespace

int runMonkey(Session& session, double seconds, std::uint64_t seed) { return Monkey(session, seconds, seed).run(); }

}  // namespace replay
