// The application base and the glue: the entry point at load, context attributes and launch
// once the window exists, background and foreground as the host delivers them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/java_bridge.h"
#include "engine/scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

using Log = std::vector<std::string>;

Log* g_log = nullptr;  // where the entry point's application records its calls

class RecordingApp : public engine::Application {
public:
    explicit RecordingApp(Log& log) : m_log(log) {}
    ~RecordingApp() override { m_log.push_back("destroyed"); }
    bool applicationDidFinishLaunching() override {
        const engine::ContextAttributes& attributes = engine::runtime().sceneManager().getContextAttributes();
        m_log.push_back("launch with stencil " + std::to_string(attributes.stencil));
        return true;
    }
    void applicationDidEnterBackground() override { m_log.push_back("background"); }
    void applicationWillEnterForeground() override { m_log.push_back("foreground"); }
    void initGLContextAttrs() override {
        m_log.push_back("context attributes");
        engine::runtime().sceneManager().setContextAttributes({8, 8, 8, 8, 24, 0, 0});
    }

private:
    Log& m_log;
};

// As the game's entry point does: a new application replaces the one the owner held.
std::unique_ptr<engine::Application> g_owner;
void entryPoint(void* nativeEnv) {
    g_log->push_back(nativeEnv ? "entry with an environment" : "entry");
    g_owner.reset(new RecordingApp(*g_log));
}

class GlueTest : public engine_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        g_log = &log;
        engine::glue::setEntryPoint(entryPoint);
    }
    void TearDown() override {
        g_owner.reset();
        engine::glue::setEntryPoint(nullptr);
        g_log = nullptr;
        GameFixture::TearDown();
    }

    Log log;
};

TEST_F(GlueTest, StartsTheGameAsTheHostDoes) {
    int javaVM = 0;  // stands for the host's VM; the recording host answers every bridge call
    engine::glue::libraryLoaded(&javaVM, nullptr);
    EXPECT_EQ(engine::JavaBridge::javaVM(), &javaVM);
    engine::JavaBridge::setJavaVM(nullptr);
    ASSERT_NE(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), g_owner.get());
    EXPECT_EQ(log, (Log{"entry"}));

    EXPECT_TRUE(engine::glue::windowCreated(rt().frameSize()));
    EXPECT_TRUE(engine::glue::windowCreated(rt().frameSize()));  // a new surface launches nothing again
    background();
    EXPECT_FALSE(rt().sceneManager().isPaused());  // pausing is the application's own business
    foreground();
    EXPECT_EQ(log, (Log{"entry", "context attributes", "launch with stencil 0", "background", "foreground"}));
    EXPECT_EQ(diagnostics(), 0u);
}

TEST_F(GlueTest, ASecondEntryReplacesTheApplicationAndDestroysTheFirst) {
    engine::glue::libraryLoaded(nullptr, nullptr);
    const engine::Application* first = engine::Application::getInstance();
    engine::glue::libraryLoaded(nullptr, nullptr);
    EXPECT_EQ(log, (Log{"entry", "entry", "destroyed"}));
    EXPECT_NE(engine::Application::getInstance(), first);
    EXPECT_EQ(engine::Application::getInstance(), g_owner.get());
    g_owner.reset();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(GlueTest, MissingPiecesAndBadHostValuesGiveADiagnostic) {
    engine::glue::setEntryPoint(nullptr);  // this test program has no game library
    engine::glue::libraryLoaded(nullptr, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_FALSE(engine::glue::windowCreated(rt().frameSize()));
    EXPECT_EQ(diagnostics(), 2u);

    engine::glue::setEntryPoint(entryPoint);
    engine::glue::libraryLoaded(nullptr, nullptr);
    EXPECT_TRUE(engine::glue::windowCreated(engine::Size(0, -5)));  // launches on the fallback size
    EXPECT_EQ(diagnostics(), 3u);
    EXPECT_EQ(log, (Log{"entry", "context attributes", "launch with stencil 0"}));
}

}  // namespace
