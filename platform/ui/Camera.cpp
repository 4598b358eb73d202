/*
 * Finds the enabled cameras and converts points between world, viewport and screen space. World
 * and viewport meet through the half extents of the view at the point's depth; viewport and screen
 * meet through pixelRect(), which scales the normalised rect by the target texture or, without
 * one, by the screen. World-to-screen conversions and screen rays chain those two steps. Nothing
 * is cached, so a moved transform, a new target or a resized screen counts from the next call.
 */
#include "platform/ui/Camera.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Screen.h"
#include "platform/engine/serialize/Fields.h"

#include <cmath>

namespace Engine {

ENGINE_ENUM_NAMES(CameraClearFlags, {CameraClearFlags::Skybox, "Skybox"}, {CameraClearFlags::SolidColor, "SolidColor"},
                  {CameraClearFlags::Depth, "Depth"}, {CameraClearFlags::Nothing, "Nothing"})

void Camera::DeclareFields(FieldList<Camera>& f) {
    // A set aspect, the target texture and the depth texture mode are not in this list.
    f.Add("orthographic", &Camera::m_Orthographic)
        .Add("orthographicSize", &Camera::m_OrthographicSize)
        .Add("fieldOfView", &Camera::m_FieldOfView)
        .Add("nearClipPlane", &Camera::m_Near)
        .Add("farClipPlane", &Camera::m_Far)
        .Add("depth", &Camera::m_Depth)
        .Add("cullingMask", &Camera::m_CullingMask)
        .Add("clearFlags", &Camera::m_ClearFlags)
        .Add("backgroundColor", &Camera::m_Background)
        .Add("rect", &Camera::m_Rect);
}

Camera* Camera::main() {
    for (Camera* c : Object::FindAll<Camera>()) {
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Object::FindAll<Camera>()) {
        if (c->enabled()) out.push_back(c);
    }
    return out;
}

Rect Camera::pixelRect() const {
    float w = m_Target ? static_cast<float>(m_Target->width()) : static_cast<float>(Screen::width());
    float h = m_Target ? static_cast<float>(m_Target->height()) : static_cast<float>(Screen::height());
    return {m_Rect.x * w, m_Rect.y * h, m_Rect.width * w, m_Rect.height * h};
}

// Rounds to the nearest pixel instead of truncating: half of a 1001 pixel wide screen is 500.5 and
// gives 501.
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    // Zero or less means "not set"; ResetAspect() relies on this by storing -1.
    if (m_Aspect > 0) return m_Aspect;
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// Half extents of the view at distance z: (half width, half height).
static Vector2 HalfExtents(const Camera& c, float z) {
    // In perspective the extent grows with distance: a 60 degree view at z = 10 has a half height
    // of 10 * tan(30°), about 5.77. A negative z gives negative extents.
    float hh = c.orthographic() ? c.orthographicSize() : z * std::tan(c.fieldOfView() * 0.5f * MathF::Deg2Rad);
    return {hh * c.aspect(), hh};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Transform* t = transform();
    Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    Vector2 he = HalfExtents(*this, local.z);
    // A perspective camera has no extent in its own plane (z = 0), so the centre is returned
    // instead of dividing by zero. Points behind the camera still get x and y, mirrored, so
    // callers must check that z is positive.
    if (he.x == 0 || he.y == 0) return {0.5f, 0.5f, local.z};
    return {local.x / he.x * 0.5f + 0.5f, local.y / he.y * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector2 he = HalfExtents(*this, v.z);
    Vector3 local{(v.x - 0.5f) * 2.0f * he.x, (v.y - 0.5f) * 2.0f * he.y, v.z};
    Transform* t = transform();
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    // An empty rect maps to 0 on that axis rather than dividing by zero.
    return {r.width != 0 ? (s.x - r.x) / r.width : 0, r.height != 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Transform* t = transform();
    if (m_Orthographic) {
        // Orthographic rays are parallel: the origin moves with the point while the direction
        // stays the camera's forward axis.
        Vector3 origin = ViewportToWorldPoint({v.x, v.y, m_Near});
        return {origin, t->forward()};
    }
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, m_Near});
    // The direction runs from the camera through the near plane point, so it needs a near distance
    // other than 0.
    return {nearPoint, (nearPoint - t->position()).normalized()};
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::Render() {
    if (m_Target) m_Target->RecordRender();
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Camera)
ENGINE_REGISTER_FIELDS(Engine::Camera)
