// The game's one-at-a-time float message, and the toast.
//
//   MyFloatMessage::S().ShowMsg("Saved");      // opens MyFloatMessagePanel on top when needed
//   UIMgr::S()->OpenPanel(UIID::ToastPanel, {}, MakeArgs(std::string("Hi")));  // closes after 1 s
//
// MyFloatMessagePanel shows one message on its single message object: a new
// message restarts the move-then-fade with the new text at once, nothing is
// queued, and the panel stays open (faded) until the next message or until
// someone closes it. ToastPanel shows the text it was opened with and closes
// itself on the first frame its summed game time passes 1 s.
#pragma once

#include <optional>
#include <string>

#include "framework/foundation/core/Singleton.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class MyFloatMessage : public Ostrel::TSingleton<MyFloatMessage> {
public:
    // Null shows nothing (a closed panel still opens).
    void ShowMsg(std::optional<std::string> msg);
};

class MyFloatMessagePanel : public Ostrel::AbstractPanel {
public:
    MyFloatMessagePanel() = default;
    // A clone takes the template's settings, never its run-time state.
    MyFloatMessagePanel(const MyFloatMessagePanel& other);
    ~MyFloatMessagePanel() override;
    static void DeclareFields(Engine::FieldList<MyFloatMessagePanel>& f);

    void ShowMsg(const std::optional<std::string>& msg) {
        if (msg) PlayFloatMessage(*msg);
    }
    void PlayFloatMessage(const std::string& msg);
    int sortIndex() const override;

    Engine::Text* valueText() const { return m_ValueText.Get(); }
    Engine::CanvasGroup* canvasGroup() const { return m_CanvasGroup.Get(); }
    Engine::SceneObject* messageObject() const { return m_Template.Get(); }

protected:
    void OnUIInit() override;
    void OnOpen() override {}
    void OnClose() override {}
    void OnPanelOpen(const Ostrel::Args& /*args*/) override {}

private:
    void InitFloatMessage();

    Engine::Handle<Engine::SceneObject> m_Template;
    Engine::Vector3 m_EndPos;
    float m_AnimTime = 1.0f;
    Engine::Handle<Engine::Text> m_ValueText;
    Engine::Color m_InitColor = Engine::Color::white();
    Engine::Handle<Engine::CanvasGroup> m_CanvasGroup;
    Engine::Sequence m_Sequence;
};

class ToastPanel : public Ostrel::AbstractPanel {
public:
    ToastPanel() = default;
    ToastPanel(const ToastPanel& other) : AbstractPanel(other), m_Content(other.m_Content) {}
    static void DeclareFields(Engine::FieldList<ToastPanel>& f);
    void Init() {}

    bool counting() const { return m_IsInit; }
    float countedTime() const { return m_Time; }
    Engine::Text* content() const { return m_Content.Get(); }

protected:
    void OnClose() override;
    void OnPanelOpen(const Ostrel::Args& args) override;
    void Update() override;

private:
    Engine::Handle<Engine::Text> m_Content;
    bool m_IsInit = false;
    float m_Time = 0;
};

// The top bar: a plain panel whose template carries its look.
class TopPanel : public Ostrel::AbstractPanel {};

} // namespace Corbell::Game
