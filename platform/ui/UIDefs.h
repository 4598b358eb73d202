// Small shared types of the UI: layers, alignment, padding, a ray.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {

// Rendering layers the UI uses: shown UI, and hidden (parked or pooled) UI.
// Graphics on the hidden layer are never hit by the UI ray casters.
struct UILayers {
    static constexpr int kUI = 5;
    static constexpr int kHidden = 10;
};

// Where content sits inside a rect (text, layout children).
enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// 0 = left/bottom, 0.5 = centre, 1 = right/top.
ENGINE_ENUM_NAMES(TextAnchor, {TextAnchor::UpperLeft, "UpperLeft"}, {TextAnchor::UpperCenter, "UpperCenter"},
                  {TextAnchor::UpperRight, "UpperRight"}, {TextAnchor::MiddleLeft, "MiddleLeft"},
                  {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
                  {TextAnchor::LowerLeft, "LowerLeft"}, {TextAnchor::LowerCenter, "LowerCenter"},
                  {TextAnchor::LowerRight, "LowerRight"})

inline float AnchorFractionX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return 1.0f - (static_cast<int>(a) / 3) * 0.5f; }

// Padding in pixels.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void DeclareFields(FieldList<RectOffset>& f) {
        f.Add("left", &RectOffset::left).Add("right", &RectOffset::right).Add("top", &RectOffset::top).Add("bottom", &RectOffset::bottom);
    }
};

enum class RectAxis : int { Horizontal = 0, Vertical = 1 };

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace Engine
