/*
 * Decides which guides run, by sorting table rows into a tracked list of live guides and a waiting
 * list of rows whose required guide is unfinished. Both lists are filled by StartGuideTrack; after
 * that, FinishGuide and ReCheckUnTrackGuide move rows from waiting to tracked. Finished flags and
 * key steps live in DataRecord, not in the manager, so the decisions are read back from the record
 * each time. Guide::StartTrack can re-enter these methods, which is why the loops copy, re-check
 * bounds and erase a row before starting its guide.
 */
#include "framework/guide/GuideMgr.h"

#include <algorithm>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/DataRecord.h"
#include "framework/guide/GuideCommands.h"
#include "framework/guide/GuideHand.h"
#include "framework/guide/GuideHighlight.h"
#include "framework/guide/GuideTriggers.h"
#include "framework/guide/MonoFuncCall.h"
#include "framework/guide/UINodeFinder.h"

namespace Ostrel {

void GuideMgr::OnSingletonInit() {
    InitGuideCommandFactory();
    InitGuideTriggerFactory();
    InitRuntimeParamFactory();
}

// A new manager starts from the framework's own classes; the game adds its
// own afterwards.
void GuideMgr::InitGuideCommandFactory() {
    GuideCommandFactory::S().Clear();
    RegisterGuideCommand<ButtonHackCommand>();
    RegisterGuideCommand<DelayCommand>();
    RegisterGuideCommand<HighlightUICommand>();
    RegisterGuideCommand<GuideHandCommand>();
    RegisterGuideCommand<PlayAudioCommand>();
    RegisterGuideCommand<EventPauseCommand>();
    RegisterGuideCommand<OpenPanelCommand>();
    RegisterGuideCommand<ButtonCommand>();
    RegisterGuideCommand<MonoFuncCall>();
}

void GuideMgr::InitGuideTriggerFactory() {
    // The clear drops earlier trigger registrations, so a class added before this point has to be
    // registered again.
    GuideTriggerFactory::S().Clear();
    RegisterGuideTrigger<TopPanelTrigger>();
    RegisterGuideTrigger<UINodeVisibleTrigger>();
    RegisterGuideTrigger<EventTrigger>();
    RegisterGuideTrigger<EmptyTrigger>();
}

void GuideMgr::InitRuntimeParamFactory() {
    RuntimeParamFactory::S().Clear();
    RegisterRuntimeParam<UINodeFinder>();
    // MonoFuncCall is registered here as well as among the commands, because a table may use it
    // either as a step's action or as the finder of a node.
    RegisterRuntimeParam<MonoFuncCall>();
}

std::string GuideMgr::GetGuideKey(int guideID) { return fmt::format("guide_{}", guideID); }
std::string GuideMgr::GetLastKeyStepKey(int guideID) { return fmt::format("guidekey_{}", guideID); }

bool GuideMgr::IsGuideFinish(int guideID) const { return DataRecord::S().GetBool(GetGuideKey(guideID), false); }

// Answers the step after which the guide resumes. With nothing saved and a first step of id 301
// the answer is 300, so that 301 counts as still to come; a guide without steps gives -1.
int GuideMgr::GetGuideLastStep(int guideID) const {
    const int saved = DataRecord::S().GetInt(GetLastKeyStepKey(guideID), 0);
    if (saved > 0) return saved;
    const auto first = TDGuideStepTable::GetGuideFirstStep(guideID);
    return first ? first->id() - 1 : -1;
}

void GuideMgr::SaveFinishGuideID(int guideID) {
    IDataRecord& record = DataRecord::S();
    record.SetBool(GetGuideKey(guideID), true);
    record.Save();
}

// Null is dropped here because the walks over the list dereference its entries unchecked.
// Duplicates are not looked for.
void GuideMgr::AddTrackingGuide(const std::shared_ptr<Guide>& guide) {
    if (guide) m_TrackingGuideList.push_back(guide);
}

std::shared_ptr<Guide> GuideMgr::FindTrackingGuide(int guideID) const {
    for (const auto& guide : m_TrackingGuideList) {
        if (guide->guideID() == guideID) return guide;
    }
    return nullptr;
}

// Matches by address, not by guide id. The erase may drop the last reference, so a caller that
// still needs the guide must hold its own shared pointer.
bool GuideMgr::RemoveTracking(const Guide* guide) {
    auto it = std::find_if(m_TrackingGuideList.begin(), m_TrackingGuideList.end(),
                           [guide](const std::shared_ptr<Guide>& g) { return g.get() == guide; });
    if (it == m_TrackingGuideList.end()) return false;
    m_TrackingGuideList.erase(it);
    return true;
}

void GuideMgr::StartGuideTrack() {
    if (m_TrackStarted) {
        Log::w("StartGuideTrack already ran in this run");
        return;
    }
    // Set before any guide starts, so a nested call made from a guide's start is turned away too.
    m_TrackStarted = true;
    bool saved = false;
    IDataRecord& record = DataRecord::S();
    const auto rows = TDGuideTable::dataList();
    for (const auto& row : rows) {
        const int id = row->id();
        if (IsGuideFinish(id)) continue;
        // Killed between saving its last key frame and its finish: done.
        const auto last = TDGuideStepTable::GetGuideLastStep(id);
        const int key = record.GetInt(GetLastKeyStepKey(id), 0);
        // With a last step of id 305, a saved key of 305 finishes the guide here, while 303 leaves
        // it to be tracked. A key of 0 means none was saved.
        if (last && key > 0 && key >= last->id()) {
            SaveFinishGuideID(id);
            saved = true;
            continue;
        }
        if (row->requireGuideId() <= 0 || IsGuideFinish(row->requireGuideId())) {
            m_TrackingGuideList.push_back(std::make_shared<Guide>(id));
        } else {
            // The required guide may still be marked finished by a later row of this same loop. If
            // row 5 requires guide 7 and row 7 comes after it, 5 waits here and the
            // ReCheckUnTrackGuide call at the end picks it up.
            m_UnTrackingGuide.push_back(row);
        }
    }
    // Starting a guide can end it and start its dependants: walk a copy and
    // skip guides that are no longer tracked.
    const auto tracked = m_TrackingGuideList;
    // Guides start in reverse table order, the last tracked row first. The copy also holds a
    // reference to each guide, so one removed from the member list during the walk stays valid.
    for (auto it = tracked.rbegin(); it != tracked.rend(); ++it) {
        const std::shared_ptr<Guide>& guide = *it;
        if (std::find(m_TrackingGuideList.begin(), m_TrackingGuideList.end(), guide) == m_TrackingGuideList.end())
            continue;
        // A false return means the guide has nothing to run. It is recorded as finished, so that
        // guides requiring it are not blocked.
        if (!guide->StartTrack()) {
            SaveFinishGuideID(guide->guideID());
            RemoveTracking(guide.get());
            saved = true;
        }
    }
    if (saved) ReCheckUnTrackGuide();
}

// Starts each waiting row whose required guide is recorded as finished. A guide that cannot start
// is itself saved as finished, which may free further rows, so the scan begins again until a pass
// adds no such guide.
void GuideMgr::ReCheckUnTrackGuide() {
    bool again = true;
    while (again) {
        again = false;
        // Counting down lets the erase at i leave the lower, unvisited indexes unchanged.
        for (std::size_t i = m_UnTrackingGuide.size(); i-- > 0;) {
            if (i >= m_UnTrackingGuide.size()) continue; // shrunk under a start
            const auto row = m_UnTrackingGuide[i];
            const int require = row->requireGuideId();
            if (require <= 0 || !IsGuideFinish(require)) continue;
            // The row leaves the waiting list before its guide starts; otherwise a nested call
            // from StartTrack could find it and start the same guide twice.
            m_UnTrackingGuide.erase(m_UnTrackingGuide.begin() + static_cast<std::ptrdiff_t>(i));
            auto guide = std::make_shared<Guide>(row->id());
            // Tracked before the start, so that a FinishGuide call from inside StartTrack finds
            // the guide and can remove it.
            m_TrackingGuideList.push_back(guide);
            if (!guide->StartTrack()) {
                SaveFinishGuideID(guide->guideID());
                RemoveTracking(guide.get());
                // Rows at higher indexes were already passed over and may require the guide just
                // saved, so the scan restarts from the end.
                again = true;
                break;
            }
        }
    }
}

// Ends a guide and starts the rows that require it directly. The finished flag is saved before any
// dependant starts, so nested checks already see it.
void GuideMgr::FinishGuide(Guide* guide) {
    if (!guide) return;
    // The tracked list may own the last reference; this one keeps the guide alive until the method
    // returns, even after RemoveTracking.
    const auto keep = guide->weak_from_this().lock();
    const int id = guide->guideID();
    RemoveTracking(guide);
    SaveFinishGuideID(id);
    bool saved = false;
    for (std::size_t i = m_UnTrackingGuide.size(); i-- > 0;) {
        // A dependant's start can finish guides and shorten the list in a nested call, so the
        // index is checked again before use.
        if (i >= m_UnTrackingGuide.size()) continue;
        const auto row = m_UnTrackingGuide[i];
        if (row->requireGuideId() != id) continue;
        m_UnTrackingGuide.erase(m_UnTrackingGuide.begin() + static_cast<std::ptrdiff_t>(i));
        auto next = std::make_shared<Guide>(row->id());
        if (next->StartTrack()) {
            // One that ran to its end inside its start is finished already.
            if (!IsGuideFinish(next->guideID())) AddTrackingGuide(next);
        } else {
            SaveFinishGuideID(next->guideID());
            saved = true;
        }
    }
    // Needed for chains: if 2 requires 1, 3 requires 2, and 2 cannot start when 1 ends, 2 is saved
    // as finished and this call starts 3. The loop above looks only at rows that require the guide
    // passed in.
    if (saved) ReCheckUnTrackGuide();
}

// Saves progress as the id of a key-frame step, so a restart never resumes from the middle of a
// key-framed stretch. The saved id only moves forward.
void GuideMgr::FinishStep(GuideStep* step) {
    if (!step) return;
    const auto guide = step->guide();
    if (!guide) return;
    IDataRecord& record = DataRecord::S();
    const std::string key = GetLastKeyStepKey(guide->guideID());
    const int saved = record.GetInt(key, 0);
    if (saved >= step->stepID()) return;
    const auto row = TDGuideStepTable::GetData(step->stepID());
    if (!row) return;
    if (row->keyFrame()) {
        record.SetInt(key, row->id());
        record.Save();
        return;
    }
    const auto rows = TDGuideStepTable::GetDataAsGuideID(guide->guideID());
    // Looks back for the nearest key frame at or below the finished step, relying on rows in
    // ascending id order. With key frames 101 and 103, finishing 104 saves 103; finishing 102
    // saves 101, or nothing if 101 is already saved.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!(*it)->keyFrame()) continue;
        if ((*it)->id() <= saved) return;
        if ((*it)->id() <= step->stepID()) {
            record.SetInt(key, (*it)->id());
            record.Save();
            return;
        }
    }
}

} // namespace Ostrel
