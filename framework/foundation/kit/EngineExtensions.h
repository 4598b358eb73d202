// Corbell::Game::EngineExtensions: the game's helpers on scene objects.
// Most members are CustomExtensions' own (same behaviour); the rest: UTC
// time stamps, a rounded power, triangle tests in the horizontal (x, z)
// plane, physics queries for components of a type inside a sphere, a band
// or a sector, and whether the pointer is over a UI element.
#pragma once

#include "framework/foundation/kit/CustomExtensions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

namespace Engine {
struct RaycastResult;
}

namespace Corbell::Game {

class EngineExtensions : private Ostrel::CustomExtensions {
public:
    using CustomExtensions::AddMissingComponent;
    using CustomExtensions::AddRigidBodiesForce;
    using CustomExtensions::CallWithDelay;
    using CustomExtensions::doCallWithDelay;
    using CustomExtensions::GetChildTrsList;
    using CustomExtensions::GetStringEnum;
    using CustomExtensions::IterateSceneObject;
    using CustomExtensions::LookAtXZ;
    using CustomExtensions::ResetLocalAngle;
    using CustomExtensions::ResetLocalPos;
    using CustomExtensions::SampleAnim;
    using CustomExtensions::SetAllLayer;
    using CustomExtensions::SetAngle;
    using CustomExtensions::SetColliderEnable;
    using CustomExtensions::SetLocalPos;
    using CustomExtensions::SetLocalX;
    using CustomExtensions::SetLocalY;
    using CustomExtensions::SetLocalZ;
    using CustomExtensions::SetPos;
    using CustomExtensions::SetRigidBodiesAngularDrag;
    using CustomExtensions::SetRigidBodiesDrag;
    using CustomExtensions::SetRigidBodiesKinematic;
    using CustomExtensions::SetX;
    using CustomExtensions::SetY;
    using CustomExtensions::SetZ;

    // Local position zero, scale one, rotation identity.
    static void Reset(Engine::SceneObject* go) { ResetTrs(go); }
    // UTC milliseconds (seconds) since 1970, rounded, as text.
    static std::string GetTimeStamp();
    static std::string GetTimeSecondsStamp();
    // x (as its shortest text) to the power y (1 for y <= 0), rounded to two decimals.
    static double GetPowNumber(float x, int y);

    // False when a rigid body on the object or its active descendants moves
    // faster than 0.5 along any axis.
    static bool IsAllRigidBodyQuiet(Engine::SceneObject* obj);

    static float TriangleArea(float v0x, float v0y, float v1x, float v1y, float v2x, float v2y);
    // In the triangle (edges included) by x and z; y is ignored.
    static bool IsINTriangle(Engine::Vector3 point, Engine::Vector3 v0, Engine::Vector3 v1, Engine::Vector3 v2);

    // The components T of the objects whose colliders overlap the sphere,
    // once per collider, in the order of the query.
    template <class T>
    static std::vector<T*> CheckInSphere(Engine::Vector3 startPos, float radius) {
        std::vector<T*> out;
        for (Engine::Collider* c : Engine::Physics::OverlapSphere(startPos, radius)) {
            if (T* t = c->sceneObject()->GetComponent<T>()) out.push_back(t);
        }
        return out;
    }

    // The components T inside the band of `width` from startPos to endPos,
    // last candidate first.
    template <class T>
    static std::vector<T*> CheckInRect(Engine::Vector3 startPos, Engine::Vector3 endPos, float width) {
        const float d = Engine::Vector3::Distance(startPos, endPos);
        auto candidates = CheckInSphere<T>((startPos + endPos) * 0.5f, 2.0f * std::sqrt(width * width / 4.0f + d * d));
        std::vector<T*> out;
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if (InRect(startPos, endPos, width, TransformOf(*it)->position())) out.push_back(*it);
        }
        return out;
    }

    // The components T inside the sector of `angle` degrees from startPos
    // towards endPos (the four-sided figure startPos, P1, endPos, P2).
    template <class T>
    static std::vector<T*> CheckInTriangle(Engine::Vector3 startPos, Engine::Vector3 endPos, float angle) {
        const float d = Engine::Vector3::Distance(startPos, endPos);
        auto candidates = CheckInSphere<T>(startPos, 2.0f * d);
        Engine::Vector3 p1, p2;
        SectorCorners(startPos, endPos, angle, p1, p2);
        for (std::size_t i = candidates.size(); i-- > 0;) {
            const Engine::Vector3 p = TransformOf(candidates[i])->position();
            if (!IsINTriangle(p, p1, endPos, startPos) && !IsINTriangle(p, p2, endPos, startPos)) {
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        return candidates;
    }

    // Whether the pointer (first touch, else the mouse) is over `target` or
    // one of its descendants, by the UI ray caster nearest above `target`'s
    // parent. `target` must have a parent.
    static bool CheckClickOn(Engine::Transform* target);

    static bool InRect(Engine::Vector3 startPos, Engine::Vector3 endPos, float width, Engine::Vector3 p);
    static void SectorCorners(Engine::Vector3 startPos, Engine::Vector3 endPos, float angle, Engine::Vector3& p1, Engine::Vector3& p2);

private:
    template <class T>
    static Engine::Transform* TransformOf(T* component) {
        return component->sceneObject()->transform();
    }
    static std::vector<Engine::RaycastResult>& Results();
};

} // namespace Corbell::Game
