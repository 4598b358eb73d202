// FitInParent: keeps a rect of a fixed design size inside its parent's rect
// less a margin at the top and at the bottom (a header, a banner's place),
// on a screen of any shape. Each frame, before drawing, its uniform scale
// becomes the largest that fits the room left (at most `m_MaxScale`) and it
// sits centred in that room. Its anchors and pivot should be the parent's
// centre; taps and pictures follow the scale.
#pragma once

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

// A centre wanted at `want` moved the least that brings it between `lowest`
// and `highest`; their middle where there is no such place (`lowest` above
// `highest`: what it centres does not fit the room).
inline float ClampOrMiddle(float want, float lowest, float highest) {
    return lowest <= highest ? std::clamp(want, lowest, highest) : (lowest + highest) / 2;
}

class FitInParent : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<FitInParent>& f);
    // Scales and places the rect for its parent's rect now.
    void Fit();

    float m_Top = 0;    // kept clear at the parent's top
    float m_Bottom = 0; // and at its bottom
    float m_MaxScale = 1;

protected:
    void Awake() override { Fit(); }
    void LateUpdate() override { Fit(); }
    // The anchored height of the rect's centre in a parent `roomHeight` tall,
    // once it is `height` tall: centred between the margins.
    virtual float CentreY(float roomHeight, float height) const;
};

} // namespace Corbell::Game
