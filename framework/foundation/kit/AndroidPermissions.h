// The Android permission bridge: asks the runtime-permission plugin whether a
// permission is granted and requests permissions asynchronously.
//
//     auto callback = std::make_shared<AndroidPermissionCallback>(onGranted, onDenied, onDeniedAndDontAskAgain);
//     AndroidPermissionsManager::RequestPermission({AndroidPermissionDefine::READ_PHONE_STATE}, callback);
//
// The plugin answers each permission on its own thread, and the callback
// runs its actions there. `CustomExtensions::RequestPermission(s)` (the
// helpers the rest of the framework uses) hand every answer to the main
// thread first. Off Android there is no plugin: the manager answers
// "granted" for everything.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Run.h"
#include "platform/sdk/AndroidBridge.h"

namespace Ostrel {

// Permission names.
struct AndroidPermissionDefine {
    // Named for storage, but the value has always been the network-state
    // permission; kept as it is because callers compare the text.
    static constexpr const char* STORAGE_PERMISSION = "android.permission.ACCESS_NETWORK_STATE";
    static constexpr const char* INTERNET = "android.permission.INTERNET";
    static constexpr const char* ACCESS_WIFI_STATE = "android.permission.ACCESS_WIFI_STATE";
    static constexpr const char* READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";
    static constexpr const char* READ_EXTERNAL_STORAGE = "android.permission.READ_EXTERNAL_STORAGE";
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* ACCESS_COARSE_LOCATION = "android.permission.ACCESS_COARSE_LOCATION";
    static constexpr const char* WAKE_LOCK = "android.permission.WAKE_LOCK";
    static constexpr const char* REQUEST_INSTALL_PACKAGES = "android.permission.REQUEST_INSTALL_PACKAGES";
};

// The native side of the plugin's listener interface. Its actions run on
// the thread that delivers the answer; adding and removing are safe from
// any thread.
class AndroidPermissionCallback : public Engine::JavaProxy {
public:
    using Action = Run<std::string>;

    AndroidPermissionCallback(Action onGrantedCallback = {}, Action onDeniedCallback = {},
                              Action onDeniedAndDontAskAgainCallback = {});

    // ---- events ----
    void AddOnPermissionGrantedAction(const Action& action);
    void RemoveOnPermissionGrantedAction(const Action& action);
    void AddOnPermissionDeniedAction(const Action& action);
    void RemoveOnPermissionDeniedAction(const Action& action);
    void AddOnPermissionDeniedAndDontAskAgainAction(const Action& action);
    void RemoveOnPermissionDeniedAndDontAskAgainAction(const Action& action);

    // ---- called by the plugin ----
    void OnPermissionGranted(const std::string& permissionName);
    void OnPermissionDenied(const std::string& permissionName);
    void OnPermissionDeniedAndDontAskAgain(const std::string& permissionName);
    Engine::JavaValue Invoke(std::string_view method, const Engine::JavaArgs& args) override;

private:
    void Raise(Action AndroidPermissionCallback::*which, const std::string& permissionName);

    std::mutex m_Mutex;
    Action OnPermissionGrantedAction;
    Action OnPermissionDeniedAction;
    Action OnPermissionDeniedAndDontAskAgainAction;
};

class AndroidPermissionsManager {
public:
    static bool IsPermissionGranted(const std::string& permissionName);
    // Returns at once; the answers arrive on the callback.
    static void RequestPermission(const std::vector<std::string>& permissionNames,
                                  const std::shared_ptr<AndroidPermissionCallback>& callback);
    static void RequestPermission(const std::string& permissionName,
                                  const std::shared_ptr<AndroidPermissionCallback>& callback);
    // Forgets the activity and the service object (a new engine world).
    static void Reset();

private:
    static std::shared_ptr<Engine::JavaObject> GetActivity();
    static std::shared_ptr<Engine::JavaObject> GetPermissionsService();

    static inline std::mutex m_Mutex;
    static inline std::shared_ptr<Engine::JavaObject> m_Activity;
    static inline std::shared_ptr<Engine::JavaObject> m_PermissionService;
};

} // namespace Ostrel
