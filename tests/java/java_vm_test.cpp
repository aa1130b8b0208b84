// The Java bridge against a real Java VM, started here as a Java host would have it: the probe
// class compiled at build time is looked up and called through the bridge, and failed lookups
// must leave no Java exception pending (one left pending breaks the next JNI call).
//
// A process can hold one VM only, so this is its own executable; it does not run under the
// address sanitizer, with which the VM does not mix.

#include <gtest/gtest.h>

#if defined(JAVA_PROBE_CLASSPATH)

#include <jni.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/java_bridge.h"
#include "engine/runtime.h"

namespace {

constexpr const char* kProbe = "probe/BridgeProbe";

class JavaVmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (s_vm) return;
        std::string classPath = std::string("-Djava.class.path=") + JAVA_PROBE_CLASSPATH;
        // -Xcheck:jni makes the VM stop on a misuse of JNI (a released or foreign reference).
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = jint(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&s_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) s_vm = nullptr;
        engine::JavaBridge::setJavaVM(s_vm);
    }

    void SetUp() override { ASSERT_NE(s_vm, nullptr) << "the Java VM did not start"; }

    static JNIEnv* env() {
        JNIEnv* e = nullptr;
        s_vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
        return e;
    }

    // BridgeProbe.calls(), read directly through JNI.
    static int probeCalls() {
        JNIEnv* e = env();
        jclass cls = e->FindClass(kProbe);
        jmethodID id = e->GetStaticMethodID(cls, "calls", "()I");
        const int n = e->CallStaticIntMethod(cls, id);
        if (e->ExceptionCheck()) e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return n;
    }

    // The game's rule for a host call: look up, call, release.
    bool call(const char* classPath, const char* name, const char* signature) {
        std::optional<engine::JavaStaticMethod> found = m_bridge.findStaticMethod(classPath, name, signature);
        if (!found) return false;
        m_bridge.callStaticVoidMethod(*found);
        m_bridge.releaseLocalRef(*found);
        return true;
    }

    static JavaVM* s_vm;
    engine::Runtime m_runtime;  // captures the diagnostics
    engine::JavaBridge m_bridge;
};

JavaVM* JavaVmTest::s_vm = nullptr;

TEST_F(JavaVmTest, AStaticVoidMethodIsFoundAndCalled) {
    const int before = probeCalls();
    EXPECT_TRUE(call(kProbe, "touch", "()V"));
    EXPECT_TRUE(call(kProbe, "touch", "()V"));
    EXPECT_EQ(probeCalls(), before + 2);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(m_runtime.diagnosticCount(), 0u);
}

TEST_F(JavaVmTest, AFailedLookupReportsFailureAndLeavesNoExceptionPending) {
    const struct {
        const char* what;
        const char* classPath;
        const char* name;
        const char* signature;
    } cases[] = {
        {"missing class", "probe/NoSuchClass", "touch", "()V"},
        {"dotted class path", "probe.BridgeProbe", "touch", "()V"},
        {"missing method", kProbe, "openURL", "()V"},
        {"wrong signature", kProbe, "touch", "(I)V"},
        {"other return type", kProbe, "answer", "()V"},
    };
    const int before = probeCalls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(m_bridge.findStaticMethod(c.classPath, c.name, c.signature));
        EXPECT_FALSE(env()->ExceptionCheck()) << "a Java exception was left pending";
    }
    EXPECT_EQ(probeCalls(), before) << "the VM still works after the failures";
}

TEST_F(JavaVmTest, AnExceptionThrownByTheHostIsClearedWithOneDiagnostic) {
    testing::internal::CaptureStderr();  // the Java stack trace
    EXPECT_TRUE(call(kProbe, "fail", "()V"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(m_runtime.diagnosticCount(), 1u);
    const int before = probeCalls();
    EXPECT_TRUE(call(kProbe, "touch", "()V"));
    EXPECT_EQ(probeCalls(), before + 1);
}

TEST_F(JavaVmTest, AThreadTheVmHasNotSeenIsAttachedForTheCall) {
    const int before = probeCalls();
    bool called = false;
    std::thread other([&] { called = call(kProbe, "touch", "()V"); });
    other.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(probeCalls(), before + 1);
}

TEST_F(JavaVmTest, ARecordingHostTakesPrecedenceOverTheVm) {
    m_bridge.installHost(std::make_unique<engine::RecordingJavaHost>(std::vector<engine::JavaMethod>{}));
    const int before = probeCalls();
    EXPECT_FALSE(call(kProbe, "touch", "()V"));
    EXPECT_EQ(probeCalls(), before);
}

}  // namespace

#else

TEST(JavaVmTest, Skipped) { GTEST_SKIP() << "no JDK was found at configure time, so the Java VM test cannot run"; }

#endif
