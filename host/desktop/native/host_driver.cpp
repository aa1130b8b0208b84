// The desktop host's side of the game library: the native methods of the host activity class
// through which the Java host drives the game, as the Android host activity's engine glue does
// on a phone. Built into the shared game library only.
//
// Threads: the window's creation, every frame step, the frame copy and the lifecycle calls
// come from the host's one frame thread; touches and the back key may come from any thread
// (they are queued for the next frame).
//
// The game's quit confirmation does not end the process from inside a frame (the Java VM and
// its other threads are still running then): the end is intercepted and reported by
// nativeStep, and the host ends the process itself.

#include <jni.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/process_exit.h"
#include "engine/renderer.h"
#include "engine/runtime.h"
#include "engine/sdl_audio_backend.h"

#ifndef HOST_JNI_PREFIX
#error "HOST_JNI_PREFIX must be set by the build"
#endif

#define JNI_NAME_JOIN(prefix, name) prefix##_##name
#define JNI_NAME(prefix, name) JNI_NAME_JOIN(prefix, name)

namespace {

std::atomic<bool> g_exitRequested{false};

std::string utf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

extern "C" {

// The window exists: makes the process's runtime on the asset and writable folders, with the
// sound device when asked for and present (else the headless output, with one diagnostic) and
// with a renderer when the host draws, then launches the game through the glue. False when
// the game did not launch or a runtime exists already.
JNIEXPORT jboolean JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeWindowCreated)(JNIEnv* env, jclass, jint width,
                                                                          jint height, jstring assets, jstring data,
                                                                          jboolean sound, jboolean draw) {
    if (engine::Runtime::current()) {
        engine::diagnostic("desktop host: the window was reported twice; the second report is ignored");
        return JNI_FALSE;
    }
    const engine::Size frame{float(width), float(height)};
    // Lives until the process ends, like the runtime the glue makes: the application, destroyed
    // at exit, still uses it.
    auto* rt = new engine::Runtime(frame);
    engine::Runtime::setCurrent(rt);
    rt->fileSystem().setSearchPaths({withSeparator(utf8(env, assets))});
    rt->fileSystem().setWritablePath(withSeparator(utf8(env, data)));
    if (sound == JNI_TRUE) {
        std::string whyNot;
        if (auto output = engine::createSdlAudioBackend(&whyNot)) rt->audio().setBackend(std::move(output));
        else engine::diagnosticf("desktop host: no sound (%s); the game plays silently", whyNot.c_str());
    }
    if (draw == JNI_TRUE) rt->attachRenderer();
    engine::setExitHook([] { g_exitRequested.store(true); });
    return engine::glue::windowCreated(frame) ? JNI_TRUE : JNI_FALSE;
}

// One frame of 1/60 s. False once the game has asked to end the process.
JNIEXPORT jboolean JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeStep)(JNIEnv*, jclass) {
    engine::Runtime* rt = engine::Runtime::current();
    if (!rt || g_exitRequested.load()) return JNI_FALSE;
    rt->step(engine::Runtime::kFrameInterval);
    return g_exitRequested.load() ? JNI_FALSE : JNI_TRUE;
}

// Copies the last drawn frame (0xAARRGGBB, top row first) into pixels, which must hold the
// window's width × height; false (copying nothing) otherwise or before the first frame.
JNIEXPORT jboolean JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeFrame)(JNIEnv* env, jclass, jintArray pixels) {
    engine::Runtime* rt = engine::Runtime::current();
    const engine::Renderer* renderer = rt ? rt->renderer() : nullptr;
    if (!renderer || !pixels) return JNI_FALSE;
    const auto& frame = renderer->pixels();
    if (frame.empty() || env->GetArrayLength(pixels) != jsize(frame.size())) return JNI_FALSE;
    static_assert(sizeof(jint) == sizeof(frame[0]));
    env->SetIntArrayRegion(pixels, 0, jsize(frame.size()), reinterpret_cast<const jint*>(frame.data()));
    return JNI_TRUE;
}

// The one finger, in view pixels (origin top left, y down): phase 0 down, 1 move, 2 up.
JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeTouch)(JNIEnv*, jclass, jint phase, jfloat x, jfloat y) {
    engine::Runtime* rt = engine::Runtime::current();
    if (!rt) return;
    const engine::Point at(x, y);
    switch (phase) {
        case 0: rt->eventDispatcher().queueTouchBegan(0, at); break;
        case 1: rt->eventDispatcher().queueTouchMoved(0, at); break;
        case 2: rt->eventDispatcher().queueTouchEnded(0, at); break;
        default: engine::diagnosticf("desktop host: unknown touch phase %d ignored", int(phase)); break;
    }
}

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeBackKey)(JNIEnv*, jclass) {
    if (engine::Runtime* rt = engine::Runtime::current()) rt->eventDispatcher().queueKeyReleased(engine::KeyCode::Back);
}

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeBackground)(JNIEnv*, jclass) {
    if (engine::Runtime::current()) engine::glue::enterBackground();
}

JNIEXPORT void JNICALL JNI_NAME(HOST_JNI_PREFIX, nativeForeground)(JNIEnv*, jclass) {
    if (engine::Runtime::current()) engine::glue::enterForeground();
}

}  // extern "C"
