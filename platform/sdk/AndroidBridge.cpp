#include "platform/sdk/AndroidBridge.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

// A world reset empties live and logged but keeps factories, which are registered once at
// start-up.
struct BridgeState {
    std::mutex mutex;
    std::map<std::string, JavaBridge::Factory, std::less<>> factories;
    std::map<std::string, std::shared_ptr<JavaClassStandIn>, std::less<>> live;
    std::set<std::string, std::less<>> logged;
};

BridgeState& State() {
    // Built on first use, so static initialisers in other source files can register classes in any
    // order, and never deleted, so calls during process exit still find it.
    static auto* state = new BridgeState();
    return *state;
}

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    BridgeState& s = State();
    std::map<std::string, std::shared_ptr<JavaClassStandIn>, std::less<>> old;
    {
        std::lock_guard lock(s.mutex);
        old.swap(s.live);
        s.logged.clear();
    }
});

// The running activity: its application and context.
class ActivityObject final : public JavaObject {
public:
    ActivityObject() : JavaObject(JavaBridge::kActivityClass) {}
    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        if (method == "getApplication" || method == "getApplicationContext") return m_Application;
        if (method == "startActivity") {
            // A missing argument, or one that is not a Java object, gives a null intent and is
            // recorded as "null".
            auto intent = args.empty() ? nullptr : JavaAs<std::shared_ptr<JavaObject>>(args[0]);
            SdkRecord::Write("bridge", "activity", "startActivity", intent ? intent->className() : "null");
            return {};
        }
        return JavaObject::Call(method, args);
    }

private:
    std::shared_ptr<JavaObject> m_Application = std::make_shared<JavaObject>("android.app.Application");
};

// The player class: its static field "currentActivity" is one activity object.
class PlayerClass final : public JavaClassStandIn {
public:
    PlayerClass() : JavaClassStandIn(JavaBridge::kPlayerClass) {}
    JavaValue GetStatic(std::string_view field) override {
        if (field == "currentActivity") return m_Activity;
        return JavaClassStandIn::GetStatic(field);
    }

private:
    // Repeated reads return this same activity until a reset or a new registration leads to
    // another PlayerClass.
    std::shared_ptr<JavaObject> m_Activity = std::make_shared<ActivityObject>();
};

[[maybe_unused]] const bool s_PlayerRegistered = [] {
    JavaBridge::RegisterClass(JavaBridge::kPlayerClass, [] { return std::make_shared<PlayerClass>(); });
    return true;
}();

} // namespace

// The "()" keeps a method's log text apart from that of a field with the same name, so each is
// logged once.
JavaValue JavaObject::Call(std::string_view method, const JavaArgs&) {
    JavaBridge::LogUnknown(m_ClassName + "." + std::string(method) + "()");
    return {};
}

JavaValue JavaObject::Get(std::string_view field) {
    JavaBridge::LogUnknown(m_ClassName + "." + std::string(field));
    return {};
}

JavaValue JavaProxy::Invoke(std::string_view method, const JavaArgs&) {
    JavaBridge::LogUnknown("proxy " + m_InterfaceName + "." + std::string(method) + "()");
    return {};
}

JavaValue JavaClassStandIn::CallStatic(std::string_view method, const JavaArgs&) {
    JavaBridge::LogUnknown(m_ClassName + "." + std::string(method) + "()");
    return {};
}

JavaValue JavaClassStandIn::GetStatic(std::string_view field) {
    JavaBridge::LogUnknown(m_ClassName + "." + std::string(field));
    return {};
}

std::shared_ptr<JavaObject> JavaClassStandIn::New(const JavaArgs&) { return std::make_shared<JavaObject>(m_ClassName); }

void JavaBridge::RegisterClass(std::string className, Factory factory) {
    BridgeState& s = State();
    std::shared_ptr<JavaClassStandIn> old;
    std::lock_guard lock(s.mutex);
    if (auto it = s.live.find(className); it != s.live.end()) {
        old = std::move(it->second);
        s.live.erase(it);
    }
    s.factories[std::move(className)] = std::move(factory);
}

bool JavaBridge::IsKnownClass(std::string_view className) {
    BridgeState& s = State();
    std::lock_guard lock(s.mutex);
    return s.factories.find(className) != s.factories.end();
}

std::shared_ptr<JavaClassStandIn> JavaBridge::FindClass(std::string_view className) {
    BridgeState& s = State();
    Factory factory;
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.live.find(className); it != s.live.end()) return it->second;
        auto f = s.factories.find(className);
        if (f != s.factories.end()) factory = f->second;
    }
    if (!factory) {
        LogUnknown("class " + std::string(className));
        return nullptr;
    }
    auto made = factory();
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.live.emplace(std::string(className), made);
    return it->second;
}

JavaValue JavaBridge::CallStatic(std::string_view className, std::string_view method, const JavaArgs& args) {
    auto cls = FindClass(className);
    return cls ? cls->CallStatic(method, args) : JavaValue{};
}

JavaValue JavaBridge::GetStatic(std::string_view className, std::string_view field) {
    auto cls = FindClass(className);
    return cls ? cls->GetStatic(field) : JavaValue{};
}

std::shared_ptr<JavaObject> JavaBridge::New(std::string_view className, const JavaArgs& args) {
    auto cls = FindClass(className);
    return cls ? cls->New(args) : nullptr;
}

JavaValue JavaBridge::Call(const std::shared_ptr<JavaObject>& object, std::string_view method, const JavaArgs& args) {
    // Unlike unknown names, this error is logged on every call.
    if (!object) {
        LogSink::Error("JavaBridge: call of " + std::string(method) + "() on a null object");
        return {};
    }
    return object->Call(method, args);
}

void JavaBridge::LogUnknown(std::string_view what) {
    BridgeState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.logged.emplace(what).second) return;
    }
    LogSink::Error("JavaBridge: no Java stand-in for " + std::string(what) + "; answering null");
}

} // namespace Engine
