#pragma once
// Calls into the Java host: static method lookup by class path, name and signature, a static
// void call, and the release of the local class reference that a lookup made.
//
// Contract:
// - With a host installed (tests, the replay tool) every lookup and call goes to it.
// - Otherwise, with a Java VM (the library was loaded by a Java host, which handed its VM to
//   setJavaVM), the bridge uses the Java Native Interface on the calling thread, attaching
//   that thread to the VM when it is not yet attached. A failed lookup (class or method
//   missing) clears the pending Java exception and reports failure; a Java exception thrown
//   by a called method is cleared too, with one diagnostic, so that nothing stays pending.
// - With neither, every lookup fails.
// - A found method is called and released on the thread that looked it up.
//
// The JNI types do not appear here, so that code using the bridge builds without the JDK's
// headers; the handles are opaque.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A static method named by its class path (slash-separated, "org/example/Activity"), its name
// and its JNI signature ("()V").
struct JavaMethod {
    std::string classPath;
    std::string name;
    std::string signature;

    bool operator==(const JavaMethod&) const = default;
    auto operator<=>(const JavaMethod&) const = default;
};

// A method that a lookup found. Holds a local reference to its class until released.
struct JavaStaticMethod {
    JavaMethod method;
    void* env = nullptr;       // JNIEnv* of the looking-up thread (VM only)
    void* classRef = nullptr;  // local jclass reference (VM only)
    void* methodId = nullptr;  // jmethodID (VM only)
    bool holdsRef = false;     // until releaseLocalRef
};

// What the bridge calls instead of the Java VM when installed.
class JavaHost {
public:
    virtual ~JavaHost() = default;
    // True when the host has the method; a true result holds a local class reference.
    virtual bool findStaticMethod(const JavaMethod& method) = 0;
    virtual void callStaticVoidMethod(const JavaMethod& method) = 0;
    virtual void releaseLocalRef(const JavaMethod& method) = 0;
};

// A host that knows a fixed set of methods and records each call, in order.
class RecordingJavaHost : public JavaHost {
public:
    explicit RecordingJavaHost(std::vector<JavaMethod> known) : m_known(std::move(known)) {}

    bool findStaticMethod(const JavaMethod& method) override;
    void callStaticVoidMethod(const JavaMethod& method) override;
    void releaseLocalRef(const JavaMethod& method) override;

    const std::vector<JavaMethod>& calls() const { return m_calls; }
    // Class references looked up and not yet released.
    int heldLocalRefs() const { return m_heldRefs; }

private:
    std::vector<JavaMethod> m_known;
    std::vector<JavaMethod> m_calls;
    int m_heldRefs = 0;
};

class JavaBridge {
public:
    // The process's Java VM (a JavaVM*), as the library's load hook received it; null for none.
    // Process-wide: the VM outlives every runtime.
    static void setJavaVM(void* javaVM);
    static void* javaVM();

    // Routes lookups and calls to the host instead of the VM; null removes it.
    void installHost(std::unique_ptr<JavaHost> host) { m_host = std::move(host); }
    JavaHost* host() const { return m_host.get(); }

    // The method, or nothing when the class or the method is missing (nothing is left pending).
    std::optional<JavaStaticMethod> findStaticMethod(std::string_view classPath, std::string_view name,
                                                     std::string_view signature);
    // Calls a found method that takes no arguments and returns nothing.
    void callStaticVoidMethod(const JavaStaticMethod& method);
    // Releases the lookup's class reference; calling or releasing the method again does nothing.
    void releaseLocalRef(JavaStaticMethod& method);

private:
    std::unique_ptr<JavaHost> m_host;
};

}  // namespace engine
