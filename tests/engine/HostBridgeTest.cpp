/*
 * Checks how a class name, a method name and a signature are turned into a callable that takes an
 * int. Look-ups are answered from methods registered in the process until a backend is set, which
 * then answers in their place. The bridge is shared by the tests, so the fixture removes the
 * backend and the registered methods after each one.
 */
#include "engine/HostBridge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::HostBridge;
using engine::HostIntMethod;

constexpr const char* kHostClass = "com/tarvo/pelagor/Pelagor";

class HostBridgeTest : public ::testing::Test {
  protected:
    // Registered lambdas capture the fixture and the fake backend refers to a vector local to its
    // test, so neither may stay in the bridge for a later test to call.
    void TearDown() override {
        bridge.setBackend(nullptr);
        bridge.clearRegisteredMethods();
    }

    HostBridge& bridge = HostBridge::instance();
    std::vector<int> received;
};

TEST_F(HostBridgeTest, RegisteredMethodIsFoundAndCalled) {
    // In JNI notation "(I)V" is a method that takes one int and returns nothing.
    bridge.registerStaticMethod(kHostClass, "testJniMethod", "(I)V",
                                [this](int id) { received.push_back(id); });

    const HostIntMethod method = bridge.findStaticIntMethod(kHostClass, "testJniMethod", "(I)V");
    ASSERT_TRUE(method);
    method(50);
    method(100);
    EXPECT_EQ(received, (std::vector<int>{50, 100}));
}

TEST_F(HostBridgeTest, LookUpNeedsClassNameAndSignatureToMatch) {
    bridge.registerStaticMethod(kHostClass, "testJniMethod", "(I)V", [](int) {});
    struct Case {
        const char* className;
        const char* methodName;
        const char* signature;
    };
    // Each row differs from the registered method in just one part; "(J)V" would take a long.
    const Case misses[] = {
        {"com/tarvo/pelagor/Other", "testJniMethod", "(I)V"},
        {kHostClass, "otherMethod", "(I)V"},
        {kHostClass, "testJniMethod", "(J)V"},
    };
    for (const Case& c : misses) {
        EXPECT_FALSE(bridge.findStaticIntMethod(c.className, c.methodName, c.signature))
            << c.className << "." << c.methodName << c.signature;
    }
    bridge.clearRegisteredMethods();
    EXPECT_FALSE(bridge.findStaticIntMethod(kHostClass, "testJniMethod", "(I)V"));
}

// Stands in for the JNI backend: answers every look-up with a method that records the call.
class FakeBackend : public engine::HostBridgeBackend {
  public:
    explicit FakeBackend(std::vector<int>& calls) : calls_(calls) {}
    HostIntMethod findStaticIntMethod(const std::string&, const std::string& methodName,
                                      const std::string&) override {
        // An empty function converts to false, which is how a failed look-up is reported.
        if (methodName != "testJniMethod")
            return {};
        return [this](int id) { calls_.push_back(id); };
    }

  private:
    std::vector<int>& calls_;
};

TEST_F(HostBridgeTest, ABackendReplacesTheRegistryUntilReset) {
    // The registered method stores the negated id, so 50 ends up as -50 here but as 50 in the
    // backend's list, and the values show which one was called.
    bridge.registerStaticMethod(kHostClass, "testJniMethod", "(I)V",
                                [this](int id) { received.push_back(-id); });
    std::vector<int> backendCalls;
    bridge.setBackend(std::make_unique<FakeBackend>(backendCalls));

    bridge.findStaticIntMethod(kHostClass, "testJniMethod", "(I)V")(50);
    EXPECT_FALSE(bridge.findStaticIntMethod(kHostClass, "missing", "(I)V"));
    EXPECT_EQ(backendCalls, std::vector<int>{50});
    EXPECT_TRUE(received.empty());

    // The registration made before the backend was set is still there and answers again.
    bridge.setBackend(nullptr);
    bridge.findStaticIntMethod(kHostClass, "testJniMethod", "(I)V")(50);
    EXPECT_EQ(received, std::vector<int>{-50});
}

}  // namespace
