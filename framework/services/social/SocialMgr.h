// The social facade: sharing, store pages, leaderboards and achievements
// through one platform adapter, with the play-time and rate-prompt
// bookkeeping in the preference store.
//
//     SocialMgr::S().Init();                       // the SDK manager's after-permission step
//     if (SocialMgr::S().NeedShowRatePanel()) { ...offer the rating panel...; SocialMgr::S().RecordOpenRatePanel(); }
//     SocialMgr::S().OpenMarketRatePage();         // the store page; the prompt is done for good
//     SocialMgr::S().ShareTextWithURL("title", "msg", "https://...");
//
// Adapters: AndroidSocialAdapter (installed by Init), IOSSocialAdapter over
// the game centre, DefauleSocialAdapter for platforms without social
// services. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/sdk/core/SDKAdapter.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

class ISocialAdapter : public virtual ISDKAdapter {
public:
    virtual void ShowLeaderboardUI() = 0;
    virtual void ReportScore(const std::string& leaderboard, std::int64_t score) = 0;
    virtual void ShowAchievmentsUI() = 0;
    virtual void ReportAchievementsUI(const std::string& achievementID, double progress) = 0;
    virtual void ShareTextWithURL(const std::string& title, const std::string& msg, const std::string& url) = 0;
    virtual void ShareTextWithURLByPackage(const std::string& title, const std::string& msg, const std::string& url,
                                           const std::string& package) = 0;
    virtual void OpenMarketRatePage() = 0;
    virtual void OpenMarketDownloadPage(const std::string& identifyer) = 0;
    virtual void ShareImage(const std::string& title, const std::string& path) = 0;
    virtual void RecommandApp(const std::string& AppId) = 0;
    virtual std::string GetMarketDetailPageURL() = 0;
    virtual bool supportShare2Social() = 0;
    virtual void NotificationMessage(const std::string& title, const std::string& message,
                                     const Engine::DateTime& newDate) = 0;
    virtual void CleanNotification() = 0;
};

// An adapter for which every operation has no effect; the platform
// adapters below take over what their platform can do.
class SilentSocialAdapter : public AbstractSDKAdapter, public ISocialAdapter {
public:
    void ShowLeaderboardUI() override {}
    void ReportScore(const std::string&, std::int64_t) override {}
    void ShowAchievmentsUI() override {}
    void ReportAchievementsUI(const std::string&, double) override {}
    void ShareTextWithURL(const std::string&, const std::string&, const std::string&) override {}
    void ShareTextWithURLByPackage(const std::string&, const std::string&, const std::string&,
                                   const std::string&) override {}
    void OpenMarketRatePage() override {}
    void OpenMarketDownloadPage(const std::string&) override {}
    void ShareImage(const std::string&, const std::string&) override {}
    void RecommandApp(const std::string&) override {}
    std::string GetMarketDetailPageURL() override { return {}; }
    bool supportShare2Social() override { return false; }
    void NotificationMessage(const std::string&, const std::string&, const Engine::DateTime&) override {}
    void CleanNotification() override {}
};

// Android: the system share sheet, the maker's share and market helpers and
// the store's "market://" links; no leaderboards, achievements or notices.
class AndroidSocialAdapter : public SilentSocialAdapter {
public:
    static constexpr const char* kShareClass = "com.halden.share.AndroidShare";
    static constexpr const char* kMarketClass = "com.halden.share.MarketHelper";
    static constexpr const char* kIntentClass = "android.content.Intent";

    void ShareTextWithURL(const std::string& title, const std::string& msg, const std::string& url) override;
    void ShareTextWithURLByPackage(const std::string& title, const std::string& msg, const std::string& url,
                                   const std::string& package) override;
    void OpenMarketRatePage() override;
    void OpenMarketDownloadPage(const std::string& identifyer) override;
    void ShareImage(const std::string& title, const std::string& path) override;
    void RecommandApp(const std::string& AppId) override;
    std::string GetMarketDetailPageURL() override;
    bool supportShare2Social() override { return true; }

protected:
    bool DoAdapterInit(SDKConfig*, SDKAdapterConfig*) override { return true; }

private:
    std::shared_ptr<Engine::JavaObject> activity();

    std::shared_ptr<Engine::JavaObject> m_ActivityObject;
    std::shared_ptr<Engine::JavaClassStandIn> m_ShareClass;
    std::shared_ptr<Engine::JavaClassStandIn> m_recommendClass;
};

// iOS: leaderboards and achievements over the game centre; no sharing.
class IOSSocialAdapter : public SilentSocialAdapter {
public:
    void ShowLeaderboardUI() override;
    void ReportScore(const std::string& leaderboard, std::int64_t score) override;
    void ShowAchievmentsUI() override;
    void ReportAchievementsUI(const std::string& achievementID, double progress) override;
    std::string GetMarketDetailPageURL() override;
    bool supportShare2Social() override { return true; }

    // The completion of the player's authentication.
    void OnAuthenticatedEvent(bool success);
    bool gameCenterState() const { return m_GameCenterState; }

protected:
    bool DoAdapterInit(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

private:
    bool m_GameCenterState = false;
};

// Platforms without social services: nothing happens. Its store-page calls
// do nothing either; the facade records the rating page itself.
class DefauleSocialAdapter : public SilentSocialAdapter {
public:
    using AbstractSDKAdapter::InitWithConfig;
    bool InitWithConfig(SDKConfig*) { return true; }
};

class SocialMgr : public TSingleton<SocialMgr>, public ISocialAdapter {
public:
    static constexpr const char* RATE_RECORD_KEY = "record_rate_1202";
    static constexpr const char* APP_RUNTIME_RECORD_KEY = "record_runtime_12143";
    static constexpr const char* SHARE_TIME_RECORD_KEY = "share_key100";
    static constexpr const char* ANDROID_FACEBOOK_PACKAGE = "com.facebook.katana";
    static constexpr const char* ANDROID_INSTAGRAM_PACKAGE = "com.instagram.android";
    static constexpr const char* ANDROID_TWITTER_PACKAGE = "com.twitter.android";
    // Play time after which the rate prompt may come again.
    static constexpr float kRatePromptSeconds = 1200.0f;
    static constexpr float kShareImageFinishSeconds = 5.0f;

    // Installs the Android adapter, starts the play clock, listens to focus.
    void Init();
    // Installs an adapter once per run (Init uses it; other platforms and
    // tests choose theirs first). False, logged, when one is installed.
    static bool InstallAdapter(std::unique_ptr<ISocialAdapter> adapter);
    static ISocialAdapter* adapter() { return m_Adapter.get(); }

    // ---- sharing ----
    void ShareTextWithURL(const std::string& title, const std::string& msg, const std::string& url) override;
    void ShareTextWithURLByPackage(const std::string& title, const std::string& msg, const std::string& url,
                                   const std::string& package) override;
    void ShareImage(const std::string& title, const std::string& path) override;
    int GetShareTime();
    bool supportShare2Social() override;

    // ---- store pages ----
    void OpenMarketRatePage() override;
    void OpenMarketDownloadPage(const std::string& identifyer) override;
    std::string GetMarketDetailPageURL() override;
    void RecommandApp(const std::string& AppId) override;

    // ---- game centre and notifications (forwarded) ----
    void ShowLeaderboardUI() override;
    void ReportScore(const std::string& leaderboard, std::int64_t score) override;
    void ShowAchievmentsUI() override;
    void ReportAchievementsUI(const std::string& achievementID, double progress) override;
    void NotificationMessage(const std::string& title, const std::string& message,
                             const Engine::DateTime& newDate) override;
    void CleanNotification() override;

    // ---- play time and rate prompt ----
    float GetGameTotalPlayingTime();
    bool NeedShowRatePanel();
    void RecordOpenRatePanel();
    void RecordShowRatePanel();

    // A random variant of a localised text from the social-adapter table;
    // nullopt (logged) when the rows are missing.
    std::optional<std::string> GetRandomLanguageConfig(const std::string& prefix);

    // Not supported by the facade: throw SDKNotImplementedError.
    int GetPriorityScore() override;
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

    // The focus notice (argument 0: the new focus state).
    void OnApplicationFocusChange(int key, const Args& args);

    // Removes the adapter and the listener (a new engine world).
    static void Reset();

private:
    friend class TSingleton<SocialMgr>;
    SocialMgr() = default;
    static ISocialAdapter* Adapter(const char* operation);

    static inline std::unique_ptr<ISocialAdapter> m_Adapter;
    std::int64_t m_StartRunningSecond = 0;
    bool m_Listening = false;
};

} // namespace Ostrel
