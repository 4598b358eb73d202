/*
 * Turns directions into angles in degrees with atan2, then sorts such an angle into an animation
 * direction through threshold tests whose order matters.
 */
#include "framework/foundation/util/MathHelper.h"

#include <cmath>

namespace Ostrel {

namespace {
constexpr float kRadToDeg = 57.29578f;
}

float MathHelper::AngleOfVector(const Engine::Vector3& v) { return std::atan2(v.y, v.x) * kRadToDeg; }

float MathHelper::AngleFrom2Position(const Engine::Vector3& from, const Engine::Vector3& to) {
    return std::atan2(to.y - from.y, to.x - from.x) * kRadToDeg;
}

eMovingDir MathHelper::Angle2AnimDir(float angle) {
    if (angle >= -45.0f) {
        if (angle <= 30.0f) return eMovingDir::kRight;
        if (angle <= 90.0f) return eMovingDir::kUp_Right;
        if (angle <= 150.0f) return eMovingDir::kUp_Left;
        return eMovingDir::kLeft;
    }
    if (angle >= -90.0f) return eMovingDir::kDown_Right;
    if (angle >= -135.0f) return eMovingDir::kDown_Left;
    // Written out instead of a plain else because NaN fails this comparison like the ones before
    // it, and must reach kNull.
    if (angle < -135.0f) return eMovingDir::kLeft;
    return eMovingDir::kNull; // NaN
}

} // namespace Ostrel
