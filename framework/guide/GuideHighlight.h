// The highlight of the guides.
//
//   HighlightUICommand:#n[,close]   lifts the node found by #n above the dark
//       HighlightMaskPanel: the node's canvas (added when it has none) sorts at
//       the mask's order + 1, re-asserted every 0.1 s by one repeating timer
//       and at each new order of the mask; a raycaster is added when missing.
//       The finish closes the mask when `close` (default true) is set or the
//       step is withdrawn, and gives the node its canvas and raycaster back.
//
// GuideHighlightMask: a dark raw image with an opening of a shape around a
// target node, cut by its material's "mask hole" program in viewport units;
// inside a scroll view the opening stays within the view.
#pragma once

#include <memory>

#include "framework/foundation/core/Delegate.h"
#include "framework/guide/GuideCore.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/assets/Material.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "framework/foundation/core/EnumFieldNames.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Ostrel {

using SortingOrderListener = Delegate<void(int sortingOrder)>;

class HighlightMaskPanel : public AbstractPanel {
public:
    HighlightMaskPanel() = default;
    HighlightMaskPanel(const HighlightMaskPanel& other) : AbstractPanel(other) {}
    using AbstractPanel::OnPanelOpen;

protected:
    void OnSortingLayerUpdate() override;
    void OnPanelOpen(const Args& args) override;

private:
    void Report();
    SortingOrderListener m_OnSortingLayerUpdateListener;
};

class HighlightUICommand : public AbstractGuideCommand {
public:
    ~HighlightUICommand() override;
    void SetParam(const Args& pv) override;
    bool needClose() const { return m_NeedClose; }
    Engine::Canvas* canvas() const { return m_Canvas.Get(); }
    bool reasserting() const { return m_Timer > 0; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void OnSortingOrder(int order);
    void OnReassert(int tick);
    void CancelTimer();
    void Restore();

    std::shared_ptr<IUINodeFinder> m_Finder;
    bool m_NeedClose = true;
    Engine::Handle<Engine::Canvas> m_Canvas;
    int m_CanvasPreSortingOrder = -1;
    Engine::Handle<Engine::GraphicRaycaster> m_GraphicRaycaster;
    bool m_IsCreateGraphicRaycaster = false;
    int m_PanelOrder = 0;
    int m_Timer = -1;
};

class GuideHighlightMask : public Engine::Component {
public:
    enum class Shape { NONE = 0, Square = 1, Circle = 2, CircleSquare = 3 };
    static constexpr const char* kShaderName = "UI/GuideHighlightMask";

    static void DeclareFields(Engine::FieldList<GuideHighlightMask>& f);

    Shape shape() const { return m_Shape; }
    void shape(Shape value) { m_Shape = value; }
    float radiumRadio() const { return m_RadiumRadio; }
    void radiumRadio(float value) { m_RadiumRadio = value; }
    Engine::RectTransform* target() const { return m_Target.Get(); }
    void target(Engine::RectTransform* value);
    const std::shared_ptr<Engine::Material>& material() const { return m_Material; }
    bool needCheckEdge() const { return m_NeedCheckEdge; }

protected:
    void Awake() override;
    void Update() override;

private:
    Shape m_Shape = Shape::Square;
    Engine::Handle<Engine::RectTransform> m_Target;
    std::shared_ptr<Engine::Material> m_Material;
    Engine::Handle<Engine::RawImage> m_RawImage;
    float m_Radio = 1.0f;
    float m_RadiumRadio = 1.0f;
    bool m_IsDirty = true;
    Engine::Vector4 m_Edge;
    bool m_NeedCheckEdge = false;
};

OSTREL_ENUM_FIELD_NAMES(GuideHighlightMask::Shape, NONE, Square, Circle, CircleSquare)

} // namespace Ostrel
