// The game's own guide commands and the panels they open. No factory
// registers them (the game module's hooks stay empty), so a table naming
// one fails with "Create Command Failed:"; they run where a test or a
// screen registers them with GuideMgr::RegisterGuideCommand.
//
//   EventCommand:Type,Member[,Type,Member...]  ends its step at the first of its events
//   ScreenTouchCommand                         ends its step at the next touch anywhere
//   ShowMonsterCommand                         does nothing, never ends its step
//   CharaWordsCommand:mask,key                 shows the text of a language key
//                                              (GuideWordsPanel), over the mask panel
//                                              when `mask` is true; never ends its step
#pragma once

#include <string>
#include <vector>

#include "framework/guide/GuideCore.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class EventCommand : public Ostrel::AbstractGuideCommand {
public:
    ~EventCommand() override;
    void SetParam(const Ostrel::Args& pv) override;
    const std::vector<int>& eventList() const { return m_EventList; }
    virtual void HandleEvent(int key, const Ostrel::Args& param);

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void Unregister();

    std::string m_TypeName;
    std::string m_EnumName;
    std::vector<int> m_EventList;
    bool m_Registered = false;
};

class ScreenTouchCommand : public Ostrel::AbstractGuideCommand {
public:
    ~ScreenTouchCommand() override;

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void Unsubscribe();
    int m_Subscription = -1;
};

class ShowMonsterCommand : public Ostrel::AbstractGuideCommand {};

class CharaWordsCommand : public Ostrel::AbstractGuideCommand {
public:
    void SetParam(const Ostrel::Args& pv) override;

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    Ostrel::Args m_Params;
};

// args[0] "true" or "false" (the mask panel just below), args[1] a language key.
class GuideWordsPanel : public Ostrel::AbstractPanel {
public:
    GuideWordsPanel() = default;
    GuideWordsPanel(const GuideWordsPanel& other) : Ostrel::AbstractPanel(other), m_DisText(other.m_DisText) {}
    static void DeclareFields(Engine::FieldList<GuideWordsPanel>& f);
    Engine::Text* disText() const { return m_DisText.Get(); }
    using Ostrel::AbstractPanel::OnPanelOpen;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Text> m_DisText;
};

} // namespace Corbell::Game
