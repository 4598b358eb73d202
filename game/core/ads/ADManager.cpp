/*
 * Plays reward and interstitial ads and spaces out the interstitials. When an ad's callback runs,
 * the caller's callback goes first and then a cool-down starts that blocks the gated PlayInterAD
 * until a timer ends it. Cheating skips the ads but still calls back, so game flow continues.
 * AdsMgrExtend answers whether an ad is ready and can tell the player when none is.
 */
#include "game/core/ads/ADManager.h"

#include <exception>
#include <utility>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/FloatMessage.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/levels/BetweenLevels.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

namespace {
constexpr const char* kMixedInterface = "MainMixfull";
}

// ---- ADManager ----------------------------------------------------------------------------

void ADManager::Init() {
    Ostrel::EventSystem::S().Register(EventID::OnLoadABTestDataFinished,
                                      Ostrel::OnEvent(this, &ADManager::OnLoadABTestDataFinishedCallBack));
}

void ADManager::OnLoadABTestDataFinishedCallBack(int /*key*/, const Ostrel::Args& /*param*/) {
    // -1 stands for a key never stored, so these defaults are written once and a mode already
    // saved is kept.
    if (Engine::Prefs::GetInt(kShowModeKey, -1) != -1) return;
    Engine::Prefs::SetInt(kShowModeKey, 1);
    Engine::Prefs::SetInt(kShowIntervalKey, 1);
}

// Setting false also starts the cool-down that sets it back to true; setting true leaves a running
// timer alone. Without a Timer the flag stays false until someone sets it.
void ADManager::IsCanShowAD(bool value) {
    m_IsCanShowAD = value;
    if (value) return;
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer == nullptr) return;
    // One cool-down: a new ad restarts it rather than adding a second timer
    // that would allow ads again before this one's end.
    if (m_CoolDownTimer >= 0) timer->Cancel(m_CoolDownTimer);
    // The timer id is reset to -1 on firing, so the next cool-down does not cancel a timer that
    // has already run.
    m_CoolDownTimer = timer->Post2Really(Ostrel::Run<int>([](int) {
                                             ADManager& self = ADManager::S();
                                             self.m_IsCanShowAD = true;
                                             self.m_CoolDownTimer = -1;
                                         }),
                                         m_ADCollingTime);
}

bool ADManager::m_IsShowInterAD() const { return GameDataMgr::S().GetPlayerInfoData() != nullptr; }

void ADManager::PlayRewardAD(const std::string& tag, std::function<void(bool)> LookRewardADCallBackMethod) {
    // Cheating grants the reward at once, with no ad and no cool-down.
    if (BetweenLevels::IsCheating()) {
        if (LookRewardADCallBackMethod) LookRewardADCallBackMethod(true);
        return;
    }
    try {
        // The caller hears the result before the cool-down starts, and the cool-down starts
        // whether that result is true or false.
        auto combined = [callback = std::move(LookRewardADCallBackMethod)](bool clicked) {
            if (callback) callback(clicked);
            ADManager::S().IsCanShowAD(false);
        };
        Ostrel::CustomExtensions::PlayAd(tag, Ostrel::Run<bool>(std::move(combined)), Ostrel::Run<>(), "Reward0",
                                         "MainReward");
    } catch (const std::exception& e) {
        // A failed request earns nothing.
        Engine::LogSink::Error(std::string("play reward ad error:") + e.what());
    }
}

// Returns true only when the panel was opened. The callback is called on the failure paths too,
// since callers use it to carry on with the game.
bool ADManager::ShowMixedInter(std::function<void()> callback) {
    if (!Ostrel::CustomExtensions::IsMixViewAdReady(kMixedInterface)) {
        Ostrel::FloatMessage::S().ShowMsg(Ostrel::TDLanguageTable::Get("ADIsNotReady"));
        // No ad was shown here, so the callback runs without starting a cool-down.
        if (callback) callback();
        return false;
    }
    std::function<void()> combined = [callback] {
        if (callback) callback();
        ADManager::S().IsCanShowAD(false);
    };
    try {
        Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
        // Thrown only to reach the handler below, so a missing UI manager and a failing panel
        // share one failure path.
        if (ui == nullptr) throw std::runtime_error("no UI manager");
        ui->OpenTopPanel(UIID::CreditMixAdDisplayPanel, Ostrel::PanelListener(),
                         Ostrel::MakeArgs(std::string(kMixedInterface), Ostrel::Run<>(combined)));
        return true;
    } catch (const std::exception& e) {
        Engine::LogSink::Error(std::string("play abtest model inter ad error:") + e.what());
        // The panel will not report back after a failure, so the callback is run here; this also
        // starts the cool-down.
        combined();
        return false;
    }
}

// This overload checks neither the cool-down nor cheating and leaves m_ADCurrentCount alone; the
// three-argument one does all of that.
void ADManager::PlayInterAD(const std::string& /*tag*/, std::function<void()> LookInterADCallBackMethod) {
    ShowMixedInter(std::move(LookInterADCallBackMethod));
}

void ADManager::PlayInterAD(const std::string& /*tag*/, std::function<void()> LookInterADCallBackMethod,
                            std::function<void(bool)> /*LookRewardADCallBackMethod*/) {
    // A blocked ad calls back immediately, so the caller need not know whether one was shown.
    if (!m_IsCanShowAD || BetweenLevels::IsCheating() || !m_IsShowInterAD()) {
        if (LookInterADCallBackMethod) LookInterADCallBackMethod();
        return;
    }
    // Only an ad that is shown counts.
    if (ShowMixedInter(std::move(LookInterADCallBackMethod))) ++m_ADCurrentCount;
}

// ---- AdsMgrExtend -------------------------------------------------------------------------

bool AdsMgrExtend::AdsIsReadyByName(const std::string& str) const {
    // An unknown interface name counts as not ready.
    Ostrel::AdInterface* inter = Ostrel::AdsMgr::S().GetAdInterface(str);
    return inter != nullptr && inter->isAdReady();
}

bool AdsMgrExtend::CheckAdsIsReady() const { return AdsIsReadyByName(kRewardInterface); }

// Unlike the overload taking a name, this one checks the reward interface and shows the player a
// message when it is not ready.
bool AdsMgrExtend::AdsIsReadyByName() const {
    const bool ready = CheckAdsIsReady();
    if (!ready) Ostrel::FloatMessage::S().ShowMsg(Ostrel::TDLanguageTable::Get("NoAdWarning"));
    return ready;
}

} // namespace Corbell::Game
