#include "platform/sdk/AnalyticsServices.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/StandInScript.h"

namespace Engine {

ENGINE_REGISTER_COMPONENT(ThinkingAnalyticsHost)

namespace {

constexpr const char* kFile = "analytics";

// ---- script --------------------------------------------------------------------

struct ScriptState {
    // Guards both fields below, which must change together.
    std::mutex mutex;
    nlohmann::json script = nlohmann::json::object();
    bool loaded = false;
};

// Built on first use and never deleted, so it works during the initialisation and the destruction
// of other statics.
ScriptState& Script() {
    static auto* s = new ScriptState();
    return *s;
}

// Ticks of the frame loop, for answers that come some frames later.
std::atomic<std::int64_t> s_Tick{0};
// Adds one before each update. Relaxed order is enough because the count publishes no other data.
[[maybe_unused]] const int s_FrameHook =
    FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] { s_Tick.fetch_add(1, std::memory_order_relaxed); });

// One slot per service: the installed service, else a fresh local stand-in.
template <class Interface, class Local>
class Slot {
public:
    // The lock covers only the choice of the object, not its use. The reference stays good while
    // the slot holds that object, so fetch it again after an Install.
    Interface& Current() {
        std::lock_guard lock(m_Mutex);
        if (!m_Current) m_Current = std::make_shared<Local>();
        return *m_Current;
    }
    void Install(std::shared_ptr<Interface> sdk) {
        std::shared_ptr<Interface> old;
        std::lock_guard lock(m_Mutex);
        old = std::move(m_Current);
        m_Current = std::move(sdk);
    }

private:
    std::mutex m_Mutex;
    std::shared_ptr<Interface> m_Current;
};

// ---- the social network -----------------------------------------------------------

class LocalSocialAppEvents final : public SocialAppEvents {
public:
    // False until Init is called. After an Init at tick 100 with "afterFrames" 3 it is false up to
    // tick 102 and true from 103; with 0 it is true at once.
    bool IsInitialized() override {
        std::lock_guard lock(m_Mutex);
        if (!m_InitCalled) return false;
        return m_WillInitialise && s_Tick.load(std::memory_order_relaxed) >= m_ReadyTick;
    }
    void Init() override {
        nlohmann::json script = AnalyticsServicesScript::Get();
        // Without a "facebook" entry the service is ready immediately. Values of the wrong type
        // are passed over, since get() would throw on them.
        bool will = true;
        std::int64_t after = 0;
        if (auto it = script.find("facebook"); it != script.end() && it->is_object()) {
            if (it->contains("initialised") && (*it)["initialised"].is_boolean()) will = (*it)["initialised"].get<bool>();
            if (it->contains("afterFrames") && (*it)["afterFrames"].is_number_integer()) {
                // A negative wait counts as none: -5 becomes 0.
                after = std::max<std::int64_t>(0, (*it)["afterFrames"].get<std::int64_t>());
            }
        }
        SdkRecord::Write(kFile, "facebook", "init", "", {{"initialises", will}, {"afterFrames", after}});
        // Taken only now, so reading the script and writing the record happen outside the lock. A
        // second Init reads the script again and restarts the wait.
        std::lock_guard lock(m_Mutex);
        m_InitCalled = true;
        m_WillInitialise = will;
        m_ReadyTick = s_Tick.load(std::memory_order_relaxed) + after;
    }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const SdkParams& parameters) override {
        SdkParams args = SdkParams::object();
        // Null marks an event logged without a value, which is not the same as a value of 0.
        args["valueToSum"] = valueToSum ? SdkParams(static_cast<double>(*valueToSum)) : SdkParams(nullptr);
        args["parameters"] = parameters;
        // An event logged before the service is ready is still recorded, with false here.
        // IsInitialized() locks m_Mutex, so it must not be held at this point.
        args["initialised"] = IsInitialized();
        SdkRecord::Write(kFile, "facebook", "logAppEvent", name, std::move(args));
    }
    void LogPurchase(float amount, const std::string& currency, const SdkParams& parameters) override {
        SdkRecord::Write(kFile, "facebook", "logPurchase", "",
                         {{"amount", static_cast<double>(amount)}, {"currency", currency}, {"parameters", parameters},
                          {"initialised", IsInitialized()}});
    }

private:
    std::mutex m_Mutex;
    bool m_InitCalled = false;
    bool m_WillInitialise = true;
    std::int64_t m_ReadyTick = 0;
};

// ---- TalkingData ----------------------------------------------------------------

class LocalTalkingData final : public TalkingDataSdk {
public:
    bool OnStart(const std::string& appId, const std::string& channel) override {
        // Starting fails on an empty id or when the script lists this service under "failStart".
        // The attempt is recorded either way, with its result.
        bool ok = !appId.empty() && !AnalyticsServicesScript::StartFails("talkingData");
        SdkRecord::Write(kFile, "talkingData", "onStart", appId, {{"channel", channel}, {"started", ok}});
        m_Started = ok;
        return ok;
    }
    void SetExceptionReportEnabled(bool enabled) override {
        SdkRecord::Write(kFile, "talkingData", "setExceptionReportEnabled", "", {{"enabled", enabled}});
    }
    void OnEvent(const std::string& eventId, const std::optional<std::string>& label, const SdkParams& parameters) override {
        SdkParams args = SdkParams::object();
        // A missing label is recorded as null, an empty one as "".
        args["label"] = label ? SdkParams(*label) : SdkParams(nullptr);
        args["parameters"] = parameters;
        SdkRecord::Write(kFile, "talkingData", "onEvent", eventId, std::move(args));
    }

private:
    std::atomic<bool> m_Started{false};
};

// ---- ThinkingData ---------------------------------------------------------------

class LocalThinkingData final : public ThinkingDataSdk {
public:
    bool StartThinkingAnalytics(const std::string& appId, const std::string& serverUrl) override {
        // The script must spell the name exactly so, all in lower case; StartFails compares case
        // by case.
        bool ok = !appId.empty() && !AnalyticsServicesScript::StartFails("thinkingdata");
        SdkRecord::Write(kFile, "thinkingdata", "startThinkingAnalytics", appId,
                         {{"serverUrl", serverUrl}, {"started", ok}});
        return ok;
    }
    void Track(const std::string& eventName, const SdkParams& properties) override {
        SdkParams args = SdkParams::object();
        args["properties"] = properties;
        {
            std::lock_guard lock(m_Mutex);
            // Tracking uses up the timer: TimeEvent at 10.0 s and Track at 12.5 s record 2.5, and
            // a second Track of that name has no "elapsedSeconds". The inner block frees the mutex
            // before the record is written.
            if (auto it = m_Timers.find(eventName); it != m_Timers.end()) {
                args["elapsedSeconds"] = Time::realtimeSinceStartup() - it->second;
                m_Timers.erase(it);
            }
        }
        SdkRecord::Write(kFile, "thinkingdata", "track", eventName, std::move(args));
    }
    void TimeEvent(const std::string& eventName) override {
        {
            std::lock_guard lock(m_Mutex);
            // Timing the same name again before it is tracked restarts its clock.
            m_Timers[eventName] = Time::realtimeSinceStartup();
        }
        SdkRecord::Write(kFile, "thinkingdata", "timeEvent", eventName);
    }

private:
    std::mutex m_Mutex;
    std::map<std::string, double> m_Timers;
};

// Like the script state, each slot is made on first use and never deleted, so the reset listener
// can reach it at any time.
Slot<SocialAppEvents, LocalSocialAppEvents>& SocialSlot() {
    static auto* s = new Slot<SocialAppEvents, LocalSocialAppEvents>();
    return *s;
}
Slot<TalkingDataSdk, LocalTalkingData>& TalkingSlot() {
    static auto* s = new Slot<TalkingDataSdk, LocalTalkingData>();
    return *s;
}
Slot<ThinkingDataSdk, LocalThinkingData>& ThinkingSlot() {
    static auto* s = new Slot<ThinkingDataSdk, LocalThinkingData>();
    return *s;
}

// After a reset, services installed from outside are gone as well and must be installed again.
// Clearing the flag also drops a script passed to Load(): the next Get() reads the default one.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] {
    SocialSlot().Install(nullptr);
    TalkingSlot().Install(nullptr);
    ThinkingSlot().Install(nullptr);
    std::lock_guard lock(Script().mutex);
    Script().loaded = false;
});

} // namespace

bool AnalyticsServicesScript::Load(std::string_view text) {
    // The last argument turns exceptions off, so bad text gives a discarded value that is tested
    // below. Parsing is done before the lock is taken.
    nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    bool ok = !j.is_discarded() && j.is_object();
    if (!ok) LogSink::Error("Analytics stand-ins: the script is not a JSON object; every service starts initialised");
    std::lock_guard lock(Script().mutex);
    // Bad text replaces the earlier script with an empty object, and it still counts as loaded, so
    // Get() does not go on to read the default. The script thus stays an object, which lookups by
    // key rely on.
    Script().script = ok ? std::move(j) : nlohmann::json::object();
    Script().loaded = true;
    return ok;
}

void AnalyticsServicesScript::LoadDefault() {
    std::string text, why;
    if (ReadStandInScript("Analytics", text, &why)) {
        // Load() takes the script's mutex itself, so it must not be held here. Its result is
        // ignored because it has already logged the failure and stored an empty script.
        Load(text);
        return;
    }
    // Having no script is not an error: an empty one is stored and marked loaded, so the file is
    // not looked for at each Get().
    std::lock_guard lock(Script().mutex);
    Script().script = nlohmann::json::object();
    Script().loaded = true;
}

// Returns a copy, so callers can search it without the lock and are not affected by a later
// Load().
nlohmann::json AnalyticsServicesScript::Get() {
    {
        // The block ends the lock before LoadDefault(), which takes the same non-recursive mutex
        // and would otherwise deadlock.
        std::lock_guard lock(Script().mutex);
        if (Script().loaded) return Script().script;
    }
    LoadDefault();
    std::lock_guard lock(Script().mutex);
    return Script().script;
}

// With "failStart": ["talkingData"] only that service fails. A missing or non-array entry fails
// none, and list items that are not texts are skipped.
bool AnalyticsServicesScript::StartFails(std::string_view service) {
    nlohmann::json script = Get();
    auto it = script.find("failStart");
    if (it == script.end() || !it->is_array()) return false;
    for (const auto& s : *it) {
        if (s.is_string() && s.get<std::string>() == service) return true;
    }
    return false;
}

SocialAppEvents& SocialAppEvents::Current() { return SocialSlot().Current(); }
void SocialAppEvents::Install(std::shared_ptr<SocialAppEvents> sdk) { SocialSlot().Install(std::move(sdk)); }
TalkingDataSdk& TalkingDataSdk::Current() { return TalkingSlot().Current(); }
void TalkingDataSdk::Install(std::shared_ptr<TalkingDataSdk> sdk) { TalkingSlot().Install(std::move(sdk)); }
ThinkingDataSdk& ThinkingDataSdk::Current() { return ThinkingSlot().Current(); }
void ThinkingDataSdk::Install(std::shared_ptr<ThinkingDataSdk> sdk) { ThinkingSlot().Install(std::move(sdk)); }

} // namespace Engine
