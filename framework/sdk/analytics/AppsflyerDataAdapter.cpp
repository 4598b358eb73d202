/*
 * Filters game events by a white list and passes them to the attribution SDK as text pairs, then
 * turns the SDK's answer about the install into stored status and further events. InitWithConfig
 * fills the list, hands the SDK a receiver and starts it; events that pass IsWhiteEvt end in Send,
 * which Pay reaches directly. Callbacks travel from the SDK through ReceiverForward to
 * AppsFlyerInstance. The first status is kept in preferences under kAttrKey, where later callbacks
 * and IsNonOrganicUser read it.
 */
#include "framework/sdk/analytics/AppsflyerDataAdapter.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/analytics/LogMask.h"
#include "framework/sdk/core/SDKEventID.h"
#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

OSTREL_REGISTER_SDK_ADAPTER(AppsflyerDataAdapter, IDataAnalysisAdapter)
ENGINE_REGISTER_COMPONENT(AppsFlyerInstance)

namespace {

using DAD = DataAnalysisDefine;

// The amount goes under "af_revenue" for w_ad_imp and under "revenue" for other events, even
// af_purchase; Pay names its own "af_revenue" field instead.
std::string ValueKey(const std::string& eventID) {
    return eventID == DAD::W_AD_IMP ? std::string(DAD::AF_SDK_VALUE) : std::string("revenue");
}

Engine::AttributionValues::iterator FindKey(Engine::AttributionValues& values, std::string_view key) {
    return std::find_if(values.begin(), values.end(), [&](const auto& e) { return e.first == key; });
}

// Works on a plain sequence of pairs, which would accept a repeated key. Replacing in place keeps
// one entry per key at its first position, as OrderedDic::Set does.
void SetValue(Engine::AttributionValues& values, std::string_view key, std::string value) {
    auto it = FindKey(values, key);
    if (it != values.end()) {
        it->second = std::move(value);
    } else {
        values.emplace_back(std::string(key), std::move(value));
    }
}

// Forwards the SDK's callbacks to the receiver component while it lives.
class ReceiverForward final : public Engine::AttributionReceiver {
public:
    explicit ReceiverForward(Engine::Handle<AppsFlyerInstance> target) : m_Target(target) {}
    void onConversionDataSuccess(const std::string& d) override {
        if (m_Target) m_Target->onConversionDataSuccess(d);
    }
    void onConversionDataFail(const std::string& e) override {
        if (m_Target) m_Target->onConversionDataFail(e);
    }
    void onAppOpenAttribution(const std::string& d) override {
        if (m_Target) m_Target->onAppOpenAttribution(d);
    }
    void onAppOpenAttributionFailure(const std::string& e) override {
        if (m_Target) m_Target->onAppOpenAttributionFailure(e);
    }
    void onInviteLinkGenerated(const std::string& l) override {
        if (m_Target) m_Target->onInviteLinkGenerated(l);
    }
    void onInviteLinkGeneratedFailure(const std::string& e) override {
        if (m_Target) m_Target->onInviteLinkGeneratedFailure(e);
    }
    void onOpenStoreLinkGenerated(const std::string& l) override {
        if (m_Target) m_Target->onOpenStoreLinkGenerated(l);
    }

private:
    // A handle rather than an owning pointer: the component holds this forwarder through
    // m_Receiver and the SDK is given it too, so it may outlive the component. Each callback tests
    // the handle first and drops the call once the component is gone.
    Engine::Handle<AppsFlyerInstance> m_Target;
};

} // namespace

// ---- adapter -----------------------------------------------------------------------------

std::vector<std::string> AppsflyerDataAdapter::DefaultWhiteList() {
    return {std::string(DAD::AdLTV_OneDay_Top10Percent),
            std::string(DAD::AdLTV_OneDay_Top20Percent),
            std::string(DAD::AdLTV_OneDay_Top30Percent),
            std::string(DAD::AdLTV_OneDay_Top40Percent),
            std::string(DAD::AdLTV_OneDay_Top50Percent),
            std::string(DAD::FirstDay_LevelEvents_ThirtyPercent),
            std::string(DAD::FirstDay_LevelEvents_FortyPercent),
            std::string(DAD::FirstDay_LevelEvents_ThirtyFivePercent),
            std::string(DAD::FirstDay_RewardVideo_ThirtyPercent),
            std::string(DAD::FirstDay_RewardVideo_FortyPercent),
            std::string(DAD::FirstDay_RewardVideo_ThirtyFivePercent),
            std::string(DAD::FirstDay_withdraw_success),
            std::string(DAD::Daily_withdraw_success),
            std::string(DAD::W_AD_IMP),
            std::string(DAD::af_purchase),
            std::string(DAD::af_app_opened),
            std::string(DAD::Total_Ads_Revenue_001)};
}

bool AppsflyerDataAdapter::InitWithConfig(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    Engine::AttributionSdk& sdk = Engine::AttributionSdk::Current();
    if (adapterConfig && adapterConfig->isDebugMode) sdk.SetDebugLog(true);
    // Replaces the whole list, so names given to AddAfWhiteListEvent before this call are lost;
    // add them afterwards.
    m_LstAFWhiteList = DefaultWhiteList();
    m_HasWhiteList = true;
    sdk.SetCollectIMEI(true);
    sdk.SetCollectOaid(true);
    sdk.SetCollectAndroidId(true);
    sdk.SetMinTimeBetweenSessions(2);
    // The cast gives null for a null config or one of another type; Init then gets an empty key,
    // and the method still returns true.
    auto* record = dynamic_cast<AppsflyerConfig*>(adapterConfig);
    std::shared_ptr<Engine::AttributionReceiver> receiver;
    // Without an instance the receiver stays null, so AppsFlyerInstance must exist before this
    // point for its callbacks to arrive.
    if (AppsFlyerInstance* instance = AppsFlyerInstance::S()) receiver = instance->receiver();
    sdk.Init(record ? record->appKey : std::string(), Engine::Application::identifier(), receiver);
    sdk.GetConversionData("AppsFlyerInstance");
    sdk.Start();
    return true;
}

// Does no white-list check itself: every caller except Pay must test IsWhiteEvt first.
void AppsflyerDataAdapter::Send(const std::string& eventID, const Engine::AttributionValues& values) {
    Engine::AttributionSdk::Current().SendEvent(eventID, values);
}

void AppsflyerDataAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    if (!IsWhiteEvt(eventID)) return;
    Engine::AttributionValues values;
    // Only the null state leaves "description" out. An empty text label is still sent as an empty
    // description, unlike in the CustomValueEvent overloads, which skip it.
    if (!std::holds_alternative<std::monostate>(label)) values.emplace_back("description", AnalyticsText(label));
    Send(eventID, values);
}

void AppsflyerDataAdapter::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                            EventDic* dic) {
    if (!IsWhiteEvt(eventID)) return;
    EventDic local;
    // With a map given, the defaults below are written into the caller's own map; the local one
    // only serves a null pointer. Keys already present win: w_ad_imp with value 2.99f and a map
    // holding af_revenue "1.5" sends "1.5", while without that key "2.99" is added.
    EventDic& map = dic ? *dic : local;
    const std::string key = ValueKey(eventID);
    if (!map.ContainsKey(key)) map.Set(key, AnalyticsText(value));
    if (!label.empty() && !map.ContainsKey("description")) map.Set("description", label);
    Engine::AttributionValues values(map.begin(), map.end());
    Send(eventID, values);
}

void AppsflyerDataAdapter::CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                            EventObjDic* dic) {
    if (!IsWhiteEvt(eventID)) return;
    Engine::AttributionValues values;
    // The defaults go in first and the map's entries then overwrite them, so the caller's keys win
    // here too. Unlike the text overload, this one builds a separate list and leaves the caller's
    // map unchanged.
    values.emplace_back(ValueKey(eventID), AnalyticsText(value));
    if (!label.empty()) values.emplace_back("description", label);
    if (dic) {
        for (const auto& [k, v] : *dic) SetValue(values, k, AnalyticsText(v));
    }
    Send(eventID, values);
}

void AppsflyerDataAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    // A null map drops the event altogether, while an empty map still sends it without parameters.
    if (!IsWhiteEvt(eventId) || !dic) return;
    Send(eventId, Engine::AttributionValues(dic->begin(), dic->end()));
}

void AppsflyerDataAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    if (!IsWhiteEvt(eventId) || !dic) return;
    Engine::AttributionValues values;
    for (const auto& [k, v] : *dic) SetValue(values, k, AnalyticsText(v));
    Send(eventId, values);
}

void AppsflyerDataAdapter::Pay(double cash, double coin) {
    // Skips IsWhiteEvt, so payments go out even before a white list exists. The currency is fixed
    // and cash is not converted, so callers must pass dollars.
    Send(std::string(DAD::af_purchase),
         {{"af_revenue", AnalyticsText(cash)}, {"af_content_id", AnalyticsText(coin)}, {"af_currency", "USD"}});
}

void AppsflyerDataAdapter::AddIgnoreEvent(const std::string& adapterClassName, const std::vector<std::string>&) {
    Log::w("AppsflyerDataAdapter: AddIgnoreEvent ({0}) is not supported; nothing changes", adapterClassName);
}

void AppsflyerDataAdapter::AddWhiteListEvent(const std::string& adapterClassName, const std::vector<std::string>&) {
    Log::w("AppsflyerDataAdapter: AddWhiteListEvent ({0}) is not supported; nothing changes", adapterClassName);
}

void AppsflyerDataAdapter::AddAfWhiteListEvent(const std::vector<std::string>& eventIDs) {
    // Setting the flag makes the list active even before InitWithConfig, then holding just these
    // names. Repeats are not filtered out; they change nothing, as IsWhiteEvt only looks for
    // presence.
    m_HasWhiteList = true;
    m_LstAFWhiteList.insert(m_LstAFWhiteList.end(), eventIDs.begin(), eventIDs.end());
}

bool AppsflyerDataAdapter::IsWhiteEvt(const std::string& eventID) const {
    // False for every name until a list has been set. The match is exact and case-sensitive, so a
    // name with a number appended needs its own entry.
    return m_HasWhiteList && std::find(m_LstAFWhiteList.begin(), m_LstAFWhiteList.end(), eventID) != m_LstAFWhiteList.end();
}

// ---- receiver ----------------------------------------------------------------------------

std::string AppsFlyerInstance::NormalizeStatus(std::string_view status) {
    while (!status.empty() && std::isspace(static_cast<unsigned char>(status.front()))) status.remove_prefix(1);
    while (!status.empty() && std::isspace(static_cast<unsigned char>(status.back()))) status.remove_suffix(1);
    std::string out(status);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values. "
    // Non-Organic " comes out as "non-organic".
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

void AppsFlyerInstance::OnSingletonInit() {
    Engine::Object::KeepAcrossSceneLoads(sceneObject());
    // Start point for the return time measured in onConversionDataSuccess.
    m_AfAwakeTimeString = CustomExtensions::GetTimeStamp();
}

std::shared_ptr<Engine::AttributionReceiver> AppsFlyerInstance::receiver() {
    // Made once, on first request, and reused, so repeated calls hand out the same forwarder.
    if (!m_Receiver) m_Receiver = std::make_shared<ReceiverForward>(Engine::Handle<AppsFlyerInstance>(this));
    return m_Receiver;
}

bool AppsFlyerInstance::IsNonOrganicUser() const {
    // Read from preferences on each call. It is false while no status is stored, so false does not
    // by itself mean an organic install.
    return NormalizeStatus(Engine::Prefs::GetString(kAttrKey, "")) == "non-organic";
}

void AppsFlyerInstance::onConversionDataSuccess(const std::string& conversionData) {
    Engine::AttributionSdk& sdk = Engine::AttributionSdk::Current();
    sdk.Log("didReceiveConversionData", LogMask::MaskJsonText(conversionData));
    std::string why;
    nlohmann::json data = Engine::AttributionSdk::CallbackStringToDictionary(conversionData, &why);
    if (data.is_null()) {
        Log::w("AppsFlyerInstance: conversion data ignored: {0}", why);
        return;
    }
    auto it = data.find("af_status");
    // Data without af_status ends here: nothing is stored and OnSDKConfSuccFetched is not sent.
    if (it == data.end()) return;
    // A status that is not a string is taken as its JSON text, so the number 1 becomes "1".
    // Normalizing before the comparison keeps "Organic" and "organic" from counting as a change.
    const std::string status = NormalizeStatus(it->is_string() ? it->get<std::string>() : it->dump());
    try {
        DataAnalysisMgr* hub = DataAnalysisMgr::S();
        const std::string saved = Engine::Prefs::GetString(kAttrKey, "");
        // The first non-empty status stays for good. A later, different one is only logged and
        // reported, and the stored value is not replaced.
        if (saved.empty()) {
            Engine::Prefs::SetString(kAttrKey, status);
            if (hub) hub->CustomEvent("AppsFlyerAttribute", status);
        } else if (status != saved) {
            Log::e("AppsFlyerTrackerCallbacks SaveAttr:" + saved + "   CurrentAttr:" + status);
            if (hub) hub->CustomEvent("AppsFlyerTrackerExpection", status);
        }
        // Sent for each callback that carries a status, including repeated and differing ones, so
        // listeners must cope with more than one.
        EventSystem::S().Send(SDKEventID::OnSDKConfSuccFetched);
        if (!m_CheckedAfCallbackTime) {
            // Set before the work, so the return time gets one attempt per instance even if
            // something below throws.
            m_CheckedAfCallbackTime = true;
            std::int64_t awake = 0;
            try {
                awake = std::stoll(m_AfAwakeTimeString);
            } catch (const std::exception&) {
                // Unreadable start text counts as 0, so the event is still sent instead of ending
                // in the outer catch.
                awake = 0;
            }
            std::int64_t now = std::stoll(CustomExtensions::GetTimeStamp());
            // Milliseconds to whole seconds, rounded down: a start at 1000 and now at 6500 give 5.
            std::int64_t seconds = (now - awake) / 1000;
            // Uses the stored status, not the one just received. Anything other than "organic"
            // gets the other prefix, such as "nonOrganic_5".
            bool organic = NormalizeStatus(Engine::Prefs::GetString(kAttrKey, "")) == "organic";
            std::string label = (organic ? "organic_" : "nonOrganic_") + std::to_string(seconds);
            if (hub) hub->CustomEventLifeCircleSingle(kReturnTimeEvent, label);
        }
    } catch (const std::exception& e) {
        // Keeps exceptions from the hub, the event listeners or the time parsing from passing back
        // into the SDK's callback.
        Log::e(std::string("AppsFlyerTrackerCallbacks:") + e.what());
    }
}

void AppsFlyerInstance::onConversionDataFail(const std::string& error) {
    // Only logged: the stored status stays as it is and OnSDKConfSuccFetched is not sent.
    Engine::AttributionSdk::Current().Log("didReceiveConversionDataWithError", error);
}

void AppsFlyerInstance::onAppOpenAttribution(const std::string& attributionData) {
    Engine::AttributionSdk::Current().Log("onAppOpenAttribution", LogMask::MaskJsonText(attributionData));
}

void AppsFlyerInstance::onAppOpenAttributionFailure(const std::string& error) {
    Engine::AttributionSdk::Current().Log("onAppOpenAttributionFailure", error);
}

void AppsFlyerInstance::onOpenStoreLinkGenerated(const std::string& link) {
    std::string scheme;
    if (auto colon = link.find(':'); colon != std::string::npos) scheme = NormalizeStatus(link.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "market") {
        Log::w("AppsFlyerInstance: store link refused (only http, https and market links open): {0}", link);
        return;
    }
    Engine::Application::OpenURL(link);
}

} // namespace Ostrel
