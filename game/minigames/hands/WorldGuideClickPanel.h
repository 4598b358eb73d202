// A panel with one button that runs an operation of the panel chosen by name
// when the panel was opened (args[0]). Only operations registered by name for
// this class can run: "CloseSelfPanel" is built in, screens add their own
// with RegisterOperation. An unknown name or none makes the button do nothing.
//
// It has no panel id of its own; templates and tests register one.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Selectable.h"

namespace Corbell::Game {

class WorldGuideClickPanel : public Ostrel::AbstractPanel {
public:
    using Operation = std::function<void(WorldGuideClickPanel&)>;

    WorldGuideClickPanel() = default;
    WorldGuideClickPanel(const WorldGuideClickPanel& other)
        : Ostrel::AbstractPanel(other), m_GuideBtn(other.m_GuideBtn) {}
    static void DeclareFields(Engine::FieldList<WorldGuideClickPanel>& f);

    // Adds (or replaces) an operation the button may run by `name`.
    static void RegisterOperation(const std::string& name, Operation op);
    static void UnRegisterOperation(const std::string& name);

    void OnGuideBtnClick();

    Engine::Handle<Engine::Button> m_GuideBtn;
    std::string m_MethodName;
    Operation m_GuideBtnMethod;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
};

} // namespace Corbell::Game
