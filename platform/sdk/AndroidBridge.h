// The Java bridge: calls from native code into Android Java classes.
//
//     JavaValue activity = JavaBridge::GetStatic(JavaBridge::kPlayerClass, "currentActivity");
//     auto proxy = std::make_shared<MyResultProxy>();   // a JavaProxy subclass
//     JavaBridge::CallStatic("com.example.Helper", "start", {activity, proxy});
//     int n = JavaBridge::CallStatic<int>("com.example.Helper", "count", {});
//
// This machine has no Java side. Each Java class a caller uses is a stand-in
// registered by its full name (`JavaBridge::RegisterClass`), which answers
// static calls and fields and makes objects; objects answer calls and fields
// of their own. An interface proxy (`JavaProxy`) is the native side of a Java
// interface: the stand-in calls its methods by name, as Java would, on the
// thread Java would use. A class, method or field that no stand-in knows is
// logged (once per name) and answers null.
//
// Registered here: the engine player's class (static field
// "currentActivity", the running activity, whose startActivity is recorded
// in the SDK record, file "bridge"). Other stand-ins register next to their
// definition (InstallReferrer.cpp, PermissionService.cpp, GameActivity.cpp,
// ShareStandIns.cpp and the stand-ins of later services). Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace Engine {

class JavaObject;
class JavaProxy;

// Java's byte[] and String[] as they cross the bridge.
using JavaBytes = std::vector<std::uint8_t>;
using JavaStrings = std::vector<std::string>;

// A value crossing the bridge: null, a primitive, a text, a Java object, a
// native interface proxy, a byte array or a text array.
using JavaValue = std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string,
                               std::shared_ptr<JavaObject>, std::shared_ptr<JavaProxy>, JavaBytes, JavaStrings>;
using JavaArgs = std::vector<JavaValue>;

// The value as T, or `fallback` when it holds another type (an int also reads
// as a 64-bit int, a float as a double).
template <class T>
T JavaAs(const JavaValue& value, T fallback = T{}) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    if constexpr (std::is_same_v<T, std::int64_t>) {
        if (const int* v = std::get_if<int>(&value)) return *v;
    }
    if constexpr (std::is_same_v<T, double>) {
        if (const float* v = std::get_if<float>(&value)) return *v;
    }
    return fallback;
}

// A Java object held by native code. The base answers nothing (logged).
class JavaObject {
public:
    explicit JavaObject(std::string className) : m_ClassName(std::move(className)) {}
    virtual ~JavaObject() = default;
    const std::string& className() const { return m_ClassName; }

    virtual JavaValue Call(std::string_view method, const JavaArgs& args);
    virtual JavaValue Get(std::string_view field);

private:
    std::string m_ClassName;
};

// The native side of a Java interface. Java calls Invoke with the method's
// name; the base logs the unknown method and answers null.
class JavaProxy {
public:
    explicit JavaProxy(std::string interfaceName) : m_InterfaceName(std::move(interfaceName)) {}
    virtual ~JavaProxy() = default;
    const std::string& interfaceName() const { return m_InterfaceName; }

    virtual JavaValue Invoke(std::string_view method, const JavaArgs& args);

private:
    std::string m_InterfaceName;
};

// The static side of one Java class. The base answers nothing (logged).
class JavaClassStandIn {
public:
    explicit JavaClassStandIn(std::string className) : m_ClassName(std::move(className)) {}
    virtual ~JavaClassStandIn() = default;
    const std::string& className() const { return m_ClassName; }

    virtual JavaValue CallStatic(std::string_view method, const JavaArgs& args);
    virtual JavaValue GetStatic(std::string_view field);
    // `new ClassName(args)`; the base makes a plain JavaObject of the class.
    virtual std::shared_ptr<JavaObject> New(const JavaArgs& args);

private:
    std::string m_ClassName;
};

class JavaBridge {
public:
    // The engine player's class; its static field "currentActivity" is the activity.
    static constexpr const char* kPlayerClass = "org.corbell.engine.PlayerActivity";
    static constexpr const char* kActivityClass = "android.app.Activity";

    using Factory = std::function<std::shared_ptr<JavaClassStandIn>()>;
    // Registers the stand-in of a class (replacing an earlier one; tests use
    // that). The factory runs on first use of the class and again after an
    // engine world reset, so stand-ins start clean in every test.
    static void RegisterClass(std::string className, Factory factory);
    static bool IsKnownClass(std::string_view className);
    // The live stand-in of a class, or null (logged) for an unknown one.
    static std::shared_ptr<JavaClassStandIn> FindClass(std::string_view className);

    static JavaValue CallStatic(std::string_view className, std::string_view method, const JavaArgs& args);
    static JavaValue GetStatic(std::string_view className, std::string_view field);
    static std::shared_ptr<JavaObject> New(std::string_view className, const JavaArgs& args);
    // Calls on an object; a null object is logged and answers null.
    static JavaValue Call(const std::shared_ptr<JavaObject>& object, std::string_view method, const JavaArgs& args);

    template <class T>
    static T CallStatic(std::string_view className, std::string_view method, const JavaArgs& args, T fallback = T{}) {
        return JavaAs<T>(CallStatic(className, method, args), fallback);
    }
    template <class T>
    static T Call(const std::shared_ptr<JavaObject>& object, std::string_view method, const JavaArgs& args,
                  T fallback = T{}) {
        return JavaAs<T>(Call(object, method, args), fallback);
    }

    // Logs an unknown class, method or field (once per text).
    static void LogUnknown(std::string_view what);
};

} // namespace Engine
