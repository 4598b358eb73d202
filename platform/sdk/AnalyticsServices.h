// The analytics services' SDKs besides attribution: the social network's app
// events, TalkingData and ThinkingData, each an interface and a local
// stand-in; the Rangers and embedded-SDK Java classes live on the Java
// bridge (AnalyticsJava.cpp).
//
//     SocialAppEvents::Current().LogAppEvent("Event_StartLevel", 1.0f, {{"fb_level", "3"}});
//     TalkingDataSdk::Current().OnEvent("AppStart", "coldLa", {});
//     ThinkingDataSdk::Current().Track("AppStart", {{"label", "coldLa"}});
//
// The stand-ins answer on the caller's thread and record every call in
// "<persistent>/sdk/analytics.jsonl" under their service ("facebook",
// "talkingData", "thinkingdata"; the Java ones "rangers" and "embed"). Their
// script is "Resources/Config/StandIns/Analytics.json" (a copy in
// "<persistent>/StandIns/" wins; tests load text):
//
//     { "facebook": { "initialised": true, "afterFrames": 60 },
//       "failStart": ["thinkingdata"],
//       "rangers": { "ab": { "coins": 5, "mode": "b", "on": true }, "abVersion": "v1" } }
//
// "facebook": whether the social SDK reports itself initialised after its
// init (and how many frames later); "failStart": services whose start
// reports failure (recorded, and the stand-in stays unstarted); "rangers":
// the A/B values and version the Rangers log class answers. Without a
// readable script every service starts initialised. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"

namespace Engine {

// Parameters as the SDKs take them: a JSON object of typed values, in order.
using SdkParams = nlohmann::ordered_json;

class AnalyticsServicesScript {
public:
    // Replaces the script; false (logged; defaults apply) when malformed.
    static bool Load(std::string_view text);
    static void LoadDefault();
    // The script (an object; empty when none).
    static nlohmann::json Get();
    // Whether the script makes `service`'s start fail.
    static bool StartFails(std::string_view service);
};

// ---- the social network's app events ------------------------------------------

class SocialAppEvents {
public:
    virtual ~SocialAppEvents() = default;
    static SocialAppEvents& Current();
    static void Install(std::shared_ptr<SocialAppEvents> sdk);

    virtual bool IsInitialized() = 0;
    // Initialise without callbacks.
    virtual void Init() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const SdkParams& parameters) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const SdkParams& parameters) = 0;
};

// ---- TalkingData --------------------------------------------------------------

class TalkingDataSdk {
public:
    virtual ~TalkingDataSdk() = default;
    static TalkingDataSdk& Current();
    static void Install(std::shared_ptr<TalkingDataSdk> sdk);

    // A usage period starts; false when the SDK refuses (an empty app id).
    virtual bool OnStart(const std::string& appId, const std::string& channel) = 0;
    virtual void SetExceptionReportEnabled(bool enabled) = 0;
    // An event with an optional label and parameters (null: none).
    virtual void OnEvent(const std::string& eventId, const std::optional<std::string>& label, const SdkParams& parameters) = 0;
};

// ---- ThinkingData -------------------------------------------------------------

class ThinkingDataSdk {
public:
    virtual ~ThinkingDataSdk() = default;
    // The default instance.
    static ThinkingDataSdk& Current();
    static void Install(std::shared_ptr<ThinkingDataSdk> sdk);

    // False when the SDK refuses (an empty app id).
    virtual bool StartThinkingAnalytics(const std::string& appId, const std::string& serverUrl) = 0;
    virtual void Track(const std::string& eventName, const SdkParams& properties) = 0;
    // Starts the timer of an event; its next Track carries the elapsed time.
    virtual void TimeEvent(const std::string& eventName) = 0;
};

// The SDK's component, carried by the persistent object its user creates.
class ThinkingAnalyticsHost : public Component {};

} // namespace Engine
