#pragma once
// The application object: launch, the lifecycle hooks and the stored defaults.

#include <memory>

#include "engine/application.h"

// The library entry point: logs its start line and creates the application (engineMain calls
// it; hosts and tests that link the game statically name it directly).
void gameEntryPoint(void* nativeEnv);

class GameApp : private engine::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The single application of the process; assigning a new one destroys the old.
    static std::unique_ptr<GameApp>& owner();

    // The window view's name.
    static constexpr const char* kViewName = "wendlecott";
};
