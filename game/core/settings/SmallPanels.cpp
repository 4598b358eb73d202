/*
 * Runs the behaviour of several small panels, each reacting to its own buttons or timer and
 * sharing no state with the others. Where a panel has buttons to wire, OnUIInit attaches the
 * handlers, which then act on the panel itself or on game-wide services such as preferences, the
 * save manager and the UI manager. Widgets are reached through handles that are tested before use,
 * so a panel lacking one skips that part. The registrations at the end cover the classes and their
 * declared fields.
 */
#include "game/core/settings/SmallPanels.h"

#include <filesystem>
#include <system_error>

#include "framework/foundation/data/SafeFile.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/DeveloperKeys.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

// ---- HealthGameTipPanel -------------------------------------------------------------------

void HealthGameTipPanel::DeclareFields(Engine::FieldList<HealthGameTipPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_Txt1", &HealthGameTipPanel::m_Txt1)
        .Add("m_Txt2", &HealthGameTipPanel::m_Txt2)
        .Add("m_img", &HealthGameTipPanel::m_img);
}

void HealthGameTipPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {
    // A reopening restarts the countdown: opened at 0 s and again at 2 s, the panel closes at 5 s,
    // not at 3 s.
    if (m_CloseLater) m_CloseLater.Kill();
    // The callback captures a handle instead of this, so it can test whether the panel still
    // exists when the interval ends.
    Engine::Handle<HealthGameTipPanel> self(this);
    m_CloseLater = Engine::TweenManager::Main().NewSequence();
    m_CloseLater.AppendInterval(3).AppendCallback([self] {
        if (self) self->CloseSelfPanel();
    });
}

void HealthGameTipPanel::OnClose() {
    // A countdown left running after an early close could cut a later opening short.
    if (m_CloseLater) m_CloseLater.Kill();
}

// ---- LogOutConfirmPanel -------------------------------------------------------------------

void LogOutConfirmPanel::DeclareFields(Engine::FieldList<LogOutConfirmPanel>& f) {
    f.Inherit<Ostrel::AbstractAnimPanel>();
    f.Add("m_ConfirmBtn", &LogOutConfirmPanel::m_ConfirmBtn).Add("m_CancelBtn", &LogOutConfirmPanel::m_CancelBtn);
}

void LogOutConfirmPanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    if (auto* b = m_ConfirmBtn.Get()) b->onClick().AddListener(this, &LogOutConfirmPanel::OnConfirmBtnClick);
    if (auto* b = m_CancelBtn.Get()) b->onClick().AddListener(this, &LogOutConfirmPanel::OnCancelBtnClick);
}

void LogOutConfirmPanel::OnCancelBtnClick() { CloseSelfPanel(); }

void LogOutConfirmPanel::OnConfirmBtnClick() {
    // No save of this run may bring the file back (focus, pause, the minute
    // save or the quit save).
    GameDataMgr::S().StopSavingForRun();
    // Must come before the log-out flag is set, or the wipe would take the flag with it.
    Engine::Prefs::DeleteAll();
    const std::string& path = GameDataHandler::s_path();
    if (!path.empty()) Ostrel::SafeFile::Remove(path); // with a save still pending
    Engine::Prefs::SetInt(kLogOutKey, 1);
    // Flushed before quitting so that both the wipe and the flag reach storage.
    Engine::Prefs::Save();
    Engine::Application::Quit();
}

// ---- LogTools -----------------------------------------------------------------------------

void LogTools::DeclareFields(Engine::FieldList<LogTools>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_LogBtn", &LogTools::m_LogBtn).Add("m_ContentText", &LogTools::m_ContentText);
}

void LogTools::OnUIInit() {
    // A release build (and one without settings) has no log viewer.
    if (!DeveloperKeys::On()) {
        // The early return leaves the button without a listener and m_IsShowing false.
        sceneObject()->SetActive(false);
        return;
    }
    // The button shows the box while it is hidden and hides it while shown.
    if (auto* b = m_LogBtn.Get()) b->onClick().AddListener([this] { Show(!m_IsShowing); });
    // The flag starts from the box's actual state, so the first click goes the right way: a box
    // that starts hidden gives false, and the click calls Show(true).
    if (auto* t = m_ContentText.Get()) m_IsShowing = t->sceneObject()->activeOwn();
}

void LogTools::Info(const std::string& value) {
    // Text accumulates without a separator: "a" then "b" shows "ab", so callers supply their own
    // line breaks. It is kept even when there is no text widget.
    m_Content += value;
    if (auto* t = m_ContentText.Get()) t->text(m_Content);
}

void LogTools::Show(bool show) {
    if (auto* t = m_ContentText.Get()) t->sceneObject()->SetActive(show);
    m_IsShowing = show;
}

} // namespace Corbell::Game

// ---- ClaimPanel ---------------------------------------------------------------------------

void ClaimPanel::DeclareFields(Engine::FieldList<ClaimPanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_ClaimBtn", &ClaimPanel::m_ClaimBtn);
}

void ClaimPanel::OnUIInit() {
    if (auto* b = m_ClaimBtn.Get()) b->onClick().AddListener(this, &ClaimPanel::OnClaimBtn);
}

void ClaimPanel::OnClaimBtn() {
    // The callback is optional; calling an empty std::function would throw.
    if (m_ClaimBtn.Get() != nullptr && OnClaimBtnCallBack) OnClaimBtnCallBack();
}

void ClaimPanel::OnPanelOpen(const Ostrel::Args& /*args*/) {}

void ClaimPanel::CloseThis() {
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui == nullptr) return;
    // Every open panel of this id.
    while (ui->FindPanel(Corbell::Game::UIID::ClaimPanel) != nullptr) {
        Ostrel::AbstractPanel* panel = ui->FindPanel(Corbell::Game::UIID::ClaimPanel);
        ui->ClosePanel(panel);
        // The same panel found again means the close did not take it off the lookup at once;
        // stopping here prevents an endless loop.
        if (ui->FindPanel(Corbell::Game::UIID::ClaimPanel) == panel) break;
    }
}

// ---- TestPanel ----------------------------------------------------------------------------

void TestPanel::DeclareFields(Engine::FieldList<TestPanel>& f) { f.Inherit<Ostrel::AbstractPanel>(); }

void TestPanel::OnStartGameBtnClick() {
    CloseSelfPanel();
    // Additive loading keeps the scenes already loaded.
    Engine::SceneLoader::LoadSceneAsync(kGameSceneName, Engine::SceneLoadMode::Additive);
}

ENGINE_REGISTER_CLASS(Corbell::Game::HealthGameTipPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::HealthGameTipPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::LogOutConfirmPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LogOutConfirmPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::LogTools, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::LogTools)
ENGINE_REGISTER_CLASS(ClaimPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(ClaimPanel)
ENGINE_REGISTER_CLASS(TestPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(TestPanel)
