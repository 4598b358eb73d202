/*
 * Shows short texts over the game in two ways: a reusable float message and a toast that times
 * itself. The facade hands a message to the float panel if it is found, or opens the panel and
 * delivers the message through its listener. That panel builds one tween sequence at
 * initialization and restarts it for each message. The toast instead takes its text from the
 * opening arguments and counts frame time until it closes.
 */
#include "game/core/panels/MyFloatMessage.h"

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "game/core/base/UIID.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Corbell::Game {

// ---- facade ----

void MyFloatMessage::ShowMsg(std::optional<std::string> msg) {
    Ostrel::UIMgr* mgr = Ostrel::UIMgr::S();
    if (mgr == nullptr) return;
    if (auto* panel = dynamic_cast<MyFloatMessagePanel*>(mgr->FindPanel(UIID::MyFloatMessagePanel))) {
        panel->ShowMsg(msg);
        return;
    }
    // The listener holds its own copy of msg, so the text stays valid even if the panel arrives
    // after this call has returned.
    mgr->OpenTopPanel(UIID::MyFloatMessagePanel, Ostrel::PanelListener([msg](Ostrel::AbstractPanel* p) {
                          if (auto* panel = dynamic_cast<MyFloatMessagePanel*>(p)) panel->ShowMsg(msg);
                      }),
                      Ostrel::EmptyArgs);
}

// ---- MyFloatMessagePanel ----

MyFloatMessagePanel::MyFloatMessagePanel(const MyFloatMessagePanel& other)
    : AbstractPanel(other), m_Template(other.m_Template), m_EndPos(other.m_EndPos), m_AnimTime(other.m_AnimTime) {}

// Auto-kill is off for this sequence, so it has to be killed here; otherwise it could outlive the
// panel whose objects it animates.
MyFloatMessagePanel::~MyFloatMessagePanel() { m_Sequence.Kill(); }

void MyFloatMessagePanel::DeclareFields(Engine::FieldList<MyFloatMessagePanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_Template", &MyFloatMessagePanel::m_Template)
        .Add("m_EndPos", &MyFloatMessagePanel::m_EndPos)
        .Add("m_AnimTime", &MyFloatMessagePanel::m_AnimTime);
}

int MyFloatMessagePanel::sortIndex() const { return Ostrel::UIRoot::FLOAT_PANEL_INDEX; }

// The text's own colour must be read before InitFloatMessage, which writes m_InitColor back; the
// other way round, the text would turn the default white.
void MyFloatMessagePanel::OnUIInit() {
    Engine::SceneObject* tpl = m_Template.Get();
    if (tpl != nullptr) {
        m_ValueText = tpl->GetComponentInChildren<Engine::Text>(true);
        m_CanvasGroup = tpl->GetComponent<Engine::CanvasGroup>();
        if (Engine::Text* text = m_ValueText.Get()) m_InitColor = text->color();
    }
    InitFloatMessage();
    if (tpl == nullptr) return;
    // Move, then fade; kept after it completes and restarted per message.
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    m_Sequence = tweens.NewSequence();
    m_Sequence.Append(Engine::Tweens::LocalMove(tpl->transform(), m_EndPos, m_AnimTime).SetEase(Engine::Ease::Linear));
    // The fade is appended, so it starts when the move ends: with m_AnimTime at 1 a message takes
    // 2 seconds. Without a canvas group only the move plays.
    if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
        m_Sequence.Append(Engine::Tweens::Fade(group, 0.0f, m_AnimTime).SetEase(Engine::Ease::Linear));
    m_Sequence.SetAutoKill(false);
    // Holds the animation until PlayFloatMessage restarts it.
    m_Sequence.Pause();
}

// Hides the message object and restores the text colour. Position and alpha are left alone, since
// they belong to the sequence.
void MyFloatMessagePanel::InitFloatMessage() {
    if (Engine::SceneObject* tpl = m_Template.Get()) tpl->SetActive(false);
    if (Engine::Text* text = m_ValueText.Get()) text->color(m_InitColor);
}

void MyFloatMessagePanel::PlayFloatMessage(const std::string& msg) {
    if (Ostrel::MonoSingleton::isApplicationQuit()) return;
    InitFloatMessage();
    Engine::SceneObject* tpl = m_Template.Get();
    // Without a template OnUIInit built no sequence, so there is nothing to restart.
    if (tpl == nullptr) return;
    tpl->SetActive(true);
    if (Engine::Text* text = m_ValueText.Get()) text->text(msg);
    m_Sequence.Restart();
}

// ---- ToastPanel ----

void ToastPanel::DeclareFields(Engine::FieldList<ToastPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_Content", &ToastPanel::m_Content);
}

// A missing text argument gives an empty toast, which still counts down and closes. Resetting the
// time gives a reopened toast its full second.
void ToastPanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractPanel::OnPanelOpen(args);
    if (Engine::Text* text = m_Content.Get()) {
        const std::string* s = Ostrel::ArgAs<std::string>(args, 0);
        text->text(s != nullptr ? *s : std::string());
    }
    m_IsInit = true;
    m_Time = 0;
}

void ToastPanel::Update() {
    if (!m_IsInit) return;
    m_Time += Engine::Time::deltaTime();
    // The comparison is strict: with frames of 0.25 s the sum is exactly 1.0 after four frames,
    // and the toast closes on the fifth.
    if (m_Time > 1.0f) {
        m_IsInit = false;
        CloseSelfPanel();
    }
}

// Also stops the count when something other than Update closes the toast.
void ToastPanel::OnClose() {
    AbstractPanel::OnClose();
    m_IsInit = false;
    m_Time = 0;
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::MyFloatMessagePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::MyFloatMessagePanel)
ENGINE_REGISTER_CLASS(Corbell::Game::ToastPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::ToastPanel)
ENGINE_REGISTER_CLASS(Corbell::Game::TopPanel, Ostrel::AbstractPanel)
