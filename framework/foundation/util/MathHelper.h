// Angles of 2D directions and their mapping to eight movement directions.
// Only x and y of the vectors are used.
#pragma once

#include "platform/engine/Math.h"

namespace Ostrel {

enum class eMovingDir : int {
    kNull = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4,
    kUp_Right = 5, kUp_Left = 6, kDown_Right = 7, kDown_Left = 8,
};

class MathHelper {
public:
    // atan2(v.y, v.x) in degrees, -180 to 180.
    static float AngleOfVector(const Engine::Vector3& v);
    static float AngleFrom2Position(const Engine::Vector3& from, const Engine::Vector3& to);
    // Right from -45 to 30 degrees, up-right to 90, up-left to 150, left
    // beyond 150 or below -135, down-right from -90, down-left from -135
    // (bounds inclusive as the ranges read). Never kNull, kUp or kDown for a
    // number; kNull for NaN.
    static eMovingDir Angle2AnimDir(float angle);
};

} // namespace Ostrel
