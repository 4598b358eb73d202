// Masks: Mask (clips children to the graphic on its object) and RectClip
// (clips children to its rect). Headless both clip hit-testing: a point
// outside the mask's rect hits nothing below it. A renderer reads
// showMaskGraphic and the rects.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"

namespace Engine {

class Mask : public Component, public ICanvasRaycastFilter {
public:
    static void DeclareFields(FieldList<Mask>& f);
    bool showMaskGraphic() const { return m_ShowMaskGraphic; }
    void showMaskGraphic(bool v) { m_ShowMaskGraphic = v; }
    // Active, enabled and with a graphic on its object.
    bool MaskEnabled() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

private:
    bool m_ShowMaskGraphic = true;
};

class RectClip : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
    // Whether a graphic's rect overlaps the masks above it (what a renderer
    // would still show of it).
    static bool IsVisibleThroughMasks(const Graphic* g);
};

} // namespace Engine
