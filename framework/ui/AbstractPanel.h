// The base of every panel: a root page opened, shown, hidden and closed by
// the UI manager through its panel record. See AbstractPage.h for the hook
// sequence.
#pragma once

#include "framework/ui/AbstractPage.h"
#include "platform/graphics/WorldRenderer.h"
#include "platform/ui/Canvas.h"

namespace Ostrel {

class AbstractPanel : public AbstractPage {
public:
    AbstractPanel() = default;
    AbstractPanel(const AbstractPanel& other);

    static void DeclareFields(Engine::FieldList<AbstractPanel>& f);

    int64_t lastOpenFrame() const { return m_LastOpenFrame; }
    bool isOrderDirty() const { return m_IsOrderDirty; }
    PanelHideMask hideMask() const { return m_HideMask; }
    void hideMask(PanelHideMask value);
    bool customVisibleFlag() const { return m_CustomVisibleFlag; }
    void customVisibleFlag(bool value);
    int maxSortingOrder() const { return m_MaxSortingOrder; }
    void maxSortingOrder(int value) { m_MaxSortingOrder = value; }
    int sortingOrder() const { return m_SortingOrder; }

    // A fixed sort index above 0 places the panel there whatever its band
    // (the float-message panels); -1: none.
    virtual int sortIndex() const { return -1; }
    virtual void OnBecomeHide() {}
    virtual void OnBecomeVisible() {}
    virtual BackKeyCodeResult OnBackKeyDown() { return BackKeyCodeResult::NONE; }
    virtual void OnTransitionFinish(bool /*mode*/) {}

    // The open entry (the record calls it when the master the panel is
    // shown under changed) and the close entry.
    void OnPanelOpen(bool firstOpen, const Args& args);
    void OnPanelClose(bool destroy);

    void SetSortingOrderDirty() { m_IsOrderDirty = true; }
    void SetSiblingIndexAndSortingOrder(int siblingIndex, int sortingOrder);
    void UpdateCanvasSortingOrder();

    // Re-sends the custom visibility after the settings were changed from
    // outside (the editor's validate notice).
    void OnValidate();

protected:
    // The concrete panel's open code, with its master's arguments.
    virtual void OnPanelOpen(const Args& /*args*/) {}

    void BeforDestroy() override;
    void OnViewEvent(ViewEvent e, const Args& args) override;
    void Start() override;

private:
    PanelHideMask m_HideMask = PanelHideMask::None;
    bool m_CustomVisibleFlag = true;
    int m_SortingOrder = -1;
    bool m_HasStart = false;
    int m_MaxSortingOrder = -1;
    bool m_IsOrderDirty = false;
    int64_t m_LastOpenFrame = -1;
};

// Keeps a world renderer (particles, a mesh) inside a panel just above or
// below the panel's canvas: after each pass that rewrites the panel's canvas
// orders, the renderer's sorting order becomes the canvas's + the offset.
// It follows on being enabled too: a panel writes its orders before it is
// first shown, while its children are still inactive. Without a renderer or
// a canvas it does nothing.
class SortingOrderObserver : public Engine::Component {
public:
    // Template fields: "m_TargetCanvas", "m_OrderOffset", "m_Renderer".
    static void DeclareFields(Engine::FieldList<SortingOrderObserver>& f);
    virtual void OnSortingOrderUpdate();

protected:
    void OnEnable() override { OnSortingOrderUpdate(); }

public:
    Engine::Canvas* targetCanvas() const { return m_TargetCanvas.Get(); }
    void targetCanvas(Engine::Canvas* canvas) { m_TargetCanvas = canvas; }
    int orderOffset() const { return m_OrderOffset; }
    void orderOffset(int value) { m_OrderOffset = value; }
    Engine::WorldRenderer* renderer() const { return m_Renderer.Get(); }
    void renderer(Engine::WorldRenderer* value) { m_Renderer = value; }

private:
    Engine::Handle<Engine::Canvas> m_TargetCanvas;
    int m_OrderOffset = 0;
    Engine::Handle<Engine::WorldRenderer> m_Renderer;
};

} // namespace Ostrel
