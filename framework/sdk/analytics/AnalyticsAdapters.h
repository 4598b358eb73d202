// The adapters of the social network's app events, TalkingData, ThinkingData,
// the publisher's embedded SDK and the event-tracking service "tea" (which no
// settings record names, so the hub never makes it). Rangers has its own
// header (RangersAdapter.h), attribution too (AppsflyerDataAdapter.h).
//
// What each passes on (everything not listed does nothing):
//   facebook      events with value 1, value events, level events, purchases
//   talkingData   events (with their label) and parameter events (label "label")
//   thinkingdata  events and parameter events as properties, timed events
//   embed         nothing from the hub; starts the embedded SDK
//   tea           hands events to TTEventSender, which sends nothing
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

// ---- the social network's app events --------------------------------------------

class FacebookDataAdapter : public DataAnalysisAdapterNoOps {
public:
    std::string Platform() const override { return "facebook"; }
    int GetPriorityScore() override { return 0; }
    // Initialises the social SDK when it is not yet; always true.
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    // The map's own "fb_description" wins over the label.
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label, EventDic* dic) override;
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                          EventObjDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;
    void LevelBegin(const std::string& levelID) override;
    void LevelComplate(const std::string& levelID) override;
    void LevelFailed(const std::string& levelID, const std::string& reason) override;
    void Pay(double cash, double coin) override;

};

// ---- TalkingData ------------------------------------------------------------------

class TalkingDataAdapter : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "talkingData"; }
    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;

protected:
    // False for an empty app id (the SDK then counts nothing).
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;
};

// ---- ThinkingData -----------------------------------------------------------------

class ThinkingDataAdapter : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "thinkingdata"; }
    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;
    void CustomEventDurationStart(const std::string& eventID) override;
    // Relies on the SDK's timer when one was started for the name; otherwise
    // the given duration goes out as the property "duration".
    void CustomEventDuration(const std::string& eventID, std::int64_t duration) override;

protected:
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

private:
    std::set<std::string> m_TimedEvents;
};

// ---- the publisher's embedded SDK ----------------------------------------------------

class EmbedSDKClient {
public:
    static constexpr const char* kEmbedClass = "rav.studio.embed.EmbedSDK";
    // Starts the SDK: debug per the record; attribution, Umeng, Facebook and
    // Firebase forwarding off.
    void Init(const EmbedSDKConfig* config);
    // Calls the SDK's static method `method` with the application context first.
    void Call(const char* method, Engine::JavaArgs args);

private:
    std::shared_ptr<Engine::JavaObject> m_Context;
};

class EmbedSDKMgr : public TSingleton<EmbedSDKMgr> {
public:
    void Init(const EmbedSDKConfig* config);
    void SetWhitelist(const std::vector<std::string>& evtNames);
    void SetBlacklist(const std::vector<std::string>& evtNames);
    void SetUserProperty(const std::string& key, const std::string& value);
    void SetUserAppId(const std::string& userAppId);
    void ReportSignUpSuccess(const std::string& type);
    void ReportSignUpFailed(const std::string& type, const std::string& description);
    void ReportLogInSuccess(const std::string& type);
    void ReportLogInFailed(const std::string& type, const std::string& description);
    void ReportLogOutSuccess(const std::string& context);
    void ReportLogOutFailed(const std::string& description);
    void ReportUserADReward(const std::string& itemId, const std::string& itemType, const std::string& description,
                            const std::string& value);
    void ReportCustomEvent(const std::string& eventName, const EventDic& eventValues);
    void SetEventProperty(const std::string& key, const std::string& value);
    void RemoveEventProperty(const std::string& key);
    bool hasClient() const { return m_Client != nullptr; }
    void Reset() { m_Client.reset(); }

private:
    std::unique_ptr<EmbedSDKClient> m_Client;
};

class EmbedSDKAdapter : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "embed"; }
    void SetIgnore();
    bool IsIgnoreEvt(const std::string& eventID) const;

protected:
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

private:
    std::vector<std::string> m_LstEmbedIgnore;
};

// ---- the event-tracking service "tea" -------------------------------------------------

struct TTEvtConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.TTEvtAdapter"; }
};

class TTEventSender {
public:
    static void TTEventSendV3(const std::string&, const EventDic&) {}
    static void GetABTestConfs() {}
    // The fetched value, else the preference "LibraABConfig_" + keyName.
    static std::string GetABTestConf(const std::string& keyName, const std::string& defaultVal);
    // Takes fetched A/B values "k1=v1=k2=v2" once (quotes removed; an odd
    // last item dropped). A key given twice is logged and nothing changes.
    static void abConfsCallback(const std::string& resultStr);
    static bool hasFetchLibraIos() { return m_HasFetchLibraIos; }
    static const std::map<std::string, std::string>& abConfDic() { return m_ABConfDic; }
    static void Reset();

private:
    static inline bool m_HasFetchLibraIos = false;
    static inline std::map<std::string, std::string> m_ABConfDic;
};

class TTEvtAdapter : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "tea"; }
    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;
};

// An engine component class with nothing in it; nothing derives from it.
class AbstractClient : public Engine::Component {};

} // namespace Ostrel
