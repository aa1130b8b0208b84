#include "engine/process_exit.h"

#include <cstdlib>
#include <utility>

#include "engine/runtime.h"

namespace engine {
namespace {
std::function<void()>& exitHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void setExitHook(std::function<void()> hook) { exitHook() = std::move(hook); }

void exitProcess() {
    if (Runtime* rt = Runtime::current()) rt->sceneManager().end();
    // A copy, so that the hook may replace itself.
    if (const std::function<void()> hook = exitHook()) {
        hook();
        return;
    }
    std::exit(0);
}

}  // namespace engine
