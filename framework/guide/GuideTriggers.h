// The framework's guide triggers.
//
//   EmptyTrigger                  always ready; reports once inside Start
//   TopPanelTrigger:Panel         the top panel (the guide's own hand and
//                                 mask panels left out) is that panel
//   UINodeVisibleTrigger:#n       the node finder #n finds its node
//   UINodeInvisibleTrigger:#n     it finds nothing (registered nowhere)
//   EventTrigger:Type,Member      the event (a member of a registered 32-bit
//                                 enum, e.g. "Ostrel.EngineEventID") was sent
//                                 while started; ready for good from then on
//
// The panel and node triggers report at every panel update of the UI manager.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/EventSystem.h"
#include "framework/guide/GuideCore.h"

namespace Ostrel {

class EmptyTrigger : public ITrigger {
public:
    bool isReady() const override { return true; }
    void SetParam(const Args&) override {}
    void Start(TriggerListener listener) override {
        if (listener) listener(true, this);
    }
    void Stop() override {}
};

// Base of the triggers that listen to panel updates.
class PanelUpdateTrigger : public ITrigger {
public:
    ~PanelUpdateTrigger() override;
    void Start(TriggerListener listener) override;
    void Stop() override;

protected:
    void Report();
    TriggerListener m_Listener;

private:
    void OnPanelUpdate(int key, const Args& param);
    bool m_Registered = false;
};

class TopPanelTrigger : public PanelUpdateTrigger {
public:
    bool isReady() const override;
    void SetParam(const Args& param) override;
    void Start(TriggerListener listener) override;
    int uiID() const { return m_UIID; }

    // The panels left out of "top", shared by every instance; built at the
    // first start. Reset for tests.
    static void ResetBlackList() { s_BlackList.reset(); }

private:
    int m_UIID = -1;
    static inline std::optional<std::vector<int>> s_BlackList;
};

class UINodeVisibleTrigger : public PanelUpdateTrigger {
public:
    bool isReady() const override;
    void SetParam(const Args& param) override;
    void Start(TriggerListener listener) override;

protected:
    std::shared_ptr<IUINodeFinder> m_Finder;
};

class UINodeInvisibleTrigger : public UINodeVisibleTrigger {
public:
    bool isReady() const override;
    void Start(TriggerListener listener) override { PanelUpdateTrigger::Start(std::move(listener)); }
};

class EventTrigger : public ITrigger {
public:
    ~EventTrigger() override;
    bool isReady() const override { return m_IsReady; }
    void SetParam(const Args& param) override;
    void Start(TriggerListener listener) override;
    void Stop() override;
    int eventID() const { return m_EventID; }

private:
    void OnEventArrived(int key, const Args& param);

    std::string m_TypeName;
    std::string m_EnumName;
    int m_EventID = -1;
    bool m_IsReady = false;
    bool m_Registered = false;
    TriggerListener m_Listener;
};

} // namespace Ostrel
