// The attribution SDK: install attribution and a few value events.
//
//     auto& sdk = AttributionSdk::Current();
//     sdk.SetDebugLog(true);
//     sdk.Init(devKey, appId, receiver);        // receiver: an AttributionReceiver
//     sdk.GetConversionData("AppsFlyerInstance");
//     sdk.Start();
//     sdk.SendEvent("af_purchase", {{"af_revenue", "2.99"}});
//
// The receiver's callbacks run on the main thread, at the start of a frame,
// as the service's messages reach the engine.
//
// AttributionStandIn, the local service installed by default, records every
// call under "appsflyer" in "<persistent>/sdk/analytics.jsonl" (SdkRecord)
// and answers from its script, "Resources/Config/StandIns/Attribution.json"
// (a copy in "<persistent>/StandIns/" wins; tests load text):
//
//     { "conversionData": { "afterFrames": 120, "data": { "af_status": "Non-organic" } },
//       "appOpenAttribution": { "afterFrames": 180, "data": { "link": "..." } },
//       "storeLink": { "afterFrames": 30, "link": "https://..." },
//       "installReferrer": { "organic": false, "afterFrames": 120, "fromOwnThread": true } }
//
// After Start, the conversion data ("data" as an object, or "text" given as
// it is, malformed on purpose or not) or a failure ("failure": "<message>")
// arrive `afterFrames` frames later; app-open attribution and a generated
// store link likewise when their members are present. "installReferrer" is
// read by the install-referrer Java stand-in (InstallReferrer.cpp). A
// malformed script is logged and nothing is answered.
#pragma once

#include <utility>
#include <vector>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

// The SDK's callbacks (all on the main thread).
class AttributionReceiver {
public:
    virtual ~AttributionReceiver() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
    virtual void onInviteLinkGenerated(const std::string&) {}
    virtual void onInviteLinkGeneratedFailure(const std::string&) {}
    virtual void onOpenStoreLinkGenerated(const std::string& link) = 0;
};

// An event's values, in the order the caller gave them.
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    // The service in use (the stand-in unless one was installed). Install
    // replaces it only between frames (start-up, tests).
    static AttributionSdk& Current();
    // Installs a service (null: back to the stand-in).
    static void Install(std::shared_ptr<AttributionSdk> sdk);

    virtual void SetDebugLog(bool on) = 0;
    virtual void SetCollectIMEI(bool on) = 0;
    virtual void SetCollectOaid(bool on) = 0;
    virtual void SetCollectAndroidId(bool on) = 0;
    virtual void SetMinTimeBetweenSessions(int seconds) = 0;
    virtual void Init(const std::string& devKey, const std::string& appId,
                      std::shared_ptr<AttributionReceiver> receiver) = 0;
    virtual void GetConversionData(const std::string& receiverName) = 0;
    virtual void Start() = 0;
    virtual void SendEvent(const std::string& eventName, const AttributionValues& values) = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    virtual void Log(const std::string& tag, const std::string& message) = 0;

    // A callback's JSON text as an object; null unless the text is a JSON
    // object of at most kMaxCallbackBytes (the reason goes to *why).
    static constexpr std::size_t kMaxCallbackBytes = 64 * 1024;
    static nlohmann::json CallbackStringToDictionary(std::string_view text, std::string* why = nullptr);
};

class AttributionStandIn final : public AttributionSdk {
public:
    AttributionStandIn();
    ~AttributionStandIn() override;

    // The stand-in behind Current() (null when another service is installed).
    static AttributionStandIn* Local();

    // Replaces the script; false (logged, nothing answered) when malformed.
    bool LoadScript(std::string_view text);
    void LoadDefaultScript();
    // The script's "installReferrer" member (null when absent).
    nlohmann::json installReferrerScript() const;

    void SetDebugLog(bool on) override;
    void SetCollectIMEI(bool on) override;
    void SetCollectOaid(bool on) override;
    void SetCollectAndroidId(bool on) override;
    void SetMinTimeBetweenSessions(int seconds) override;
    void Init(const std::string& devKey, const std::string& appId,
              std::shared_ptr<AttributionReceiver> receiver) override;
    void GetConversionData(const std::string& receiverName) override;
    void Start() override;
    void SendEvent(const std::string& eventName, const AttributionValues& values) override;
    void SetCustomerUserId(const std::string& id) override;
    void Log(const std::string& tag, const std::string& message) override;

    // Frames: answers whose time has come (main thread; the frame hook).
    void Tick();

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Engine
