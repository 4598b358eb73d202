/*
 * Translates the framework's analytics calls into the calls of several SDKs, one adapter class for
 * each. Event dictionaries are turned into JSON parameters or plain text on the way, and the SDKs
 * are reached through their current instance, through a Java bridge or through a static sender.
 * Most adapters keep no state; the exceptions are the started timers of ThinkingData, the ignore
 * list and client of the embedded SDK, and the static A/B values. The embedded SDK's client exists
 * only between EmbedSDKMgr's Init and Reset, and its calls are dropped outside that span.
 */
#include "framework/sdk/analytics/AnalyticsAdapters.h"

#include <algorithm>
#include <optional>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/AnalyticsServices.h"

namespace Ostrel {

OSTREL_REGISTER_SDK_ADAPTER(FacebookDataAdapter, IDataAnalysisAdapter)
OSTREL_REGISTER_SDK_ADAPTER(TalkingDataAdapter, IDataAnalysisAdapter)
OSTREL_REGISTER_SDK_ADAPTER(ThinkingDataAdapter, IDataAnalysisAdapter)
OSTREL_REGISTER_SDK_ADAPTER(EmbedSDKAdapter, IDataAnalysisAdapter)
OSTREL_REGISTER_SDK_ADAPTER(TTEvtAdapter, IDataAnalysisAdapter)
ENGINE_REGISTER_COMPONENT(AbstractClient)

namespace {

using DAD = DataAnalysisDefine;
using Engine::SdkParams;

// The constant exists so that the listener is added during static initialisation; its value is not
// read. The listener clears the state that is not tied to an adapter's lifetime: the embedded
// SDK's client and the fetched A/B values.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] {
    EmbedSDKMgr::S().Reset();
    TTEventSender::Reset();
});

// A null dictionary gives an empty object here, whereas AnalyticsJson gives JSON null for one. The
// SDK calls below thus receive an object either way.
SdkParams Params(const EventDic* dic) {
    SdkParams p = SdkParams::object();
    if (dic) {
        for (const auto& [k, v] : *dic) p[k] = v;
    }
    return p;
}

// Values keep their JSON type: an int 3 goes out as the number 3, not as the text "3".
SdkParams Params(const EventObjDic* dic) {
    SdkParams p = SdkParams::object();
    if (dic) {
        for (const auto& [k, v] : *dic) p[k] = AnalyticsJson(v);
    }
    return p;
}

// Only the monostate alternative counts as no label. An empty string is a label and is sent as
// one.
bool HasLabel(const AnalyticsValue& label) { return !std::holds_alternative<std::monostate>(label); }

// Fetches the current instance on each call, so no reference is held across a change of instance.
Engine::SocialAppEvents& Social() { return Engine::SocialAppEvents::Current(); }

} // namespace

// ---- the social network's app events ------------------------------------------------

bool FacebookDataAdapter::InitWithConfig(SDKConfig*, SDKAdapterConfig*) {
    if (!Social().IsInitialized()) Social().Init();
    return true;
}

void FacebookDataAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    if (!Social().IsInitialized()) return;
    SdkParams p = SdkParams::object();
    if (HasLabel(label)) p["fb_description"] = AnalyticsText(label);
    Social().LogAppEvent(eventID, 1.0f, p);
}

void FacebookDataAdapter::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                           EventDic* dic) {
    if (!Social().IsInitialized()) return;
    SdkParams p = SdkParams::object();
    if (!label.empty()) p["fb_description"] = label;
    if (dic) {
        for (const auto& [k, v] : *dic) p[k] = v; // the map's entry wins
    }
    Social().LogAppEvent(eventID, value, p);
}

void FacebookDataAdapter::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                           EventObjDic* dic) {
    if (!Social().IsInitialized()) return;
    EventObjDic local;
    // With a dictionary given, the label is written into the caller's own map, which holds
    // "fb_description" after the call. The local map serves only when dic is null. An entry
    // already present under that key is kept.
    EventObjDic& map = dic ? *dic : local;
    if (!label.empty() && !map.ContainsKey("fb_description")) map.Set("fb_description", label);
    Social().LogAppEvent(eventID, value, Params(&map));
}

void FacebookDataAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    if (!Social().IsInitialized()) return;
    Social().LogAppEvent(eventId, 1.0f, Params(dic));
}

void FacebookDataAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    // A null dictionary drops the event here, while the string overload above still logs it with
    // empty parameters.
    if (!Social().IsInitialized() || !dic) return;
    Social().LogAppEvent(eventId, 1.0f, Params(dic));
}

void FacebookDataAdapter::LevelBegin(const std::string& levelID) {
    Social().LogAppEvent(std::string(DAD::EVENTID_STARTLEVEL), 1.0f, {{"fb_level", levelID}});
}

void FacebookDataAdapter::LevelComplate(const std::string& levelID) {
    Social().LogAppEvent(std::string(DAD::EVENTID_OVERLEVEL), 1.0f, {{"fb_level", levelID}});
}

void FacebookDataAdapter::LevelFailed(const std::string& levelID, const std::string& reason) {
    Social().LogAppEvent(std::string(DAD::EVENTID_DYING), 1.0f, {{"fb_level", levelID}, {"fb_description", reason}});
}

void FacebookDataAdapter::Pay(double cash, double coin) {
    // The cash amount is logged as US dollars after narrowing to float. The coin count travels as
    // text in the description, so 100.0 becomes "100".
    Social().LogPurchase(static_cast<float>(cash), "USD", {{"fb_description", AnalyticsText(coin)}});
}

// ---- TalkingData ------------------------------------------------------------------

bool TalkingDataAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    // A null record or one of another type yields an empty app id, and OnStart is still called
    // with it.
    auto* record = dynamic_cast<TalkingDataConfig*>(adapterConfig);
    std::string appId = record ? record->appId : std::string();
    auto& sdk = Engine::TalkingDataSdk::Current();
    const bool started = sdk.OnStart(appId, "GP");
    sdk.SetExceptionReportEnabled(true);
    // Registered also without an appId (the settings' default); an SDK that
    // refuses a given appId is not.
    return started || appId.empty();
}

void TalkingDataAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    auto& sdk = Engine::TalkingDataSdk::Current();
    if (HasLabel(label)) {
        sdk.OnEvent(eventID, AnalyticsText(label), nullptr);
    } else {
        // Passes no label at all instead of an empty text, which keeps a missing label distinct
        // from an empty one.
        sdk.OnEvent(eventID, std::nullopt, nullptr);
    }
}

void TalkingDataAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    // The label is the fixed word "label"; the event's real content is in the parameters, which
    // are an empty object for a null dictionary.
    Engine::TalkingDataSdk::Current().OnEvent(eventId, std::string("label"), Params(dic));
}

void TalkingDataAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    Engine::TalkingDataSdk::Current().OnEvent(eventId, std::string("label"), Params(dic));
}

// ---- ThinkingData -----------------------------------------------------------------

bool ThinkingDataAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    auto* record = dynamic_cast<ThinkingDataConfig*>(adapterConfig);
    // Checked before the host object is created, so a failed start for lack of an app id leaves
    // nothing in the scene.
    if (!record || record->appId.empty()) return false;
    Engine::SceneObject* host = Engine::SceneObject::Create("ThinkingAnalytics");
    host->AddComponent<Engine::ThinkingAnalyticsHost>();
    // The host has to outlive the scene in which the adapter was started, as the adapter does not
    // create it again on a scene change.
    Engine::Object::KeepAcrossSceneLoads(host);
    return Engine::ThinkingDataSdk::Current().StartThinkingAnalytics(record->appId, record->serverUrl);
}

void ThinkingDataAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    SdkParams p = SdkParams::object();
    if (HasLabel(label)) {
        p["label"] = AnalyticsJson(label);
    } else {
        // An event without a label carries the property "null" with the text "null", so its
        // property set is not empty.
        p["null"] = "null";
    }
    Engine::ThinkingDataSdk::Current().Track(eventID, p);
}

void ThinkingDataAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    Engine::ThinkingDataSdk::Current().Track(eventId, Params(dic));
}

void ThinkingDataAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    Engine::ThinkingDataSdk::Current().Track(eventId, Params(dic));
}

void ThinkingDataAdapter::CustomEventDurationStart(const std::string& eventID) {
    // The set remembers which names have a timer running; starting a name twice leaves one entry,
    // so one end call uses it up.
    m_TimedEvents.insert(eventID);
    Engine::ThinkingDataSdk::Current().TimeEvent(eventID);
}

void ThinkingDataAdapter::CustomEventDuration(const std::string& eventID, std::int64_t duration) {
    // erase both tests for a started timer and consumes it. After a start of "load", a call with
    // 500 sends no duration property, leaving the time to the SDK; a second call with 500 and no
    // new start sends "duration" = 500.
    if (m_TimedEvents.erase(eventID) > 0) {
        Engine::ThinkingDataSdk::Current().Track(eventID, SdkParams::object());
    } else {
        Engine::ThinkingDataSdk::Current().Track(eventID, {{"duration", duration}});
    }
}

// ---- the publisher's embedded SDK ----------------------------------------------------

void EmbedSDKClient::Init(const EmbedSDKConfig* config) {
    auto activity = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
    // Keeps the application context, which lives as long as the process, and not the activity. It
    // must be set before the first Call, which passes it on.
    m_Context = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        Engine::JavaBridge::Call(activity, "getApplicationContext", {}));
    // A null config means debug off.
    bool debug = config && config->isDebugMode;
    // debug, attribution, Umeng, Facebook, Firebase
    Call("init", {debug, false, false, false, false});
}

void EmbedSDKClient::Call(const char* method, Engine::JavaArgs args) {
    // args is this method's own copy, so the insertion does not touch the caller's list.
    // Call("setUserAppId", {id}) reaches Java as (context, id).
    args.insert(args.begin(), m_Context);
    Engine::JavaBridge::CallStatic(kEmbedClass, method, args);
}

void EmbedSDKMgr::Init(const EmbedSDKConfig* config) {
    // Replaces an earlier client, so another Init starts the embedded SDK again with the new
    // record.
    m_Client = std::make_unique<EmbedSDKClient>();
    m_Client->Init(config);
}

namespace {
// Builds the single text argument for a list of names: "a" and "b" become "a,b", and an empty list
// becomes an empty text.
Engine::JavaValue Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ",") + n;
    return text;
}
} // namespace

void EmbedSDKMgr::SetWhitelist(const std::vector<std::string>& evtNames) {
    // Without a client the call is dropped silently; it is neither queued nor repeated after Init.
    // The same guard holds for the forwarding methods that follow.
    if (m_Client) m_Client->Call("setWhitelist", {Joined(evtNames)});
}
void EmbedSDKMgr::SetBlacklist(const std::vector<std::string>& evtNames) {
    if (m_Client) m_Client->Call("setBlacklist", {Joined(evtNames)});
}
void EmbedSDKMgr::SetUserProperty(const std::string& key, const std::string& value) {
    if (m_Client) m_Client->Call("setUserProperty", {key, value});
}
void EmbedSDKMgr::SetUserAppId(const std::string& userAppId) {
    if (m_Client) m_Client->Call("setUserAppId", {userAppId});
}
void EmbedSDKMgr::ReportSignUpSuccess(const std::string& type) {
    if (m_Client) m_Client->Call("reportSignUpSuccess", {type});
}
void EmbedSDKMgr::ReportSignUpFailed(const std::string& type, const std::string& description) {
    if (m_Client) m_Client->Call("reportSignUpFailed", {type, description});
}
void EmbedSDKMgr::ReportLogInSuccess(const std::string& type) {
    if (m_Client) m_Client->Call("reportLogInSuccess", {type});
}
void EmbedSDKMgr::ReportLogInFailed(const std::string& type, const std::string& description) {
    if (m_Client) m_Client->Call("reportLogInFailed", {type, description});
}
void EmbedSDKMgr::ReportLogOutSuccess(const std::string& context) {
    if (m_Client) m_Client->Call("reportLogOutSuccess", {context});
}
void EmbedSDKMgr::ReportLogOutFailed(const std::string& description) {
    if (m_Client) m_Client->Call("reportLogOutFailed", {description});
}
void EmbedSDKMgr::ReportUserADReward(const std::string& itemId, const std::string& itemType,
                                     const std::string& description, const std::string& value) {
    if (m_Client) m_Client->Call("reportUserADReward", {itemId, itemType, description, value});
}
void EmbedSDKMgr::ReportCustomEvent(const std::string& eventName, const EventDic& eventValues) {
    // The values cross the bridge as one JSON text, for example {"level":"3"}, and not as a Java
    // map.
    if (m_Client) m_Client->Call("reportCustomEvent", {eventName, Params(&eventValues).dump()});
}
void EmbedSDKMgr::SetEventProperty(const std::string& key, const std::string& value) {
    if (m_Client) m_Client->Call("setEventProperty", {key, value});
}
void EmbedSDKMgr::RemoveEventProperty(const std::string& key) {
    if (m_Client) m_Client->Call("removeEventProperty", {key});
}

// Assigns the whole list, so repeated starts do not pile up entries.
void EmbedSDKAdapter::SetIgnore() { m_LstEmbedIgnore = {std::string(DAD::W_AD_IMP)}; }

bool EmbedSDKAdapter::IsIgnoreEvt(const std::string& eventID) const {
    return std::find(m_LstEmbedIgnore.begin(), m_LstEmbedIgnore.end(), eventID) != m_LstEmbedIgnore.end();
}

bool EmbedSDKAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    SetIgnore();
    // A record of another type is passed on as null, which the client accepts as debug off.
    EmbedSDKMgr::S().Init(dynamic_cast<EmbedSDKConfig*>(adapterConfig));
    return true;
}

// ---- the event-tracking service "tea" -------------------------------------------------

std::string TTEventSender::GetABTestConf(const std::string& keyName, const std::string& defaultVal) {
    // Decided by presence, not content: a fetched empty value still wins over the stored
    // preference.
    if (auto it = m_ABConfDic.find(keyName); it != m_ABConfDic.end()) return it->second;
    return Engine::Prefs::GetString("LibraABConfig_" + keyName, defaultVal);
}

void TTEventSender::abConfsCallback(const std::string& resultStr) {
    // An empty result does not set the flag, so a later non-empty one can still be taken.
    if (resultStr.empty() || m_HasFetchLibraIos) return;
    std::string text = resultStr;
    std::erase(text, '"');
    std::vector<std::string> items;
    std::size_t start = 0;
    // Splits at every '=' and keeps empty pieces. "a=1=b=2" gives a, 1, b, 2, and "a==b=2" gives
    // a, an empty piece, b, 2. From "a=1=b" the unpaired b is dropped below, and a text without
    // '=' ends up with no items.
    while (true) {
        std::size_t at = text.find('=', start);
        items.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (items.size() % 2 != 0) items.pop_back();
    auto trim = [](std::string s) {
        // The parameter is an unsigned char because std::isspace is undefined for negative char
        // values, which bytes of non-ASCII text can be.
        auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
        return s;
    };
    // Collected in a local map so that a repeated key can abandon the whole result with the stored
    // values and the flag unchanged. Keys are compared after trimming, so "a=1= a=2" counts as a
    // repeat.
    std::map<std::string, std::string> fetched;
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        std::string key = trim(items[i]);
        if (!fetched.emplace(key, trim(items[i + 1])).second) {
            Log::e("abconfs exception:the key \"" + key + "\" is given twice");
            return;
        }
    }
    // Stored before the event is sent, so that a listener calling GetABTestConf finds the new
    // values. A result without a complete pair sends no event but still sets the flag, and later
    // results are then ignored.
    m_ABConfDic = std::move(fetched);
    if (items.size() >= 2) EventSystem::S().Send(SDKEventID::OnLibraABAllFetch);
    m_HasFetchLibraIos = true;
}

void TTEventSender::Reset() {
    // Lowering the flag lets abConfsCallback accept a result again.
    m_HasFetchLibraIos = false;
    m_ABConfDic.clear();
}

void TTEvtAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    EventDic map;
    // A missing label is sent as the text "null", while an empty string label stays empty.
    map.Set("label", HasLabel(label) ? AnalyticsText(label) : std::string("null"));
    TTEventSender::TTEventSendV3(eventID, map);
}

void TTEvtAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    TTEventSender::TTEventSendV3(eventId, dic ? *dic : EventDic());
}

void TTEvtAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    EventDic map;
    if (dic) {
        // The sender takes a map of strings, so typed values are flattened to text here; a true
        // becomes "True".
        for (const auto& [k, v] : *dic) map.Set(k, AnalyticsText(v));
    }
    TTEventSender::TTEventSendV3(eventId, map);
}

} // namespace Ostrel
