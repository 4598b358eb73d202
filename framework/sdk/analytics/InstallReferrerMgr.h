// The install referrer: asks the maker's Java helper whether the install is
// organic.
//
//     InstallReferrerMgr::S().GetInstallReferer();
//     ...later: InstallReferrerMgr::S().isInit(), isNonOrganicUser()
//
// The Java side answers on a thread of its own; the answer is handed to the
// main thread before the fields change and SDKEventID::OnAFStatusFetched goes
// out. Nothing in the game starts the request yet.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/foundation/core/Singleton.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

// The native side of "com.haldenutils.installreferer.IInstallRefererResult".
class InstallResultAndroidProxy : public Engine::JavaProxy {
public:
    static constexpr const char* result_Interface_Name = "com.haldenutils.installreferer.IInstallRefererResult";
    using Handler = std::function<void(InstallResultAndroidProxy* sender, bool isOrganic)>;

    InstallResultAndroidProxy() : JavaProxy(result_Interface_Name) {}

    // The event OnReceiveRefererResult; adding and removing are atomic.
    int AddOnReceiveRefererResult(Handler handler);
    void RemoveOnReceiveRefererResult(int id);

    // Called by Java: raises the event when a handler is attached.
    void onReceiveRefererResult(bool isOrganic);
    Engine::JavaValue Invoke(std::string_view method, const Engine::JavaArgs& args) override;

private:
    std::mutex m_Mutex;
    std::vector<std::pair<int, Handler>> m_Handlers;
    int m_NextId = 0;
};

class InstallReferrerMgr : public TSingleton<InstallReferrerMgr> {
public:
    void GetInstallReferer();
    bool isNonOrganicUser() const { return !m_UserStatus; }
    void isNonOrganicUser(bool value) { m_UserStatus = !value; }
    bool isInit() const { return m_Init; }

    // The answer (main thread): keeps it, logs it, sends OnAFStatusFetched.
    void OnReceiveRefererResult(InstallResultAndroidProxy* sender, bool isOrganic);
    // Back to not initialised (a new engine world in tests).
    void Reset();

private:
    std::shared_ptr<Engine::JavaObject> m_ActivityObject;
    std::shared_ptr<Engine::JavaClassStandIn> m_HelperClass;
    std::shared_ptr<InstallResultAndroidProxy> m_Proxy;
    bool m_UserStatus = true;
    bool m_Init = false;
};

} // namespace Ostrel
