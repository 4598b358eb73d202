/*
 * Answers runtime-permission queries and requests from a JSON script instead of a real device.
 * Making the service object turns the script into a set of granted names, a table of answers by
 * name and a few settings. A query reads the set at once; a request picks its answers immediately
 * but hands them to StandInQueue, so the listener hears them some frames later, by default on
 * another thread. The set is therefore shared between threads and has its own mutex. Queries,
 * requests and delivered answers all go to the SDK record.
 */
#include "platform/sdk/PermissionService.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInQueue.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

enum class Answer { Granted, Denied, DeniedDontAsk, Silent };

// Matching is exact and case-sensitive. An unknown word gives nullopt, so the constructor can keep
// its fallback.
std::optional<Answer> AnswerFromName(std::string_view name) {
    if (name == "granted") return Answer::Granted;
    if (name == "denied") return Answer::Denied;
    if (name == "deniedDontAsk") return Answer::DeniedDontAsk;
    if (name == "silent") return Answer::Silent;
    return std::nullopt;
}

// Gives both the listener method to invoke and the call name in the record, so the two agree.
// Silent has no method; Request skips silent names before it asks for one.
const char* MethodOf(Answer answer) {
    switch (answer) {
    case Answer::Granted: return "OnPermissionGranted";
    case Answer::Denied: return "OnPermissionDenied";
    case Answer::DeniedDontAsk: return "OnPermissionDeniedAndDontAskAgain";
    case Answer::Silent: break;
    }
    return "";
}

// What the device has granted; shared with the answers still under way.
struct GrantedSet {
    // Held for each access to names once the object is in use. The constructor fills the set
    // without it, since no other thread can know the object yet.
    std::mutex mutex;
    std::set<std::string, std::less<>> names;
};

// The plugin's service object; the script is read when it is made.
class PermissionServiceObject final : public JavaObject {
public:
    PermissionServiceObject() : JavaObject(kPermissionServiceClass) {
        std::string text;
        // Without a script the member defaults stay: requests are answered as granted, yet
        // IsPermissionGranted says false for a name until such an answer has been delivered.
        if (!ReadStandInScript("Permissions", text)) return;
        // The last argument turns parse exceptions off: bad text yields a discarded value, which
        // is_object refuses just as it refuses an array or a number.
        nlohmann::json script = nlohmann::json::parse(text, nullptr, false);
        if (!script.is_object()) {
            LogSink::Error("Permission stand-in: the script is no JSON object; everything is granted");
            return;
        }
        if (auto it = script.find("granted"); it != script.end() && it->is_array()) {
            for (const auto& name : *it) {
                if (name.is_string()) m_Granted->names.insert(name.get<std::string>());
            }
        }
        if (auto it = script.find("answers"); it != script.end() && it->is_object()) {
            for (auto& [name, answer] : it->items()) {
                auto known = answer.is_string() ? AnswerFromName(answer.get<std::string>()) : std::nullopt;
                if (known) {
                    m_Answers[name] = *known;
                } else {
                    LogSink::Warning("Permission stand-in: unknown answer for " + name + "; the default serves");
                }
            }
        }
        if (auto it = script.find("default"); it != script.end() && it->is_string()) {
            // An unknown word leaves the default at Granted, without a warning.
            if (auto known = AnswerFromName(it->get<std::string>())) m_Default = *known;
        }
        if (auto it = script.find("afterFrames"); it != script.end() && it->is_number_integer()) {
            m_AfterFrames = it->get<std::int64_t>();
        }
        if (auto it = script.find("fromOwnThread"); it != script.end() && it->is_boolean()) {
            m_OwnThread = it->get<bool>();
        }
    }

    JavaValue Call(std::string_view method, const JavaArgs& args) override {
        if (method == "IsPermissionGranted") {
            // Argument 0 is the activity, which plays no part here. A missing name is looked up as
            // empty text.
            const std::string name = args.size() >= 2 ? JavaAs<std::string>(args[1]) : std::string();
            bool granted = false;
            {
                std::lock_guard lock(m_Granted->mutex);
                granted = m_Granted->names.count(name) > 0;
            }
            SdkRecord::Write("bridge", "permission", "IsPermissionGranted", name, {{"granted", granted}});
            return granted;
        }
        if (method == "RequestPermissionAsync") return Request(args);
        return JavaObject::Call(method, args);
    }

private:
    JavaValue Request(const JavaArgs& args) {
        const JavaStrings names = args.size() >= 2 ? JavaAs<JavaStrings>(args[1]) : JavaStrings{};
        auto listener = args.size() >= 3 ? JavaAs<std::shared_ptr<JavaProxy>>(args[2]) : nullptr;
        nlohmann::ordered_json recorded = nlohmann::ordered_json::array();
        for (const auto& name : names) recorded.push_back(name);
        SdkRecord::Write("bridge", "permission", "RequestPermissionAsync", "", {{"permissions", recorded}});
        if (!listener) {
            LogSink::Error("PermissionService.RequestPermissionAsync: no listener given; nothing will answer");
            return {};
        }
        std::vector<std::pair<std::string, Answer>> answers;
        // The answers are fixed now, in the order asked, and a name asked twice is answered twice.
        // With an entry "denied" for A and the default granted, asking for A and B gives A denied,
        // B granted.
        for (const auto& name : names) {
            auto it = m_Answers.find(name);
            answers.emplace_back(name, it != m_Answers.end() ? it->second : m_Default);
        }
        // The task holds the set, the listener and a copy of the answers, but not this object, so
        // it can still run after the service object is gone.
        StandInQueue::After(
            m_AfterFrames,
            [granted = m_Granted, listener, answers] {
                for (const auto& [name, answer] : answers) {
                    if (answer == Answer::Silent) continue;
                    if (answer == Answer::Granted) {
                        // The name is inserted before the listener is told, so a query made from
                        // the callback already sees it. The lock ends with this block: the mutex
                        // is not recursive, and a listener that called IsPermissionGranted while
                        // it was held would deadlock.
                        std::lock_guard lock(granted->mutex);
                        granted->names.insert(name);
                    }
                    SdkRecord::Write("bridge", "permission", MethodOf(answer), name);
                    listener->Invoke(MethodOf(answer), {name});
                }
            },
            m_OwnThread ? StandInQueue::On::OwnThread : StandInQueue::On::MainThread);
        return {};
    }

    std::shared_ptr<GrantedSet> m_Granted = std::make_shared<GrantedSet>();
    std::map<std::string, Answer, std::less<>> m_Answers;
    Answer m_Default = Answer::Granted;
    std::int64_t m_AfterFrames = 1;
    bool m_OwnThread = true;
};

class PermissionServiceClass final : public JavaClassStandIn {
public:
    PermissionServiceClass() : JavaClassStandIn(kPermissionServiceClass) {}
    std::shared_ptr<JavaObject> New(const JavaArgs&) override { return std::make_shared<PermissionServiceObject>(); }
};

// Initialising this constant is what registers the class; nothing reads its value.
[[maybe_unused]] const bool s_Registered = [] {
    JavaBridge::RegisterClass(kPermissionServiceClass, [] { return std::make_shared<PermissionServiceClass>(); });
    return true;
}();

} // namespace

void WaitPermissionServiceIdle() { StandInQueue::WaitIdle(); }

} // namespace Engine
