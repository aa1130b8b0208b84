#include "tests/support/shell_fixture.h"

#include <algorithm>

#include "engine/application.h"
#include "shell/GameApp.h"
#include "shell/globals.h"

namespace engine_test {

void ShellFixture::SetUp() {
    GameFixture::SetUp();
    resetGlobals();
    installHost([] {
        auto methods = hostActivityMethods();
        for (auto& method : methods) method.classPath = hostActivityClassPath;
        return methods;
    }());
    if (launchAtSetUp()) launch();
}

void ShellFixture::launch() {
    engine::glue::setEntryPoint(&gameEntryPoint);
    engine::glue::libraryLoaded(nullptr, nullptr);
    engine::glue::windowCreated(rt().frameSize());
}

void ShellFixture::TearDown() {
    // The application goes before the runtime it uses, as it would at the end of a process.
    GameApp::owner().reset();
    resetGlobals();
    GameFixture::TearDown();
}

int ShellFixture::hostCallCount(const std::string& method) const {
    return int(std::count_if(hostCalls().begin(), hostCalls().end(),
                             [&](const engine::JavaMethod& call) { return call.name == method; }));
}

}  // namespace engine_test
