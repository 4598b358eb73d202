// The start of the SDK layer.
//
//   SDKMgr::S()->Init();   // the application's InitThirdLibConfig, once
//
// Init: "Init[SDKMgr]", the Firebase manager, the analytics hub's first
// phase, then one request for the three permissions. The first answer of any
// kind runs the after-permission step once: account service, the analytics
// adapters, the social facade, the ad facade (adapter, ad data, preloads),
// then SDKEventID::OnPemissionCallBack and "Init[SDKMgr] After Permission".
//
// A platform that never answers would leave ads and analytics dead: 30 s of
// real time after the request the step runs anyway, with a warning. Later
// answers do nothing. The step waits for the table preload; should that not
// finish within 30 s of the answer, the SDKs start without it (warned), and
// a preload that finishes later starts nothing twice.
//
// Threads: the step runs on the main thread; an answer that arrives on
// another thread is posted there, and an atomic exchange keeps answers from
// two threads to one run.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"

namespace Ostrel {

class SDKMgr : public TMonoSingleton<SDKMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::SDKMgr;
    static constexpr float kPermissionWaitSeconds = 30.0f;
    // The permissions asked for at start, in one request.
    static const std::vector<std::string>& Permissions();

    SDKMgr() = default;
    SDKMgr(const SDKMgr& other) : TMonoSingleton<SDKMgr>(other) {}

    void Init();
    void CheckPermission();
    void InitSDKAfterRequestPermission();
    void RegisterFilebaseDepInitCB(std::function<void()> callback);

    bool permissionChecked() const { return m_PermissionChecked.load(); }
    // The SDKs the step starts are up (main thread).
    bool sdkStarted() const { return m_SdkStarted; }
    std::size_t firebaseDepCallbackCount() const { return m_FirebaseDepFuncs.size(); }

protected:
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void OnPermissionAnswer(std::string permission);
    void AfterPermission();
    void StartAfterPermission();
    // (Re)starts the one fallback timer: for the answer, or for the preload.
    void StartWaitTimer(bool forPreload);
    void CancelWaitTimer();

    std::atomic<bool> m_PermissionChecked{false};
    std::vector<std::function<void()>> m_FirebaseDepFuncs;
    int m_WaitTimer = 0;
    bool m_SdkStarted = false;
};

} // namespace Ostrel
