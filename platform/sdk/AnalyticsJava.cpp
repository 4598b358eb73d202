// Java classes of the Rangers log service and the publisher's embedded SDK,
// as stand-ins on the Java bridge (AndroidBridge.h). Each call is recorded
// in "sdk/analytics.jsonl" under "rangers" or "embed"; see
// AnalyticsServices.h for the script.
#include <mutex>

#include "platform/engine/LogSink.h"
#include "platform/sdk/AnalyticsServices.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

// The same record name as kRecordFile in Attribution.cpp, so both sources write to one record and
// are told apart by the service argument.
constexpr const char* kFile = "analytics";

// Declared ahead because JsonObjectJava::Call converts its values with it, while its definition
// casts to JsonObjectJava and so needs that class complete.
nlohmann::ordered_json ToJson(const JavaValue& v);

// "org.json.JSONObject": put(key, value) keeps ints, doubles and texts apart.
class JsonObjectJava final : public JavaObject {
public:
    JsonObjectJava() : JavaObject("org.json.JSONObject") {}
    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        // A put with another argument count, or with a key that is not text, falls through to the
        // base, which logs it and answers null.
        if (method == "put" && args.size() == 2 && std::holds_alternative<std::string>(args[0])) {
            std::lock_guard lock(m_Mutex);
            // The value is converted on the way in, so a nested JSON object is stored as a
            // snapshot: later puts on the inner object do not show in the outer one. Putting a key
            // again replaces its value and keeps its first position.
            m_Values[std::get<std::string>(args[0])] = ToJson(args[1]);
            return std::shared_ptr<JavaObject>(); // the object itself in Java; unused here
        }
        if (method == "toString") return values().dump();
        return JavaObject::Call(method, args);
    }
    // Returns a copy made under the lock, so the caller can dump it or embed it while other
    // threads go on putting.
    nlohmann::ordered_json values() {
        std::lock_guard lock(m_Mutex);
        return m_Values;
    }

private:
    std::mutex m_Mutex;
    // Starts as an empty object rather than a JSON null, so an object without any put reads "{}".
    nlohmann::ordered_json m_Values = nlohmann::ordered_json::object();
};

// Turns a bridge value into what the record shows. std::visit needs the visitor to accept each
// alternative of JavaValue, so a type added to that variant needs its own overload here.
nlohmann::ordered_json ToJson(const JavaValue& v) {
    struct Visitor {
        nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
        nlohmann::ordered_json operator()(bool b) const { return b; }
        nlohmann::ordered_json operator()(int i) const { return i; }
        nlohmann::ordered_json operator()(std::int64_t i) const { return i; }
        // Widening keeps the float's exact value, so 0.1f is written as 0.10000000149011612 and
        // not as 0.1.
        nlohmann::ordered_json operator()(float f) const { return static_cast<double>(f); }
        nlohmann::ordered_json operator()(double d) const { return d; }
        nlohmann::ordered_json operator()(const std::string& s) const { return s; }
        nlohmann::ordered_json operator()(const std::shared_ptr<JavaObject>& o) const {
            // JSON objects are written by content and other objects by class name. The cast of a
            // null pointer gives null, so a null object skips this branch and becomes a JSON null
            // below.
            if (auto* json = dynamic_cast<JsonObjectJava*>(o.get())) return json->values();
            return o ? nlohmann::ordered_json(o->className()) : nlohmann::ordered_json(nullptr);
        }
        nlohmann::ordered_json operator()(const std::shared_ptr<JavaProxy>& p) const {
            return p ? nlohmann::ordered_json(p->interfaceName()) : nlohmann::ordered_json(nullptr);
        }
        // Only the length is kept: three bytes give "byte[3]".
        nlohmann::ordered_json operator()(const JavaBytes& b) const { return "byte[" + std::to_string(b.size()) + "]"; }
        nlohmann::ordered_json operator()(const JavaStrings& list) const { return list; }
    };
    return std::visit(Visitor{}, v);
}

// Keeps the arguments in call order; a call without arguments gives "[]", not null.
nlohmann::ordered_json ArgsJson(const JavaArgs& args) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& v : args) a.push_back(ToJson(v));
    return a;
}

// The arguments of a call that hands the service a user id: the record is a
// file on the device, so its texts are kept masked.
nlohmann::ordered_json IdArgsJson(const JavaArgs& args) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& v : args) {
        if (const auto* text = std::get_if<std::string>(&v)) {
            a.push_back(SdkRecord::MaskId(*text));
        } else {
            // Values that are not text still take their place in the array, so positions match the
            // call's arguments.
            a.push_back(ToJson(v));
        }
    }
    return a;
}

// "com.bytedance.applog.InitConfig": setters answer the object itself.
class InitConfigJava final : public JavaObject {
public:
    explicit InitConfigJava(const JavaArgs& args) : JavaObject("com.bytedance.applog.InitConfig") {
        // Written from the constructor, so the creation stands in the record before the setters
        // called on the object.
        SdkRecord::Write(kFile, "rangers", "InitConfig", "", {{"args", ArgsJson(args)}});
    }
    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        if (method == "setUriConfig" || method == "setPicker" || method == "setEnablePlay" || method == "setAutoStart" ||
            method == "setAbEnable") {
            SdkRecord::Write(kFile, "rangers", "InitConfig." + std::string(method), "", {{"args", ArgsJson(args)}});
            // Unlike the other setters this one answers null, so a caller cannot chain a further
            // call on its result.
            if (method == "setAbEnable") return {};
            return m_Self.lock();
        }
        return JavaObject::Call(method, args);
    }
    // Lets a setter hand out a shared pointer to its own object. It is weak because a shared one
    // would make the object own itself and never be freed. InitConfigClass::New sets it, since no
    // shared pointer exists yet while the constructor runs.
    std::weak_ptr<JavaObject> m_Self;
};

class InitConfigClass final : public JavaClassStandIn {
public:
    InitConfigClass() : JavaClassStandIn("com.bytedance.applog.InitConfig") {}
    std::shared_ptr<JavaObject> New(const JavaArgs& args) override {
        auto made = std::make_shared<InitConfigJava>(args);
        made->m_Self = made;
        return made;
    }
};

class PickerClass final : public JavaClassStandIn {
public:
    PickerClass() : JavaClassStandIn("com.bytedance.applog.picker.Picker") {}
    std::shared_ptr<JavaObject> New(const JavaArgs& args) override {
        SdkRecord::Write(kFile, "rangers", "Picker", "", {{"args", ArgsJson(args)}});
        // A plain JavaObject is enough to be passed on as an argument, where ToJson shows its
        // class name; a method called on it is logged as unknown.
        return std::make_shared<JavaObject>(className());
    }
};

class JsonObjectClass final : public JavaClassStandIn {
public:
    JsonObjectClass() : JavaClassStandIn("org.json.JSONObject") {}
    // Creation is not recorded and constructor arguments are ignored. The content reaches the
    // record when the object is passed to a recorded call.
    std::shared_ptr<JavaObject> New(const JavaArgs&) override { return std::make_shared<JsonObjectJava>(); }
};

// "com.bytedance.applog.AppLog": the log service's static side.
class AppLogClass final : public JavaClassStandIn {
public:
    AppLogClass() : JavaClassStandIn("com.bytedance.applog.AppLog") {}
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        if (method == "init" || method == "setUserUniqueID") {
            // Both calls share one record shape, but only setUserUniqueID has its texts masked;
            // init's arguments are written as they are.
            SdkRecord::Write(kFile, "rangers", method, "",
                             {{"args", method == "init" ? ArgsJson(args) : IdArgsJson(args)}});
            return {};
        }
        if (method == "onEventV3" && !args.empty() && std::holds_alternative<std::string>(args[0])) {
            // An event without a second argument is recorded with null params. A JSON object
            // holding level 3 is recorded as {"params":{"level":3}}, with the content it has at
            // this moment.
            nlohmann::ordered_json params = args.size() > 1 ? ToJson(args[1]) : nlohmann::ordered_json(nullptr);
            SdkRecord::Write(kFile, "rangers", "onEventV3", std::get<std::string>(args[0]), {{"params", params}});
            return {};
        }
        if (method == "getAbConfig" && args.size() == 2 && std::holds_alternative<std::string>(args[0])) {
            return AbValue(std::get<std::string>(args[0]), args[1]);
        }
        if (method == "getAbSdkVersion") {
            // The script is fetched on each call, so a script loaded later takes effect at once.
            nlohmann::json rangers = AnalyticsServicesScript::Get().value("rangers", nlohmann::json::object());
            auto it = rangers.find("abVersion");
            // A missing or non-text version answers an empty text rather than null, so the caller
            // still receives a string value.
            return it != rangers.end() && it->is_string() ? JavaValue(it->get<std::string>()) : JavaValue(std::string());
        }
        return JavaClassStandIn::CallStatic(method, args);
    }

private:
    // The scripted value when it has the default's type, else the default.
    static JavaValue AbValue(const std::string& key, const JavaValue& fallback) {
        nlohmann::json rangers = AnalyticsServicesScript::Get().value("rangers", nlohmann::json::object());
        nlohmann::json ab = rangers.value("ab", nlohmann::json::object());
        auto it = ab.find(key);
        if (it == ab.end()) return fallback;
        // The default's type picks the branch. With "coins": 5 in the script, a default of 0 gives
        // 5, while a default of "x" or false comes back unchanged. A scripted 5.5 is not an
        // integer and also leaves an int default in place. Defaults of other types, such as double
        // or 64-bit int, have no branch and are returned as given.
        if (std::holds_alternative<int>(fallback) && it->is_number_integer()) return it->get<int>();
        if (std::holds_alternative<bool>(fallback) && it->is_boolean()) return it->get<bool>();
        if (std::holds_alternative<std::string>(fallback) && it->is_string()) return it->get<std::string>();
        return fallback;
    }
};

// "rav.studio.embed.EmbedSDK": the publisher's embedded SDK.
class EmbedSdkClass final : public JavaClassStandIn {
public:
    EmbedSdkClass() : JavaClassStandIn("rav.studio.embed.EmbedSDK") {}
    // The base is not consulted, so a misspelt method name is recorded like a real one and not
    // logged as unknown. Only setUserAppId has its texts masked.
    JavaValue CallStatic(std::string_view method, const JavaArgs& args) override {
        // Every static method of the SDK is recorded; none answers a value.
        SdkRecord::Write(kFile, "embed", method, "",
                         {{"args", method == "setUserAppId" ? IdArgsJson(args) : ArgsJson(args)}});
        return {};
    }
};

template <class T>
void Register(const char* name) {
    JavaBridge::RegisterClass(name, [] { return std::make_shared<T>(); });
}

// The variable exists for its initialiser, which registers the classes during static
// initialisation without any call from elsewhere.
[[maybe_unused]] const bool s_Registered = [] {
    Register<AppLogClass>("com.bytedance.applog.AppLog");
    Register<InitConfigClass>("com.bytedance.applog.InitConfig");
    Register<PickerClass>("com.bytedance.applog.picker.Picker");
    Register<JsonObjectClass>("org.json.JSONObject");
    Register<EmbedSdkClass>("rav.studio.embed.EmbedSDK");
    return true;
}();

} // namespace

} // namespace Engine
