// Guides and their steps, both driven by a list of triggers.
//
// A guide is one "guide" row, its steps are its "guide_step" rows in table
// order. Guides and steps are shared objects: every call that can end a
// guide, drop its steps or untrack it (a trigger answering inside Start, a
// command ending its step inside its own start) holds the object it runs on
// until it returns, and the lists are walked by index and re-read after
// each call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/guide/GuideCore.h"

namespace Ostrel {

class Guide;

class GuideTriggerHandler : public std::enable_shared_from_this<GuideTriggerHandler> {
public:
    virtual ~GuideTriggerHandler();

    // False: the handler cannot be tracked (it jumps, or has no trigger).
    bool StartTrack();
    void StopTrack();
    void CheckAllTriggerState();
    void OnTriggerEvent(bool result, ITrigger* trigger);
    bool isTracking() const { return m_IsTracking; }
    const std::vector<TriggerPtr>& triggers() const { return m_Trigger; }

    // Parses a trigger list; none (empty) when no trigger could be made.
    static std::vector<TriggerPtr> LoadTrigger(const std::string& context, const std::string& common);

protected:
    virtual bool CheckNeedJump() { return false; }
    virtual void OnAllTriggerEvent(bool ready) { (void)ready; }
    virtual std::vector<TriggerPtr> GetTriggerArray() { return {}; }

    std::vector<TriggerPtr> m_Trigger;
    bool m_TriggerLoaded = false;
    bool m_IsTracking = false;
};

class GuideStep : public GuideTriggerHandler {
public:
    explicit GuideStep(int stepID) : m_GuideStepID(stepID) {}

    int stepID() const { return m_GuideStepID; }
    std::shared_ptr<Guide> guide() const { return m_Guide.lock(); }
    void guide(const std::shared_ptr<Guide>& g) { m_Guide = g; }
    bool isActive() const { return m_IsActive; }
    const std::vector<CommandPtr>& commands() const { return m_Commands; }

    void OnCommandFinish();
    bool ActiveSelf();
    std::vector<CommandPtr> LoadCommands();
    void Finish();

protected:
    void OnAllTriggerEvent(bool ready) override;
    std::vector<TriggerPtr> GetTriggerArray() override;

private:
    int m_GuideStepID;
    std::weak_ptr<Guide> m_Guide;
    std::vector<CommandPtr> m_Commands;
    bool m_IsActive = false;
    bool m_CommandLoadFailed = false; // logged once; not retried in this run
};

class Guide : public GuideTriggerHandler {
public:
    explicit Guide(int guideID) : m_GuideId(guideID) {}

    int guideID() const { return m_GuideId; }
    bool isActive() const { return m_IsActive; }
    int lastFinishStepID() const { return m_LastFinishStepID; }
    const std::vector<std::shared_ptr<GuideStep>>& steps() const { return m_GuideSteps; }

    bool ActiveSelf();
    void AddStep(const std::shared_ptr<GuideStep>& step);
    void TrackNextStep();
    void OnStepFinish(GuideStep* step, bool forceFinishAllSteps);
    bool IsStepFinish(int stepID) const { return m_LastFinishStepID >= stepID; }
    void ClearSelf();

protected:
    bool CheckNeedJump() override;
    void OnAllTriggerEvent(bool ready) override;
    std::vector<TriggerPtr> GetTriggerArray() override;

private:
    // The guide has reached its last step row (or has none): it ends.
    bool IsDone() const;
    void End();

    int m_GuideId;
    std::vector<std::shared_ptr<GuideStep>> m_GuideSteps;
    bool m_IsActive = false;
    int m_LastFinishStepID = 0;
};

} // namespace Ostrel
