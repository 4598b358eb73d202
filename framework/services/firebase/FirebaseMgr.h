// The Firebase manager: starts the Firebase services, sets the remote
// defaults, fetches the remote values once per run and hands them to their
// consumers, sends the user-segment event once per installation and
// announces the end of the fetch (SDKEventID::OnFirebaseRemoteFinish).
//
//     FirebaseMgr::S()->Init();                            // the SDK manager's first start
//     FirebaseMgr::S()->CustomEventWithTaichi25("Taichi25_Top10", 1.62);
//
// Road of one run: Init (main thread) asks for the dependency check; its
// continuation arrives on a worker thread and only hands its work to the
// main thread, where the application object is kept, the defaults are set,
// the fetch starts and messaging is subscribed. The fetch completes on the
// main thread: consumers get the values active then (the defaults on a
// first run, else those activated in an earlier run), the user-segment step
// runs, OnFirebaseRemoteFinish goes out. What this fetch brought becomes
// active a frame later and serves from then on and in the next run.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/foundation/core/Args.h"
#include "framework/sdk/analytics/AnalyticsValue.h"
#include "framework/sdk/core/SDKAdapter.h"
#include "platform/sdk/AndroidBridge.h"
#include "platform/sdk/Firebase.h"

namespace Ostrel {

class IFirebaseAdapter : public virtual ISDKAdapter {
public:
    virtual void AfInitSuccessEvent() = 0;
};

// Tells the game's activity class (identifier + ".MainActivity") that the
// attribution SDK has started.
class AndroidFirebaseAdapter : public AbstractSDKAdapter, public IFirebaseAdapter {
public:
    void AfInitSuccessEvent() override;
    static std::shared_ptr<Engine::JavaObject> GetActivity();
};

// Other platforms: nothing to tell.
class DefauleFirebaseAdapter : public AbstractSDKAdapter, public IFirebaseAdapter {
public:
    void AfInitSuccessEvent() override {}
};

class FirebaseMgr : public TMonoSingleton<FirebaseMgr>, public IFirebaseAdapter {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::FirebaseMgr;
    static constexpr const char* EventLogin = Engine::FirebaseAnalytics::kLoginEvent;
    static constexpr const char* ParameterValue = Engine::FirebaseAnalytics::kValueParameter;
    static constexpr const char* ParameterCurrency = Engine::FirebaseAnalytics::kCurrencyParameter;
    static constexpr const char* kUserSegmentEvent = "w_user_segment";
    static constexpr const char* kAttributionKey = "AppsFlyerAttr";
    static constexpr const char* kABTestKeyPrefix = "ABTest";

    void OnSingletonInit() override {}

    // Starts the services; returns at once.
    void Init();
    void AfInitSuccessEvent() override;

    // ---- Firebase analytics ----
    void CustomEvent(const std::string& event);
    void CustomEvent(const std::string& event, const std::string& key, double value);
    void CustomEvent(const std::string& event, const std::string& key, int value);
    void CustomEvent(const std::string& event, const std::string& key, const std::string& value);
    void CustomEvent(const std::string& event, const std::string& key, const char* value) {
        CustomEvent(event, key, std::string(value));
    }
    // One text parameter per entry, in the caller's order.
    void CustomEventWithStruct(const std::string& event, const EventDic& values);
    // The event with the standard value (ecpm) and currency ("USD").
    void CustomEventWithTaichi25(const std::string& event, double ecpm);
    // "Total_Ads_Revenue_001" with value `ecpm` (dollars) and currency "USD".
    void CustomEventWithTaichi30(double ecpm);

    // False until the fetch completed; then the user-segment step, and
    // whether the segment value is "b".
    bool GetABTest();

    // 0; InitWithConfig throws SDKNotImplementedError (never made from a record).
    int GetPriorityScore() override { return 0; }
    bool InitWithConfig(SDKConfig* config, SDKAdapterConfig* adapterConfig) override;

    // ---- state ----
    bool remoteFinish() const { return m_RemoteFinish; }
    bool remoteSuccess() const { return m_RemoteSuccess; }
    Engine::FirebaseApp* app() const { return m_App; }
    static IFirebaseAdapter* adapter() { return m_Adapter.get(); }

    // ---- steps (main thread) ----
    void OnDependencyChecked(Engine::FirebaseDependency status);
    void SetDefaultsAsync();
    void FetchDataAsync();
    void FetchComplete();
    void InitDataMgr();
    void CustomABTestEvent();
    void InitCloudMsg();
    void OnSDKConfSuccFetched(int key, const Args& args);

    // The remote-configuration defaults, in the order they are set.
    static std::vector<std::pair<std::string, std::string>> DefaultValues();

    // Removes the adapter (a new engine world).
    static void ResetAdapter() { m_Adapter.reset(); }

protected:
    void OnDestroy() override;

private:
    static inline std::unique_ptr<IFirebaseAdapter> m_Adapter;
    Engine::FirebaseApp* m_App = nullptr;
    bool m_RemoteFinish = false;
    bool m_RemoteSuccess = false;
    bool m_Listening = false;
    std::vector<int> m_MessagingListeners;
};

} // namespace Ostrel
