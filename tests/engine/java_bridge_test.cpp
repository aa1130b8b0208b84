// The Java bridge without a Java VM: every lookup fails; with the harness's recording host the
// game's calls are recorded in order and unknown methods fail like missing ones under a VM.
// (The bridge against a real VM is tests/java/java_vm_test.cpp.)

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/java_bridge.h"
#include "tests/support/game_fixture.h"

using engine::JavaMethod;

namespace {

class JavaBridgeTest : public engine_test::GameFixture {
protected:
    // What the game does for every host call: look up, call, release.
    bool callHost(const JavaMethod& method) {
        engine::JavaBridge& bridge = rt().javaBridge();
        std::optional<engine::JavaStaticMethod> found =
            bridge.findStaticMethod(method.classPath, method.name, method.signature);
        if (!found) return false;
        bridge.callStaticVoidMethod(*found);
        bridge.releaseLocalRef(*found);
        return true;
    }
};

// Uses plain TEST without the fixture, so no recording host is installed and the bridge has only
// the absent VM to ask.
TEST(JavaBridgeWithoutVm, EveryLookupFails) {
    ASSERT_EQ(engine::JavaBridge::javaVM(), nullptr);
    engine::JavaBridge bridge;
    for (const JavaMethod& method : engine_test::hostActivityMethods())
        EXPECT_FALSE(bridge.findStaticMethod(method.classPath, method.name, method.signature)) << method.name;
}

TEST_F(JavaBridgeTest, TheRecordingHostRecordsEachCallInOrder) {
    const std::vector<JavaMethod> methods = engine_test::hostActivityMethods();
    // Guards the indexing below, which reaches up to methods[5].
    ASSERT_EQ(methods.size(), 6u);
    // Differs from the order of the list and repeats methods[2], so a record that sorted the calls
    // or merged duplicates would fail.
    const std::vector<JavaMethod> order = {methods[2], methods[3], methods[2], methods[5], methods[0]};
    for (const JavaMethod& method : order) EXPECT_TRUE(callHost(method)) << method.name;
    EXPECT_EQ(hostCalls(), order);
    EXPECT_EQ(host().heldLocalRefs(), 0) << "every lookup's class reference was released";
}

TEST_F(JavaBridgeTest, UnknownMethodsAreFailedLookupsAndReachNoOne) {
    const JavaMethod known = engine_test::hostActivityMethods()[0];
    // The first three each change one part of a known method, the class, the name or the
    // signature, so a lookup that ignored any one of them would succeed and fail the test.
    const JavaMethod unknown[] = {
        {"org/other/Activity", known.name, known.signature},
        {known.classPath, "openUrl", known.signature},
        {known.classPath, known.name, "(Ljava/lang/String;)V"},
        {"", "", ""},
    };
    for (const JavaMethod& method : unknown) {
        SCOPED_TRACE(method.classPath + " " + method.name + " " + method.signature);
        EXPECT_FALSE(callHost(method));
    }
    EXPECT_TRUE(hostCalls().empty());
    EXPECT_EQ(host().heldLocalRefs(), 0);
}

TEST_F(JavaBridgeTest, AReleasedMethodIsNotCalledOrReleasedAgain) {
    engine::JavaBridge& bridge = rt().javaBridge();
    const JavaMethod method = engine_test::hostActivityMethods()[1];
    auto found = bridge.findStaticMethod(method.classPath, method.name, method.signature);
    ASSERT_TRUE(found);
    // A successful lookup holds one reference until it is released.
    EXPECT_EQ(host().heldLocalRefs(), 1);
    bridge.releaseLocalRef(*found);
    // The second release must not count again: the number of held references has to end at 0, not
    // -1. The call after it must leave no record.
    bridge.releaseLocalRef(*found);
    bridge.callStaticVoidMethod(*found);
    EXPECT_EQ(host().heldLocalRefs(), 0);
    EXPECT_TRUE(hostCalls().empty());
}

TEST_F(JavaBridgeTest, ATestCanInstallAHostWithOtherMethods) {
    const JavaMethod extra{"org/example/Other", "ping", "()V"};
    // Replaces the fixture's set of methods instead of adding to it, so a method that was known
    // before now fails its lookup.
    installHost({extra});
    EXPECT_FALSE(callHost(engine_test::hostActivityMethods()[0])) << "the new host knows only its own methods";
    EXPECT_TRUE(callHost(extra));
    // The failed lookup above leaves no record, so the one successful call is all there is.
    EXPECT_EQ(hostCalls(), std::vector<JavaMethod>{extra});
}

}  // namespace
