// The game's entry to the guide runtime: the root actor's guide module
// starts tracking once per run when the settings switch guides on; the
// observer list and the plain guide mask panel sit beside it.
#pragma once

#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/foundation/runtime/AbstractModule.h"
#include "framework/ui/AbstractPanel.h"

namespace Corbell::Game {

class GuideModule : public Ostrel::AbstractModule {
public:
    // With AppConfig's m_IsGuideActive on: GuideMgr::S()->StartGuideTrack().
    // Off: nothing, and no guide manager is made.
    void StartGuide();
    // The game registers no guide classes of its own.
    void InitCustomTrigger() {}
    void InitCustomCommand() {}

protected:
    void OnComAwake() override {}
};

class IGuideObserver {
public:
    virtual ~IGuideObserver() = default;
    virtual void InitObjectByGuideStep() = 0;
    virtual void OnGuideStepChanged() = 0;
};

class GuideObjectMgr : public Ostrel::TSingleton<GuideObjectMgr> {
public:
    void AddObserver(IGuideObserver* ob);
    void RemoveObserver(IGuideObserver* ob);
    void Clear() { m_GuideStepObservers.clear(); }
    bool IsGuideFinish(int guide) const;
    const std::vector<IGuideObserver*>& observers() const { return m_GuideStepObservers; }

    void Init() {}
    void RegisterEvents() {}
    void UnregisterEvents() {}
    void HandleEvent(int, const Ostrel::Args&) {}

private:
    std::vector<IGuideObserver*> m_GuideStepObservers;
};

// A panel class with no behaviour of its own.
class GuideMaskPanel : public Ostrel::AbstractPanel {};

} // namespace Corbell::Game
