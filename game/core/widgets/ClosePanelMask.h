// ClosePanelMask: closes its panel when the player presses and releases
// outside the panel's content (TipsBehaviour finds such taps). In this
// order, the first rule that applies ends it:
//   1. a panel update was announced in this frame: ignored;
//   2. less than m_Delay seconds (wall clock) since the component started,
//      or no panel: ignored;
//   3. the panel is not open: ignored;
//   4. m_CheckOnlyTop and another panel is the top-most open one: ignored;
//   5. the panel opened in this frame (or later): ignored;
//   6. a listener is set: it runs instead;
//   7. m_UseAnimHide and the panel animates: its hide animation;
//   8. otherwise the UI manager closes the panel.
// It listens for panel updates from its start until it is destroyed.
#pragma once

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/panels/Tips.h"
#include "platform/engine/Time.h"

namespace Corbell::Game {

class ClosePanelMask : public Ostrel::TipsBehaviour {
public:
    static void DeclareFields(Engine::FieldList<ClosePanelMask>& f);
    ClosePanelMask() = default;
    ClosePanelMask(const ClosePanelMask& other);

    void SetOnClickEmptyListener(const Ostrel::Run<>& l) { m_Listener = l; }
    void OnPanelUpdate(int key, const Ostrel::Args& args);
    Ostrel::AbstractPanel* panel() const { return m_Panel.Get(); }
    // The panel to close (a template sets it; unset: the panel on its object).
    void panel(Ostrel::AbstractPanel* p) { m_Panel = p; }

    bool m_CheckOnlyTop = true;
    bool m_UseAnimHide = false;
    float m_Delay = 1.0f;

protected:
    void Start() override;
    void OnDestroy() override;
    void OnClickEmptyArea() override;

private:
    Engine::Handle<Ostrel::AbstractPanel> m_Panel;
    Ostrel::Run<> m_Listener;
    int64_t m_PanelEventFrame = -1;
    int64_t m_StartMs = 0; // wall clock at start
    bool m_Started = false;
    bool m_Registered = false;
};

} // namespace Corbell::Game
