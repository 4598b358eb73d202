// The framework's small panels without much behaviour:
//
//   ExitPanel        the quit confirmation: OK quits, Cancel or the back key
//                    closes it; the banner hides while it is open; a
//                    MaskPanel dims the screen one slot below it.
//   MaskPanel        an empty dimming layer other panels open under
//                    themselves: OpenDependPanel(EngineUI::MaskPanel, -1).
//   UIParticalPanel  a panel for particle templates.
//   LuaPanel         a panel naming a script; no binding here.
//
// Main thread only.
#pragma once

#include <string>

#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"

namespace Ostrel {

class ExitPanel : public AbstractPanel {
public:
    ExitPanel() = default;
    ExitPanel(const ExitPanel& other)
        : AbstractPanel(other), m_OkButton(other.m_OkButton), m_CancelButton(other.m_CancelButton) {}

    static void DeclareFields(Engine::FieldList<ExitPanel>& f);

    BackKeyCodeResult OnBackKeyDown() override;
    using AbstractPanel::OnPanelOpen;

    Engine::Button* okButton() const { return m_OkButton.Get(); }
    Engine::Button* cancelButton() const { return m_CancelButton.Get(); }

protected:
    void OnUIInit() override;
    void OnOpen() override;
    void OnClose() override;
    void OnPanelOpen(const Args& args) override;

private:
    void OnClickOk();
    void OnClickCancel();

    Engine::Handle<Engine::Button> m_OkButton;
    Engine::Handle<Engine::Button> m_CancelButton;
};

class MaskPanel : public AbstractPanel {
public:
    MaskPanel() = default;
    MaskPanel(const MaskPanel& other) = default;
};

class UIParticalPanel : public AbstractPanel {
public:
    UIParticalPanel() = default;
    UIParticalPanel(const UIParticalPanel& other) = default;
    using AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override { AbstractPanel::OnUIInit(); }
    void OnPanelOpen(const Args& args) override { AbstractPanel::OnPanelOpen(args); }
};

class LuaPanel : public AbstractPanel {
public:
    LuaPanel() = default;
    LuaPanel(const LuaPanel& other) = default;

    static void DeclareFields(Engine::FieldList<LuaPanel>& f);

    const std::string& luaScriptName() const { return m_LuaSciptName; }
    void InitLuaBind() {}

protected:
    void OnUIInit() override {}

private:
    std::string m_LuaSciptName;
};

} // namespace Ostrel
