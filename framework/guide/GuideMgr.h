// GuideMgr: tracks every unfinished guide of the "guide" table from the
// start of tracking, activates guides and steps as their triggers report
// ready, saves progress in the key-value record at once ("guide_{id}": the
// guide is finished; "guidekey_{id}": the last key-frame step reached), and
// starts the guides that waited for a finished one.
//
//   GuideMgr::S()->StartGuideTrack();      // once per run; a second call does nothing
//
// Commands, triggers and runtime parameters are made by their short class
// name through the three factories; OnSingletonInit registers the
// framework's own classes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/guide/Guide.h"
#include "framework/tables/TDGuideTable.h"

namespace Ostrel {

class GuideMgr : public TMonoSingleton<GuideMgr> {
public:
    static constexpr TMonoSingletonAttribute kSingletonAttribute = SingletonPath::GuideMgr;

    void OnSingletonInit() override;

    void StartGuideTrack();
    bool IsGuideFinish(int guideID) const;
    int GetGuideLastStep(int guideID) const;
    void FinishStep(GuideStep* step);
    void FinishGuide(Guide* guide);
    void ReCheckUnTrackGuide();
    void SaveFinishGuideID(int guideID);
    void AddTrackingGuide(const std::shared_ptr<Guide>& guide);

    static std::string GetGuideKey(int guideID);
    static std::string GetLastKeyStepKey(int guideID);

    template <class T>
    static bool RegisterGuideCommand() {
        return GuideCommandFactory::S().Register<T>();
    }
    template <class T>
    static bool RegisterGuideTrigger() {
        return GuideTriggerFactory::S().Register<T>();
    }
    template <class T>
    static bool RegisterRuntimeParam() {
        return RuntimeParamFactory::S().Register<T>();
    }

    const std::vector<std::shared_ptr<Guide>>& trackingGuides() const { return m_TrackingGuideList; }
    const std::vector<TDGuideTable::RowPtr>& unTrackingGuides() const { return m_UnTrackingGuide; }
    std::shared_ptr<Guide> FindTrackingGuide(int guideID) const;

private:
    void InitGuideCommandFactory();
    void InitGuideTriggerFactory();
    void InitRuntimeParamFactory();
    // Removes a guide from the tracked list; false when it was not there.
    bool RemoveTracking(const Guide* guide);
    // Makes a guide for a row and starts it; false: it was saved finished.
    bool TrackNewGuide(int guideID, bool appendFirst);

    std::vector<std::shared_ptr<Guide>> m_TrackingGuideList;
    std::vector<TDGuideTable::RowPtr> m_UnTrackingGuide;
    bool m_TrackStarted = false;
};

} // namespace Ostrel
