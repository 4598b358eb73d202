// The pointer seen in the world of a mini-game scene, through the main
// camera: its point on the z = 0 plane (2D games), the 2D shape under it,
// and the first 3D collider along the camera's ray through a screen point.
// Without a main camera the point is the origin and nothing is hit.
#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/Space2D.h"

namespace Corbell::Game::WorldInput {

// The world point of a screen point on the z = 0 plane.
Engine::Vector2 OnPlane(Engine::Vector3 screen);
// The same for the pointer (the mouse position).
Engine::Vector2 PointerOnPlane();
// The world point of a screen point at the given screen depth.
Engine::Vector3 AtDepth(Engine::Vector3 screen, float depth);
// The screen depth of a world point (0 without a main camera).
float DepthOf(Engine::Vector3 world);

// The component T on the object of the first 2D shape holding the point.
template <class T>
T* ComponentAt2D(Engine::Vector2 point) {
    Engine::Shape2D* shape = Engine::Space2D::OverlapPoint(point);
    return shape != nullptr ? shape->sceneObject()->GetComponent<T>() : nullptr;
}

// The first collider along the main camera's ray through a screen point.
std::optional<Engine::RaycastHit> RayHit(Engine::Vector3 screen);

} // namespace Corbell::Game::WorldInput
