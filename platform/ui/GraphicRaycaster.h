// GraphicRaycaster: finds the graphics of one canvas under a screen point.
//
// Put one on each canvas that should receive pointer events; it hits the
// graphics whose nearest canvas is its own (a nested canvas needs its own
// ray caster). A graphic is hit when, besides its own test (Graphic.h):
//   - the ray caster is enabled and on an active object;
//   - the point lies on the screen (overlay) or inside the event camera's
//     pixel rect (camera and world canvases);
//   - the graphic's object is not on a layer of hiddenLayerMask (by default
//     the hidden UI layer 10) and, with an event camera, is on a layer the
//     camera sees; so parked and pooled UI is never hit. A graphic that
//     builds no geometry (EmptyGraphic, a pure hit area) is exempt: it is
//     drawn on no layer, so its layer does not hide it.
// Results are ordered front to back: overlay canvases before camera ones,
// then higher camera depth, higher canvas sorting order, then (between
// different root canvases) the root canvas later in search order, then the
// graphic drawn later (greater depth: later in a pre-order walk of the root
// canvas, so later siblings and children are in front of earlier ones),
// then the nearer one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIDefs.h"

#include <vector>

namespace Engine {

class Camera;
class Canvas;

class GraphicRaycaster : public Component {
public:
    static void DeclareFields(FieldList<GraphicRaycaster>& f);
    int hiddenLayerMask() const { return m_HiddenLayerMask; }
    void hiddenLayerMask(int mask) { m_HiddenLayerMask = mask; }
    // Skip graphics facing away from the camera.
    bool ignoreReversedGraphics() const { return m_IgnoreReversed; }
    void ignoreReversedGraphics(bool v) { m_IgnoreReversed = v; }

    Canvas* canvas() const;
    Camera* eventCamera() const;

    // Appends this canvas's hits at eventData.position, front first.
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    // Sorts hits of any ray casters front to back (the order above).
    static void SortFrontToBack(std::vector<RaycastResult>& results);

private:
    int m_HiddenLayerMask = 1 << UILayers::kHidden;
    bool m_IgnoreReversed = true;
};

} // namespace Engine
