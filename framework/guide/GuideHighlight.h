// The highlight of the guides.
//
//   HighlightUICommand:#n[,close]   lifts the node found by #n above the dark
//       HighlightMaskPanel: the node's canvas (added when it has none) sorts at
//       the mask's order + 1, re-asserted every 0.1 s by one repeating timer
//       and at each new order of the mask; a raycaster is added when missing.
//       The finish closes the mask when `close` (default true) is set or the
//       step is withdrawn, and gives the node its canvas and raycaster back.
#pragma once

#include <memory>

#include "framework/foundation/core/Delegate.h"
#include "framework/guide/GuideCore.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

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

} // namespace Ostrel
