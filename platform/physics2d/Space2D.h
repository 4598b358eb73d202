// 2D physics on Box2D: bodies (Body2D.h), shapes (Shape2D.h), contact hooks
// (Contact2D.h) and the questions below. Nothing outside this folder
// includes a Box2D header.
//
//     auto* ball = Engine::SceneObject::Create("Ball");
//     ball->AddComponent<Engine::CircleShape2D>()->radius(0.25f);
//     ball->AddComponent<Engine::Body2D>();
//     if (Engine::Shape2D* s = Engine::Space2D::OverlapPoint(p)) ...
//     Engine::RayHit2D hit = Engine::Space2D::CastRay(p, {0, 0});   // the shape holding p
//
// Stepping: once a frame before the update phase, by the frame's game time
// in fixed steps of `fixedStep` (0.02 s, the remainder carried; time scale 0
// stops it), 8 velocity and 3 position iterations. `autoStep(false)` and
// `Step(seconds)` drive it by hand. Contacts are delivered after each step.
//
// Queries read the transforms as they are at the call. Inactive objects,
// disabled shapes and unsimulated bodies never answer; triggers do. A
// layer mask selects object layers (bit n = layer n). Several answers come
// nearest first, ties (and overlaps) in the order the shapes entered.
// A ray that starts inside a shape hits it at distance 0; a zero direction
// answers only the shapes holding the origin.
//
// Which layers meet comes from Layers::Collides2D. World::Reset() empties
// the world and restores the settings. Main thread only.
#pragma once

#include "platform/engine/Math.h"

#include <limits>
#include <vector>

namespace Engine {

class Shape2D;
class Body2D;
class SceneObject;

struct RayHit2D {
    Shape2D* shape = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f; // distance over the cast's length (0 for a zero direction)

    explicit operator bool() const { return shape != nullptr; }
    Body2D* body() const;
    SceneObject* sceneObject() const;
};

class Space2D {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    static Shape2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
    static std::vector<Shape2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
    static Shape2D* OverlapCircle(Vector2 center, float radius, int layerMask = kAllLayers);
    static std::vector<Shape2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = kAllLayers);

    static RayHit2D CastRay(Vector2 origin, Vector2 direction, float distance = kNoLimit, int layerMask = kAllLayers);
    static std::vector<RayHit2D> CastRayAll(Vector2 origin, Vector2 direction, float distance = kNoLimit,
                                            int layerMask = kAllLayers);
    // The segment from `from` to `to`.
    static RayHit2D CastLine(Vector2 from, Vector2 to, int layerMask = kAllLayers);
    static std::vector<RayHit2D> CastLineAll(Vector2 from, Vector2 to, int layerMask = kAllLayers);

    static Vector2 gravity();
    static void gravity(Vector2 value);
    static float fixedStep();
    static void fixedStep(float seconds);
    static bool autoStep();
    static void autoStep(bool value);

    // Advances by `seconds` in fixed steps (the remainder carries over);
    // contacts are delivered after each step.
    static void Step(float seconds);
    // Places every body and static shape where its transform is.
    static void SyncTransforms();
    // Shapes in the world, in entry order (tools and tests).
    static std::vector<Shape2D*> shapes();
};

} // namespace Engine
