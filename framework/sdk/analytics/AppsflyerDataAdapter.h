// The attribution adapter: starts the attribution SDK and passes on only the
// events of its white list, plus every payment. AppsFlyerInstance receives the
// SDK's callbacks and keeps the install's attribution status ("AppsFlyerAttr").
//
// The hub registers the adapter first (platform "appsflyer"); its plain
// CustomEvent skips it, CustomEventWithAppsflyer and every other fan-out
// reach it. Values go to the SDK as text (AnalyticsText).
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "platform/sdk/Attribution.h"

namespace Ostrel {

class AppsflyerDataAdapter : public DataAnalysisAdapterNoOps {
public:
    static constexpr const char* kPlatform = "appsflyer";

    std::string Platform() const override { return kPlatform; }
    int GetPriorityScore() override { return 0; }
    // Starts the SDK (debug log per the record, device-id collection, 2 s
    // between sessions, the receiver, conversion data); always true.
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label, EventDic* dic) override;
    void CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                          EventObjDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;
    void Pay(double cash, double coin) override;

    // Not taken by this adapter: logged, nothing changes.
    void AddIgnoreEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs) override;
    void AddWhiteListEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs) override;

    void AddAfWhiteListEvent(const std::vector<std::string>& eventIDs);
    bool IsWhiteEvt(const std::string& eventID) const;
    // The seventeen names passed on.
    static std::vector<std::string> DefaultWhiteList();

private:
    static void Send(const std::string& eventID, const Engine::AttributionValues& values);

    std::vector<std::string> m_LstAFWhiteList;
    bool m_HasWhiteList = false;
};

// The receiver of the attribution SDK's callbacks (main thread).
class AppsFlyerInstance : public TMonoSingleton<AppsFlyerInstance> {
public:
    static constexpr const char* kAttrKey = "AppsFlyerAttr";
    static constexpr const char* kReturnTimeEvent = "c_appflyer_return_time";

    AppsFlyerInstance() = default;
    AppsFlyerInstance(const AppsFlyerInstance& other) : TMonoSingleton<AppsFlyerInstance>(other) {}

    virtual void onConversionDataSuccess(const std::string& conversionData);
    virtual void onConversionDataFail(const std::string& error);
    virtual void onAppOpenAttribution(const std::string& attributionData);
    virtual void onAppOpenAttributionFailure(const std::string& error);
    virtual void onInviteLinkGenerated(const std::string&) {}
    virtual void onInviteLinkGeneratedFailure(const std::string&) {}
    // Opens the link when it is an http, https or market address; others are refused (logged).
    virtual void onOpenStoreLinkGenerated(const std::string& link);
    virtual void onDeepLinking(const std::string&) {}
    virtual void onRequestResponse(const std::string&) {}

    // "AppsFlyerAttr", trimmed and lower-cased, is "non-organic".
    bool IsNonOrganicUser() const;
    // The receiver handed to the SDK: forwards to this component while it lives.
    std::shared_ptr<Engine::AttributionReceiver> receiver();

    const std::string& afAwakeTimeString() const { return m_AfAwakeTimeString; }

    // Trimmed and lower-cased.
    static std::string NormalizeStatus(std::string_view status);

    void OnSingletonInit() override;

private:
    std::string m_AfAwakeTimeString = "0";
    bool m_CheckedAfCallbackTime = false;
    std::shared_ptr<Engine::AttributionReceiver> m_Receiver;
};

} // namespace Ostrel
