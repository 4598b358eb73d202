/*
 * Samples Bezier curves by weighting the control points with Bernstein polynomials. The overloads
 * that return a vector only size it and pass it to the ones that fill a caller's vector, whose
 * size is the segment count.
 */
#include "framework/foundation/util/BezierUtils.h"

namespace Ostrel {

using Engine::Vector3;

Vector3 BezierUtils::Calculate2OrderPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 BezierUtils::Calculate3OrderPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
    float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * t * u * u) + p2 * (3.0f * t * t * u) + p3 * (t * t * t);
}

std::vector<Vector3> BezierUtils::Get2OrderPoints(Vector3 p0, Vector3 p1, Vector3 p2, int segmentNum) {
    // A zero or negative count gives an empty result; cast directly, -1 would become a huge size.
    std::vector<Vector3> out(segmentNum > 0 ? static_cast<size_t>(segmentNum) : 0);
    Get2OrderPoints(p0, p1, p2, out);
    return out;
}

std::vector<Vector3> BezierUtils::Get3OrderPoints(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, int segmentNum) {
    std::vector<Vector3> out(segmentNum > 0 ? static_cast<size_t>(segmentNum) : 0);
    Get3OrderPoints(p0, p1, p2, p3, out);
    return out;
}

void BezierUtils::Get2OrderPoints(Vector3 p0, Vector3 p1, Vector3 p2, std::vector<Vector3>& outData) {
    const size_t n = outData.size();
    for (size_t i = 1; i <= n; ++i) {
        // With n = 4, t runs 0.25, 0.5, 0.75, and the last entry is p2 itself, free of rounding.
        // An empty vector skips the loop, so n is never a zero divisor.
        outData[i - 1] = i == n ? p2 : Calculate2OrderPoint(static_cast<float>(i) / static_cast<float>(n), p0, p1, p2);
    }
}

void BezierUtils::Get3OrderPoints(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, std::vector<Vector3>& outData) {
    const size_t n = outData.size();
    for (size_t i = 1; i <= n; ++i) {
        outData[i - 1] =
            i == n ? p3 : Calculate3OrderPoint(static_cast<float>(i) / static_cast<float>(n), p0, p1, p2, p3);
    }
}

} // namespace Ostrel
