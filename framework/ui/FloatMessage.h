// Float messages: short texts that rise over everything and fade away.
//
//   FloatMessage::S().ShowMsg("Press Again to Quit");
//
// The facade finds or opens the framework's float-message panel
// (EngineUI::FloatMessagePanel); the panel shows each text as a pooled item
// moving from m_StartPos to m_EndPos over m_AnimTime, then fading over
// m_AnimTime. Texts that come within m_SendOffsetTime of the last one wait
// on a stack (newest first) and start one per frame once the interval has
// passed; the panel closes itself when nothing waits and nothing moves.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/SceneObjectPool.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Math.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class FloatMessage : public TSingleton<FloatMessage> {
public:
    // Null shows nothing (a closed panel still opens, and closes again).
    void ShowMsg(std::optional<std::string> msg);
    // The same on EngineUI::LightMessagePanel.
    void ShowLightMsg(std::optional<std::string> msg);

private:
    static void Show(int uiID, std::optional<std::string> msg);
};

// One waiting message.
class FloatMsg {
public:
    const std::string& message() const { return m_Message; }
    void message(std::string value) { m_Message = std::move(value); }

private:
    std::string m_Message;
};

// The component on the item template.
class FloatMessageItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<FloatMessageItem>& f);
    void SetFloatMsg(const FloatMsg* msg, Engine::Vector2 size);

private:
    Engine::Handle<Engine::Text> m_Text;
};

class FloatMessagePanel : public AbstractPanel {
public:
    FloatMessagePanel() = default;
    FloatMessagePanel(const FloatMessagePanel& other);
    ~FloatMessagePanel() override;

    static void DeclareFields(Engine::FieldList<FloatMessagePanel>& f);

    void ShowMsg(const std::string& msg) { PlayFloatMessage(msg); }
    void PlayFloatMessage(const std::string& msg) { PlayFloatMessage(msg, {}, {}); }
    // `from` and `to` are not used: items run from m_StartPos to m_EndPos.
    void PlayFloatMessage(const std::string& msg, Engine::Vector3 from, Engine::Vector3 to);
    void ShowMsg(const FloatMsg& msgVo, bool check);
    bool CheckIsShowAble() const;

    int sortIndex() const override;

    int animItemCount() const { return m_AnimItemCount; }
    int waitingCount() const { return m_MsgList ? static_cast<int>(m_MsgList->size()) : 0; }
    bool isOpen() const { return m_IsOpen; }
    bool isInit() const { return m_IsInit; }
    SceneObjectPool* sceneObjectPool() const { return m_SceneObjectPool.get(); }


protected:
    void BeforDestroy() override;
    void OnUIInit() override;
    void OnOpen() override;
    void OnClose() override;
    void OnPanelOpen(const Args& args) override;
    void Update() override;

private:
    // Runs once per panel, whichever of the creation hook and the first
    // message comes first.
    void InitFloatMessage();
    void OnItemDone(Engine::SceneObject* item);

    Engine::Handle<Engine::SceneObject> m_Template;
    Engine::Handle<Engine::Transform> m_Root;
    Engine::Vector3 m_StartPos;
    Engine::Vector3 m_EndPos;
    float m_AnimTime = 1.0f;
    float m_SendOffsetTime = 0.1f;
    std::unique_ptr<std::vector<FloatMsg>> m_MsgList;  // a stack: top is the back
    std::unique_ptr<SceneObjectPool> m_SceneObjectPool;
    double m_LastSendTime = 0;
    int m_AnimItemCount = 0;
    bool m_IsOpen = false;
    bool m_IsInit = false;
    Engine::Color m_InitColor = Engine::Color::white();
};

} // namespace Ostrel
