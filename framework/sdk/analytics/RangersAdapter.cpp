/*
 * Sends the hub's analytics events to the AppLog Java class over the bridge and reads A/B values
 * back. RangersAdapter turns each hub call into an event map and passes it to the shared client
 * held by RangersClientMgr. InitConf has to run first: until it sets mInited, events and user ids
 * are dropped and the A/B getters answer the caller's default. A world reset discards the client,
 * so the next use builds a new one that needs InitConf again.
 */
#include "framework/sdk/analytics/RangersAdapter.h"

#include "platform/engine/World.h"
#include "platform/sdk/Mediation.h"

namespace Ostrel {

OSTREL_REGISTER_SDK_ADAPTER(RangersAdapter, IDataAnalysisAdapter)

namespace {
using Engine::JavaBridge;
using Engine::JavaValue;

// Dropping the client also gives up its references to the activity and application objects, which
// the constructor of the next client fetches anew.
[[maybe_unused]] const int s_ResetListener =
    Engine::World::AddResetListener([] { RangersClientMgr::S().SetInstance(nullptr); });

// The bridge's value of one event parameter.
JavaValue ParamValue(const AnalyticsValue& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    // The widening is exact, so 0.1f reaches the JSON object as about 0.10000000149 and not as
    // 0.1.
    if (const float* f = std::get_if<float>(&v)) return static_cast<double>(*f);
    return AnalyticsText(v);
}
} // namespace

// ---- client -------------------------------------------------------------------------

RangersAndroidClient::RangersAndroidClient() {
    mRangersLogClass = JavaBridge::FindClass(kAppLogClass);
    mContext = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        JavaBridge::GetStatic(JavaBridge::kPlayerClass, "currentActivity"));
    // The application is asked of the activity, so mContext has to be filled first.
    mApplication = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(JavaBridge::Call(mContext, "getApplication", {}));
}

// The order matters: the picker takes the config as an argument, so the config is built first, and
// init comes last because it hands the finished config to the SDK.
void RangersAndroidClient::InitConf(const std::string& appId, const std::string& channel) {
    auto asObject = [](const JavaValue& v) { return Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(v); };
    mRangersInitConf = JavaBridge::New("com.bytedance.applog.InitConfig", {appId, channel});
    mRangersInitConf = asObject(JavaBridge::Call(mRangersInitConf, "setUriConfig", {1}));
    auto picker = JavaBridge::New("com.bytedance.applog.picker.Picker", {mApplication, mRangersInitConf});
    mRangersInitConf = asObject(JavaBridge::Call(mRangersInitConf, "setPicker", {picker}));
    JavaBridge::Call(mRangersInitConf, "setAbEnable", {true});
    mRangersInitConf = asObject(JavaBridge::Call(mRangersInitConf, "setEnablePlay", {true}));
    mRangersInitConf = asObject(JavaBridge::Call(mRangersInitConf, "setAutoStart", {true}));
    if (mRangersLogClass) mRangersLogClass->CallStatic("init", {mContext, mRangersInitConf});
    // Set even when the AppLog class was not found, which is why the other methods test
    // mRangersLogClass beside this flag.
    mInited = true;
}

void RangersAndroidClient::SetUserId(const std::string& uuid) {
    if (mInited && mRangersLogClass) mRangersLogClass->CallStatic("setUserUniqueID", {uuid});
}

void RangersAndroidClient::SendEvent(const std::string& label, const EventObjDic* dictParams) {
    if (!mInited || !mRangersLogClass) return;
    if (!dictParams) {
        mRangersLogClass->CallStatic("onEventV3", {label});
        return;
    }
    // An empty map still gets here and sends an empty JSON object; only a null map takes the
    // branch above.
    auto json = JavaBridge::New("org.json.JSONObject", {});
    for (const auto& [key, value] : *dictParams) JavaBridge::Call(json, "put", {key, ParamValue(value)});
    mRangersLogClass->CallStatic("onEventV3", {label, json});
}

int RangersAndroidClient::GetABIntValue(const std::string& key, int defaultVal) {
    if (!mInited || !mRangersLogClass) return defaultVal;
    // The default is used twice: the SDK gets it with the key, and JavaAs gets it as the fallback
    // for the returned value.
    return Engine::JavaAs<int>(mRangersLogClass->CallStatic("getAbConfig", {key, defaultVal}), defaultVal);
}

std::string RangersAndroidClient::GetABStringValue(const std::string& key, const std::string& defaultVal) {
    if (!mInited || !mRangersLogClass) return defaultVal;
    return Engine::JavaAs<std::string>(mRangersLogClass->CallStatic("getAbConfig", {key, defaultVal}), defaultVal);
}

bool RangersAndroidClient::GetABBoolValue(const std::string& key, bool defaultVal) {
    if (!mInited || !mRangersLogClass) return defaultVal;
    return Engine::JavaAs<bool>(mRangersLogClass->CallStatic("getAbConfig", {key, defaultVal}), defaultVal);
}

std::string RangersAndroidClient::GetABVersion() {
    if (!mInited || !mRangersLogClass) return {};
    return Engine::JavaAs<std::string>(mRangersLogClass->CallStatic("getAbSdkVersion", {}));
}

// The reference is good until SetInstance replaces the client, so callers fetch it for each use
// and do not keep it.
IRangersClient& RangersClientMgr::GetInstance() {
    if (!m_RangersInstance) m_RangersInstance = std::make_unique<RangersAndroidClient>();
    return *m_RangersInstance;
}

// ---- adapter ------------------------------------------------------------------------

bool RangersAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig* adapterConfig) {
    // The cast gives null both for a missing record and for a record of another class, so one test
    // covers both. Answering false keeps the adapter from being registered.
    auto* record = dynamic_cast<RangersConfig*>(adapterConfig);
    if (!record || record->appId.empty()) return false;
    std::string channel = !record->channel.empty() ? record->channel : Engine::TorvaneConfigUtil::GetChannel();
    RangersClientMgr::S().GetInstance().InitConf(record->appId, channel);
    return true;
}

void RangersAdapter::CustomEvent(const std::string& eventID, const AnalyticsValue& label) {
    EventObjDic map;
    if (std::holds_alternative<std::monostate>(label)) {
        // An event without a label still carries one parameter, "null" with the text "null". With
        // a label of int 5 the object is {"label":5}.
        map.Set("null", std::string("null"));
    } else {
        map.Set("label", label);
    }
    RangersClientMgr::S().GetInstance().SendEvent(eventID, &map);
}

void RangersAdapter::CustomEventDic(const std::string& eventId, EventDic* dic) {
    // A null dic becomes an empty map here, so the event goes out with an empty JSON object. The
    // EventObjDic overload below passes its null on, and that event goes out with the label alone.
    EventObjDic map;
    if (dic) {
        for (const auto& [k, v] : *dic) map.Set(k, v);
    }
    RangersClientMgr::S().GetInstance().SendEvent(eventId, &map);
}

void RangersAdapter::CustomEventDic(const std::string& eventId, EventObjDic* dic) {
    RangersClientMgr::S().GetInstance().SendEvent(eventId, dic);
}

} // namespace Ostrel
