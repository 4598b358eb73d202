/*
 * Asks the permission plugin through the Java bridge and routes its answers back to C++ actions. A
 * request carries an AndroidPermissionCallback; the plugin calls it by method name through Invoke,
 * which ends in Raise, where the matching action runs on the calling thread. The CustomExtensions
 * helpers wrap their actions with OnMainThread first, so the caller's code runs from the frame
 * loop instead. The activity and the plugin service are fetched on first use, cached under one
 * mutex and dropped by Reset when the engine world is reset.
 */
#include "framework/foundation/kit/AndroidPermissions.h"

#include <exception>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/CustomExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/World.h"
#include "platform/sdk/PermissionService.h"

namespace Ostrel {

namespace {
// Exists only for its initialiser, which registers the listener during static initialisation; the
// value is not read, hence maybe_unused.
[[maybe_unused]] const int s_ResetListener =
    Engine::World::AddResetListener([] { AndroidPermissionsManager::Reset(); });

// An action that hands its answer to the main thread, where the caller's
// action then runs.
AndroidPermissionCallback::Action OnMainThread(AndroidPermissionCallback::Action action) {
    // An empty action stays empty, so Raise skips it and no task is posted for nothing.
    if (!action) return {};
    return AndroidPermissionCallback::Action([action](std::string permissionName) {
        // Action and name are captured by value because the task runs after the plugin's call has
        // returned.
        Engine::FrameLoop::PostToMainThread([action, name = std::move(permissionName)] {
            try {
                action(name);
            } catch (const std::exception& e) {
                // Caught here so that a std::exception from the caller's action does not escape
                // into the frame loop.
                Log::e(std::string("permission answer: ") + e.what());
            }
        });
    });
}
} // namespace

// ---- AndroidPermissionCallback ----

AndroidPermissionCallback::AndroidPermissionCallback(Action onGrantedCallback, Action onDeniedCallback,
                                                     Action onDeniedAndDontAskAgainCallback)
    : JavaProxy(Engine::kPermissionListenerInterface), OnPermissionGrantedAction(std::move(onGrantedCallback)),
      OnPermissionDeniedAction(std::move(onDeniedCallback)),
      OnPermissionDeniedAndDontAskAgainAction(std::move(onDeniedAndDontAskAgainCallback)) {}

// The lock is needed because Raise may read the actions on the plugin's thread at the same time;
// the five methods below take it for the same reason.
void AndroidPermissionCallback::AddOnPermissionGrantedAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionGrantedAction += action;
}
void AndroidPermissionCallback::RemoveOnPermissionGrantedAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionGrantedAction -= action;
}
void AndroidPermissionCallback::AddOnPermissionDeniedAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionDeniedAction += action;
}
void AndroidPermissionCallback::RemoveOnPermissionDeniedAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionDeniedAction -= action;
}
void AndroidPermissionCallback::AddOnPermissionDeniedAndDontAskAgainAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionDeniedAndDontAskAgainAction += action;
}
void AndroidPermissionCallback::RemoveOnPermissionDeniedAndDontAskAgainAction(const Action& action) {
    std::lock_guard lock(m_Mutex);
    OnPermissionDeniedAndDontAskAgainAction -= action;
}

// Takes a pointer to one of the three action members, so the locking is written once. The action
// is copied under the lock and called after it is released: std::mutex is not recursive, and an
// action that adds or removes actions on this callback would otherwise lock it twice. An action
// removed after the copy was made still runs for that answer.
void AndroidPermissionCallback::Raise(Action AndroidPermissionCallback::*which, const std::string& permissionName) {
    Action action;
    {
        std::lock_guard lock(m_Mutex);
        action = this->*which;
    }
    if (action) action(permissionName);
}

void AndroidPermissionCallback::OnPermissionGranted(const std::string& permissionName) {
    Raise(&AndroidPermissionCallback::OnPermissionGrantedAction, permissionName);
}
void AndroidPermissionCallback::OnPermissionDenied(const std::string& permissionName) {
    Raise(&AndroidPermissionCallback::OnPermissionDeniedAction, permissionName);
}
void AndroidPermissionCallback::OnPermissionDeniedAndDontAskAgain(const std::string& permissionName) {
    Raise(&AndroidPermissionCallback::OnPermissionDeniedAndDontAskAgainAction, permissionName);
}

// The first argument is taken as the permission name, and a call without arguments gives an empty
// name. Method names are matched by exact text, so they must stay equal to those of the plugin's
// listener interface; others go to the base class.
Engine::JavaValue AndroidPermissionCallback::Invoke(std::string_view method, const Engine::JavaArgs& args) {
    const std::string name = args.empty() ? std::string() : Engine::JavaAs<std::string>(args[0]);
    if (method == "OnPermissionGranted") {
        OnPermissionGranted(name);
    } else if (method == "OnPermissionDenied") {
        OnPermissionDenied(name);
    } else if (method == "OnPermissionDeniedAndDontAskAgain") {
        OnPermissionDeniedAndDontAskAgain(name);
    } else {
        return JavaProxy::Invoke(method, args);
    }
    return {};
}

// ---- AndroidPermissionsManager ----

std::shared_ptr<Engine::JavaObject> AndroidPermissionsManager::GetActivity() {
    // Held over both the check and the fetch, so threads arriving together share one object.
    // GetPermissionsService takes the same mutex, so neither may call the other while holding it.
    std::lock_guard lock(m_Mutex);
    if (!m_Activity) {
        m_Activity = Engine::JavaAs<std::shared_ptr<Engine::JavaObject>>(
            Engine::JavaBridge::GetStatic(Engine::JavaBridge::kPlayerClass, "currentActivity"));
    }
    return m_Activity;
}

std::shared_ptr<Engine::JavaObject> AndroidPermissionsManager::GetPermissionsService() {
    std::lock_guard lock(m_Mutex);
    if (!m_PermissionService) m_PermissionService = Engine::JavaBridge::New(Engine::kPermissionServiceClass, {});
    return m_PermissionService;
}

bool AndroidPermissionsManager::IsPermissionGranted(const std::string& permissionName) {
    // Off Android this returns before any bridge call.
    if (!Engine::Application::isAndroid()) return true;
    auto activity = GetActivity();
    return Engine::JavaBridge::Call<bool>(GetPermissionsService(), "IsPermissionGranted", {activity, permissionName});
}

void AndroidPermissionsManager::RequestPermission(const std::vector<std::string>& permissionNames,
                                                  const std::shared_ptr<AndroidPermissionCallback>& callback) {
    if (!Engine::Application::isAndroid()) {
        // No plugin here: every permission counts as granted, answered later
        // as the plugin would.
        if (!callback) return;
        // One task per name, so three names give three separate answers. Each task holds its own
        // shared_ptr, which keeps the callback alive until it has run, even if the caller drops
        // theirs.
        for (const std::string& name : permissionNames) {
            Engine::FrameLoop::PostToMainThread([callback, name] { callback->OnPermissionGranted(name); });
        }
        return;
    }
    auto activity = GetActivity();
    // The cast gives the bridge the base type it takes as a proxy argument and shares ownership
    // with the caller's pointer.
    Engine::JavaBridge::Call(
        GetPermissionsService(), "RequestPermissionAsync",
        {activity, Engine::JavaStrings(permissionNames), std::static_pointer_cast<Engine::JavaProxy>(callback)});
}

void AndroidPermissionsManager::RequestPermission(const std::string& permissionName,
                                                  const std::shared_ptr<AndroidPermissionCallback>& callback) {
    // The vector type is spelled out to reach the list overload; bare braces around one string
    // could also form a std::string and select this overload again.
    RequestPermission(std::vector<std::string>{permissionName}, callback);
}

// Callers that already hold one of the objects keep it through their own shared_ptr; the next
// request fetches both anew.
void AndroidPermissionsManager::Reset() {
    std::lock_guard lock(m_Mutex);
    m_Activity.reset();
    m_PermissionService.reset();
}

// ---- CustomExtensions: permissions ----

bool CustomExtensions::IsPermissionGranted(const std::string& permission) {
    return AndroidPermissionsManager::IsPermissionGranted(permission);
}

void CustomExtensions::RequestPermission(const std::string& permission, Run<std::string> onGranted,
                                         Run<std::string> onDenied, Run<std::string> onDeniedAndDontAskAgain) {
    // A permission already granted ends here and onGranted is not called, so callers can't rely on
    // an answer. Off Android this is the case for every permission.
    if (IsPermissionGranted(permission)) return;
    AndroidPermissionsManager::RequestPermission(
        permission, std::make_shared<AndroidPermissionCallback>(OnMainThread(std::move(onGranted)),
                                                                OnMainThread(std::move(onDenied)),
                                                                OnMainThread(std::move(onDeniedAndDontAskAgain))));
}

void CustomExtensions::RequestPermissions(const std::vector<std::string>& permissions, Run<std::string> onGranted,
                                          Run<std::string> onDenied, Run<std::string> onDeniedAndDontAskAgain) {
    // Unlike RequestPermission, nothing is filtered out first, so granted names are requested too.
    // Off Android each name is answered with onGranted after two posts, one by the manager and one
    // by OnMainThread: two names lead to two onGranted calls.
    AndroidPermissionsManager::RequestPermission(
        permissions, std::make_shared<AndroidPermissionCallback>(OnMainThread(std::move(onGranted)),
                                                                 OnMainThread(std::move(onDenied)),
                                                                 OnMainThread(std::move(onDeniedAndDontAskAgain))));
}

void CustomExtensions::RequestSensitivePermissions() {
    for (const char* permission :
         {AndroidPermissionDefine::READ_PHONE_STATE, AndroidPermissionDefine::WRITE_EXTERNAL_STORAGE,
          AndroidPermissionDefine::ACCESS_COARSE_LOCATION}) {
        // Requested one at a time, so those already granted are skipped and each of the others
        // gets its own callback. The empty actions mean the answers are ignored; code that needs
        // the result must ask IsPermissionGranted later.
        RequestPermission(
            permission, [](const std::string&) {}, [](const std::string&) {}, [](const std::string&) {});
    }
}

} // namespace Ostrel
