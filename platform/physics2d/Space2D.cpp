/*
 * Checks the arguments of the public 2D physics calls and passes them to the one World2D. Queries
 * with non-finite input are logged and answered with nothing. The line casts are built on the ray
 * casts, and the single-hit casts take the first entry of the full list, so the order World2D
 * returns decides which hit a caller sees.
 */
#include "platform/physics2d/Space2D.h"

#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics2d/Body2D.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/World2D.h"

#include <cmath>

namespace Engine {
namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Returns true so that it can end a condition: in "!Finite(p) && Refuse(...)" it runs only for bad
// input, logs, and lets the early return happen.
bool Refuse(const char* query) {
    LogSink::Error(std::string("Space2D::") + query + ": non-finite argument; no answer");
    return true;
}

RayHit2D ToHit(const World2D::Hit& h) {
    RayHit2D r;
    r.shape = h.shape;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    r.fraction = h.fraction;
    return r;
}

} // namespace

// Looked up at the time of the call, not of the cast, so the answer follows later changes to the
// hierarchy. The shape is a plain pointer and must still be alive.
Body2D* RayHit2D::body() const { return shape ? shape->attachedBody() : nullptr; }
SceneObject* RayHit2D::sceneObject() const { return shape ? shape->sceneObject() : nullptr; }

Shape2D* Space2D::OverlapPoint(Vector2 point, int layerMask) {
    if (!Finite(point) && Refuse("OverlapPoint")) return nullptr;
    auto all = World2D::Get().OverlapPoint(point, layerMask, true);
    return all.empty() ? nullptr : all.front();
}

std::vector<Shape2D*> Space2D::OverlapPointAll(Vector2 point, int layerMask) {
    if (!Finite(point) && Refuse("OverlapPointAll")) return {};
    return World2D::Get().OverlapPoint(point, layerMask, false);
}

Shape2D* Space2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    if ((!Finite(center) || !std::isfinite(radius)) && Refuse("OverlapCircle")) return nullptr;
    // A negative radius is treated as 0 rather than refused.
    auto all = World2D::Get().OverlapCircle(center, radius < 0 ? 0 : radius, layerMask, true);
    return all.empty() ? nullptr : all.front();
}

std::vector<Shape2D*> Space2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    if ((!Finite(center) || !std::isfinite(radius)) && Refuse("OverlapCircleAll")) return {};
    return World2D::Get().OverlapCircle(center, radius < 0 ? 0 : radius, layerMask, false);
}

std::vector<RayHit2D> Space2D::CastRayAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    // Infinity is allowed as a distance because kNoLimit, the default, is infinite; only NaN is
    // refused.
    if ((!Finite(origin) || !Finite(direction) || std::isnan(distance)) && Refuse("CastRay")) return {};
    std::vector<RayHit2D> out;
    for (const World2D::Hit& h : World2D::Get().CastRay(origin, direction, distance, layerMask)) out.push_back(ToHit(h));
    return out;
}

RayHit2D Space2D::CastRay(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto all = CastRayAll(origin, direction, distance, layerMask);
    // A miss gives a default RayHit2D, whose null shape makes it test false.
    return all.empty() ? RayHit2D{} : all.front();
}

std::vector<RayHit2D> Space2D::CastLineAll(Vector2 from, Vector2 to, int layerMask) {
    if ((!Finite(from) || !Finite(to)) && Refuse("CastLine")) return {};
    Vector2 d{to.x - from.x, to.y - from.y};
    // The direction is not normalized, so the length is passed separately: from (1, 1) to (4, 5)
    // casts along (3, 4) for a distance of 5. Equal ends give a zero direction, which finds only
    // the shapes holding that point.
    return CastRayAll(from, d, std::sqrt(d.x * d.x + d.y * d.y), layerMask);
}

RayHit2D Space2D::CastLine(Vector2 from, Vector2 to, int layerMask) {
    auto all = CastLineAll(from, to, layerMask);
    return all.empty() ? RayHit2D{} : all.front();
}

Vector2 Space2D::gravity() { return World2D::Get().gravity(); }
void Space2D::gravity(Vector2 value) {
    if (!Finite(value) && Refuse("gravity")) return;
    World2D::Get().gravity(value);
}
float Space2D::fixedStep() { return World2D::Get().fixedStep; }
void Space2D::fixedStep(float seconds) {
    // Written as a negation so that NaN is caught along with zero and negative values; infinity
    // needs the second test. The old step stays when a value is refused.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        LogSink::Error("Space2D::fixedStep: must be a positive number; refused");
        return;
    }
    World2D::Get().fixedStep = seconds;
}
bool Space2D::autoStep() { return World2D::Get().autoStep; }
void Space2D::autoStep(bool value) { World2D::Get().autoStep = value; }
void Space2D::Step(float seconds) { World2D::Get().Step(seconds); }
void Space2D::SyncTransforms() { World2D::Get().SyncTransforms(); }
// The list is returned by value, so a caller may go through it while shapes enter or leave the
// world, but its pointers do not keep the shapes alive.
std::vector<Shape2D*> Space2D::shapes() { return World2D::Get().shapes(); }

} // namespace Engine
