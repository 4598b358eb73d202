/*
 * Starts the SDK layer in two phases: Firebase and the analytics hub at once, the remaining
 * services after the permission answer and the table preload. Control runs from CheckPermission
 * through InitSDKAfterRequestPermission and AfterPermission to StartAfterPermission.
 * m_PermissionChecked lets one answer through and m_SdkStarted lets one start through. A single
 * timer slot guards first the wait for the answer, then the wait for the preload, so neither can
 * hold the start back for good. Callbacks hold a Handle and do nothing once the manager is gone.
 */
#include "framework/services/startup/SDKMgr.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/AndroidPermissions.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "framework/services/account/AccountMgr.h"
#include "framework/services/firebase/FirebaseMgr.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/tables/TableMgr.h"
#include "platform/engine/Handle.h"

namespace Ostrel {

const std::vector<std::string>& SDKMgr::Permissions() {
    static const std::vector<std::string> names{AndroidPermissionDefine::READ_PHONE_STATE,
                                                AndroidPermissionDefine::WRITE_EXTERNAL_STORAGE,
                                                AndroidPermissionDefine::ACCESS_COARSE_LOCATION};
    return names;
}

// ---- start ----

void SDKMgr::Init() {
    Log::i("Init[SDKMgr]");
    if (FirebaseMgr* firebase = FirebaseMgr::S()) firebase->Init();
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->Init();
    CheckPermission();
}

void SDKMgr::CheckPermission() {
    // The bridge runs answers on the main thread; the manager may be gone by then.
    Run<std::string> answer([self = Engine::Handle<SDKMgr>(this)](std::string permission) {
        if (self) self->OnPermissionAnswer(std::move(permission));
    });
    // The same callback fills all three answer slots, so the start goes on whatever the user
    // decides.
    CustomExtensions::RequestPermissions(Permissions(), answer, answer, answer);
    // The answer may already have come during the request. Then the slot may hold the preload
    // timer, which a new answer timer would replace, so both conditions are checked.
    if (m_WaitTimer == 0 && !m_PermissionChecked.load()) StartWaitTimer(false);
    Log::i("Init[SDKMgr] Permissions");
}

void SDKMgr::StartWaitTimer(bool forPreload) {
    // One slot serves both waits, so the earlier timer is cancelled before its ID is overwritten.
    CancelWaitTimer();
    Timer* timer = Timer::S();
    if (!timer || m_SdkStarted) return;
    Engine::Handle<SDKMgr> self(this);
    m_WaitTimer = timer->Post2Really(Run<int>([self, forPreload](int) {
                                         if (!self) return;
                                         // This timer has fired, so its ID is cleared first; the
                                         // calls below may put a new timer in the slot.
                                         self->m_WaitTimer = 0;
                                         if (self->m_SdkStarted) return;
                                         if (!forPreload) {
                                             if (self->m_PermissionChecked.load()) return;
                                             Log::w("SDKMgr: no permission answer after {0} s; the SDKs start "
                                                    "without one",
                                                    kPermissionWaitSeconds);
                                             // Takes the same path as a real answer, so a late
                                             // answer finds the flag set and is ignored. The
                                             // preload then gets a 30 s wait of its own.
                                             self->InitSDKAfterRequestPermission();
                                             return;
                                         }
                                         Log::w("SDKMgr: the table preload has not finished {0} s after the "
                                                "permission answer; the SDKs start without it",
                                                kPermissionWaitSeconds);
                                         self->StartAfterPermission();
                                     }),
                                     kPermissionWaitSeconds);
}

void SDKMgr::CancelWaitTimer() {
    if (m_WaitTimer == 0) return;
    if (Timer* timer = Timer::S()) timer->Cancel(m_WaitTimer);
    m_WaitTimer = 0;
}

// The permission name is not used: the first answer for one permission starts the step without
// waiting for the others.
void SDKMgr::OnPermissionAnswer(std::string /*permission*/) { InitSDKAfterRequestPermission(); }

void SDKMgr::RegisterFilebaseDepInitCB(std::function<void()> callback) {
    m_FirebaseDepFuncs.push_back(std::move(callback));
}

// ---- after the permission answer ----

void SDKMgr::InitSDKAfterRequestPermission() {
    // exchange returns the old value, so the first caller sees false and goes on while later ones
    // see true and leave, even when two threads arrive together.
    if (m_PermissionChecked.exchange(true)) return;
    if (IsMainThread()) {
        AfterPermission();
        return;
    }
    RunOnMainThread([self = Engine::Handle<SDKMgr>(this)] {
        if (self) self->AfterPermission();
    });
}

void SDKMgr::AfterPermission() {
    // What starts here reads its tables (the ad rows, the social adapters, the
    // app settings): an answer that comes before the preload has swapped them
    // in waits for it, or the ad layer would run without handlers; a preload
    // that never finishes (or is dropped) must not keep the SDKs down.
    StartWaitTimer(true);
    // If the timer has already started the SDKs, this callback still runs later and stops at the
    // m_SdkStarted check.
    TableMgr::S().AfterPreRead(Run<>([self = Engine::Handle<SDKMgr>(this)] {
        if (self) self->StartAfterPermission();
    }));
}

void SDKMgr::StartAfterPermission() {
    if (m_SdkStarted) return;
    // Set before the services start, so that a call coming back in from one of them returns at
    // once. A plain bool is enough because this runs on the main thread.
    m_SdkStarted = true;
    CancelWaitTimer();
    AccountMgr::S().Init();
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->InitSupplement();
    SocialMgr::S().Init();
    AdsMgr& ads = AdsMgr::S();
    ads.Init();
    ads.InitAllAdData();
    ads.PreloadAllAd();
    // Sent last, so that listeners run after the account, analytics, social and ad start calls
    // have been made.
    EventSystem::S().Send(SDKEventID::OnPemissionCallBack);
    Log::i("Init[SDKMgr] After Permission");
}

// ---- notices ----

void SDKMgr::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    DataAnalysisMgr* hub = DataAnalysisMgr::S();
    // Retention is checked when the app regains focus, but not before the hub's adapters are up;
    // focus can return while the permission answer is still pending.
    if (hub && hub->isAdapterInited()) hub->CheckRetention(true);
}

void SDKMgr::OnDestroy() { CancelWaitTimer(); }

} // namespace Ostrel
