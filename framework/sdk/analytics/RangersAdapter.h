// The Rangers log service: its adapter and its client over the Java bridge.
//
// The adapter starts the client with the record's app id and channel (the
// mediation SDK's channel when the record has none) and sends the hub's
// events as "onEventV3" with a JSON object: an int value as a JSON int, a
// float as a JSON double, every other value as its text.
#pragma once

#include <memory>
#include <string>

#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/analytics/IDataAnalysisAdapter.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

class IRangersClient {
public:
    virtual ~IRangersClient() = default;
    virtual void InitConf(const std::string& appId, const std::string& channel) = 0;
    virtual void SetUserId(const std::string& uuid) = 0;
    // A null map sends the label alone.
    virtual void SendEvent(const std::string& label, const EventObjDic* dictParams) = 0;
    virtual int GetABIntValue(const std::string& key, int defaultVal) = 0;
    virtual std::string GetABStringValue(const std::string& key, const std::string& defaultVal) = 0;
    virtual bool GetABBoolValue(const std::string& key, bool defaultVal) = 0;
    // Empty (null) before InitConf.
    virtual std::string GetABVersion() = 0;
};

class RangersAndroidClient final : public IRangersClient {
public:
    static constexpr const char* kAppLogClass = "com.bytedance.applog.AppLog";
    RangersAndroidClient();

    void InitConf(const std::string& appId, const std::string& channel) override;
    void SetUserId(const std::string& uuid) override;
    void SendEvent(const std::string& label, const EventObjDic* dictParams) override;
    int GetABIntValue(const std::string& key, int defaultVal) override;
    std::string GetABStringValue(const std::string& key, const std::string& defaultVal) override;
    bool GetABBoolValue(const std::string& key, bool defaultVal) override;
    std::string GetABVersion() override;
    bool inited() const { return mInited; }

private:
    std::shared_ptr<Engine::JavaClassStandIn> mRangersLogClass;
    std::shared_ptr<Engine::JavaObject> mRangersInitConf;
    std::shared_ptr<Engine::JavaObject> mContext;
    std::shared_ptr<Engine::JavaObject> mApplication;
    bool mInited = false;
};

class RangersDummyClient final : public IRangersClient {
public:
    void InitConf(const std::string&, const std::string&) override {}
    void SetUserId(const std::string&) override {}
    void SendEvent(const std::string&, const EventObjDic*) override {}
    int GetABIntValue(const std::string&, int defaultVal) override { return defaultVal; }
    std::string GetABStringValue(const std::string&, const std::string& defaultVal) override { return defaultVal; }
    bool GetABBoolValue(const std::string&, bool defaultVal) override { return defaultVal; }
    std::string GetABVersion() override { return {}; }
};

class RangersClientMgr : public TSingleton<RangersClientMgr> {
public:
    // The client, a RangersAndroidClient made on first use.
    IRangersClient& GetInstance();
    // Replaces the client (tests; null: a new Android client on next use).
    void SetInstance(std::unique_ptr<IRangersClient> client) { m_RangersInstance = std::move(client); }

private:
    std::unique_ptr<IRangersClient> m_RangersInstance;
};

class RangersAdapter : public AbstractDataAnalysisAdapter {
public:
    std::string Platform() const override { return "rangers"; }
    void CustomEvent(const std::string& eventID, const AnalyticsValue& label) override;
    void CustomEventDic(const std::string& eventId, EventDic* dic) override;
    void CustomEventDic(const std::string& eventId, EventObjDic* dic) override;

protected:
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;
};

} // namespace Ostrel
