/*
 * Implements time stamps, a rounded power, a rest check for rigid bodies, geometry tests and a UI
 * hit test. InRect, SectorCorners and IsINTriangle do the exact filtering for the header's
 * templates, which first gather candidates with a sphere query. The only state kept between calls
 * is the result list that CheckClickOn reuses.
 */
#include "framework/foundation/kit/EngineExtensions.h"

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventData.h"
#include "platform/ui/GraphicRaycaster.h"

#include <cmath>
#include <cstdlib>

namespace Corbell::Game {

using Engine::Quaternion;
using Engine::Vector3;

std::string EngineExtensions::GetTimeStamp() {
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(Engine::WallClock::UnixMilliseconds()))));
}

std::string EngineExtensions::GetTimeSecondsStamp() {
    // Rounds to the nearest second rather than down, so the stamp can run up to half a second
    // ahead: 1700 ms gives 2.
    return std::to_string(static_cast<long long>(std::nearbyint(static_cast<double>(Engine::WallClock::UnixMilliseconds()) / 1000.0)));
}

double EngineExtensions::GetPowNumber(float x, int y) {
    // Through text, so 0.1f counts as 0.1 rather than its single-precision value.
    const double base = std::strtod(fmt::format("{}", x).c_str(), nullptr);
    double result = 1.0;
    for (int i = 0; i < y; ++i) result *= base;
    // Rounds by printing and parsing two decimals: 1.15 to the power 2 is 1.3225 and returns 1.32.
    return std::strtod(fmt::format("{:.2f}", result).c_str(), nullptr);
}

bool EngineExtensions::IsAllRigidBodyQuiet(Engine::SceneObject* obj) {
    for (Engine::Rigidbody* rb : obj->GetComponentsInChildren<Engine::Rigidbody>()) {
        const Vector3 v = rb->velocity();
        // Tests each axis by itself, not the overall speed: (0.4, 0.4, 0.4) moves at about 0.69
        // yet counts as quiet. An object without bodies is quiet too.
        if (std::fabs(v.x) > 0.5f || std::fabs(v.y) > 0.5f || std::fabs(v.z) > 0.5f) return false;
    }
    return true;
}

float EngineExtensions::TriangleArea(float v0x, float v0y, float v1x, float v1y, float v2x, float v2y) {
    // Half the absolute cross product, so the order of the corners doesn't matter: (0,0), (4,0),
    // (0,3) give 6, and corners on one line give 0.
    return std::fabs((v0x * v1y + v1x * v2y + v0y * v2x - v0y * v1x - v1y * v2x - v0x * v2y) * 0.5f);
}

bool EngineExtensions::IsINTriangle(Vector3 point, Vector3 v0, Vector3 v1, Vector3 v2) {
    const float a = TriangleArea(v0.x, v0.z, v1.x, v1.z, v2.x, v2.z);
    const float a1 = TriangleArea(v0.x, v0.z, v1.x, v1.z, point.x, point.z);
    const float a2 = TriangleArea(v0.x, v0.z, point.x, point.z, v2.x, v2.z);
    const float a3 = TriangleArea(point.x, point.z, v1.x, v1.z, v2.x, v2.z);
    // The three areas that the point forms with the edges add up to the whole only from inside. In
    // the triangle (0,0), (4,0), (0,3) of area 6, point (1,1) gives 2 + 1.5 + 2.5 = 6, but (4,3)
    // gives 18. The tolerance absorbs float rounding.
    return std::fabs(a - (a1 + a2 + a3)) <= 0.01f;
}

bool EngineExtensions::InRect(Vector3 startPos, Vector3 endPos, float width, Vector3 p) {
    const float d = Vector3::Distance(startPos, endPos);
    const Vector3 dir = (endPos - startPos).normalized();
    const Quaternion rotation = Quaternion::LookRotation(endPos - startPos, Vector3::up());
    const Vector3 l = startPos + rotation * Vector3::left() * (width / 2.0f);
    const Vector3 r = startPos + rotation * Vector3::right() * (width / 2.0f);
    const Vector3 e = startPos + rotation * Vector3::forward() * d;
    // The dot product bars points behind the start. Each angle of at most 90 degrees keeps p on
    // the start's side of the plane through l, r or e. From the origin to (0,0,10) with width 4, x
    // must lie within -2 and 2 and z within 0 and 10; height is not limited.
    return Vector3::Dot(dir, p - startPos) >= 0.0f && Vector3::Angle(p - l, startPos - l) <= 90.0f &&
           Vector3::Angle(p - r, startPos - r) <= 90.0f && Vector3::Angle(p - e, startPos - e) <= 90.0f;
}

void EngineExtensions::SectorCorners(Vector3 startPos, Vector3 endPos, float angle, Vector3& p1, Vector3& p2) {
    const float d = Vector3::Distance(startPos, endPos);
    const Quaternion q = Quaternion::FromToRotation(Vector3::forward(), (endPos - startPos).normalized());
    // The half angle is applied first, around the vertical axis, and q then turns the result
    // towards endPos. For the origin, (0,0,10) and 60 degrees, the corners lie at x = 5 and x = -5
    // with z about 8.66.
    p1 = startPos + (q * Quaternion::AngleAxis(angle / 2.0f, Vector3::up())) * Vector3::forward() * d;
    p2 = startPos + (q * Quaternion::AngleAxis(angle / 2.0f, Vector3::down())) * Vector3::forward() * d;
}

std::vector<Engine::RaycastResult>& EngineExtensions::Results() {
    static std::vector<Engine::RaycastResult> m_Result; // shared by every CheckClickOn
    return m_Result;
}

bool EngineExtensions::CheckClickOn(Engine::Transform* target) {
    Engine::PointerEventData eventData;
    eventData.position = Engine::Input::touchCount() > 0 ? Engine::Input::GetTouch(0).position
                                                         : static_cast<Engine::Vector2>(Engine::Input::mousePosition());
    Engine::Transform* parent = target->parent();
    if (parent == nullptr) return false;
    auto* raycaster = parent->sceneObject()->GetComponentInParent<Engine::GraphicRaycaster>();
    if (raycaster == nullptr) return false;
    auto& results = Results();
    // The return inside the loop leaves its hits in the shared list, so they must go before the
    // next cast.
    results.clear();
    raycaster->Raycast(eventData, results);
    // The last result whose object still exists decides alone; earlier ones are not consulted,
    // even if they lie on the target.
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        if (Engine::SceneObject* hit = it->sceneObject.Get()) {
            Engine::Transform* t = hit->transform();
            return t == target || t->IsChildOf(target);
        }
    }
    results.clear();
    return false;
}

} // namespace Corbell::Game
