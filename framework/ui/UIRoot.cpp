/*
 * Two sorting counters and one y coordinate work like stacks: a request advances the value and
 * returns it, and a release steps back only when given the current value.
 */
#include "framework/ui/UIRoot.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"

namespace Ostrel {

void UIRoot::DeclareFields(Engine::FieldList<UIRoot>& f) {
    f.Add("m_PanelRoot", &UIRoot::m_PanelRoot)
        .Add("m_HideRoot", &UIRoot::m_HideRoot)
        .Add("m_UICamera", &UIRoot::m_UICamera)
        .Add("m_RootCanvas", &UIRoot::m_RootCanvas);
}

void UIRoot::Setup(Engine::Transform* panelRoot, Engine::Transform* hideRoot, Engine::Camera* camera,
                   Engine::Canvas* canvas) {
    m_PanelRoot = panelRoot;
    m_HideRoot = hideRoot;
    m_UICamera = camera;
    m_RootCanvas = canvas;
}


int UIRoot::RequireNextPanelSortingOrder(PanelType panelType) {
    switch (panelType) {
        case PanelType::Bottom:
            // Bottom takes no counter, so its panels share slot 0 and releasing 0 normally matches
            // nothing.
            return 0;
        case PanelType::Auto:
            m_AutoPanelOrder += 10;
            return m_AutoPanelOrder;
        case PanelType::Top:
            m_TopPanelOrder += 10;
            return m_TopPanelOrder;
    }
    // A type without a case above gets the current Auto slot, and the counter stays put.
    return m_AutoPanelOrder;
}

void UIRoot::ReleasePanelSortingOrder(int sortingIndex) {
    // With 20 and 30 handed out, releasing 20 first changes nothing; releasing 30 then makes 30
    // the next slot again.
    if (sortingIndex == m_AutoPanelOrder) {
        m_AutoPanelOrder -= 10;
    } else if (sortingIndex == m_TopPanelOrder) {
        m_TopPanelOrder -= 10;
    }
}

Engine::Vector3 UIRoot::RequireNextFreePos() {
    m_NextFreePos.y += 1000;
    return m_NextFreePos;
}

void UIRoot::ReleaseFreePos(Engine::Vector3 position) {
    // Only y is compared, since x and z never change here.
    if (position.y == m_NextFreePos.y) m_NextFreePos.y -= 1000;
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::UIRoot)
ENGINE_REGISTER_FIELDS(Ostrel::UIRoot)
