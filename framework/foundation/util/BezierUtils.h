// Sampling of quadratic and cubic Bezier curves. The sample arrays leave out
// the start point and end exactly on the end point.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace Ostrel {

class BezierUtils {
public:
    static Engine::Vector3 Calculate2OrderPoint(float t, Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2);
    static Engine::Vector3 Calculate3OrderPoint(float t, Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                                Engine::Vector3 p3);

    // Entry i - 1 is the point at t = i / segmentNum, i = 1..segmentNum.
    static std::vector<Engine::Vector3> Get2OrderPoints(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                                        int segmentNum);
    static std::vector<Engine::Vector3> Get3OrderPoints(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                                        Engine::Vector3 p3, int segmentNum);
    // The same with segmentNum = outData.size(), written into outData.
    static void Get2OrderPoints(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                std::vector<Engine::Vector3>& outData);
    static void Get3OrderPoints(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2, Engine::Vector3 p3,
                                std::vector<Engine::Vector3>& outData);
};

} // namespace Ostrel
