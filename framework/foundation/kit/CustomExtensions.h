// CustomExtensions: the framework's small helpers on engine objects, lists,
// dictionaries and text. Each member stands alone.
//
// Sections:
//   delayed call and vibration   CallWithDelay (real time; delay <= 0: next frame), DoBuzz
//   transforms and hierarchy     SetPos.., ResetTrs, IterateSceneObject (breadth first), FindFunc
//   physics                      SetRigidBodiesKinematic ("StayKinematic" stays kinematic), drags, forces
//   colours and animation        toTexture2D, SampleAnim, PlayAnim, AddAnimationEventAndPlay
//   time stamps                  CurrentTimeMillis, GetTimeStamp.., CheckIsNewDay
//   text and numbers             HexToColor, TrimHeadChar, GetScienceValueString, GetStringEnum
//   collections                  ShuffleList, GetRandomList, AddNoRepeat, GetKey, ...
//   objects and platform         CreateHandler (registered classes only), GetLocalIPv4, ...
//   permissions                  IsPermissionGranted, RequestPermission(s) (answers on the main thread)
//   ad calls                     IsAdReady, IsMixViewAdReady, PlayAd, PlayInterAd (defined by the SDK layer)
//
// Null objects passed to the engine helpers are caller errors. Main thread
// only, except the collection and text helpers.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/foundation/util/RandomHelper.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/net/Http.h"

namespace Engine {
class RenderTexture;
class Texture2D;
class Animation;
class Animator;
class Camera;
class Toggle;
class ToggleGroup;
enum class ForceMode : int;
} // namespace Engine

namespace Ostrel {

// The answer of the remote key-value service (members read by name).
struct RemoteConfData {
    std::string app;
    std::string k;
    std::string ns;
    std::string v;
};
struct RemoteConfResponse {
    bool success = false;
    std::string msg;
    RemoteConfData data;
};

class CustomVibration {
public:
    // Vibrates for `milliseconds` through the device's vibrator.
    static void Vibrate(std::int64_t milliseconds);
};

class CustomExtensions {
public:
    // Ticks (100 ns since 0001-01-01) of 1970-01-01 00:00.
    static constexpr std::int64_t Jan1st1970Ms = 621355968000000000LL;

    // ---- delayed call and vibration ----------------------------------------
    // Runs `call` once `delay` seconds of real time have passed (a delay of 0
    // or less: on the next frame), as a routine of `host`.
    static Engine::RoutineHandle CallWithDelay(Engine::Component* host, Run<> call, float delay);
    static Engine::Routine doCallWithDelay(Run<> call, float delay);
    // Vibrates when the "BuzzState" preference (default 1) is above 0.
    static void DoBuzz(std::int64_t milliseconds);

    // ---- transforms and hierarchy ------------------------------------------
    static void SetPos(Engine::SceneObject* obj, Engine::Vector3 pos) { obj->transform()->position(pos); }
    static void SetLocalPos(Engine::SceneObject* obj, Engine::Vector3 pos) { obj->transform()->localPosition(pos); }
    static void SetAngle(Engine::SceneObject* obj, Engine::Vector3 angle) { obj->transform()->localEulerAngles(angle); }
    static void SetX(Engine::Transform* trans, float v);
    static void SetY(Engine::Transform* trans, float v);
    static void SetZ(Engine::Transform* trans, float v);
    static void SetLocalX(Engine::Transform* trans, float v);
    static void SetLocalY(Engine::Transform* trans, float v);
    static void SetLocalZ(Engine::Transform* trans, float v);
    // Turns about the vertical axis only.
    static void LookAtXZ(Engine::Transform* trans, Engine::Vector3 target);
    static void ResetTrs(Engine::SceneObject* go);
    static void ResetLocalAngle(Engine::SceneObject* go) { go->transform()->localEulerAngles(Engine::Vector3::zero()); }
    static void ResetLocalPos(Engine::SceneObject* go) { go->transform()->localPosition(Engine::Vector3::zero()); }
    // Always the local values, whatever `local` says.
    static void ResetTrans(Engine::Transform* trans, float scaleRate = 1.0f, bool local = true);
    static std::vector<Engine::Transform*> GetChildTrsList(Engine::Transform* trsRoot);
    // `go` first, then level by level.
    static void IterateSceneObject(Engine::SceneObject* go, const Delegate<void(Engine::SceneObject*)>& handle);
    static void SetAllLayer(Engine::SceneObject* go, int layer);
    static void ScreenPosition2UIPosition(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Engine::Vector3 posInScreen,
                                          Engine::Transform* uiTarget);
    static void ScenePosition2UIPosition(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Engine::Vector3 posInScene,
                                         Engine::Transform* uiTarget);
    static Engine::Vector3 UIPosToScenePos(Engine::Camera* sceneCamera, Engine::Camera* uiCamera, Engine::Vector3 uiPos);
    static float Pixel2DP(float pixel);
    static float DP2Pixel(float dp);
    static Engine::Toggle* GetActive(Engine::ToggleGroup* aGroup);
    // Exact, case-sensitive name or path, below `transform`, depth first
    // (`fullMatch` and `ignoreCase` change nothing).
    static Engine::Transform* FindFunc(Engine::Transform* transform, std::string_view name, bool fullMatch = true, bool ignoreCase = false);
    template <class T>
    static T* FindWithSubString(Engine::Transform* transform, std::string_view name, bool fullMatch = true, bool ignoreCase = false) {
        Engine::Transform* found = FindFunc(transform, name, fullMatch, ignoreCase);
        return found != nullptr ? found->sceneObject()->GetComponent<T>() : nullptr;
    }

    // ---- physics -----------------------------------------------------------
    // On the object and its active descendants.
    static void SetRigidBodiesKinematic(Engine::SceneObject* obj, bool state);
    static void SetColliderEnable(Engine::SceneObject* obj, bool state);
    static void AddRigidBodiesForce(Engine::SceneObject* obj, Engine::Vector3 force, Engine::ForceMode mode);
    static void SetRigidBodiesDrag(Engine::SceneObject* obj, float dragVal);
    static void SetRigidBodiesAngularDrag(Engine::SceneObject* obj, float dragVal);

    // ---- colours and animation ---------------------------------------------
    // "#RRGGBB" or "RRGGBBAA" (with alpha); text shorter than the pairs it
    // needs throws std::invalid_argument.
    static Engine::Color HexToColor(std::string_view hex, bool alpha = false);
    // The render texture's pixels in a new size x size ARGB32 texture without
    // mip levels; `rTex` is left as the active render texture.
    static std::shared_ptr<Engine::Texture2D> toTexture2D(const std::shared_ptr<Engine::RenderTexture>& rTex, int size);
    static void SampleAnim(Engine::Animator* animator, const std::string& stateName, float normalizedTime, int layer = 0);
    static void SampleAnim(Engine::Animation* anim, const std::string& stateName, float normalizedTime);
    static void PlayAnim(Engine::Animation* anim, const std::string& stateName);
    // An event at the clip's end calling `evnetFunction`; does not play.
    static void AddAnimationEventAndPlay(Engine::Animation* anim, const std::string& clipName, const std::string& evnetFunction);

    // ---- time stamps -------------------------------------------------------
    static std::int64_t CurrentTimeMillis();
    static std::int64_t CurrentTimeMillis(std::int64_t ticks);
    static std::string GetTimeStamp();       // local wall-clock milliseconds
    static std::string GetTimeStampSec();    // local wall-clock seconds
    static std::string GetTimeStampUni();    // UTC milliseconds
    static std::string GetTimeStampUniSec(); // UTC seconds
    static std::string GetTimeStamp(const Engine::DateTime& dt);
    // Time stamps are decimal milliseconds; other text throws std::invalid_argument.
    static Engine::DateTime GetTimeFromTimestamp(std::string_view timestamp);
    static std::int64_t GetSecFromTimestamps(std::string_view timestamp);
    static std::string GetTimeStampAfterSec(std::string_view timestamp, double sec);
    // Whole days since the date stored under `dayKey`: 999999 when none was
    // stored, -1 for an unreadable one (both store today). Stored as
    // "yyyy-MM-dd"; the older "M/d/yyyy" form is read too.
    static int CheckIsNewDay(const std::string& dayKey);
    // Today's local date as "yyyy-MM-dd".
    static std::string TodayDateText();
    // Whole days from a stored date (the forms CheckIsNewDay reads) to today;
    // nothing when the text is no date. Negative when the clock went back.
    static std::optional<std::int64_t> DaysSinceStoredDay(std::string_view storedDay);
    static void ProcessFuncRunTime(std::string_view tag, const Run<>& run);

    // ---- text and numbers --------------------------------------------------
    static std::string TrimHeadChar(std::string_view str, std::string_view item);
    static std::string GetScienceValueString(float originValue, float floatnum);

    // The member named exactly `val` (blanks around it ignored; a decimal
    // number is that value); nothing for anything else. The enum needs its
    // OSTREL_ENUM_NAMES table.
    template <NamedEnum T>
    static std::optional<T> TryGetStringEnum(std::string_view val) {
        std::string_view text = TrimBlanks(val);
        if (text.empty()) return std::nullopt;
        for (const auto& entry : std::span<const EnumNameEntry<T>>(OstrelEnumNames(T{}))) {
            if (entry.name == text) return entry.value;
        }
        if (auto number = ParseDecimal(text)) return static_cast<T>(*number);
        return std::nullopt;
    }
    // As TryGetStringEnum; a name that is not a member throws std::invalid_argument.
    template <NamedEnum T>
    static T GetStringEnum(std::string_view val) {
        if (auto v = TryGetStringEnum<T>(val)) return *v;
        throw std::invalid_argument("Not A Member Of Enum:" + std::string(val));
    }

    // ---- collections -------------------------------------------------------
    // In place, with a generator seeded from the clock (not RandomHelper).
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        std::mt19937 gen(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (std::size_t i = list.size(); i >= 2; --i) {
            std::uniform_int_distribution<std::size_t> pick(0, i - 1);
            std::swap(list[pick(gen)], list[i - 1]);
        }
    }
    // The items in RandomHelper order; `inputList` ends empty.
    template <class T>
    static std::vector<T> GetRandomList(std::vector<T>& inputList) {
        std::vector<T> out;
        out.reserve(inputList.size());
        while (!inputList.empty()) {
            const int index = RandomHelper::Range(0, static_cast<int>(inputList.size()));
            T item = inputList[static_cast<std::size_t>(index)];
            inputList.erase(std::find(inputList.begin(), inputList.end(), item));
            out.push_back(std::move(item));
        }
        return out;
    }
    template <class T>
    static void RemoveListRange(std::vector<T>& list, const std::vector<T>& valueList) {
        for (const T& v : valueList) list.erase(std::remove(list.begin(), list.end(), v), list.end());
    }
    template <class T>
    static bool AddNoRepeat(std::vector<T>& list, const T& value) {
        if (std::find(list.begin(), list.end(), value) != list.end()) return false;
        list.push_back(value);
        return true;
    }
    // True when every value was appended.
    template <class T>
    static bool AddRangeNoRepeat(std::vector<T>& list, const std::vector<T>& valueList) {
        bool all = true;
        for (const T& v : valueList) all = AddNoRepeat(list, v) && all;
        return all;
    }
    // Out-of-range spans throw std::out_of_range.
    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& data, int index, int length) {
        if (index < 0 || length < 0 || static_cast<std::size_t>(index) + static_cast<std::size_t>(length) > data.size()) {
            throw std::out_of_range("SubArray out of range");
        }
        return std::vector<T>(data.begin() + index, data.begin() + index + length);
    }
    template <class T>
    static std::string ToStr(const std::vector<T>& list) {
        std::string out = "List ToString:";
        for (const T& item : list) out += fmt::format("{}", item);
        return out;
    }
    // True when the key was there (value overwritten).
    template <class M, class K, class V>
    static bool AddAndCover(M& dict, const K& key, const V& value) {
        auto it = dict.find(key);
        if (it != dict.end()) {
            it->second = value;
            return true;
        }
        dict.emplace(key, value);
        return false;
    }
    template <class M, class K>
    static typename M::mapped_type GetValue(const M& dict, const K& key) {
        auto it = dict.find(key);
        return it != dict.end() ? it->second : typename M::mapped_type{};
    }
    template <class M, class K>
    static typename M::mapped_type TryGetValue(const M& dict, const K& key) { return GetValue(dict, key); }
    // The key of the last entry (enumeration order) holding `value`.
    template <class M, class V>
    static typename M::key_type GetKey(const M& dict, const V& value) {
        typename M::key_type found{};
        for (const auto& [k, v] : dict) {
            if (v == value) found = k;
        }
        return found;
    }

    // ---- objects and platform ----------------------------------------------
    template <class T>
    static T* AddMissingComponent(Engine::SceneObject* go) {
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }
    // A new instance of a class registered for the base T under `className`
    // (a dotted or namespaced full name also finds the class registered
    // under its last part). Null for an empty name; null with the error
    // "Not Find Handler Class:" + name for any other class; a throwing
    // constructor is logged and gives null.
    template <class T>
    static std::unique_ptr<T> CreateHandler(std::string_view className) {
        if (className.empty()) return nullptr;
        std::string name(className);
        if (!Engine::ClassRegistry::IsRegistered<T>(name)) name = LastNamePart(className);
        if (name.empty() || !Engine::ClassRegistry::IsRegistered<T>(name)) {
            Log::e("Not Find Handler Class:" + std::string(className));
            return nullptr;
        }
        try {
            return Engine::ClassRegistry::Create<T>(name);
        } catch (const std::exception& e) {
            Log::e(e);
            return nullptr;
        }
    }
    static std::string GetSDKChannel() { return "googleplay"; }
    static bool IsAfNonOrganic();
    static bool GetInternetState();
    // The first IPv4 address of this host's name; empty text when it has none.
    static std::string GetLocalIPv4();
    // Screen orientation and the UI root's reference resolution (750 x 1334
    // portrait, 1334 x 750 landscape) through `uiReferenceResolutionSetter`.
    static void SetGameOrientatio(bool isPortrait);
    // Set by the UI layer: applies a reference resolution to the UI root's scaler.
    static inline std::function<void(Engine::Vector2)> uiReferenceResolutionSetter;

    // ---- remote key-value fetch ----------------------------------------------
    // GET baseUrl + "/v1/kv/" + appName + "/" + channelId + "/" + key with the
    // headers and "Content-Type: application/json", 15 s, up to 3 retries of
    // a failed attempt, remoteConfRetryDelaySeconds apart. `callback` gets
    // data.v of an answer {"success": true, "data": {"v": ...}} with a
    // non-empty v; every other outcome reaches only the engine's error log
    // (another status: "<status> >>> <error>"; no answer: the error; a body
    // that is no such JSON, or a throwing callback: "remote conf :" + why).
    // The callback runs on the main thread.
    static void FetchRemoteConfParams(const std::string& appName, const std::string& key, Run<std::string> callback,
                                      const std::string& channelId, const std::string& baseUrl,
                                      const std::map<std::string, std::string>& headers);
    static Engine::HttpRequestOptions GetRequestHelper_GetRemoteConf(const std::string& appName, const std::string& key,
                                                                     const std::string& channelId,
                                                                     const std::string& baseUrl,
                                                                     const std::map<std::string, std::string>& headers);
    // Reads an answer body; false (with *why) when it is no JSON object of that shape.
    static bool ParseRemoteConfResponse(std::string_view body, RemoteConfResponse& out, std::string* why);
    // 5 s; tests shorten it.
    static inline double remoteConfRetryDelaySeconds = 5.0;

    // ---- permissions -------------------------------------------------------
    // Through the Android permission bridge (AndroidPermissions.h); every
    // answer is handed to the main thread before its action runs. Off
    // Android each permission counts as granted.
    static bool IsPermissionGranted(const std::string& permission);
    // Nothing at all (no action runs) when the permission is already granted.
    static void RequestPermission(const std::string& permission, Run<std::string> onGranted, Run<std::string> onDenied,
                                  Run<std::string> onDeniedAndDontAskAgain);
    // The whole list in one request, without checking first: one answer per
    // permission the service answers.
    static void RequestPermissions(const std::vector<std::string>& permissions, Run<std::string> onGranted,
                                   Run<std::string> onDenied, Run<std::string> onDeniedAndDontAskAgain);
    // READ_PHONE_STATE, WRITE_EXTERNAL_STORAGE and ACCESS_COARSE_LOCATION one
    // by one, with actions that do nothing.
    static void RequestSensitivePermissions();

    // ---- ad calls ------------------------------------------------------------
    // A shorter set of ad calls beside the ad facade's, on the same show
    // requests (forced, so no-ads mode does not stop them). Defined by the
    // SDK layer (framework/sdk/ads/AdCallShortcuts.cpp); only programs that
    // link it may call them.
    static constexpr const char* kRewardPlacementID = "MainReward";
    // Consecutive rewarded requests of PlayAd that found no ad ready.
    static inline int m_AdNotShowCount = 0;
    // Runs after every successful result of PlayAd and PlayInterAd.
    static inline Run<> m_AdShowCommonCallback;
    static bool IsAdReady(const std::string& adInterface);
    static bool IsMixViewAdReady(const std::string& adPlacement);
    static void SetAdCommonCallback(Run<> callback) { m_AdShowCommonCallback = std::move(callback); }
    // Rewarded video for the placement "MainReward", interstitial for any
    // other; the success callback gets the clicked flag. Nothing ready: no
    // callback (a rewarded request shows the "try again later" message).
    static void PlayAd(const std::string& tag, Run<bool> successCallBack, Run<> failedCallBack,
                       const std::string& inter, const std::string& pId);
    static void PlayInterAd(const std::string& tag, Run<bool> callBack, const std::string& inter,
                            const std::string& pId);

    // Shared by the text helpers.
    static std::string_view TrimBlanks(std::string_view s);
    static std::optional<long long> ParseDecimal(std::string_view s);
    static std::string LastNamePart(std::string_view fullName);
};

} // namespace Ostrel
