#include "engine/application.h"

#include <atomic>
#include <cmath>

#include "engine/java_bridge.h"
#include "engine/log.h"
#include "engine/runtime.h"

#ifdef ENGINE_HAVE_JNI
#include <jni.h>
#endif

namespace engine {
namespace {

std::atomic<Application*> g_application{nullptr};
std::atomic<glue::EntryPoint> g_entryPoint{nullptr};

}  // namespace

Application::Application() { g_application.store(this); }

Application::~Application() {
    // A newer application may have taken over already; it stays the engine's application.
    Application* self = this;
    g_application.compare_exchange_strong(self, nullptr);
}

Application* Application::getInstance() { return g_application.load(); }

namespace glue {

void setEntryPoint(EntryPoint entryPoint) { g_entryPoint.store(entryPoint); }

void libraryLoaded(void* javaVM, void* nativeEnv) {
    if (javaVM) JavaBridge::setJavaVM(javaVM);
    EntryPoint entry = g_entryPoint.load();
    if (!entry) entry = engineMain;  // null when the game library is not linked in
    if (!entry) {
        diagnostic("glue: the library has no entry point; no application was created");
        return;
    }
    entry(nativeEnv);
}

bool windowCreated(Size frameSize) {
    if (!std::isfinite(frameSize.width) || !std::isfinite(frameSize.height) || frameSize.width <= 0.0f ||
        frameSize.height <= 0.0f) {
        diagnosticf("glue: the host reported an unusable window size %g x %g; using 1024 x 768",
                    double(frameSize.width), double(frameSize.height));
        frameSize = Size(1024, 768);
    }
    if (!Runtime::current()) {
        // Never destroyed: the application object is destroyed at process exit and still uses it.
        static Runtime* const processRuntime = new Runtime(frameSize);
        Runtime::setCurrent(processRuntime);
    } else if (runtime().frameSize() != frameSize) {
        diagnosticf("glue: the window is %g x %g but the runtime was made for %g x %g; the runtime's size stays",
                    double(frameSize.width), double(frameSize.height), double(runtime().frameSize().width),
                    double(runtime().frameSize().height));
    }
    Application* application = Application::getInstance();
    if (!application) {
        diagnostic("glue: the window exists but there is no application to launch");
        return false;
    }
    if (application->m_launched) return true;
    application->m_launched = true;  // before the hooks, so that nothing they call launches again
    application->initGLContextAttrs();
    return application->applicationDidFinishLaunching();
}

void enterBackground() {
    // The touch ends before the application pauses the engine, while its listeners still hear it.
    if (Runtime* rt = Runtime::current()) rt->eventDispatcher().cancelActiveTouch();
    if (Application* application = Application::getInstance()) application->applicationDidEnterBackground();
}

void enterForeground() {
    if (Application* application = Application::getInstance()) application->applicationWillEnterForeground();
}

}  // namespace glue
}  // namespace engine

// The library's load hook, as a Java host calls it when it loads the library.
#ifdef ENGINE_HAVE_JNI
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) env = nullptr;
    engine::glue::libraryLoaded(vm, env);
    return JNI_VERSION_1_6;
}
#else
extern "C" __attribute__((visibility("default"))) int JNI_OnLoad(void* vm, void* /*reserved*/) {
    engine::glue::libraryLoaded(vm, nullptr);
    return 0x00010006;  // the native-interface version 1.6
}
#endif
