/*
 * Looks up, calls and releases static Java methods, either through an installed host or through
 * JNI on the calling thread. The control flow is a lookup, then any number of calls, then one
 * release; holdsRef carries the state between the three steps and turns calls after the release
 * into no-ops. The VM pointer is shared by the whole process, while a thread that the bridge had
 * to attach is detached by a thread-local object when that thread ends. Builds without JNI can
 * work through a host alone.
 */
#include "engine/java_bridge.h"

#include <algorithm>
#include <atomic>

#include "engine/log.h"

#if defined(ENGINE_HAVE_JNI)
#include <jni.h>
#endif

namespace engine {
namespace {
// Atomic, so that one thread can store the VM while others look methods up, without a lock.
std::atomic<void*> g_javaVM{nullptr};
}  // namespace

// Class path, name and signature must all match exactly; each success raises the count that
// releaseLocalRef() lowers.
bool RecordingJavaHost::findStaticMethod(const JavaMethod& method) {
    if (std::find(m_known.begin(), m_known.end(), method) == m_known.end()) return false;
    ++m_heldRefs;
    return true;
}

void RecordingJavaHost::callStaticVoidMethod(const JavaMethod& method) { m_calls.push_back(method); }

void RecordingJavaHost::releaseLocalRef(const JavaMethod&) { --m_heldRefs; }

void JavaBridge::setJavaVM(void* javaVM) { g_javaVM.store(javaVM); }
void* JavaBridge::javaVM() { return g_javaVM.load(); }

#if defined(ENGINE_HAVE_JNI)
namespace {

// Detaches, when its thread ends, a thread that the bridge attached to the VM.
struct ThreadAttachment {
    // Stays null on threads that were attached already, so the bridge never detaches a thread that
    // Java itself runs.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

// The calling thread's environment, attaching the thread when needed; null on failure.
JNIEnv* currentEnv(JavaVM* vm) {
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
#if defined(__ANDROID__)
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**, hence the two
    // spellings.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
#endif
    t_attachment.vm = vm;
    return env;
}

// Clears a pending exception; true when there was one.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace
#endif

std::optional<JavaStaticMethod> JavaBridge::findStaticMethod(std::string_view classPath, std::string_view name,
                                                             std::string_view signature) {
    // The copies also supply the terminated strings that JNI needs; a string_view need not end in
    // a zero.
    JavaStaticMethod found{JavaMethod{std::string(classPath), std::string(name), std::string(signature)}};
    if (m_host) {
        if (!m_host->findStaticMethod(found.method)) return std::nullopt;
        found.holdsRef = true;
        return found;
    }
#if defined(ENGINE_HAVE_JNI)
    auto* vm = static_cast<JavaVM*>(javaVM());
    if (!vm) return std::nullopt;
    JNIEnv* env = currentEnv(vm);
    if (!env) return std::nullopt;
    jclass cls = env->FindClass(found.method.classPath.c_str());
    if (!cls) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        clearException(env);
        return std::nullopt;
    }
    jmethodID id = env->GetStaticMethodID(cls, found.method.name.c_str(), found.method.signature.c_str());
    if (!id) {
        clearException(env);
        env->DeleteLocalRef(cls);
        return std::nullopt;
    }
    found.env = env;
    found.classRef = cls;
    found.methodId = id;
    found.holdsRef = true;
    return found;
#else
    return std::nullopt;
#endif
}

void JavaBridge::callStaticVoidMethod(const JavaStaticMethod& method) {
    if (!method.holdsRef) return;
    if (m_host) {
        m_host->callStaticVoidMethod(method.method);
        return;
    }
#if defined(ENGINE_HAVE_JNI)
    // A method found through a host has null handles, so calling it after the host was removed
    // does nothing.
    if (!method.env || !method.classRef || !method.methodId) return;
    auto* env = static_cast<JNIEnv*>(method.env);
    env->CallStaticVoidMethod(static_cast<jclass>(method.classRef), static_cast<jmethodID>(method.methodId));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();  // prints the Java stack trace to stderr and clears it
        clearException(env);
        diagnosticf("java bridge: %s.%s%s threw an exception; it was cleared", method.method.classPath.c_str(),
                    method.method.name.c_str(), method.method.signature.c_str());
    }
#endif
}

void JavaBridge::releaseLocalRef(JavaStaticMethod& method) {
    if (!method.holdsRef) return;
    // Cleared before the release, so a second call returns at the check above.
    method.holdsRef = false;
    if (m_host) {
        m_host->releaseLocalRef(method.method);
        return;
    }
#if defined(ENGINE_HAVE_JNI)
    if (method.env && method.classRef)
        static_cast<JNIEnv*>(method.env)->DeleteLocalRef(static_cast<jclass>(method.classRef));
#endif
    method.classRef = nullptr;
    method.methodId = nullptr;
}

}  // namespace engine
