/*
 * Runs an operation picked by name when the panel's button is pressed. The operations sit in one
 * static map shared by the panels of this class, while the chosen name belongs to the single
 * panel. OnPanelOpen stores the name and OnGuideBtnClick looks it up at press time, so an
 * operation registered after opening is still found.
 */
#include "game/minigames/hands/WorldGuideClickPanel.h"

#include <map>

#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

namespace {
std::map<std::string, WorldGuideClickPanel::Operation>& Operations() {
    static std::map<std::string, WorldGuideClickPanel::Operation> ops{
        {"CloseSelfPanel", [](WorldGuideClickPanel& p) { p.CloseSelfPanel(); }}};
    return ops;
}

// The text form of an argument: a text, a C string or a number.
std::string TextOf(const std::any& a) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so the
    // types are tried in turn. The int 7 becomes "7"; an unlisted type becomes an empty text,
    // which runs nothing.
    if (const auto* s = std::any_cast<std::string>(&a)) return *s;
    if (const auto* c = std::any_cast<const char*>(&a)) return *c != nullptr ? *c : "";
    if (const auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
    return {};
}
} // namespace

void WorldGuideClickPanel::DeclareFields(Engine::FieldList<WorldGuideClickPanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_GuideBtn", &WorldGuideClickPanel::m_GuideBtn);
}

void WorldGuideClickPanel::RegisterOperation(const std::string& name, Operation op) {
    Operations()[name] = std::move(op);
}

void WorldGuideClickPanel::UnRegisterOperation(const std::string& name) {
    if (name != "CloseSelfPanel") Operations().erase(name);
}

void WorldGuideClickPanel::OnUIInit() {
    Ostrel::AbstractPanel::OnUIInit();
    if (Engine::Button* b = m_GuideBtn.Get()) b->onClick().AddListener(this, &WorldGuideClickPanel::OnGuideBtnClick);
}

void WorldGuideClickPanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    if (!args.empty()) m_MethodName = TextOf(args[0]);
}

void WorldGuideClickPanel::OnGuideBtnClick() {
    auto it = m_MethodName.empty() ? Operations().end() : Operations().find(m_MethodName);
    // The copy keeps the callable alive while it runs, even if it unregisters its own name.
    m_GuideBtnMethod = it != Operations().end() ? it->second : Operation{};
    if (m_GuideBtnMethod) m_GuideBtnMethod(*this);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::WorldGuideClickPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::WorldGuideClickPanel)
