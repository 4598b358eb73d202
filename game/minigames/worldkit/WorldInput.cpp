/*
 * Converts between screen points and world points by asking the main camera anew on each call, so
 * nothing is stored between calls and a change of camera takes effect at once.
 */
#include "game/minigames/worldkit/WorldInput.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game::WorldInput {

Engine::Vector2 OnPlane(Engine::Vector3 screen) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) return {0, 0};
    const Engine::Ray ray = camera->ScreenPointToRay(screen);
    // A ray almost parallel to the plane would make the division below blow up, so its origin is
    // used instead.
    if (std::abs(ray.direction.z) < 1e-6f) return {ray.origin.x, ray.origin.y};
    // Solves origin.z + t * direction.z = 0. With origin z -10 and direction z 0.5, t is 20.
    const float t = -ray.origin.z / ray.direction.z;
    return {ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t};
}

Engine::Vector2 PointerOnPlane() { return OnPlane(Engine::Input::mousePosition()); }

Engine::Vector3 AtDepth(Engine::Vector3 screen, float depth) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) return {};
    return camera->ScreenToWorldPoint({screen.x, screen.y, depth});
}

float DepthOf(Engine::Vector3 world) {
    const Engine::Camera* camera = Engine::Camera::main();
    return camera != nullptr ? camera->WorldToScreenPoint(world).z : 0.0f;
}

std::optional<Engine::RaycastHit> RayHit(Engine::Vector3 screen) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) return std::nullopt;
    const Engine::Ray ray = camera->ScreenPointToRay(screen);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit)) return std::nullopt;
    return hit;
}

} // namespace Corbell::Game::WorldInput
