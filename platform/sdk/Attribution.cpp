#include "platform/sdk/Attribution.h"

#include <mutex>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

namespace {

constexpr const char* kRecordFile = "analytics";
constexpr const char* kService = "appsflyer";

struct Services {
    std::mutex mutex;
    // Null until the first request and again after a reset; CurrentShared fills it.
    std::shared_ptr<AttributionSdk> current;
};

Services& S() {
    // Never deleted, so the slot and its mutex stay usable for callers that run during program
    // exit.
    static auto* s = new Services();
    return *s;
}

std::shared_ptr<AttributionSdk> CurrentShared() {
    Services& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.current) {
        auto standIn = std::make_shared<AttributionStandIn>();
        standIn->LoadDefaultScript();
        s.current = standIn;
    }
    return s.current;
}

[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] { AttributionSdk::Install(nullptr); });

[[maybe_unused]] const int s_FrameHook = FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] {
    std::shared_ptr<AttributionSdk> current;
    {
        Services& s = S();
        std::lock_guard lock(s.mutex);
        current = s.current;
    }
    if (auto* standIn = dynamic_cast<AttributionStandIn*>(current.get())) standIn->Tick();
});

void Record(std::string_view call, std::string_view name, nlohmann::ordered_json args = nlohmann::ordered_json::object()) {
    SdkRecord::Write(kRecordFile, kService, call, name, std::move(args));
}

} // namespace

AttributionSdk& AttributionSdk::Current() {
    // The reference does not keep the service alive; it must not be held across an Install or a
    // world reset.
    return *CurrentShared();
}

void AttributionSdk::Install(std::shared_ptr<AttributionSdk> sdk) {
    // Declared before the lock so that it is destroyed after it: the old service's destructor runs
    // with the mutex released.
    std::shared_ptr<AttributionSdk> old;
    Services& s = S();
    std::lock_guard lock(s.mutex);
    old = std::move(s.current);
    s.current = std::move(sdk);
}

nlohmann::json AttributionSdk::CallbackStringToDictionary(std::string_view text, std::string* why) {
    // Checked before parsing, so oversized text costs no parse. Exactly 65536 bytes still pass.
    if (text.size() > kMaxCallbackBytes) {
        if (why) *why = "larger than 64 KiB";
        return nullptr;
    }
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "not valid JSON";
        return nullptr;
    }
    if (!j.is_object()) {
        if (why) *why = "not a JSON object";
        return nullptr;
    }
    return j;
}

// ---- the stand-in ---------------------------------------------------------------------

struct AttributionStandIn::Impl {
    enum class Kind { Conversion, ConversionFail, AppOpen, AppOpenFail, StoreLink };
    struct Answer {
        std::int64_t dueTick;
        Kind kind;
        std::string payload;
    };

    std::mutex mutex;
    nlohmann::json script = nlohmann::json::object();
    std::shared_ptr<AttributionReceiver> receiver;
    std::vector<Answer> pending;
    // Counts Tick calls since creation, including those before Start, so due ticks are set
    // relative to it.
    std::int64_t tick = 0;
    bool started = false;

    // Schedules the answer of one script member ("text", "data" or "failure").
    void Schedule(const char* member, Kind success, Kind failure) {
        // The caller holds the mutex. An absent member, or one that is not an object, schedules
        // nothing.
        auto it = script.find(member);
        if (it == script.end() || !it->is_object()) return;
        const nlohmann::json& m = *it;
        // At tick 10, "afterFrames": 120 gives due tick 130. A missing, zero or negative value
        // becomes 1, so the answer comes with the next Tick and never inside Start.
        std::int64_t after = m.value("afterFrames", 1);
        if (after < 1) after = 1;
        // At most one answer per member: a text "failure" wins over "text", then "data", then
        // "link".
        if (m.contains("failure") && m["failure"].is_string()) {
            pending.push_back({tick + after, failure, m["failure"].get<std::string>()});
        } else if (m.contains("text") && m["text"].is_string()) {
            pending.push_back({tick + after, success, m["text"].get<std::string>()});
        } else if (m.contains("data")) {
            // Serialised because the receiver takes text; "text" above is passed on without being
            // parsed.
            pending.push_back({tick + after, success, m["data"].dump()});
        } else if (m.contains("link") && m["link"].is_string()) {
            pending.push_back({tick + after, success, m["link"].get<std::string>()});
        }
    }
};

AttributionStandIn::AttributionStandIn() : m_Impl(std::make_unique<Impl>()) {}
AttributionStandIn::~AttributionStandIn() = default;

AttributionStandIn* AttributionStandIn::Local() { return dynamic_cast<AttributionStandIn*>(&Current()); }

bool AttributionStandIn::LoadScript(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    std::lock_guard lock(m_Impl->mutex);
    if (j.is_discarded() || !j.is_object()) {
        LogSink::Error("Attribution stand-in: the script is not a JSON object; nothing will be answered");
        // The previous script is dropped, not kept. Answers already scheduled stay pending.
        m_Impl->script = nlohmann::json::object();
        return false;
    }
    m_Impl->script = std::move(j);
    return true;
}

void AttributionStandIn::LoadDefaultScript() {
    std::string text, why;
    if (!ReadStandInScript("Attribution", text, &why)) {
        std::lock_guard lock(m_Impl->mutex);
        m_Impl->script = nlohmann::json::object();
        return;
    }
    LoadScript(text);
}

nlohmann::json AttributionStandIn::installReferrerScript() const {
    std::lock_guard lock(m_Impl->mutex);
    auto it = m_Impl->script.find("installReferrer");
    return it == m_Impl->script.end() ? nlohmann::json() : *it;
}

void AttributionStandIn::SetDebugLog(bool on) { Record("setIsDebug", "", {{"on", on}}); }
void AttributionStandIn::SetCollectIMEI(bool on) { Record("setCollectIMEI", "", {{"on", on}}); }
void AttributionStandIn::SetCollectOaid(bool on) { Record("setCollectOaid", "", {{"on", on}}); }
void AttributionStandIn::SetCollectAndroidId(bool on) { Record("setCollectAndroidID", "", {{"on", on}}); }
void AttributionStandIn::SetMinTimeBetweenSessions(int seconds) {
    Record("setMinTimeBetweenSessions", "", {{"seconds", seconds}});
}

void AttributionStandIn::Init(const std::string& devKey, const std::string& appId,
                              std::shared_ptr<AttributionReceiver> receiver) {
    // The key is the service's account secret: only whether one was given is written.
    Record("initSDK", appId, {{"devKeySet", !devKey.empty()}});
    std::lock_guard lock(m_Impl->mutex);
    // Replaces any earlier receiver; answers still pending go to the new one.
    m_Impl->receiver = std::move(receiver);
}

// Only recorded: the conversion data is scheduled by Start, whether or not this was called.
void AttributionStandIn::GetConversionData(const std::string& receiverName) { Record("getConversionData", receiverName); }

void AttributionStandIn::Start() {
    Record("startSDK", "");
    std::lock_guard lock(m_Impl->mutex);
    // A repeated Start is recorded but schedules nothing, so each answer is delivered once.
    if (m_Impl->started) return;
    m_Impl->started = true;
    m_Impl->Schedule("conversionData", Impl::Kind::Conversion, Impl::Kind::ConversionFail);
    m_Impl->Schedule("appOpenAttribution", Impl::Kind::AppOpen, Impl::Kind::AppOpenFail);
    m_Impl->Schedule("storeLink", Impl::Kind::StoreLink, Impl::Kind::StoreLink);
}

void AttributionStandIn::SendEvent(const std::string& eventName, const AttributionValues& values) {
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    // A repeated key keeps its first position and takes the last value.
    for (const auto& [k, v] : values) args[k] = v;
    Record("sendEvent", eventName, std::move(args));
}

void AttributionStandIn::SetCustomerUserId(const std::string& id) {
    // The record is a file on the device: the id is kept masked, as in the log.
    Record("setCustomerUserId", SdkRecord::MaskId(id));
}

void AttributionStandIn::Log(const std::string& tag, const std::string& message) {
    Record("log", tag, {{"message", message}});
    LogSink::Info(tag + ": " + message);
}

void AttributionStandIn::Tick() {
    // Due answers are moved out under the lock and delivered after it, so a callback can call
    // Init, Start or other methods of this object without deadlock.
    std::vector<Impl::Answer> due;
    std::shared_ptr<AttributionReceiver> receiver;
    {
        std::lock_guard lock(m_Impl->mutex);
        ++m_Impl->tick;
        receiver = m_Impl->receiver;
        // The tick has already advanced, so time passes without a receiver and overdue answers
        // arrive together once one is set.
        if (!receiver) return;
        auto& pending = m_Impl->pending;
        for (auto it = pending.begin(); it != pending.end();) {
            // "<=" rather than "==" also catches answers that fell due while there was no
            // receiver.
            if (it->dueTick <= m_Impl->tick) {
                due.push_back(std::move(*it));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& answer : due) {
        // Caught per answer, so a callback that throws a standard exception does not hold back the
        // remaining ones.
        try {
            switch (answer.kind) {
                case Impl::Kind::Conversion: receiver->onConversionDataSuccess(answer.payload); break;
                case Impl::Kind::ConversionFail: receiver->onConversionDataFail(answer.payload); break;
                case Impl::Kind::AppOpen: receiver->onAppOpenAttribution(answer.payload); break;
                case Impl::Kind::AppOpenFail: receiver->onAppOpenAttributionFailure(answer.payload); break;
                case Impl::Kind::StoreLink: receiver->onOpenStoreLinkGenerated(answer.payload); break;
            }
        } catch (const std::exception& e) {
            LogSink::Exception(e, "Attribution stand-in callback");
        }
    }
}

} // namespace Engine
