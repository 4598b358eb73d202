// Corbell::Game::GameExtensions: the game's static shortcuts. The generic
// members come from GameExtensionsBase (framework); the game adds:
//
//   time stamps     CurrentTimeMillis, GetTimeStamp (whole local seconds,
//                   rounded), GetTimeFromTimestamp, GetSecFromTimestamps,
//                   GetTimeStampAfterSec, CheckIsNewDay (once per calendar day)
//   delayed call    CallWithDelay (real time; delay <= 0: next frame)
//   handlers        CreateHandler -> BasicHandler (registered classes only)
//   ads, attribution IsRewardReady, IsAfNonOrganic
//   scene, physics, animation shortcuts with x, y, z arguments
//   colours         HexToColor ("RRGGBB[AA]"; short or non-hex text throws)
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/foundation/kit/GameExtensionsBase.h"
#include "game/core/base/BasicHandler.h"
#include "platform/engine/Math.h"

namespace Engine {
class Skeleton2D;
}

namespace Ostrel {
class ResLoader;
}

namespace Corbell::Game {

class GameExtensions : public GameExtensionsBase {
public:
    // The preference key of CheckIsNewDay.
    static constexpr const char* kLastSignKey = "lastsignstr--12354371";

    // ---- time ----------------------------------------------------------------
    using CustomExtensions::CurrentTimeMillis;
    using CustomExtensions::GetSecFromTimestamps;
    using CustomExtensions::GetTimeFromTimestamp;
    // Whole seconds since 1970-01-01 00:00 on the local clock, rounded.
    static std::string GetTimeStamp() { return CustomExtensions::GetTimeStampSec(); }
    static std::string GetTimeStampAfterSec(std::string_view ms, int sec) {
        return CustomExtensions::GetTimeStampAfterSec(ms, static_cast<double>(sec));
    }
    // True once per calendar day: with nothing stored, an unreadable stored
    // text or an earlier day, stores today ("yyyy-MM-dd") and answers true.
    static bool CheckIsNewDay() { return IsNewDayStored(kLastSignKey); }
    // The same check on any preference key.
    static bool IsNewDayStored(const std::string& dayKey);

    // ---- delayed call, handlers ------------------------------------------------
    using CustomExtensions::CallWithDelay;
    // An instance of the class registered for BasicHandler under that name
    // (or its last dotted part), else null and an error.
    static std::unique_ptr<BasicHandler> CreateHandler(std::string_view className) {
        return CustomExtensions::CreateHandler<BasicHandler>(className);
    }

    // ---- ads and attribution ---------------------------------------------------
    // Whether the ad facade's interface of that name has an ad ready (false
    // for an unknown interface).
    static bool IsRewardReady(const std::string& adInterface);
    // The "AppsFlyerAttr" preference, trimmed and lower-cased, is "non-organic".
    using CustomExtensions::IsAfNonOrganic;

    // ---- scene shortcuts -------------------------------------------------------
    using CustomExtensions::GetChildTrsList;
    using CustomExtensions::IterateSceneObject;
    using CustomExtensions::ResetLocalAngle;
    using CustomExtensions::ResetLocalPos;
    using CustomExtensions::SampleAnim;
    using CustomExtensions::ScenePosition2UIPosition;
    using CustomExtensions::ScreenPosition2UIPosition;
    using CustomExtensions::SetAllLayer;
    using CustomExtensions::SetLocalX;
    using CustomExtensions::SetLocalY;
    using CustomExtensions::SetLocalZ;
    using CustomExtensions::SetX;
    using CustomExtensions::SetY;
    using CustomExtensions::SetZ;
    static void SetLocalPos(Engine::SceneObject* obj, float x, float y, float z) { obj->transform()->localPosition({x, y, z}); }
    static void SetPos(Engine::SceneObject* obj, float x, float y, float z) { obj->transform()->position({x, y, z}); }
    static void SetAngle(Engine::SceneObject* obj, float x, float y, float z) { obj->transform()->localEulerAngles({x, y, z}); }
    // Looks at (x, its own height, z); y is not used.
    static void LookAtXZ(Engine::Transform* trans, float x, float y, float z) { CustomExtensions::LookAtXZ(trans, {x, y, z}); }
    // Local position zero, scale one, no rotation.
    static void Reset(Engine::SceneObject* obj) { CustomExtensions::ResetTrs(obj); }

    // ---- physics ---------------------------------------------------------------
    using CustomExtensions::SetColliderEnable;
    using CustomExtensions::SetRigidBodiesAngularDrag;
    using CustomExtensions::SetRigidBodiesDrag;
    using CustomExtensions::SetRigidBodiesKinematic;
    static void AddRigidBodiesForce(Engine::SceneObject* obj, float x, float y, float z, Engine::ForceMode mode) {
        CustomExtensions::AddRigidBodiesForce(obj, {x, y, z}, mode);
    }

    // ---- animation and meshes -------------------------------------------------
    using CustomExtensions::PlayAnim;
    // The size of the bounds of the object's own renderer; zero without one.
    static Engine::Vector3 GetMeshSize(Engine::SceneObject* obj);
    // The mean of the bounds centres of the renderers in it and below it.
    static Engine::Vector3 GetMeshCenter(Engine::SceneObject* obj);
    // Loads the skeleton data `assetName` through the loader at once, gives
    // it to the skeleton (none when the asset is of another kind, logged)
    // and builds the skeleton again.
    static void LoadSpinAnimSkeleton(Engine::Skeleton2D* skeletonAnimation, Ostrel::ResLoader* loader,
                                     const std::string& assetName);

    // ---- colours ---------------------------------------------------------------
    using CustomExtensions::HexToColor;
};

} // namespace Corbell::Game
