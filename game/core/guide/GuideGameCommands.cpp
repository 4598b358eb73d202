#include "game/core/guide/GuideGameCommands.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/UIID.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/input/Gestures.h"

namespace Corbell::Game {

// ---- EventCommand ----
EventCommand::~EventCommand() { Unregister(); }

void EventCommand::SetParam(const Ostrel::Args& pv) {
    if (pv.empty() || pv.size() % 2 != 0) {
        Ostrel::Log::w("=========event command params erro=========");
        return;
    }
    for (std::size_t i = 0; i + 1 < pv.size(); i += 2) {
        m_TypeName = Ostrel::ParamText(pv, i);
        m_EnumName = Ostrel::ParamText(pv, i + 1);
        Ostrel::Log::w("=============" + m_TypeName + "=====" + m_EnumName);
        try {
            m_EventList.push_back(Ostrel::GuideEnumNames::Resolve32(m_TypeName, m_EnumName));
        } catch (const std::exception& ex) {
            Ostrel::Log::e(ex.what());
        }
    }
}

void EventCommand::OnStart() {
    if (m_Registered) return;
    m_Registered = true;
    for (int id : m_EventList) Ostrel::EventSystem::S().Register(id, Ostrel::OnEvent(this, &EventCommand::HandleEvent));
}

void EventCommand::HandleEvent(int key, const Ostrel::Args&) {
    Ostrel::Log::w("======EventCommandFinish=====" + std::to_string(key));
    FinishStep();
}

void EventCommand::OnFinish(bool) { Unregister(); }

void EventCommand::Unregister() {
    if (!m_Registered) return;
    m_Registered = false;
    for (int id : m_EventList)
        Ostrel::EventSystem::S().UnRegister(id, Ostrel::OnEvent(this, &EventCommand::HandleEvent));
}

// ---- ScreenTouchCommand ----
ScreenTouchCommand::~ScreenTouchCommand() { Unsubscribe(); }

void ScreenTouchCommand::OnStart() {
    if (m_Subscription >= 0) return;
    m_Subscription = Engine::Gestures::Subscribe(Engine::Gesture::Kind::TouchStart, [this](const Engine::Gesture&) {
        Ostrel::Log::w("=======screen touched======");
        FinishStep();
    });
}

void ScreenTouchCommand::OnFinish(bool) { Unsubscribe(); }

void ScreenTouchCommand::Unsubscribe() {
    if (m_Subscription < 0) return;
    Engine::Gestures::Unsubscribe(m_Subscription);
    m_Subscription = -1;
}

// ---- CharaWordsCommand ----
void CharaWordsCommand::SetParam(const Ostrel::Args& pv) {
    if (pv.empty()) {
        Ostrel::Log::w("CharaWordsCommand Init With Invalid Param.");
        return;
    }
    m_Params = pv;
}

void CharaWordsCommand::OnStart() {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S())
        ui->OpenTopPanel(UIID::GuideWordsPanel, Ostrel::PanelListener(), m_Params);
}

void CharaWordsCommand::OnFinish(bool) {
    Ostrel::UIMgr* ui = Ostrel::UIMgr::S();
    if (ui != nullptr && ui->FindPanel(UIID::GuideWordsPanel) != nullptr) ui->ClosePanelAsUIID(UIID::GuideWordsPanel);
}

// ---- GuideWordsPanel ----
void GuideWordsPanel::DeclareFields(Engine::FieldList<GuideWordsPanel>& f) {
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_DisText", &GuideWordsPanel::m_DisText);
}

void GuideWordsPanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    if (args.empty()) return;
    if (args.size() < 2) throw std::out_of_range("GuideWordsPanel needs a mask flag and a language key");
    if (Engine::Text* text = m_DisText.Get()) text->text(Ostrel::TDLanguageTable::Get(Ostrel::ParamText(args, 1)));
    std::string flag = Ostrel::ParamText(args, 0);
    flag.erase(0, flag.find_first_not_of(" \t"));
    flag.erase(flag.find_last_not_of(" \t") + 1);
    std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return std::tolower(c); });
    if (flag == "true") OpenDependPanel(Ostrel::EngineUI::MaskPanel, -1);
    else if (flag != "false")
        throw std::invalid_argument("GuideWordsPanel mask flag is neither true nor false: " + flag);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::EventCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::ScreenTouchCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::ShowMonsterCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::CharaWordsCommand, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Corbell::Game::GuideWordsPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::GuideWordsPanel)
