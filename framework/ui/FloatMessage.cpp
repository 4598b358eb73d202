/*
 * Puts short texts on screen as pooled items and lets the panel close itself once they are gone.
 * Show hands a text to the panel it finds, or to a listener that does so when the panel opens;
 * either way it reaches ShowMsg(const FloatMsg&, bool), which starts an item or pushes the text on
 * m_MsgList. Update takes waiting texts back off that list. m_LastSendTime spaces the starts, and
 * m_AnimItemCount, raised in ShowMsg and lowered in OnItemDone, keeps the panel open until the
 * last fade ends.
 */
#include "framework/ui/FloatMessage.h"

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/UIStrategies.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

// ---- facade -----------------------------------------------------------------------------

void FloatMessage::ShowMsg(std::optional<std::string> msg) { Show(ToKey(EngineUI::FloatMessagePanel), std::move(msg)); }

void FloatMessage::ShowLightMsg(std::optional<std::string> msg) {
    Show(ToKey(EngineUI::LightMessagePanel), std::move(msg));
}

void FloatMessage::Show(int uiID, std::optional<std::string> msg) {
    UIMgr* mgr = UIMgr::S();
    if (mgr == nullptr) return;
    if (auto* panel = dynamic_cast<FloatMessagePanel*>(mgr->FindPanel(uiID))) {
        if (msg) panel->ShowMsg(*msg);
        return;
    }
    // The listener holds its own copy of the text because it may run after Show has returned.
    mgr->OpenPanel(uiID, PanelListener([msg](AbstractPanel* p) {
                       auto* panel = dynamic_cast<FloatMessagePanel*>(p);
                       if (panel != nullptr && msg) panel->ShowMsg(*msg);
                   }),
                   EmptyArgs);
}

// ---- item -------------------------------------------------------------------------------

void FloatMessageItem::DeclareFields(Engine::FieldList<FloatMessageItem>& f) { f.Add("m_Text", &FloatMessageItem::m_Text); }

void FloatMessageItem::SetFloatMsg(const FloatMsg* msg, Engine::Vector2 /*size*/) {
    if (msg == nullptr) return;
    if (Engine::Text* text = m_Text.Get()) text->text(msg->message());
}


// ---- panel ------------------------------------------------------------------------------

FloatMessagePanel::FloatMessagePanel(const FloatMessagePanel& other)
    : AbstractPanel(other),
      m_Template(other.m_Template),
      m_Root(other.m_Root),
      m_StartPos(other.m_StartPos),
      m_EndPos(other.m_EndPos),
      m_AnimTime(other.m_AnimTime),
      m_SendOffsetTime(other.m_SendOffsetTime) {}

FloatMessagePanel::~FloatMessagePanel() = default;

void FloatMessagePanel::DeclareFields(Engine::FieldList<FloatMessagePanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_Template", &FloatMessagePanel::m_Template)
        .Add("m_Root", &FloatMessagePanel::m_Root)
        .Add("m_StartPos", &FloatMessagePanel::m_StartPos)
        .Add("m_EndPos", &FloatMessagePanel::m_EndPos)
        .Add("m_AnimTime", &FloatMessagePanel::m_AnimTime)
        .Add("m_SendOffsetTime", &FloatMessagePanel::m_SendOffsetTime);
}


int FloatMessagePanel::sortIndex() const { return UIRoot::FLOAT_PANEL_INDEX; }

void FloatMessagePanel::InitFloatMessage() {
    if (m_IsInit) return;
    m_MsgList = std::make_unique<std::vector<FloatMsg>>();
    Engine::SceneObject* tpl = m_Template.Get();
    // Without a pool manager m_SceneObjectPool stays empty, and ShowMsg then drops the texts it
    // would have started.
    if (SceneObjectPoolMgr* pools = SceneObjectPoolMgr::S())
        m_SceneObjectPool = pools->CreatePool("FloatMessagePool", tpl, -1, 5, &UIPoolStrategy::S());
    if (tpl != nullptr) {
        tpl->SetActive(false);
        // The color is read from the template because the fades change the labels of the items
        // themselves.
        if (Engine::Text* text = tpl->GetComponentInChildren<Engine::Text>(true)) m_InitColor = text->color();
    }
    m_IsInit = true;
}

void FloatMessagePanel::OnUIInit() { InitFloatMessage(); }

void FloatMessagePanel::OnOpen() { m_IsOpen = true; }

void FloatMessagePanel::OnClose() { m_IsOpen = false; }

void FloatMessagePanel::OnPanelOpen(const Args& args) {
    // A text can also arrive as the first open argument; without a string there, nothing is shown.
    if (const std::string* text = ArgAs<std::string>(args, 0)) PlayFloatMessage(*text);
}

void FloatMessagePanel::PlayFloatMessage(const std::string& msg, Engine::Vector3, Engine::Vector3) {
    if (MonoSingleton::isApplicationQuit()) return;
    FloatMsg msgVo;
    msgVo.message(msg);
    ShowMsg(msgVo, true);
}

bool FloatMessagePanel::CheckIsShowAble() const {
    return Engine::Time::realtimeSinceStartup() - m_LastSendTime > m_SendOffsetTime;
}

void FloatMessagePanel::ShowMsg(const FloatMsg& msgVo, bool check) {
    InitFloatMessage();
    const double now = Engine::Time::realtimeSinceStartup();
    // With the default 0.1 s and texts at 10.00, 10.02 and 10.04, the first starts and the other
    // two wait. The third then starts on the first Update after 10.10, and the second more than
    // 0.1 s after that.
    if (check && !(now - m_LastSendTime > m_SendOffsetTime)) {
        m_MsgList->push_back(msgVo);
        return;
    }
    Engine::SceneObject* item = m_SceneObjectPool ? m_SceneObjectPool->Allocate() : nullptr;
    if (item == nullptr) return;
    item->SetActive(true);
    ++m_AnimItemCount;
    Engine::Transform* t = item->transform();
    t->SetParent(m_Root.Get(), true);
    // Position and scale are relative to the parent, so they are written after SetParent. A
    // recycled item still stands at m_EndPos from its last run.
    t->localPosition(m_StartPos);
    const float width = static_cast<float>(Engine::Screen::width());
    // The height is a share of the screen width: 1080 x 1920 gives 0.21 * 1080 = 226.8, while 1920
    // x 1080 gives 0.1 * 1920 = 192. A square screen counts as portrait.
    const float k = Engine::Screen::width() <= Engine::Screen::height() ? 0.21f : 0.1f;
    Engine::Vector2 size{width, k * width};
    if (auto* rect = item->GetComponent<Engine::RectTransform>()) rect->sizeDelta(size);
    t->localScale({1, 1, 1});
    if (auto* floatItem = item->GetComponentInChildren<FloatMessageItem>(true)) floatItem->SetFloatMsg(&msgVo, size);

    Engine::Image* background = item->GetComponentInChildren<Engine::Image>(true);
    Engine::Text* text = item->GetComponentInChildren<Engine::Text>(true);
    // A recycled item comes back faded out, so the background is faded in again and the label gets
    // its first color back.
    if (background != nullptr) Engine::Tweens::Fade(background, 1.0f, 0.05f);
    if (text != nullptr) text->color(m_InitColor);

    // The tweens can outlast the panel or the item, so the callbacks hold handles and test each
    // one before use.
    Engine::Handle<FloatMessagePanel> self = this;
    Engine::Handle<Engine::SceneObject> itemHandle = item;
    Engine::Handle<Engine::Image> bgHandle = background;
    Engine::Handle<Engine::Text> textHandle = text;
    const float animTime = m_AnimTime;
    // The move and the fade each take m_AnimTime, so an item with the default of 1 s counts as
    // moving for 2 s.
    Engine::Tweens::LocalMove(t, m_EndPos, m_AnimTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self, itemHandle, bgHandle, textHandle, animTime] {
            if (Engine::Image* bg = bgHandle.Get()) Engine::Tweens::Fade(bg, 0.0f, animTime);
            Engine::Text* label = textHandle.Get();
            if (label == nullptr) {
                if (FloatMessagePanel* panel = self.Get()) panel->OnItemDone(itemHandle.Get());
                return;
            }
            Engine::Tweens::Fade(label, 0.0f, animTime).OnComplete([self, itemHandle] {
                if (FloatMessagePanel* panel = self.Get()) panel->OnItemDone(itemHandle.Get());
            });
        });
    m_LastSendTime = now;
}

void FloatMessagePanel::OnItemDone(Engine::SceneObject* item) {
    if (item != nullptr && m_SceneObjectPool) m_SceneObjectPool->Recycle(item);
    // The count drops even when the item or the pool is gone; otherwise Update would not reach 0
    // and the panel would stay open.
    --m_AnimItemCount;
}

void FloatMessagePanel::Update() {
    if (!m_IsOpen) return;
    if (m_MsgList && !m_MsgList->empty()) {
        if (Engine::Time::realtimeSinceStartup() - m_LastSendTime > m_SendOffsetTime) {
            // The text is copied before the pop because ShowMsg takes a reference. Passing false
            // skips the interval check already made here.
            FloatMsg msg = m_MsgList->back();
            m_MsgList->pop_back();
            ShowMsg(msg, false);
        }
        return;
    }
    if (m_AnimItemCount == 0) CloseSelfPanel();
}

void FloatMessagePanel::BeforDestroy() {
    AbstractPanel::BeforDestroy();
    if (m_SceneObjectPool) m_SceneObjectPool->RemoveAllObject(true, false);
    // From here OnItemDone finds no pool and recycles nothing.
    m_SceneObjectPool.reset();
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::FloatMessagePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::FloatMessagePanel)
ENGINE_REGISTER_COMPONENT(Ostrel::FloatMessageItem)
ENGINE_REGISTER_FIELDS(Ostrel::FloatMessageItem)
