// The game's own layer over the ad facade, and a readiness helper. Nothing
// in the game calls them (the panels call the facade directly); they are
// here for panels that want them.
//
//   ADManager::S().PlayRewardAD("tag", [](bool clicked) { ... });  // reward only when earned
//   ADManager::S().PlayInterAD("tag", [] { ... });                 // mixed full-screen ad
//   ADManager::S().PlayInterAD("tag", [] { ... }, {});             // gated by the cool-down
//   AdsMgrExtend::S().AdsIsReadyByName();                          // a rewarded ad loaded?
//
// Each ad shown starts a 40 s cool-down of the gated interstitial (one
// timer, restarted). A failure inside a request grants nothing; an
// interstitial request still runs its callback. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"

namespace Corbell::Game {

class ADManager : public Ostrel::TSingleton<ADManager> {
public:
    static constexpr const char* kShowModeKey = "m_ADShowMode";
    static constexpr const char* kShowIntervalKey = "m_ADShowIntervalKey";

    void Init();
    void OnLoadABTestDataFinishedCallBack(int key, const Ostrel::Args& param);

    bool IsCanShowAD() const { return m_IsCanShowAD; }
    void IsCanShowAD(bool value);
    bool m_IsShowInterAD() const;
    static bool IsKuaiShouPlatform() { return false; }

    void PlayRewardAD(const std::string& tag, std::function<void(bool)> LookRewardADCallBackMethod);
    void PlayInterAD(const std::string& tag, std::function<void()> LookInterADCallBackMethod);
    void PlayInterAD(const std::string& tag, std::function<void()> LookInterADCallBackMethod,
                     std::function<void(bool)> LookRewardADCallBackMethod);

    float m_ADCollingTime = 40;
    int adCurrentCount() const { return m_ADCurrentCount; }
    int coolDownTimerId() const { return m_CoolDownTimer; }

private:
    // True when the mixed-ad panel opened.
    bool ShowMixedInter(std::function<void()> callback);

    bool m_IsCanShowAD = true;
    int m_ADCurrentCount = 0;
    int m_CoolDownTimer = -1;
};

class AdsMgrExtend : public Ostrel::TSingleton<AdsMgrExtend> {
public:
    static constexpr const char* kRewardInterface = "Reward0";

    bool CheckAdsIsReady() const;
    bool AdsIsReadyByName() const;
    bool AdsIsReadyByName(const std::string& str) const;
};

} // namespace Corbell::Game
