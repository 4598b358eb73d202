// ScrollRectAutoAdjustPosition: makes a scroll view snap page by page to
// m_Count evenly spaced cells (a 0.25 s tween of the normalised position on
// the layout's axis). A drag stops a running snap; its end snaps by the
// drag's length (vertical: 0.001 per pixel, horizontal: 0.002 per pixel).
// Fewer than two cells snap to position 0.
#pragma once

#include "framework/foundation/kit/LayoutAxis.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ScrollRect.h"

namespace Ostrel {

class ScrollRectAutoAdjustPosition : public Engine::Component, public Engine::IBeginDragHandler, public Engine::IEndDragHandler {
public:
    static void DeclareFields(Engine::FieldList<ScrollRectAutoAdjustPosition>& f);

    Layout m_Layout = Layout::Vertical;
    Engine::Handle<Engine::ScrollRect> m_ScrollRect;

    void EnableAutoAdjust(int count);
    void Move2Target(float precent);
    void Move2Next();
    void Move2Pre();

    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    int count() const { return m_Count; }
    float cellPrecent() const { return m_CellPrecent; }
    const Engine::Tween& adjustTween() const { return m_AdjustTween; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    float CurrentPosition() const;

    Engine::Tween m_AdjustTween;
    int m_Count = 0;
    float m_CellPrecent = 0.0f;
    Engine::Vector2 m_BeginPosition;
};

} // namespace Ostrel
