// The interface of one analytics back end, and a base with every operation
// doing nothing.
//
//     class MyAdapter : public AbstractDataAnalysisAdapter {
//     public:
//         std::string Platform() const override { return "my"; }
//         void CustomEvent(const std::string& id, const AnalyticsValue& label) override { ... }
//     protected:
//         bool DoAdapterInit(SDKConfig*, SDKAdapterConfig* record) override { ...start the SDK...; return true; }
//     };
//     OSTREL_REGISTER_SDK_ADAPTER(MyAdapter, IDataAnalysisAdapter)
//
// The hub (DataAnalysisMgr) makes adapters by their records' class names,
// registers those whose InitWithConfig answers true and hands every call to
// them in registration order, on the main thread. Maps travel by pointer
// (null: no map); an adapter may add entries to the caller's map, and they
// stay there for the adapters after it. A label that is the empty
// AnalyticsValue means "no label".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/core/SDKAdapter.h"

namespace Ostrel {

class IDataAnalysisAdapter : public virtual ISDKAdapter {
public:
    // The back end's platform id ("appsflyer" is the attribution adapter).
    virtual std::string Platform() const = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void OnApplicationFocus() = 0;
    virtual void LevelBegin(const std::string& levelID) = 0;
    virtual void LevelComplate(const std::string& levelID) = 0;
    virtual void LevelFailed(const std::string& levelID, const std::string& reason) = 0;
    virtual void CustomEvent(const std::string& eventID, const AnalyticsValue& label) = 0;
    virtual void CustomValueEvent(const std::string& eventID, float value, const std::string& label, EventDic* dic) = 0;
    virtual void CustomValueEvent(const std::string& eventID, float value, const std::string& label,
                                  EventObjDic* dic) = 0;
    virtual void CustomEventDurationStart(const std::string& eventID) = 0;
    virtual void CustomEventDuration(const std::string& eventID, std::int64_t duration) = 0;
    virtual void CustomEventMapValue(const std::string& key, const std::string& value) = 0;
    virtual void CustomEventMapSend(const std::string& eventID) = 0;
    virtual void Pay(double cash, double coin) = 0;
    virtual void SetUserLevel(int level) = 0;
    virtual void CustomEventDic(const std::string& eventId, EventDic* dic) = 0;
    virtual void CustomEventDic(const std::string& eventId, EventObjDic* dic) = 0;
    virtual void CheckRemoteConfig() = 0;
    virtual void AddIgnoreEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs) = 0;
    virtual void AddWhiteListEvent(const std::string& adapterClassName, const std::vector<std::string>& eventIDs) = 0;
};

// Every event operation does nothing; adapters override what their service
// takes. Adapters that start without the SDK adapter base derive from this.
class DataAnalysisAdapterNoOps : public IDataAnalysisAdapter {
public:
    void OnApplicationQuit() override {}
    void OnApplicationFocus() override {}
    void LevelBegin(const std::string&) override {}
    void LevelComplate(const std::string&) override {}
    void LevelFailed(const std::string&, const std::string&) override {}
    void CustomEvent(const std::string&, const AnalyticsValue&) override {}
    void CustomValueEvent(const std::string&, float, const std::string&, EventDic*) override {}
    void CustomValueEvent(const std::string&, float, const std::string&, EventObjDic*) override {}
    void CustomEventDurationStart(const std::string&) override {}
    void CustomEventDuration(const std::string&, std::int64_t) override {}
    void CustomEventMapValue(const std::string&, const std::string&) override {}
    void CustomEventMapSend(const std::string&) override {}
    void Pay(double, double) override {}
    void SetUserLevel(int) override {}
    void CustomEventDic(const std::string&, EventDic*) override {}
    void CustomEventDic(const std::string&, EventObjDic*) override {}
    void CheckRemoteConfig() override {}
    void AddIgnoreEvent(const std::string&, const std::vector<std::string>&) override {}
    void AddWhiteListEvent(const std::string&, const std::vector<std::string>&) override {}
};

// The same on the SDK adapter base (record, priority, DoAdapterInit).
class AbstractDataAnalysisAdapter : public AbstractSDKAdapter, public DataAnalysisAdapterNoOps {};

} // namespace Ostrel
