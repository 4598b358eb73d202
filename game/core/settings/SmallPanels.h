// Small panels of the game.
//
//   HealthGameTipPanel  (UIID::HealthGameTipPanel) closes itself 3 s of game
//                       time after each opening.
//   LogOutConfirmPanel  (UIID::LogoutConfirmPanel) confirm: saving stops for
//                       the run, every preference goes, the saved game file
//                       goes, "LogOutKey" = 1 is written and flushed, and the
//                       game quits; cancel closes.
//   ClaimPanel          (UIID::ClaimPanel, no template registered) runs the
//                       callback its user set.
//   LogTools            an on-screen log box for test builds (off in
//                       release mode); its button toggles the box.
//   TestPanel           starts "GameScene" additively.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class HealthGameTipPanel : public Ostrel::AbstractAnimPanel {
public:
    HealthGameTipPanel() = default;
    HealthGameTipPanel(const HealthGameTipPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<HealthGameTipPanel>& f);

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;
    void OnClose() override;

private:
    Engine::Handle<Engine::Text> m_Txt1;
    Engine::Handle<Engine::Text> m_Txt2;
    Engine::Handle<Engine::Image> m_img;
    Engine::Sequence m_CloseLater;
};

class LogOutConfirmPanel : public Ostrel::AbstractAnimPanel {
public:
    static constexpr const char* kLogOutKey = "LogOutKey";

    LogOutConfirmPanel() = default;
    LogOutConfirmPanel(const LogOutConfirmPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<LogOutConfirmPanel>& f);

    void OnConfirmBtnClick();
    void OnCancelBtnClick();
    Engine::Button* confirmBtn() const { return m_ConfirmBtn.Get(); }
    Engine::Button* cancelBtn() const { return m_CancelBtn.Get(); }

protected:
    void OnUIInit() override;

private:
    Engine::Handle<Engine::Button> m_ConfirmBtn;
    Engine::Handle<Engine::Button> m_CancelBtn;
};

class LogTools : public Ostrel::AbstractPanel {
public:
    LogTools() = default;
    LogTools(const LogTools& other) : AbstractPanel(other) {}
    static void DeclareFields(Engine::FieldList<LogTools>& f);

    void Info(const std::string& value);
    void Warning(const std::string& /*value*/) {}
    void Error(const std::string& /*value*/) {}
    void Show(bool show);
    bool isShowing() const { return m_IsShowing; }
    Engine::Text* contentText() const { return m_ContentText.Get(); }
    Engine::Button* logBtn() const { return m_LogBtn.Get(); }

protected:
    void OnUIInit() override;

private:
    Engine::Handle<Engine::Button> m_LogBtn;
    Engine::Handle<Engine::Text> m_ContentText;
    bool m_IsShowing = false;
    std::string m_Content;
};

} // namespace Corbell::Game

class ClaimPanel : public Ostrel::AbstractPanel {
public:
    ClaimPanel() = default;
    ClaimPanel(const ClaimPanel& other) : AbstractPanel(other) {}
    static void DeclareFields(Engine::FieldList<ClaimPanel>& f);

    void OnClaimBtn();
    void OnClaimBtnCB() {}
    void CloseThis();
    Engine::Button* claimBtn() const { return m_ClaimBtn.Get(); }

    std::function<void()> OnClaimBtnCallBack;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Button> m_ClaimBtn;
};

class TestPanel : public Ostrel::AbstractPanel {
public:
    static constexpr const char* kGameSceneName = "GameScene";

    TestPanel() = default;
    TestPanel(const TestPanel& other) : AbstractPanel(other) {}
    static void DeclareFields(Engine::FieldList<TestPanel>& f);

    void OnStartGameBtnClick();
};
