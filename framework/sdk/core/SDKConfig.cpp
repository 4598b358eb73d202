/*
 * Reads the SDK settings from JSON into one tree of records and keeps the current copy for the
 * whole program. S() answers that copy or has LoadInstance read the asset, build the tree with
 * FromJson and install it through Replace. Each adapter record reads the shared fields first and
 * then those of its own class. Copies that are replaced or reset are set aside rather than freed,
 * because adapters go on pointing into them.
 */
#include "framework/sdk/core/SDKConfig.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

using SA = SettingsAsset;

// The slot is made on first call, so static initialisers may use it in any order, and it is never
// deleted, so it stays usable while the program shuts down. The reference lets Replace change it
// in place.
std::unique_ptr<SDKConfig>& Instance() {
    static auto* instance = new std::unique_ptr<SDKConfig>();
    return *instance;
}

// A replaced copy stays alive: adapters keep pointers to its records.
void Replace(std::unique_ptr<SDKConfig> next) {
    static auto* retired = new std::vector<std::unique_ptr<SDKConfig>>();
    // The old copy has to be moved out before the assignment below, which would otherwise destroy
    // it. The list only grows, by one entry for each copy replaced.
    if (Instance()) retired->push_back(std::move(Instance()));
    Instance() = std::move(next);
}

// A reset empties the slot, so the next S() reads the asset again, while record pointers taken
// before the reset stay valid.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { Replace(nullptr); });

void ReadRecord(const nlohmann::json& parent, const char* name, SDKAdapterConfig& record, const std::string& owner);

} // namespace

// Shared fields come first, then ReadOwn adds those of the record's class. A new record type
// therefore overrides ReadOwn alone. The class name read here is the one CreateSDKAdapter looks
// up.
void SDKAdapterConfig::Read(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "isEnable", isEnable, owner);
    SA::Member(obj, "isDebugMode", isDebugMode, owner);
    SA::Member(obj, "priority", priority, owner);
    SA::Member(obj, "adapterClassName", m_AdapterClassName, owner);
    ReadOwn(obj, owner);
}

void AppsflyerConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "appKey", appKey, owner);
}

void TalkingDataConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "appId", appId, owner);
}

// RangersAdapter refuses to start on an empty appId, while an empty channel is allowed and is
// replaced there by the mediation SDK's channel.
void RangersConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "appId", appId, owner);
    SA::Member(obj, "channel", channel, owner);
}

void EmbedSDKConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "enableAF", enableAF, owner);
    SA::Member(obj, "afAppKey", afAppKey, owner);
}

void ThinkingDataConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "appId", appId, owner);
    SA::Member(obj, "serverUrl", serverUrl, owner);
}

void TorvaneAdsConfig::ReadOwn(const nlohmann::json& obj, const std::string& owner) {
    SA::Member(obj, "appIDAndroid", appIDAndroid, owner);
    SA::Member(obj, "appIDIos", appIDIos, owner);
}

namespace {
void ReadRecord(const nlohmann::json& parent, const char* name, SDKAdapterConfig& record, const std::string& owner) {
    // A record whose object is not found is left untouched and keeps its initial values. The owner
    // text grows with the nesting: for a file named sdk.json it becomes "SDKConfig: sdk.json:
    // dataAnalysisConfig.rangersConfig".
    if (const nlohmann::json* obj = SA::Object(parent, name, owner)) record.Read(*obj, owner + "." + name);
}
} // namespace

// Null is answered only when the text does not parse, with `why` passed to the parser for the
// reason. Missing sections do not fail the load.
std::unique_ptr<SDKConfig> SDKConfig::FromJson(std::string_view text, std::string_view file, std::string* why) {
    nlohmann::json root;
    if (!SA::Parse(text, root, why)) return nullptr;
    return FromJson(root, file);
}

std::unique_ptr<SDKConfig> SDKConfig::FromJson(const nlohmann::json& root, std::string_view file) {
    // This overload always returns a config, since a section that is not found is skipped and
    // keeps its initial values.
    auto c = std::make_unique<SDKConfig>();
    const std::string owner = "SDKConfig: " + std::string(file);
    SA::Member(root, "bundleIDIos", c->bundleIDIos, owner);
    SA::Member(root, "bundleIDAndroid", c->bundleIDAndroid, owner);
    SA::Member(root, "iosAppID", c->iosAppID, owner);
    SA::Member(root, "channelID", c->channelID, owner);
    if (const nlohmann::json* da = SA::Object(root, "dataAnalysisConfig", owner)) {
        DataAnalysisConfig& d = c->dataAnalysisConfig;
        const std::string o = owner + ": dataAnalysisConfig";
        SA::Member(*da, "isEnable", d.isEnable, o);
        // Records are filled in place as members of the config. Moving the owning pointer later
        // does not move them, so their addresses hold as long as the config lives.
        ReadRecord(*da, "appsflyerConfig", d.appsflyerConfig, o);
        ReadRecord(*da, "facebookConfig", d.facebookConfig, o);
        ReadRecord(*da, "firebaseConfig", d.firebaseConfig, o);
        ReadRecord(*da, "talkingDataConfig", d.talkingDataConfig, o);
        ReadRecord(*da, "rangersConfig", d.rangersConfig, o);
        ReadRecord(*da, "embedsdkConfig", d.embedsdkConfig, o);
        ReadRecord(*da, "thinkingDataConfig", d.thinkingDataConfig, o);
    }
    if (const nlohmann::json* ads = SA::Object(root, "adsConfig", owner)) {
        AdsConfig& a = c->adsConfig;
        const std::string o = owner + ": adsConfig";
        SA::Member(*ads, "isEnable", a.isEnable, o);
        SA::Member(*ads, "interstitialAdCoolingTime", a.interstitialAdCoolingTime, o);
        SA::Member(*ads, "rewardedVideoAdCoolingTime", a.rewardedVideoAdCoolingTime, o);
        ReadRecord(*ads, "torvaneAdAdsConfig", a.torvaneAdAdsConfig, o);
    }
    if (const nlohmann::json* social = SA::Object(root, "socialConfig", owner)) {
        SocialConfig& s = c->socialConfig;
        const std::string o = owner + ": socialConfig";
        SA::Member(*social, "isEnable", s.isEnable, o);
        // Unlike the adapter records, this object is read field by field and shares the owner text
        // of its section, which names socialConfig but not fbConfig.
        if (const nlohmann::json* fb = SA::Object(*social, "fbConfig", o)) {
            SA::Member(*fb, "appLinkAndroid", s.fbConfig.appLinkAndroid, o);
            SA::Member(*fb, "appLinkiOS", s.fbConfig.appLinkiOS, o);
            SA::Member(*fb, "previewImageAndroid", s.fbConfig.previewImageAndroid, o);
            SA::Member(*fb, "previewImageiOS", s.fbConfig.previewImageiOS, o);
            SA::Member(*fb, "shareLink", s.fbConfig.shareLink, o);
        }
    }
    if (const nlohmann::json* account = SA::Object(root, "accountConfig", owner)) {
        AccountConfig& a = c->accountConfig;
        const std::string o = owner + ": accountConfig";
        SA::Member(*account, "isEnable", a.isEnable, o);
        if (const nlohmann::json* pay = SA::Object(*account, "payConfig", o)) {
            // This switch is stored apart from the account section's own isEnable; neither changes
            // the other here.
            SA::Member(*pay, "isEnable", a.payConfig.isEnable, o);
            SA::Member(*pay, "app_id", a.payConfig.app_id, o);
        }
    }
    // This top-level section is separate from the adapter record of the same name inside
    // dataAnalysisConfig, and the two are read into different members.
    if (const nlohmann::json* fb = SA::Object(root, "firebaseConfig", owner)) {
        FirebaseConfig& f = c->firebaseConfig;
        const std::string o = owner + ": firebaseConfig";
        SA::Member(*fb, "description", f.description, o);
        SA::Member(*fb, "remoteName", f.remoteName, o);
        SA::Member(*fb, "remoteInter", f.remoteInter, o);
    }
    return c;
}

SDKConfig* SDKConfig::LoadInstance() {
    nlohmann::json root;
    std::string why;
    std::string file;
    auto result = SA::Read(kSDKConfigPath, root, &why, &file);
    // On failure the method returns before Replace, so a copy already installed stays in use. A
    // missing asset is logged by its path, and other failures by file and reason.
    if (result != SA::ReadResult::Read) {
        if (result == SA::ReadResult::Missing) {
            Log::e("SDKConfig: no settings asset at {0}; the SDK layer stays switched off", kSDKConfigPath);
        } else {
            Log::e("SDKConfig: {0}: {1}; the SDK layer stays switched off", file, why);
        }
        return nullptr;
    }
    Replace(FromJson(root, file));
    return Instance().get();
}

// May answer null, so callers have to test the result. A failed load is not remembered: each later
// call tries the asset again and logs the error again.
SDKConfig* SDKConfig::S() {
    if (SDKConfig* config = Instance().get()) return config;
    return LoadInstance();
}

// Passing null empties the slot, after which the next S() loads the asset.
void SDKConfig::SetInstance(std::unique_ptr<SDKConfig> config) { Replace(std::move(config)); }

// Writes a log line and loads nothing; the settings are read at the first S().
void SDKConfig::InitSDKConfig() { Log::i("Init[SDKConfig]"); }

} // namespace Ostrel
