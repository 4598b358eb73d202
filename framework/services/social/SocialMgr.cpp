/*
 * Puts sharing, store pages, leaderboards and achievements behind one facade that forwards to a
 * single installed platform adapter, and keeps play time, share count and rate-prompt state in the
 * preference store. Init has to run first: it installs and configures the adapter, starts the play
 * clock and registers for focus changes. A forwarded call without an adapter logs an error and
 * goes on, so the bookkeeping after it still happens. The play clock is a stored total plus the
 * seconds since the last start mark; the rate prompt compares that total with its own record.
 * Reset undoes Init for a new engine world.
 */
#include "framework/services/social/SocialMgr.h"

#include <any>
#include <exception>

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/Helper.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDSocialAdapterTable.h"
#include "platform/engine/Application.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/GameCentre.h"

namespace Ostrel {

namespace {
// The variable exists for its initialiser, which registers Reset while the program loads, before
// Init can have run.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { SocialMgr::Reset(); });

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::shared_ptr<Engine::JavaObject> CurrentActivity() {
    return Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
}
} // namespace

// ---- AndroidSocialAdapter ----

std::shared_ptr<Engine::JavaObject> AndroidSocialAdapter::activity() {
    // Fetched on first use and kept for later calls; a null result is not kept, so the next call
    // asks again.
    if (!m_ActivityObject) m_ActivityObject = CurrentActivity();
    return m_ActivityObject;
}

std::string AndroidSocialAdapter::GetMarketDetailPageURL() {
    return fmt::format("market://details?id={0}", Engine::Application::identifier());
}

void AndroidSocialAdapter::OpenMarketRatePage() { Engine::Application::OpenURL(GetMarketDetailPageURL()); }

void AndroidSocialAdapter::OpenMarketDownloadPage(const std::string& identifyer) {
    Engine::Application::OpenURL(fmt::format("market://details?id={0}", identifyer));
}

// Builds a plain-text ACTION_SEND intent through the Java bridge and starts it from the current
// activity. If the Intent class can't be found, nothing is shared and nothing is logged here.
void AndroidSocialAdapter::ShareTextWithURL(const std::string& title, const std::string& msg, const std::string& url) {
    using Engine::JavaBridge;
    auto intentClass = JavaBridge::FindClass(kIntentClass);
    if (!intentClass) return;
    std::shared_ptr<Engine::JavaObject> intent = intentClass->New({});
    // The action and the extra keys are read from the Intent class itself, so the Java constants
    // are not copied here.
    JavaBridge::Call(intent, "setAction", {intentClass->GetStatic("ACTION_SEND")});
    JavaBridge::Call(intent, "setType", {std::string("text/plain")});
    JavaBridge::Call(intent, "putExtra", {intentClass->GetStatic("EXTRA_SUBJECT"), title});
    // Message and link travel as one text with a line break between them, since the receiving app
    // gets a single EXTRA_TEXT.
    JavaBridge::Call(intent, "putExtra", {intentClass->GetStatic("EXTRA_TEXT"), msg + "\n" + url});
    // The chooser wraps the intent so that the user picks the receiving app; the title serves as
    // both the subject and the heading of the chooser.
    Engine::JavaValue chooser = intentClass->CallStatic("createChooser", {intent, title});
    JavaBridge::Call(activity(), "startActivity", {chooser});
}

void AndroidSocialAdapter::ShareTextWithURLByPackage(const std::string& title, const std::string& msg,
                                                     const std::string& url, const std::string& package) {
    // The helper class is looked up on first use and shared with ShareImage. A failed lookup
    // leaves the pointer null, so the next share tries again.
    if (!m_ShareClass) m_ShareClass = Engine::JavaBridge::FindClass(kShareClass);
    if (!m_ShareClass) return;
    m_ShareClass->CallStatic("shareText", {activity(), title, msg + "\n" + url, package});
}

void AndroidSocialAdapter::ShareImage(const std::string& title, const std::string& path) {
    if (!m_ShareClass) m_ShareClass = Engine::JavaBridge::FindClass(kShareClass);
    if (!m_ShareClass) return;
    m_ShareClass->CallStatic("sharePicture", {activity(), title, path});
}

void AndroidSocialAdapter::RecommandApp(const std::string& AppId) {
    // Same lazy lookup as for the share class, but with its own handle, because the market helper
    // is a different Java class.
    if (!m_recommendClass) m_recommendClass = Engine::JavaBridge::FindClass(kMarketClass);
    if (!m_recommendClass) return;
    m_recommendClass->CallStatic("openMarket", {activity(), AppId});
}

// ---- IOSSocialAdapter ----

bool IOSSocialAdapter::DoAdapterInit(SDKConfig*, SDKAdapterConfig*) {
    // Without a local player there is no game centre to sign in to, so the adapter reports that
    // its start failed.
    if (!Engine::GameCentre::HasLocalPlayer()) return false;
    // Sign-in completes through the callback. Until then m_GameCenterState stays false and the
    // leaderboard and achievement calls send nothing.
    Engine::GameCentre::Authenticate([this](bool success) { OnAuthenticatedEvent(success); });
    // Covers a player who is already signed in, so the calls work without waiting for the
    // callback.
    if (Engine::GameCentre::IsAuthenticated()) m_GameCenterState = true;
    return true;
}

void IOSSocialAdapter::OnAuthenticatedEvent(bool success) {
    // The state comes from the game centre itself; the success flag is just logged. The two may
    // differ, and the log line shows both.
    m_GameCenterState = Engine::GameCentre::IsAuthenticated();
    Log::i(std::string("[GameCenter]OnAuthenticatedEvent:") + TrueFalse(success) +
           " Auth:" + TrueFalse(m_GameCenterState));
}

void IOSSocialAdapter::ShowLeaderboardUI() {
    if (m_GameCenterState) {
        Engine::GameCentre::ShowLeaderboards();
    } else {
        Log::i("GameCenter Not Auth Now.");
    }
}

void IOSSocialAdapter::ReportScore(const std::string& leaderboard, std::int64_t score) {
    if (!m_GameCenterState) return;
    if (leaderboard.empty()) {
        Log::e("Invalid Leaderboard.");
        return;
    }
    // The leaderboard name is a key into the social-adapter table; param1 of that row holds the ID
    // that the game centre knows. A missing row or an empty param1 drops the score with a warning.
    auto row = TDSocialAdapterTable::GetData(leaderboard);
    if (!row) {
        Log::w("Not Find Leaderboard Data:" + leaderboard);
        return;
    }
    if (row->param1().empty()) {
        Log::w("Invalid GameCenter leaderboard Config");
        return;
    }
    // The score is sent once; a failed result is logged and not retried.
    Engine::GameCentre::ReportScore(row->param1(), score, [](bool result) {
        Log::i(std::string("[GameCenter]OnReportScoreEvent:") + TrueFalse(result));
    });
}

void IOSSocialAdapter::ShowAchievmentsUI() {
    if (m_GameCenterState) Engine::GameCentre::ShowAchievements();
}

// Unlike ReportScore, the ID goes to the game centre as given, with no table lookup, so callers
// must pass the game centre's own achievement ID.
void IOSSocialAdapter::ReportAchievementsUI(const std::string& achievementID, double progress) {
    if (!m_GameCenterState) return;
    Engine::GameCentre::ReportProgress(achievementID, progress, [](bool result) {
        Log::i(std::string("[GameCenter]OnReportAchievementsEvent:") + TrueFalse(result));
    });
}

std::string IOSSocialAdapter::GetMarketDetailPageURL() {
    SDKConfig* config = SDKConfig::S();
    return "itms-apps://apps.apple.com/app/id" + (config ? config->iosAppID : std::string());
}

// ---- SocialMgr: start and adapter ----

void SocialMgr::Init() {
    // Has no effect when another adapter was installed earlier: that one stays and gets the config
    // on the next line. A platform other than Android must therefore install its adapter before
    // Init.
    InstallAdapter(std::make_unique<AndroidSocialAdapter>());
    if (m_Adapter) m_Adapter->InitWithConfig(SDKConfig::S(), nullptr);
    m_StartRunningSecond = Helper::GetCurrentTimeSecond();
    // Keeps a second Init from registering the same handler twice. The flag takes the result of
    // Register, so a refused registration is tried again on the next Init.
    if (!m_Listening) {
        m_Listening = EventSystem::S().Register(EngineEventID::OnApplicationFocusChange,
                                                OnEvent(this, &SocialMgr::OnApplicationFocusChange));
    }
    Log::i("Init[SocialMgr]");
}

bool SocialMgr::InstallAdapter(std::unique_ptr<ISocialAdapter> adapter) {
    return InstallAdapterOnce(m_Adapter, std::move(adapter), "SocialMgr");
}

// Shared lookup for the forwarding methods. It returns null after logging the operation's name, so
// callers must test the result before use.
ISocialAdapter* SocialMgr::Adapter(const char* operation) {
    if (!m_Adapter) Log::e(std::string("SocialMgr.") + operation + " before Init: no adapter");
    return m_Adapter.get();
}

void SocialMgr::Reset() {
    m_Adapter.reset();
    SocialMgr& self = S();
    if (self.m_Listening) {
        // The delegate is built from the same object and method as in Init, so that it names the
        // registration to remove. Clearing m_Listening below lets the next Init register again.
        EventSystem::S().UnRegister(EngineEventID::OnApplicationFocusChange,
                                    OnEvent(&self, &SocialMgr::OnApplicationFocusChange));
    }
    self.m_StartRunningSecond = 0;
    self.m_Listening = false;
}

// ---- sharing ----

void SocialMgr::ShareTextWithURL(const std::string& title, const std::string& msg, const std::string& url) {
    if (ISocialAdapter* adapter = Adapter("ShareTextWithURL")) adapter->ShareTextWithURL(title, msg, url);
    // The count goes up when the share is requested; whether the user completed it is not known
    // here.
    Engine::Prefs::SetInt(SHARE_TIME_RECORD_KEY, Engine::Prefs::GetInt(SHARE_TIME_RECORD_KEY, 0) + 1);
    EventSystem::S().Send(EngineEventID::OnShare2Social);
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer("Share2Social");
}

void SocialMgr::ShareTextWithURLByPackage(const std::string& title, const std::string& msg, const std::string& url,
                                          const std::string& package) {
    if (ISocialAdapter* adapter = Adapter("ShareTextWithURLByPackage")) {
        adapter->ShareTextWithURLByPackage(title, msg, url, package);
    }
    Engine::Prefs::SetInt(SHARE_TIME_RECORD_KEY, Engine::Prefs::GetInt(SHARE_TIME_RECORD_KEY, 0) + 1);
    EventSystem::S().Send(EngineEventID::OnShare2Social);
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer("Share2Social");
}

// Unlike the two text shares, this leaves the stored share count alone and does not send
// OnShare2Social.
void SocialMgr::ShareImage(const std::string& title, const std::string& path) {
    if (ISocialAdapter* adapter = Adapter("ShareImage")) adapter->ShareImage(title, path);
    if (Timer* timer = Timer::S()) {
        // The finish event is sent by time, 5 real seconds after the request, and carries no
        // result. Listeners can't conclude from it that the picture was posted.
        timer->Post2Really(Run<int>([](int) { EventSystem::S().Send(SDKEventID::OnShareImageFinish); }),
                           kShareImageFinishSeconds);
    }
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer("Share2Social");
}

int SocialMgr::GetShareTime() { return Engine::Prefs::GetInt(SHARE_TIME_RECORD_KEY, 0); }

bool SocialMgr::supportShare2Social() {
    ISocialAdapter* adapter = Adapter("supportShare2Social");
    return adapter && adapter->supportShare2Social();
}

// ---- store pages ----

void SocialMgr::OpenMarketRatePage() {
    if (ISocialAdapter* adapter = Adapter("OpenMarketRatePage")) adapter->OpenMarketRatePage();
    // Writes the negative rate record, so NeedShowRatePanel returns false from here on.
    RecordShowRatePanel();
}

void SocialMgr::OpenMarketDownloadPage(const std::string& identifyer) {
    if (ISocialAdapter* adapter = Adapter("OpenMarketDownloadPage")) adapter->OpenMarketDownloadPage(identifyer);
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventWithAppsflyer("CrossExt", identifyer);
}

std::string SocialMgr::GetMarketDetailPageURL() {
    ISocialAdapter* adapter = Adapter("GetMarketDetailPageURL");
    return adapter ? adapter->GetMarketDetailPageURL() : std::string();
}

void SocialMgr::RecommandApp(const std::string& AppId) {
    if (ISocialAdapter* adapter = Adapter("RecommandApp")) adapter->RecommandApp(AppId);
}

// ---- game centre and notifications ----

void SocialMgr::ShowLeaderboardUI() {
    if (ISocialAdapter* adapter = Adapter("ShowLeaderboardUI")) adapter->ShowLeaderboardUI();
}

void SocialMgr::ReportScore(const std::string& leaderboard, std::int64_t score) {
    if (ISocialAdapter* adapter = Adapter("ReportScore")) adapter->ReportScore(leaderboard, score);
}

void SocialMgr::ShowAchievmentsUI() {
    if (ISocialAdapter* adapter = Adapter("ShowAchievmentsUI")) adapter->ShowAchievmentsUI();
}

void SocialMgr::ReportAchievementsUI(const std::string& achievementID, double progress) {
    if (ISocialAdapter* adapter = Adapter("ReportAchievementsUI"))
        adapter->ReportAchievementsUI(achievementID, progress);
}

void SocialMgr::NotificationMessage(const std::string& title, const std::string& message,
                                    const Engine::DateTime& newDate) {
    if (ISocialAdapter* adapter = Adapter("NotificationMessage")) adapter->NotificationMessage(title, message, newDate);
}

void SocialMgr::CleanNotification() {
    if (ISocialAdapter* adapter = Adapter("CleanNotification")) adapter->CleanNotification();
}

// ---- play time and rate prompt ----

float SocialMgr::GetGameTotalPlayingTime() {
    const float stored = Engine::Prefs::GetFloat(APP_RUNTIME_RECORD_KEY, 0.0f);
    // With 100 s stored and a start mark 60 s ago, the result is 160. The stored value is not
    // changed here, so repeated calls don't count time twice.
    return stored + static_cast<float>(Helper::GetCurrentTimeSecond() - m_StartRunningSecond);
}

void SocialMgr::OnApplicationFocusChange(int, const Args& args) {
    // The type is checked before the cast because any_cast throws on a mismatch. A missing or
    // non-bool argument counts as focus lost, which saves the play time.
    const bool focus = !args.empty() && args[0].type() == typeid(bool) && std::any_cast<bool>(args[0]);
    if (!focus) {
        Engine::Prefs::SetFloat(APP_RUNTIME_RECORD_KEY, GetGameTotalPlayingTime());
        // The seconds up to now are already in the stored total. Without a new mark they would be
        // added again: 100 stored plus 60 running gives 160, and the next read would give 220.
        m_StartRunningSecond = Helper::GetCurrentTimeSecond();
        Engine::Prefs::Save();
    } else {
        // Moves the mark past the time spent in the background, so those seconds don't count as
        // play.
        m_StartRunningSecond = Helper::GetCurrentTimeSecond();
    }
}

bool SocialMgr::NeedShowRatePanel() {
    // The record is the play time at the last prompt, 1 if there was none. The first prompt thus
    // needs more than 1201 s of play; after one recorded at 1300 s, the next needs more than 2500
    // s. A negative record means never again.
    const float record = Engine::Prefs::GetFloat(RATE_RECORD_KEY, 1.0f);
    if (record < 0) return false;
    return GetGameTotalPlayingTime() - record > kRatePromptSeconds;
}

void SocialMgr::RecordOpenRatePanel() {
    Engine::Prefs::SetFloat(RATE_RECORD_KEY, GetGameTotalPlayingTime());
    Engine::Prefs::Save();
}

void SocialMgr::RecordShowRatePanel() {
    Engine::Prefs::SetFloat(RATE_RECORD_KEY, -1.0f);
    Engine::Prefs::Save();
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEvent("OpenMarketRatePage");
}

// ---- random localised text ----

std::optional<std::string> SocialMgr::GetRandomLanguageConfig(const std::string& prefix) {
    // The language's own rows are tried first. If they have no count row, base falls back to the
    // bare prefix, so the count and the variants come from the same set.
    std::string base = prefix + I18Mgr::S().langugePrefix();
    auto countRow = TDSocialAdapterTable::GetData(base + "_Count");
    if (!countRow) {
        base = prefix;
        countRow = TDSocialAdapterTable::GetData(prefix + "_Count");
    }
    if (!countRow) {
        Log::e("Not Find RandomLanguageConfig:" + prefix);
        return std::nullopt;
    }
    const int n = Helper::String2Int(countRow->param1());
    // A count of 0 or less selects row 0. For a base "Tip" and a pick of 2, the row read is
    // "Tip_2".
    const int i = n > 0 ? RandomHelper::Range(0, n) : 0;
    if (auto row = TDSocialAdapterTable::GetData(base + "_" + std::to_string(i))) return row->param1();
    Log::e("Invalid Count Config For RandomLanguageConfig:" + prefix);
    return std::nullopt;
}

// ---- not supported ----

int SocialMgr::GetPriorityScore() { throw SDKNotImplementedError("SocialMgr.GetPriorityScore"); }

// The facade has this entry because it is an ISocialAdapter itself. Its start goes through Init,
// which hands the config to the installed adapter; calling this throws.
bool SocialMgr::InitWithConfig(SDKConfig*, SDKAdapterConfig*) {
    throw SDKNotImplementedError("SocialMgr.InitWithConfig");
}

} // namespace Ostrel
