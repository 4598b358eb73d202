// The UI root: the component at the top of the UI. It holds the container of
// bound panels (`panelRoot`), the container fresh instances are created
// under (`hideRoot`, kept inactive so their creation hooks wait), the UI
// camera and the root canvas, and hands out sorting slots per band and
// parking places for hidden panels.
//
// Slots: Bottom is always 0; Auto counts up from 10 by 10 (the first Auto
// panel gets 20); Top from TOP_PANEL_INDEX by 10. Parking places count up
// in y by 1000 from (5000, 5000, 0). Only the most recently handed-out value
// of a counter can be given back.
#pragma once

#include "framework/ui/UIDefine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"


namespace Ostrel {

class UIRoot : public Engine::Component {
public:
    static constexpr int FLOAT_PANEL_INDEX = 20000001;
    static constexpr int GM_PANEL_INDEX = 20000000;
    static constexpr int TOP_PANEL_INDEX = 10000000;

    static void DeclareFields(Engine::FieldList<UIRoot>& f);

    Engine::Camera* uiCamera() const { return m_UICamera.Get(); }
    Engine::Canvas* rootCanvas() const { return m_RootCanvas.Get(); }
    Engine::Transform* panelRoot() const { return m_PanelRoot.Get(); }
    Engine::Transform* hideRoot() const { return m_HideRoot.Get(); }

    // For roots built in code.
    void Setup(Engine::Transform* panelRoot, Engine::Transform* hideRoot, Engine::Camera* camera,
               Engine::Canvas* canvas);

    int RequireNextPanelSortingOrder(PanelType panelType);
    void ReleasePanelSortingOrder(int sortingIndex);
    Engine::Vector3 RequireNextFreePos();
    void ReleaseFreePos(Engine::Vector3 position);

    int autoPanelOrder() const { return m_AutoPanelOrder; }
    int topPanelOrder() const { return m_TopPanelOrder; }
    Engine::Vector3 nextFreePos() const { return m_NextFreePos; }


private:
    Engine::Handle<Engine::Transform> m_PanelRoot;
    Engine::Handle<Engine::Transform> m_HideRoot;
    Engine::Handle<Engine::Camera> m_UICamera;
    Engine::Handle<Engine::Canvas> m_RootCanvas;
    int m_AutoPanelOrder = 10;
    int m_TopPanelOrder = TOP_PANEL_INDEX;
    Engine::Vector3 m_NextFreePos{5000, 5000, 0};
};

} // namespace Ostrel
