#include "platform/sdk/AndroidBridge.h"

#include <gtest/gtest.h>

#include "framework/foundation/log_capture.h"
#include "platform/engine/testing/EngineTestScope.h"

namespace {

using namespace Engine;

class Counter final : public JavaClassStandIn {
public:
    Counter() : JavaClassStandIn("test.Counter") {}
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        // The counter goes up before the argument is added, so two calls with 10 give 1 + 10 = 11
        // and 2 + 10 = 12. The growing part shows that both calls reached the same instance.
        if (method == "add") return ++m_Count + JavaAs<int>(args.empty() ? JavaValue{} : args[0]);
        if (method == "name") return std::string("counter");
        return JavaClassStandIn::CallStatic(method, args);
    }

private:
    int m_Count = 0;
};

class EchoProxy final : public JavaProxy {
public:
    EchoProxy() : JavaProxy("test.IEcho") {}
    JavaValue Invoke(std::string_view method, const JavaArgs& args) override {
        // An "echo" without arguments falls through to the base class like an unknown method, so
        // args[0] is not read from an empty list.
        if (method == "echo" && !args.empty()) return args[0];
        return JavaProxy::Invoke(method, args);
    }
};

TEST(AndroidBridge, RegisteredClassesAnswerTypedCallsAndStartCleanAfterAReset) {
    EngineTestScope engine;
    JavaBridge::RegisterClass("test.Counter", [] { return std::make_shared<Counter>(); });
    EXPECT_EQ(JavaBridge::CallStatic<int>("test.Counter", "add", {10}), 11);
    EXPECT_EQ(JavaBridge::CallStatic<int>("test.Counter", "add", {10}), 12);
    EXPECT_EQ(JavaBridge::CallStatic<std::string>("test.Counter", "name", {}), "counter");
    // A text read as an int gives the fallback.
    EXPECT_EQ(JavaBridge::CallStatic<int>("test.Counter", "name", {}, -1), -1);
    World::Reset();
    // The registration outlives the reset but the instance does not: a fresh counter gives 1 + 0 =
    // 1, where the old one would have given 3.
    EXPECT_EQ(JavaBridge::CallStatic<int>("test.Counter", "add", {0}), 1);
}

TEST(AndroidBridge, UnknownClassesMethodsAndFieldsLogOnceAndAnswerNull) {
    EngineTestScope engine;
    Ostrel::testing::LogCapture log;
    JavaBridge::RegisterClass("test.Counter", [] { return std::make_shared<Counter>(); });
    struct Case {
        JavaValue value;
        const char* logPart;
    };
    Case cases[] = {
        {JavaBridge::CallStatic("no.Such", "x", {}), "class no.Such"},
        {JavaBridge::CallStatic("test.Counter", "missing", {}), "test.Counter.missing()"},
        {JavaBridge::GetStatic("test.Counter", "field"), "test.Counter.field"},
        {JavaBridge::Call(nullptr, "m", {}), "on a null object"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(c.value)) << c.logPart;
        EXPECT_EQ(log.Count(c.logPart), 1) << c.logPart;
    }
    // The same unknown class a second time must leave the log count at 1.
    JavaBridge::CallStatic("no.Such", "x", {});
    EXPECT_EQ(log.Count("class no.Such"), 1);
    EXPECT_EQ(JavaBridge::New("no.Such", {}), nullptr);
}

TEST(AndroidBridge, ThePlayerClassHandsOutOneActivityAndProxiesAnswerByMethodName) {
    EngineTestScope engine;
    auto a = JavaAs<std::shared_ptr<JavaObject>>(JavaBridge::GetStatic(JavaBridge::kPlayerClass, "currentActivity"));
    auto b = JavaAs<std::shared_ptr<JavaObject>>(JavaBridge::GetStatic(JavaBridge::kPlayerClass, "currentActivity"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->className(), JavaBridge::kActivityClass);

    auto proxy = std::make_shared<EchoProxy>();
    EXPECT_EQ(JavaAs<bool>(proxy->Invoke("echo", {true})), true);
    // 1.5 is exact in both float and double, so widening the value loses nothing.
    EXPECT_DOUBLE_EQ(JavaAs<double>(proxy->Invoke("echo", {1.5f})), 1.5);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(proxy->Invoke("other", {})));
}

} // namespace
