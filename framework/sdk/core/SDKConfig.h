// The SDK settings asset: which SDK adapters exist, which are switched on and
// with which identifiers.
//
//     SDKConfig* config = SDKConfig::S();     // null (logged) while the asset is missing
//     if (config && config->dataAnalysisConfig.isEnable) { ... }
//
// The asset is "Resources/Config/SDKConfig.json" of the packaged folder, one
// JSON object whose members are named after the fields below; nested records
// are objects. A missing member keeps its default, a member of the wrong type
// is logged and keeps its default:
//
//     { "bundleIDAndroid": "org.corbell.sample",
//       "dataAnalysisConfig": { "isEnable": true,
//           "appsflyerConfig": { "isEnable": true, "isDebugMode": false, "priority": 1, "appKey": "..." } },
//       "adsConfig": { "torvaneAdAdsConfig": { "appIDAndroid": "sample-app" } } }
//
// A missing asset, or one that is not a JSON object, leaves S() null with an
// error line; it tries again at the next call. Callers of the SDK layer check
// for null and treat it as everything switched off. The loaded settings are a
// copy: run-time changes never reach the packaged asset. Main thread.
//
// Each adapter record names the adapter class the layer makes from it
// (`adapterClassName()`); CreateAdapter does that for a record.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Ostrel {

// The settings of one SDK adapter; each adapter record derives from it.
struct SDKAdapterConfig {
    virtual ~SDKAdapterConfig() = default;
    // The full name of the adapter class made from this record: the asset's
    // "adapterClassName" when it names one (a game's own adapter), else the
    // record's own class (the base has none: "").
    std::string adapterClassName() const { return m_AdapterClassName.empty() ? defaultAdapterClassName() : m_AdapterClassName; }
    virtual std::string defaultAdapterClassName() const { return {}; }

    bool isEnable = true;
    bool isDebugMode = false;
    int priority = 1;
    std::string m_AdapterClassName;

    // Reads the base fields, then ReadOwn; `owner` names the record in logs.
    void Read(const nlohmann::json& obj, const std::string& owner);

protected:
    virtual void ReadOwn(const nlohmann::json&, const std::string&) {}
};

struct AppsflyerConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.AppsflyerDataAdapter"; }
    std::string appKey;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct FacebookDataConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.FacebookDataAdapter"; }
};

// Names a class that does not exist: an enabled record is only reported.
struct FirebaseDataConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.FirebaseDataAdapter"; }
};

struct TalkingDataConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.TalkingDataAdapter"; }
    std::string appId;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct RangersConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.RangersAdapter"; }
    std::string appId;
    std::string channel;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct EmbedSDKConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.EmbedSDKAdapter"; }
    bool enableAF = true;
    std::string afAppKey;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct ThinkingDataConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.ThinkingDataAdapter"; }
    std::string appId;
    std::string serverUrl;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct TorvaneAdsConfig : SDKAdapterConfig {
    std::string defaultAdapterClassName() const override { return "Ostrel.TorvaneAdsAdapter"; }
    std::string appIDAndroid;
    std::string appIDIos;

protected:
    void ReadOwn(const nlohmann::json& obj, const std::string& owner) override;
};

struct DataAnalysisConfig {
    bool isEnable = true;
    AppsflyerConfig appsflyerConfig;
    FacebookDataConfig facebookConfig;
    FirebaseDataConfig firebaseConfig;
    TalkingDataConfig talkingDataConfig;
    RangersConfig rangersConfig;
    EmbedSDKConfig embedsdkConfig;
    ThinkingDataConfig thinkingDataConfig;
};

struct AdsConfig {
    bool isEnable = true;
    float interstitialAdCoolingTime = 30;
    float rewardedVideoAdCoolingTime = 30;
    TorvaneAdsConfig torvaneAdAdsConfig;
};

struct FBConfig {
    std::string appLinkAndroid;
    std::string appLinkiOS;
    std::string previewImageAndroid;
    std::string previewImageiOS;
    std::string shareLink;
};

struct SocialConfig {
    bool isEnable = true;
    FBConfig fbConfig;
};

struct PayAccountConfig {
    bool isEnable = true;
    std::string app_id;
};

struct AccountConfig {
    bool isEnable = true;
    PayAccountConfig payConfig;
};

struct FirebaseConfig {
    std::string description = "Ecpm_bonus_events";
    std::string remoteName = "Ecpm_bonus";
    std::string remoteInter = "-1|22|-1|-1";
};

class SDKConfig {
public:
    static constexpr const char* kSDKConfigPath = "Resources/Config/SDKConfig";

    // The loaded copy; loads it while none could be loaded.
    static SDKConfig* S();
    // The load itself: null (error logged) when the asset is missing or bad.
    static SDKConfig* LoadInstance();
    // Logs "Init[SDKConfig]".
    void InitSDKConfig();

    const std::string& bundleID() const { return bundleIDAndroid; }

    // Settings from one asset's JSON text; null (with *why) when the text is
    // not a JSON object. `file` names it in the logs.
    static std::unique_ptr<SDKConfig> FromJson(std::string_view text, std::string_view file, std::string* why);
    static std::unique_ptr<SDKConfig> FromJson(const nlohmann::json& root, std::string_view file);
    // Replaces the loaded copy (tests, and settings chosen by the run); null
    // forgets it so the next S() loads the asset again.
    static void SetInstance(std::unique_ptr<SDKConfig> config);

    std::string bundleIDIos;
    std::string bundleIDAndroid;
    std::string iosAppID;
    std::string channelID;
    DataAnalysisConfig dataAnalysisConfig;
    AdsConfig adsConfig;
    SocialConfig socialConfig;
    AccountConfig accountConfig;
    FirebaseConfig firebaseConfig;
};

} // namespace Ostrel
