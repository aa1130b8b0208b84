/*
 * Gives each test its own engine runtime and moves it only when the test asks for frames. Input
 * helpers turn design coordinates into view coordinates, queue the event and step one frame, so
 * its effects can be checked on return. Node queries walk the tree below the running scene and
 * filter the resulting list. SetUp makes the runtime current and gives it a private folder, a
 * recording host and an exit hook. TearDown first collects the asset names that were not found,
 * which needs the runtime alive, and then takes everything down.
 */
#include "tests/support/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/application.h"
#include "engine/process_exit.h"

namespace engine_test {

void GameFixture::SetUp() {
    m_runtime = std::make_unique<engine::Runtime>(m_window);
    engine::Runtime::setCurrent(m_runtime.get());
    m_runtime->fileSystem().setSearchPaths({PLACEHOLDER_DIR});
    // mkdtemp writes the unique name over the six X characters, so it needs a writable array and
    // not a string literal. A folder per test keeps stored settings from reaching another test.
    char folder[] = "/tmp/game_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_writable = std::string(folder) + "/";
    m_runtime->fileSystem().setWritablePath(m_writable);
    installHost(hostActivityMethods());
    // The hook only counts, so the code that asked for the exit carries on. It captures this
    // fixture and therefore has to be replaced in TearDown.
    engine::setExitHook([this] { ++m_exitRequests; });
}

std::vector<engine::JavaMethod> hostActivityMethods() {
    std::vector<engine::JavaMethod> methods;
    for (const char* name :
         {"openURL", "RateUs", "requestNewInterstitial", "ShowFullScreenAd", "ShowRewardedVideo", "openShare"})
        methods.push_back({kHostActivityClassPath, name, "()V"});
    return methods;
}

void GameFixture::installHost(std::vector<engine::JavaMethod> methods) {
    auto host = std::make_unique<engine::RecordingJavaHost>(std::move(methods));
    // The plain pointer is taken before ownership moves to the bridge. Installing another host
    // points m_host at the new one, so calls recorded earlier can no longer be read through
    // hostCalls().
    m_host = host.get();
    m_runtime->javaBridge().installHost(std::move(host));
}

engine::HeadlessAudioBackend& GameFixture::audioOutput() {
    engine::HeadlessAudioBackend* output = m_runtime->audio().headless();
    // The function returns a reference and has nothing to return without a headless output, so it
    // records the failure and ends the process.
    if (!output) {
        ADD_FAILURE() << "the audio engine has no headless output";
        std::abort();
    }
    return *output;
}

void GameFixture::TearDown() {
    // TearDown also runs when SetUp stopped early, and there may be no runtime then.
    if (!m_runtime) return;
    for (const std::string& name : unexpectedMissingAssets())
        ADD_FAILURE() << "the game asked for \"" << name << "\", which the asset pack does not have";
    // The runtime is destroyed while it is still the current one, and the current pointer is
    // cleared afterwards. m_host pointed into it and must go as well.
    m_runtime.reset();
    m_host = nullptr;
    engine::setExitHook({});
    engine::Runtime::setCurrent(nullptr);
    // The error code form of remove_all reports trouble instead of throwing, so a folder that
    // can't be deleted doesn't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(m_writable, ignored);
}

std::vector<std::string> GameFixture::unexpectedMissingAssets() const {
    std::vector<std::string> names;
    // The declared names are compared at the time of the call, so a test may declare a name even
    // after the game has asked for it.
    for (const std::string& name : m_runtime->fileSystem().missingNames())
        if (!m_expectedMissing.count(name)) names.push_back(name);
    return names;
}

// Rounds to the nearest frame: 0.1 s gives 6 frames, and 0.005 s, which is 0.3 of a frame, gives
// none.
void GameFixture::advance(double seconds) { frames(int(std::lround(seconds * 60.0))); }

void GameFixture::frames(int n) {
    for (int i = 0; i < n; ++i) m_runtime->step(engine::Runtime::kFrameInterval);
}

void GameFixture::scriptRandom(std::vector<std::uint32_t> values) { m_runtime->random().script(std::move(values)); }

engine::Scene* GameFixture::startScene() {
    engine::Scene* scene = engine::Scene::create();
    m_runtime->sceneManager().runWithScene(scene);
    return m_runtime->sceneManager().getRunningScene();
}

engine::Scene* GameFixture::runningScene() const { return m_runtime->sceneManager().getRunningScene(); }

// ---- Input

void GameFixture::down(float x, float y, int finger) {
    m_runtime->eventDispatcher().queueTouchBegan(finger, m_runtime->sceneManager().convertDesignToView({x, y}));
    frames(1);
}

void GameFixture::move(float x, float y, int finger) {
    m_runtime->eventDispatcher().queueTouchMoved(finger, m_runtime->sceneManager().convertDesignToView({x, y}));
    frames(1);
}

void GameFixture::up(float x, float y, int finger) {
    m_runtime->eventDispatcher().queueTouchEnded(finger, m_runtime->sceneManager().convertDesignToView({x, y}));
    frames(1);
}

void GameFixture::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

// Points are spaced by length and not by corner. The path (0,0), (30,0), (30,30) is 60 long; with
// four moves the first three go to 15, 30 and 45 along it, which are (15,0), (30,0) and (30,15),
// and the last goes to (30,30). A path of one point is a press held in place for the duration.
void GameFixture::drag(const std::vector<engine::Point>& path, double seconds) {
    if (path.empty()) {
        ADD_FAILURE() << "drag along an empty path";
        return;
    }
    down(path.front().x, path.front().y);
    double total = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) total += double(path[i - 1].distance(path[i]));
    // A duration that rounds to zero frames still makes one move, straight to the end.
    const int moves = std::max(1, int(std::lround(seconds * 60.0)));
    for (int k = 1; k < moves; ++k) {
        double left = total * k / moves;
        // The end of the path is the fallback when rounding leaves the distance slightly beyond
        // the last piece.
        engine::Point at = path.back();
        for (std::size_t i = 1; i < path.size(); ++i) {
            const double length = double(path[i - 1].distance(path[i]));
            // Repeated points make pieces of length zero; they are passed over, which also keeps
            // the division below from dividing by zero.
            if (left <= length && length > 0.0) {
                const float t = float(left / length);
                at = path[i - 1] + (path[i] - path[i - 1]) * t;
                break;
            }
            left -= length;
        }
        move(at.x, at.y);
    }
    // The last move uses the end point itself, so no rounding from the interpolation reaches it.
    move(path.back().x, path.back().y);
    up(path.back().x, path.back().y);
}

// The node must not be null. The tap is sent to a place and not to the node, so whatever lies on
// top there may take it.
void GameFixture::tapNode(const engine::Node* node) {
    const engine::Rect box = worldBox(node);
    tap(box.midX(), box.midY());
}

void GameFixture::backKey() {
    m_runtime->eventDispatcher().queueKeyReleased(engine::KeyCode::Back);
    frames(1);
}

void GameFixture::background() { engine::glue::enterBackground(); }
void GameFixture::foreground() { engine::glue::enterForeground(); }

namespace {
// Depth first: a node is listed before its own descendants, and siblings keep the order of
// getSortedChildren.
void collect(const engine::Node* node, std::vector<engine::Node*>& out) {
    for (engine::Node* child : node->getSortedChildren()) {
        out.push_back(child);
        collect(child, out);
    }
}
}  // namespace

// Returns plain pointers as a snapshot of the tree; a later frame may remove nodes, so tests
// search again after stepping. Without a root or a running scene the list is empty.
std::vector<engine::Node*> GameFixture::allNodes(const engine::Node* root) const {
    std::vector<engine::Node*> out;
    if (!root) root = runningScene();
    if (root) collect(root, out);
    return out;
}

std::vector<engine::Node*> GameFixture::nodesWithImage(const std::string& image, const engine::Node* root) const {
    std::vector<engine::Node*> found;
    for (engine::Node* node : allNodes(root))
        if (node->imageName() == image) found.push_back(node);
    return found;
}

engine::Node* GameFixture::nodeWithImage(const std::string& image, int k, const engine::Node* root) const {
    const auto found = nodesWithImage(image, root);
    // k is tested before the cast, because a negative k would turn into a huge index; zero and
    // values beyond the matches give null.
    return k >= 1 && std::size_t(k) <= found.size() ? found[std::size_t(k - 1)] : nullptr;
}

std::vector<engine::Node*> GameFixture::nodesWithTag(int tag, const engine::Node* root) const {
    std::vector<engine::Node*> found;
    for (engine::Node* node : allNodes(root))
        if (node->getTag() == tag) found.push_back(node);
    return found;
}

// The node's own transform is applied first and then its parent's way to the world. A node without
// a parent, such as a scene, has only its own.
engine::Rect GameFixture::worldBox(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    const engine::AffineTransform toWorld =
        parent ? parent->getNodeToWorldTransform() * node->getNodeToParentTransform() : node->getNodeToParentTransform();
    return toWorld.applyToRect(engine::Rect(engine::Point(), node->getContentSize()));
}

std::vector<std::string> GameFixture::diagnosticLines() const {
    std::vector<std::string> lines;
    for (const auto& line : m_runtime->logLines())
        if (line.channel == engine::LogChannel::Diagnostic) lines.push_back(line.text);
    return lines;
}

std::vector<std::string> GameFixture::gameLogLines() const {
    std::vector<std::string> lines;
    for (const auto& line : m_runtime->logLines())
        if (line.channel == engine::LogChannel::Game) lines.push_back(line.text);
    return lines;
}

}  // namespace engine_test
