// Taps outside a set of objects.
//
// TipsBehaviour watches the primary pointer: a press and a release that both
// fall outside every white-listed object (as the listed UI ray casters see
// it) call OnClickEmptyArea. At creation the ray casters below the
// component and its own transform are listed.
//
// TipsPanel, on a tip or popup panel's object, closes that panel on such a
// tap (with its animated hide when asked), or calls a listener instead. It
// is enabled while its panel is open and ignores a tap in the frame the
// panel opened or the UI manager re-sorted, and, with m_CheckOnlyTop, a tap
// while another panel lies above it.
//
// Main thread only.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/EventData.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Ostrel {

class TipsBehaviour : public Engine::Component {
public:
    TipsBehaviour() = default;
    TipsBehaviour(const TipsBehaviour& other) : Engine::Component(other) {}

    // Null is ignored; each object once. With `findRaycaster`, the ray
    // caster on `obj` or above it is listed too.
    void AddWhiteObject(Engine::Transform* obj, bool findRaycaster);
    void AddGraphicRaycaster(Engine::GraphicRaycaster* ray);
    // From the last to the first; null or empty is ignored.
    void AddGraphicRaycaster(const std::vector<Engine::GraphicRaycaster*>& array);

    // The pointer's screen point hits no white-listed object.
    bool IsPointerInEmptyArea();

    int whiteObjectCount() const { return static_cast<int>(m_WhiteObjectList.size()); }
    int raycasterCount() const { return static_cast<int>(m_GraphicRayCasterList.size()); }

protected:
    virtual void OnSetup();
    virtual void OnClickEmptyArea() {}

    void Awake() override { OnSetup(); }
    void Update() override;

private:
    bool IsWhiteObject(Engine::SceneObject* go);

    std::vector<Engine::Handle<Engine::GraphicRaycaster>> m_GraphicRayCasterList;
    std::vector<Engine::Handle<Engine::Transform>> m_WhiteObjectList;
    static std::vector<Engine::RaycastResult>& Result();
    bool m_HasDown = false;
};

class TipsPanel : public TipsBehaviour {
public:
    TipsPanel() = default;
    TipsPanel(const TipsPanel& other)
        : TipsBehaviour(other),
          m_Panel(other.m_Panel),
          m_CheckOnlyTop(other.m_CheckOnlyTop),
          m_CloseWithAnim(other.m_CloseWithAnim) {}

    static void DeclareFields(Engine::FieldList<TipsPanel>& f);

    // With a listener the panel no longer closes itself on a tap outside.
    void SetOnClickEmptyListener(const Run<>& l) { m_Listener = l; }
    AbstractPanel* panel() const { return m_Panel.Get(); }
    bool checkOnlyTop() const { return m_CheckOnlyTop; }
    void checkOnlyTop(bool value) { m_CheckOnlyTop = value; }

    void OnParentPanelEvent(int key, const Args& args);
    void OnPanelUpdate(int key, const Args& args);

protected:
    void OnSetup() override;
    void OnClickEmptyArea() override;
    void OnDestroy() override;

private:
    Engine::Handle<AbstractPanel> m_Panel;
    bool m_CheckOnlyTop = true;
    bool m_CloseWithAnim = false;
    Run<> m_Listener;
    int64_t m_PanelEventFrame = -1;
    int m_ViewEventKey = -1;
    bool m_PanelUpdateRegistered = false;
};

} // namespace Ostrel
