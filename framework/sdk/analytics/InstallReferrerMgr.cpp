/*
 * Carries one question to a Java helper and its answer back to the main thread. GetInstallReferer
 * attaches a handler to a new proxy and passes that proxy to Java; the reply enters through
 * Invoke, goes to the proxy's handlers and is queued for OnReceiveRefererResult, which stores it
 * and sends the event. The mutex guards only the proxy's handler list; the manager's answer fields
 * rely on the move to the main thread.
 */
#include "framework/sdk/analytics/InstallReferrerMgr.h"

#include <exception>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/sdk/core/SDKThread.h"
#include "platform/engine/World.h"
#include "platform/sdk/InstallReferrer.h"

namespace Ostrel {

namespace {
// Registered during static initialisation; the int exists only so that the call has a place to
// run.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { InstallReferrerMgr::S().Reset(); });
} // namespace

// Ids start at 1, because the counter is raised before use.
int InstallResultAndroidProxy::AddOnReceiveRefererResult(Handler handler) {
    std::lock_guard lock(m_Mutex);
    m_Handlers.emplace_back(++m_NextId, std::move(handler));
    return m_NextId;
}

void InstallResultAndroidProxy::RemoveOnReceiveRefererResult(int id) {
    std::lock_guard lock(m_Mutex);
    std::erase_if(m_Handlers, [id](const auto& h) { return h.first == id; });
}

// Calls a copy of the list outside the lock, so a handler may add or remove handlers without
// deadlocking on the non-recursive mutex. A handler removed meanwhile can still get this one call.
void InstallResultAndroidProxy::onReceiveRefererResult(bool isOrganic) {
    std::vector<std::pair<int, Handler>> handlers;
    {
        std::lock_guard lock(m_Mutex);
        handlers = m_Handlers;
    }
    for (auto& [id, handler] : handlers) {
        if (handler) handler(this, isOrganic);
    }
}

// Takes the call only if the first argument is a bool; other methods or argument types go to the
// base class.
Engine::JavaValue InstallResultAndroidProxy::Invoke(std::string_view method, const Engine::JavaArgs& args) {
    if (method == "onReceiveRefererResult" && !args.empty() && std::holds_alternative<bool>(args[0])) {
        onReceiveRefererResult(std::get<bool>(args[0]));
        return {};
    }
    return JavaProxy::Invoke(method, args);
}

void InstallReferrerMgr::GetInstallReferer() {
    try {
        if (!m_ActivityObject) {
            m_ActivityObject = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
                Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
        }
        if (!m_HelperClass) m_HelperClass = Engine::JavaBridge::FindClass(Engine::kInstallReferrerHelperClass);
        // Without the helper class no request is made: isInit() stays as it was and no event is
        // sent.
        if (!m_HelperClass) return;
        m_Proxy = std::make_shared<InstallResultAndroidProxy>();
        // Java answers on its own thread: the answer moves to the main thread.
        m_Proxy->AddOnReceiveRefererResult([](InstallResultAndroidProxy* sender, bool isOrganic) {
            RunOnMainThread([sender, isOrganic] { InstallReferrerMgr::S().OnReceiveRefererResult(sender, isOrganic); });
        });
        m_HelperClass->CallStatic("initInstallReferer", {m_ActivityObject, m_Proxy});
    } catch (const std::exception& e) {
        Log::e(std::string("InstallReferrerMgr: ") + e.what());
    }
}

void InstallReferrerMgr::OnReceiveRefererResult(InstallResultAndroidProxy*, bool isOrganic) {
    try {
        // Both fields are set before the event goes out, so listeners can read them at once.
        m_UserStatus = isOrganic;
        m_Init = true;
        Log::i(std::string("install referer geted => ") + (isOrganic ? "True" : "False") +
               (isOrganic ? "organic" : "non-organic"));
        EventSystem::S().Send(SDKEventID::OnAFStatusFetched);
    } catch (const std::exception& e) {
        Log::e(std::string("InstallReferrerMgr: ") + e.what());
    }
}

void InstallReferrerMgr::Reset() {
    m_ActivityObject.reset();
    m_HelperClass.reset();
    m_Proxy.reset();
    m_UserStatus = true;
    m_Init = false;
}

} // namespace Ostrel
