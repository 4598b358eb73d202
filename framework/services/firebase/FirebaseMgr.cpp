/*
 * Carries the Firebase start from the dependency check to the delivery of remote values, as a
 * chain of steps: check, application object, defaults, fetch, hand-over, finish event. A failed
 * check ends the chain, while a failed fetch still runs to the end with the values that are
 * active. Two flags, finished and succeeded, let the user-segment step tell these cases apart.
 * Analytics calls go straight to the service without consulting the chain's state. The platform
 * adapter is static, shared across managers, and made on the first start.
 */
#include "framework/services/firebase/FirebaseMgr.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisDefine.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/services/revenue/GgMgr.h"
#include "framework/services/revenue/TaichiMgr.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdk/GameActivity.h"

namespace Ostrel {

namespace {

// The Firebase stand-in keeps its active values through the framework's
// one safe file writer.
[[maybe_unused]] const bool s_FilesInstalled = [] {
    Engine::RemoteValues::SetFiles({
        [](const std::string& path, std::string_view text, std::string* error) {
            return SafeFile::WriteAtomic(path, text, error);
        },
        [](const std::string& path) { return SafeFile::SetAside(path); },
    });
    return true;
}();

// The adapter is static and would otherwise carry over into the next world; after the reset, the
// next Init makes a new one.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { FirebaseMgr::ResetAdapter(); });

// Answers a default-constructed config when there is no SDKConfig, so callers need no null check.
FirebaseConfig Settings() {
    SDKConfig* config = SDKConfig::S();
    return config ? config->firebaseConfig : FirebaseConfig{};
}

std::string TrimLower(std::string text) {
    // The parameter is unsigned char because std::isspace is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // The reverse search stops at the last non-blank character and base() points just behind it,
    // so " Organic " ends up as "organic". For text that was all blank, the first erase has
    // already emptied it and this one removes nothing.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

// ---- AndroidFirebaseAdapter ----

std::shared_ptr<Engine::JavaObject> AndroidFirebaseAdapter::GetActivity() {
    return Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
        Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
}

void AndroidFirebaseAdapter::AfInitSuccessEvent() {
    Engine::JavaBridge::CallStatic(Engine::GameActivity::ClassName(), "AfInitSuccess", {GetActivity()});
}

// ---- start ----

void FirebaseMgr::Init() {
    if (!m_Adapter) m_Adapter = std::make_unique<AndroidFirebaseAdapter>();
    // A second Init must not register the handler twice; OnDestroy reads the same flag to know
    // whether there is something to unregister.
    if (!m_Listening) {
        m_Listening = EventSystem::S().Register(SDKEventID::OnSDKConfSuccFetched,
                                                OnEvent(this, &FirebaseMgr::OnSDKConfSuccFetched));
    }
    // The continuation comes on a worker thread: it only hands its work to
    // the main thread, where the manager's state and events live.
    Engine::FirebaseServices::CheckDependencies([](Engine::FirebaseDependency status) {
        Engine::FrameLoop::PostToMainThread([status] {
            // The manager is looked up when the task runs, not captured in Init, because it may be
            // gone by then.
            if (FirebaseMgr* mgr = FirebaseMgr::S()) mgr->OnDependencyChecked(status);
        });
    });
}

// Any status but Available stops here: m_App stays null, and this start neither fetches nor sends
// OnFirebaseRemoteFinish. Code waiting for that event must allow for it not coming.
void FirebaseMgr::OnDependencyChecked(Engine::FirebaseDependency status) {
    if (status != Engine::FirebaseDependency::Available) {
        Engine::LogSink::Error(std::string("Could not resolve all Firebase dependencies: ") +
                               Engine::FirebaseDependencyName(status));
        return;
    }
    m_App = Engine::FirebaseApp::DefaultInstance();
    Log::i("Firebase init");
    Engine::FirebaseAnalytics::Record(EventLogin);
    SetDefaultsAsync();
    InitCloudMsg();
}

// The segment's default is "a", so GetABTest stays false until an active remote value says "b".
// The key of that entry comes from the settings, unlike the fixed names around it.
std::vector<std::pair<std::string, std::string>> FirebaseMgr::DefaultValues() {
    const FirebaseConfig settings = Settings();
    return {
        {"Taichi25_Top10Percent", "id=162"},         {"Taichi25_Top20Percent", "id=96"},
        {"Taichi25_Top30Percent", "id=65"},          {"Taichi25_Top40Percent", "id=46"},
        {"Taichi25_Top50Percent", "id=32"},          {"LevelEvents_Top30Percent", "id=18"},
        {"LevelEvents_Top35Percent", "id=16"},       {"LevelEvents_Top40Percent", "id=14"},
        {"RewardVideo_Top30Percent", "id=6"},        {"RewardVideo_Top35Percent", "id=5"},
        {"RewardVideo_Top40Percent", "id=1"},        {settings.remoteName, "a"},
        {"intervideo_config", settings.remoteInter},
    };
}

void FirebaseMgr::SetDefaultsAsync() {
    if (m_App == nullptr) {
        Log::e("Firebase init error!");
        return;
    }
    std::map<std::string, std::string> defaults;
    // Assigning through the map lets a later pair win: should remoteName equal one of the fixed
    // keys above it, that key's default becomes "a".
    for (auto& [key, value] : DefaultValues()) defaults[key] = value;
    Engine::RemoteValues::SetDefaults(std::move(defaults));
    FetchDataAsync();
}

void FirebaseMgr::FetchDataAsync() {
    Log::e("pelko Fetching data...");
    Engine::RemoteValues::Fetch(0, [] {
        if (FirebaseMgr* mgr = FirebaseMgr::S()) mgr->FetchComplete();
    });
}

void FirebaseMgr::FetchComplete() {
    // Set whatever the status, since it means the fetch has ended, not that it brought values.
    // CustomABTestEvent below needs both flags, so they are set before it is called.
    m_RemoteFinish = true;
    const Engine::RemoteFetchStatus status = Engine::RemoteValues::lastStatus();
    Log::i(std::string("remoteconfig ") + Engine::RemoteFetchStatusName(status));
    if (status == Engine::RemoteFetchStatus::Success) {
        Engine::RemoteValues::FetchAndActivate();
        m_RemoteSuccess = true;
    } else if (status == Engine::RemoteFetchStatus::Failure) {
        Log::e("Firebase.RemoteConfig.LastFetchStatus.Failure");
    }
    // The hand-over also runs after a failed fetch, so consumers still receive the active values.
    // It comes before the finish event so that listeners find the consumers already supplied.
    InitDataMgr();
    CustomABTestEvent();
    EventSystem::S().Send(SDKEventID::OnFirebaseRemoteFinish);
}

// ---- hand-over ----

void FirebaseMgr::InitDataMgr() {
    using Engine::RemoteValues;
    if (TaichiMgr* taichi = TaichiMgr::S()) {
        // The order of the arguments matters: it runs from Top50 down to Top10, the reverse of
        // DefaultValues. With the defaults it reads id=32, id=46, id=65, id=96, id=162.
        taichi->Init25(
            MakeArgs(RemoteValues::Text("Taichi25_Top50Percent"), RemoteValues::Text("Taichi25_Top40Percent"),
                     RemoteValues::Text("Taichi25_Top30Percent"), RemoteValues::Text("Taichi25_Top20Percent"),
                     RemoteValues::Text("Taichi25_Top10Percent")));
    }
    if (GgMgr* gg = GgMgr::S()) {
        // Two groups of three, level events first and then reward videos, each from 40 down to 30
        // percent. With the defaults the ids are 14, 16, 18 and then 1, 5, 6.
        gg->Init(
            MakeArgs(RemoteValues::Text("LevelEvents_Top40Percent"), RemoteValues::Text("LevelEvents_Top35Percent"),
                     RemoteValues::Text("LevelEvents_Top30Percent"), RemoteValues::Text("RewardVideo_Top40Percent"),
                     RemoteValues::Text("RewardVideo_Top35Percent"), RemoteValues::Text("RewardVideo_Top30Percent")));
    }
    AdsMgr::S().InitRemoteInterCd(RemoteValues::Text("intervideo_config"));
}

// ---- user segment ----

void FirebaseMgr::CustomABTestEvent() {
    // After a failed fetch nothing is sent and the stored flag stays unset, so a later successful
    // run can still report the segment.
    if (!m_RemoteFinish || !m_RemoteSuccess) return;
    // Organic installs never get the event; an attribution not known yet
    // counts as non-organic.
    const std::string attribution = TrimLower(Engine::Prefs::GetString(kAttributionKey, ""));
    if (attribution == "organic") return;
    const FirebaseConfig settings = Settings();
    EventDic parameters;
    parameters.Set("description", settings.description);
    parameters.Set("type", Engine::RemoteValues::Text(settings.remoteName));
    // The flag belongs to one remote name: with remoteName "x" the key is "ABTestx". A changed
    // name gives a new key, so the event goes out once more for it.
    const std::string flagKey = kABTestKeyPrefix + settings.remoteName;
    if (Engine::Prefs::GetInt(flagKey, 0) != 0) return;
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEventDic(kUserSegmentEvent, &parameters);
    CustomEventWithStruct(kUserSegmentEvent, parameters);
    // Stored in the preferences, so it holds across runs. FetchComplete and each GetABTest call
    // come through here, and this flag turns the repeats into no-ops.
    Engine::Prefs::SetInt(flagKey, 1);
}

bool FirebaseMgr::GetABTest() {
    if (!m_RemoteFinish) return false;
    CustomABTestEvent();
    // Reads the active value anew on each call, so the answer can change within a run once fetched
    // values become active. The comparison is exact: "B" or "b " counts as false.
    return Engine::RemoteValues::Text(Settings().remoteName) == "b";
}

// ---- cloud messaging ----

void FirebaseMgr::InitCloudMsg() {
    // The list of ids doubles as the mark of being subscribed. OnDestroy empties it, after which a
    // new call would subscribe again.
    if (!m_MessagingListeners.empty()) return;
    m_MessagingListeners.push_back(Engine::FirebaseMessaging::AddTokenListener(
        [](const std::string&) { Log::i("pelko Received Registration Token"); }));
    m_MessagingListeners.push_back(Engine::FirebaseMessaging::AddMessageListener(
        [](const std::string& from) { Log::i("pelko Received a new message from: " + from); }));
}

// ---- attribution start ----

void FirebaseMgr::AfInitSuccessEvent() {
    // Does nothing before the first Init or after ResetAdapter, when there is no adapter.
    if (m_Adapter) m_Adapter->AfInitSuccessEvent();
}

void FirebaseMgr::OnSDKConfSuccFetched(int, const Args&) { AfInitSuccessEvent(); }

// ---- analytics ----

void FirebaseMgr::CustomEvent(const std::string& event) { Engine::FirebaseAnalytics::Record(event); }

void FirebaseMgr::CustomEvent(const std::string& event, const std::string& key, double value) {
    Engine::FirebaseAnalytics::Record(event, {{key, value}});
}

void FirebaseMgr::CustomEvent(const std::string& event, const std::string& key, int value) {
    // The explicit 64-bit cast selects the integer form of the parameter, so a count is not
    // recorded as a double.
    Engine::FirebaseAnalytics::Record(event, {{key, static_cast<std::int64_t>(value)}});
}

void FirebaseMgr::CustomEvent(const std::string& event, const std::string& key, const std::string& value) {
    Engine::FirebaseAnalytics::Record(event, {{key, value}});
}

void FirebaseMgr::CustomEventWithStruct(const std::string& event, const EventDic& values) {
    Engine::FirebaseParameters parameters;
    for (const auto& [key, value] : values) parameters.emplace_back(key, value);
    Engine::FirebaseAnalytics::Record(event, parameters);
}

void FirebaseMgr::CustomEventWithTaichi25(const std::string& event, double ecpm) {
    Engine::FirebaseAnalytics::Record(event, {{ParameterValue, ecpm}, {ParameterCurrency, std::string("USD")}});
}

void FirebaseMgr::CustomEventWithTaichi30(double ecpm) {
    CustomEventWithTaichi25(std::string(DataAnalysisDefine::Total_Ads_Revenue_001), ecpm);
}

bool FirebaseMgr::InitWithConfig(SDKConfig*, SDKAdapterConfig*) {
    throw SDKNotImplementedError("FirebaseMgr.InitWithConfig");
}

void FirebaseMgr::OnDestroy() {
    for (int id : m_MessagingListeners) Engine::FirebaseMessaging::RemoveListener(id);
    m_MessagingListeners.clear();
    if (m_Listening) {
        // Names the same object and method as the registration in Init, so that exactly this
        // handler is removed and the event no longer reaches a destroyed manager.
        EventSystem::S().UnRegister(SDKEventID::OnSDKConfSuccFetched,
                                    OnEvent(this, &FirebaseMgr::OnSDKConfSuccFetched));
        m_Listening = false;
    }
}

} // namespace Ostrel
