// The desktop host as a real Java process, started through the launcher that the build
// writes: headless for a few seconds of frames, where the pretend banner and the rewarded
// video report back through the native callbacks from the host's own threads; and in a window
// under Xvfb, looked at and clicked from outside the process, and minimised and restored under a
// window manager.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <sstream>
#include <thread>

#include "engine/image.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "shell/BridgeClass.h"
#include "tests/tools/child_process.h"
#include "tools/replay/json_dump.h"
#include "tools/replay/session.h"

namespace {

using tools_test::ChildProcess;
using tools_test::TemporaryFolder;
using namespace std::chrono_literals;

// The pretend banner's strip (host/desktop/PretendAds.java).
constexpr int kBannerPixels = 90;

class DesktopHost : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(DESKTOP_HOST_LAUNCHER)
        GTEST_SKIP() << "this build has no desktop host (no JDK)";
#else
        m_launcher = DESKTOP_HOST_LAUNCHER;
        if (!std::filesystem::exists(m_launcher)) GTEST_SKIP() << "the desktop host is not built: " << m_launcher;
#endif
    }
    std::string m_launcher;
};

TEST_F(DesktopHost, HeadlessTheBannerAndTheRewardedVideoReachTheGameThroughTheNativeCallbacks) {
    struct Case {
        std::vector<std::string> window;
        int height;
    };
    const Case cases[] = {{{}, 768}, {{"--portrait"}, 1024}};
    // Both windows at once: each run is a few seconds of real time.
    std::vector<std::unique_ptr<TemporaryFolder>> data;
    std::vector<std::unique_ptr<ChildProcess>> hosts;
    for (const Case& c : cases) {
        data.push_back(std::make_unique<TemporaryFolder>());
        std::vector<std::string> argv{m_launcher, "--headless", "4.5", "--data", data.back()->path(), "--call",
                                      "ShowRewardedVideo"};
        argv.insert(argv.end(), c.window.begin(), c.window.end());
        hosts.push_back(std::make_unique<ChildProcess>(argv));
    }
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        const auto finished = hosts[i]->wait(60.0);
        ASSERT_TRUE(finished) << "the headless host did not end by itself";
        EXPECT_EQ(finished->status, 0) << finished->output;
        EXPECT_NE(finished->output.find("reporting the ratio"), std::string::npos) << finished->output;
        EXPECT_NE(finished->output.find("completed and closed"), std::string::npos) << finished->output;

        // What the game stored, read from the settings file in --data as the game reads it.
        engine::SettingsStore store(data[i]->path());
        const float ratio = float(cases[i].height - kBannerPixels) / float(cases[i].height);
        EXPECT_EQ(store.getFloat("AdScaleRatio"), ratio) << "the ratio that leaves the banner's strip free";
        EXPECT_TRUE(store.getBool("isAdLoaded"));
        EXPECT_TRUE(store.getBool("isVideoCompleted"));
        EXPECT_TRUE(store.getBool("isVideoClosed"));
        EXPECT_EQ(store.getInteger("totalCoins"), 100) << "a first start, as on a fresh phone";
    }
}

// ---- Under Xvfb.

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, opaque
};

// The screen as another program sees it.
std::optional<Picture> grabScreen(const std::string& display, const std::string& file) {
    const auto grabbed = tools_test::run({"import", "-window", "root", "png:" + file}, {{"DISPLAY", display}}, 20.0);
    if (grabbed.status != 0) return std::nullopt;
    const std::string bytes = tools_test::readFile(file);
    auto image = engine::decodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (!image) return std::nullopt;
    return Picture{image->width, image->height, std::move(image->pixels)};
}

// What the game drew, kept beyond the next frame.
Picture copyOf(const engine::Renderer& frame) {
    Picture picture{frame.width(), frame.height(), {}};
    picture.pixels.reserve(std::size_t(frame.width()) * std::size_t(frame.height()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) picture.pixels.push_back(frame.pixel(x, y));
    return picture;
}

// The share of pixels in the rectangle at (x0, y0) of the screen that show the frame's pixel
// (within a small tolerance per channel).
double agreement(const Picture& screen, int x0, int y0, const Picture& frame, int rows) {
    long same = 0, total = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (x0 + x >= screen.width || y0 + y >= screen.height) continue;
            const std::uint32_t a = screen.pixels[std::size_t(y0 + y) * std::size_t(screen.width) + std::size_t(x0 + x)];
            const std::uint32_t b = frame.pixels[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)];
            bool near = true;
            for (int shift : {0, 8, 16}) near = near && std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) <= 8;
            same += near ? 1 : 0;
            ++total;
        }
    return total ? double(same) / double(total) : 0.0;
}

// A display server of its own on a free display number (never the caller's DISPLAY): the
// display's name, or empty when it did not start (the server's output then says why).
std::string startXvfb(ChildProcess& xvfb) {
    // -displayfd 1: the display's number, alone on a line, once the server takes clients.
    std::string display;
    for (int i = 0; i < 100 && display.empty(); ++i) {
        xvfb.waitForOutput("\n", 0.1);
        std::stringstream lines(xvfb.output());
        for (std::string line; std::getline(lines, line) && lines.good();)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) display = ":" + line;
    }
    return display;
}

// The host's window on the display: its id and the screen place of its top left pixel, or a
// negative left when no window appeared. The place comes from xwininfo, which gives the client
// area's absolute position also under a window manager's frame.
struct Window {
    int left = -1, top = -1;
    std::string id;
};
Window findWindow(const std::string& display) {
    Window window;
    for (int i = 0; i < 100 && window.left < 0; ++i) {
        const auto found = tools_test::run({"xdotool", "search", "--name", "^wendlecott$"}, {{"DISPLAY", display}}, 10.0);
        std::stringstream ids(found.output);
        std::string id;
        if (found.status == 0 && (ids >> id)) {
            const auto info = tools_test::run({"xwininfo", "-id", id}, {{"DISPLAY", display}}, 10.0);
            const std::size_t x = info.output.find("Absolute upper-left X:");
            const std::size_t y = info.output.find("Absolute upper-left Y:");
            if (x != std::string::npos && y != std::string::npos &&
                std::sscanf(info.output.c_str() + x, "Absolute upper-left X: %d", &window.left) == 1 &&
                std::sscanf(info.output.c_str() + y, "Absolute upper-left Y: %d", &window.top) == 1)
                window.id = id;
            else
                window.left = -1;
        }
        if (window.left < 0) std::this_thread::sleep_for(100ms);
    }
    return window;
}

TEST_F(DesktopHost, UnderXvfbTheWindowShowsTheTitleAndAClickReachesTheGame) {
    for (const char* tool : {"Xvfb", "import", "xdotool"})
        if (!tools_test::onPath(tool)) GTEST_SKIP() << tool << " is missing (./test installs it)";
    ChildProcess xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    const std::string display = startXvfb(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << xvfb.output();

    TemporaryFolder data, files;
    ChildProcess host({m_launcher, "--data", data.path(), "--no-sound"}, {{"DISPLAY", display}});

    // The same title in this process, as the replay tool plays it: after the splash, with the
    // host's banner reported.
    std::ostringstream printed;
    replay::Session game({engine::Size(1024, 768), std::string(PLACEHOLDER_DIR) + "/", files.path(), files.path()},
                         printed);
    game.launch();
    game.steps(150);
    BridgeClass::callScaleMyView(float(768 - kBannerPixels) / 768.0f);
    game.steps(150);
    const Picture title = copyOf(game.rt().renderNow());
    engine::Node* share = nullptr;
    for (engine::Node* node : replay::visibleNodes(game.rt()))
        if (node->imageName() == "setting_Share.png") share = node;
    ASSERT_NE(share, nullptr);
    const engine::Rect box = replay::worldBox(*share);
    const engine::Point click = game.rt().sceneManager().convertDesignToView({box.midX(), box.midY()});

    const Window window = findWindow(display);
    const int left = window.left, top = window.top;
    ASSERT_GE(left, 0) << "no window appeared: " << host.output();

    // The splash first, then the title; the banner's strip at the bottom is the host's own.
    double best = 0.0;
    for (int i = 0; i < 60 && best < 0.95; ++i) {
        std::this_thread::sleep_for(250ms);
        if (const auto screen = grabScreen(display, files.path() + "screen.png"))
            best = std::max(best, agreement(*screen, left, top, title, 768 - kBannerPixels));
    }
    EXPECT_GE(best, 0.95) << "the window did not show the title screen";

    // The title takes touches 2 s after it opens: click until the share reaches the host.
    bool shared = false;
    for (int i = 0; i < 15 && !shared; ++i) {
        tools_test::run({"xdotool", "mousemove", std::to_string(left + int(click.x)), std::to_string(top + int(click.y)),
                         "click", "1"},
                        {{"DISPLAY", display}}, 10.0);
        shared = host.waitForOutput("openShare: a phone would share", 1.0);
    }
    EXPECT_TRUE(shared) << host.output();
    EXPECT_NE(host.output().find("(1024 x 768 pixels"), std::string::npos) << host.output();
    EXPECT_TRUE(std::filesystem::exists(data.path() + "imageNameToSave.png"));
    game.shutdown();
}

// Minimising and restoring need a window manager: with one, the host's minimise is the game's
// background (the engine paused, so the splash outlasts its 2 s while the window is away) and
// its restore the foreground (the game goes on to the title).
TEST_F(DesktopHost, UnderAWindowManagerMinimisingPausesTheGameAndRestoringResumesIt) {
    for (const char* tool : {"Xvfb", "import", "xdotool", "openbox"})
        if (!tools_test::onPath(tool)) GTEST_SKIP() << tool << " is missing (./test installs it)";
    ChildProcess xvfb({"Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    const std::string display = startXvfb(xvfb);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start: " << xvfb.output();
    ChildProcess manager({"openbox"}, {{"DISPLAY", display}});
    ASSERT_TRUE(manager.started());
    std::this_thread::sleep_for(500ms);

    TemporaryFolder data, files;
    ChildProcess host({m_launcher, "--data", data.path(), "--no-sound"}, {{"DISPLAY", display}});
    // The splash and the title as the game draws them, to tell which one the window shows.
    std::ostringstream printed;
    replay::Session game({engine::Size(1024, 768), std::string(PLACEHOLDER_DIR) + "/", files.path(), files.path()},
                         printed);
    game.launch();
    game.steps(1);
    BridgeClass::callScaleMyView(float(768 - kBannerPixels) / 768.0f);
    game.steps(40);
    const Picture splash = copyOf(game.rt().renderNow());
    game.steps(300);  // the title, once its opening has played
    const Picture title = copyOf(game.rt().renderNow());
    game.shutdown();

    // Rows above the banner's strip only: the banner is the host's own.
    const int rows = 768 - kBannerPixels;
    const Window window = findWindow(display);
    ASSERT_GE(window.left, 0) << "no window appeared: " << host.output();
    // Only a minimise within the splash's 2 s shows the pause: wait for the window to show the
    // splash; on a machine too busy to get there in time there is nothing to see.
    bool splashOnScreen = false;
    for (int i = 0; i < 40 && !splashOnScreen; ++i) {
        const auto screen = grabScreen(display, files.path() + "before.png");
        if (screen && agreement(*screen, window.left, window.top, title, rows) >= 0.95) break;
        splashOnScreen = screen && agreement(*screen, window.left, window.top, splash, rows) >= 0.95;
    }
    if (!splashOnScreen) GTEST_SKIP() << "the splash was over before the window could be minimised";
    tools_test::run({"xdotool", "windowminimize", window.id}, {{"DISPLAY", display}}, 10.0);
    ASSERT_TRUE(host.waitForOutput("window: minimised; the game goes to the background", 10.0)) << host.output();
    std::this_thread::sleep_for(3s);

    tools_test::run({"xdotool", "windowactivate", window.id}, {{"DISPLAY", display}}, 10.0);
    ASSERT_TRUE(host.waitForOutput("window: restored; the game comes to the foreground", 10.0)) << host.output();
    // The splash had more than a second left when the window went: it shows again once the
    // window is back on screen.
    double splashShown = 0.0;
    for (int i = 0; i < 20 && splashShown < 0.95; ++i) {
        if (const auto screen = grabScreen(display, files.path() + "restored.png"))
            splashShown = std::max(splashShown, agreement(*screen, window.left, window.top, splash, rows));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_GE(splashShown, 0.95) << "the splash went on while the window was minimised";
    double best = 0.0;
    for (int i = 0; i < 60 && best < 0.95; ++i) {
        std::this_thread::sleep_for(250ms);
        if (const auto screen = grabScreen(display, files.path() + "screen.png"))
            best = std::max(best, agreement(*screen, window.left, window.top, title, rows));
    }
    EXPECT_GE(best, 0.95) << "the game did not go on to the title once restored";
}

}  // namespace
