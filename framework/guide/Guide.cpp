/*
 * Runs guides and their steps from table rows. A handler starts its triggers and, when one
 * reports, asks the whole set; the combined answer activates the guide or step. An active guide
 * tracks the steps past its saved progress, and an active step starts its commands. A finishing
 * command leads through GuideStep::OnCommandFinish to Guide::OnStepFinish, which records progress,
 * then re-tracks the steps or ends the guide. These calls can nest, so state flags change before
 * the loops that call triggers, commands or steps.
 */
#include "framework/guide/Guide.h"

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/guide/GuideMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/TDGuideTable.h"

namespace Ostrel {

namespace {

void GuideAnalytics(const std::string& label) {
    if (DataAnalysisMgr* hub = DataAnalysisMgr::S()) hub->CustomEvent("Guide", label);
}

// One list text made into objects of a factory: an unknown name is logged
// and skipped; an item with parameters gets them through SetParam.
template <class Product>
std::vector<std::shared_ptr<Product>> LoadGuideItems(const GuideFactory<Product>& factory, const std::string& context,
                                                     const std::string& common, const std::string& createFailed,
                                                     std::string_view paramFailed) {
    std::vector<std::shared_ptr<Product>> made;
    if (context.empty()) return made;
    const Args commonList = GuideConfigParamProcess::BuildCommonParams(common, paramFailed);
    for (const auto& item : GuideConfigParamProcess::SplitList(context)) {
        std::shared_ptr<Product> product = factory.Create(item.name);
        if (!product) {
            Log::e(createFailed + item.name);
            continue;
        }
        Args param;
        // When ProcessParam returns false the item is still kept, without a SetParam call.
        if (item.hasParam && GuideConfigParamProcess::ProcessParam(item.param, &commonList, param))
            product->SetParam(param);
        made.push_back(std::move(product));
    }
    return made;
}

} // namespace

// ---- trigger handler -------------------------------------------------------------
GuideTriggerHandler::~GuideTriggerHandler() = default;

std::vector<TriggerPtr> GuideTriggerHandler::LoadTrigger(const std::string& context, const std::string& common) {
    return LoadGuideItems(GuideTriggerFactory::S(), context, common, "Create Trigger Failed:",
                          "Create Runtime Param Failed:");
}

// On a handler already tracked this starts nothing again but re-asks the triggers; TrackNextStep
// relies on that to give waiting steps another chance.
bool GuideTriggerHandler::StartTrack() {
    const auto keep = weak_from_this().lock();
    if (!m_IsTracking) {
        if (CheckNeedJump()) return false;
        if (!m_TriggerLoaded) {
            m_Trigger = GetTriggerArray();
            m_TriggerLoaded = true;
        }
        if (m_Trigger.empty()) return false;
        // Set before the loop: a trigger may answer inside Start, and a nested StartTrack must
        // then check states, not start the triggers twice.
        m_IsTracking = true;
        const auto triggers = m_Trigger; // a start may end the handler
        for (const TriggerPtr& trigger : triggers) {
            trigger->Start(TriggerListener(this, &GuideTriggerHandler::OnTriggerEvent));
            if (!m_IsTracking) return true; // ended inside that start
        }
    }
    CheckAllTriggerState();
    return true;
}

void GuideTriggerHandler::StopTrack() {
    // Cleared first, so a StartTrack loop further up the stack leaves the remaining triggers
    // unstarted.
    m_IsTracking = false;
    const auto triggers = m_Trigger;
    for (const TriggerPtr& trigger : triggers) trigger->Stop();
}

// Readiness is the AND over the list: ready, not ready, ready reports false at the second trigger
// without asking the third. An empty list reports nothing.
void GuideTriggerHandler::CheckAllTriggerState() {
    if (m_Trigger.empty()) return;
    const auto keep = weak_from_this().lock();
    const auto triggers = m_Trigger;
    for (const TriggerPtr& trigger : triggers) {
        if (!trigger->isReady()) {
            OnAllTriggerEvent(false);
            return;
        }
    }
    OnAllTriggerEvent(true);
}

void GuideTriggerHandler::OnTriggerEvent(bool, ITrigger*) {
    const auto keep = weak_from_this().lock();
    CheckAllTriggerState();
}

// ---- step --------------------------------------------------------------------------
std::vector<TriggerPtr> GuideStep::GetTriggerArray() {
    const auto row = TDGuideStepTable::GetData(m_GuideStepID);
    return row ? LoadTrigger(row->trigger(), row->commonParam()) : std::vector<TriggerPtr>{};
}

std::vector<CommandPtr> GuideStep::LoadCommands() {
    const auto row = TDGuideStepTable::GetData(m_GuideStepID);
    if (!row) return {};
    return LoadGuideItems(GuideCommandFactory::S(), row->command(), row->commonParam(), "Create Command Failed:",
                          "Create RuntimeParam Failed:");
}

// Ready starts an idle step; not ready withdraws an active one. A withdrawn step stays tracked and
// records no progress, so it can start again later.
void GuideStep::OnAllTriggerEvent(bool ready) {
    const auto keep = weak_from_this().lock();
    if (ready && !m_IsActive) {
        const auto row = TDGuideStepTable::GetData(m_GuideStepID);
        // With requireStepId 3 and last finished step 2, 2 < 3 holds the step back; once step 3 is
        // recorded, TrackNextStep asks again and the step may start. Zero or less means no
        // requirement.
        if (row && row->requireStepId() > 0) {
            const auto owner = guide();
            if (owner && owner->lastFinishStepID() < row->requireStepId()) return;
        }
        ActiveSelf();
    } else if (!ready && m_IsActive) {
        m_IsActive = false;
        const auto commands = m_Commands;
        for (const CommandPtr& command : commands) command->Finish(true);
    }
}

// Commands are made on the first activation and reused after a withdrawal. True is returned even
// if a command has already ended the step.
bool GuideStep::ActiveSelf() {
    if (m_IsActive) return true;
    if (m_Commands.empty()) {
        // The table does not change in a run: a step whose commands cannot be
        // made is reported once, not at every ready report of its triggers.
        if (m_CommandLoadFailed) return false;
        m_Commands = LoadCommands();
        if (m_Commands.empty()) {
            m_CommandLoadFailed = true;
            return false;
        }
    }
    const auto self = std::static_pointer_cast<GuideStep>(shared_from_this());
    Log::i(fmt::format("#GuideStep Start:{}", m_GuideStepID));
    GuideAnalytics(fmt::format("Start_{}", m_GuideStepID));
    // Finish skips the commands of an inactive step, so this must be set before a command can end
    // the step inside its start.
    m_IsActive = true;
    const auto commands = m_Commands;
    for (const CommandPtr& command : commands) {
        command->guideStep(self);
        command->Start();
        if (!m_IsActive) break; // a command ended (or withdrew) the step inside its start
    }
    return true;
}

// The first command to finish ends the step for all its commands. The guide records the step, then
// calls Finish on it through TrackNextStep or End.
void GuideStep::OnCommandFinish() {
    const auto keep = weak_from_this().lock();
    if (const auto owner = guide()) owner->OnStepFinish(this, false);
}

void GuideStep::Finish() {
    const auto keep = weak_from_this().lock();
    StopTrack();
    if (!m_IsActive) return;
    m_IsActive = false;
    const auto commands = m_Commands;
    for (const CommandPtr& command : commands) command->Finish(false);
    GuideAnalytics(fmt::format("Finish_{}", m_GuideStepID));
    Log::i(fmt::format("#GuideStep Finish:{}", m_GuideStepID));
}

// ---- guide -------------------------------------------------------------------------
std::vector<TriggerPtr> Guide::GetTriggerArray() {
    const auto row = TDGuideTable::GetData(m_GuideId);
    return row ? LoadTrigger(row->trigger(), row->commonParam()) : std::vector<TriggerPtr>{};
}

bool Guide::CheckNeedJump() {
    const auto row = TDGuideTable::GetData(m_GuideId);
    if (!row) return true;
    if (row->jumpTrigger().empty()) return false;
    const auto jump = LoadTrigger(row->jumpTrigger(), row->commonParam());
    // Without this test, a list from which no trigger could be made would fall through the loop
    // and count as a jump.
    if (jump.empty()) return false;
    for (const TriggerPtr& trigger : jump) {
        if (!trigger->isReady()) return false;
    }
    return true;
}

// Unlike a step, an active guide is not withdrawn when its triggers stop being ready.
void Guide::OnAllTriggerEvent(bool ready) {
    if (ready && !m_IsActive) ActiveSelf();
}

bool Guide::ActiveSelf() {
    if (m_IsActive) return true;
    const auto keep = shared_from_this();
    // OnStepFinish ignores an inactive guide and ClearSelf would keep its steps, so this comes
    // before any tracking or End.
    m_IsActive = true;
    if (m_GuideSteps.empty()) {
        GuideMgr* mgr = GuideMgr::S();
        // With saved step 3 and rows 1 to 4, just step 4 is built.
        m_LastFinishStepID = mgr ? mgr->GetGuideLastStep(m_GuideId) : -1;
        for (const auto& row : TDGuideStepTable::GetDataAsGuideID(m_GuideId)) {
            if (row->id() > m_LastFinishStepID) AddStep(std::make_shared<GuideStep>(row->id()));
        }
    }
    if (m_GuideSteps.empty()) {
        // Nothing is left to run: the guide has no step rows, or its saved
        // key frame is its last step. It is done, not active for ever.
        End();
        return false;
    }
    Log::i(fmt::format("#Guide Start:{}", m_GuideId));
    EventSystem::S().Send(EngineEventID::OnGuideIdChange, MakeArgs(m_GuideId));
    TrackNextStep();
    return true;
}

void Guide::AddStep(const std::shared_ptr<GuideStep>& step) {
    if (!step) return;
    step->guide(std::static_pointer_cast<Guide>(shared_from_this()));
    m_GuideSteps.push_back(step);
}

// Tracks every step past the last finished one, not just the next, so several can be active
// together. Steps at or below that ID are ended: finishing step 5 while 4 is still tracked ends 4
// too.
void Guide::TrackNextStep() {
    const auto keep = shared_from_this();
    for (std::size_t i = 0; i < m_GuideSteps.size(); ++i) {
        const std::shared_ptr<GuideStep> step = m_GuideSteps[i];
        if (step->stepID() > m_LastFinishStepID) {
            step->StartTrack();
            if (m_GuideSteps.empty()) return; // the guide ended inside that call
        } else {
            step->Finish();
        }
    }
}

bool Guide::IsDone() const {
    const auto last = TDGuideStepTable::GetGuideLastStep(m_GuideId);
    return !last || last->id() == m_LastFinishStepID;
}

void Guide::OnStepFinish(GuideStep* step, bool forceFinishAllSteps) {
    if (!step || !m_IsActive) return; // already ended
    const auto keep = shared_from_this();
    // Progress does not move back: after step 5, a late finish of step 4 neither lowers the value
    // nor reaches the manager.
    if (step->stepID() > m_LastFinishStepID) {
        m_LastFinishStepID = step->stepID();
        if (GuideMgr* mgr = GuideMgr::S()) mgr->FinishStep(step);
    }
    if (!forceFinishAllSteps && !IsDone()) {
        TrackNextStep();
        return;
    }
    End();
}

// Members are read after FinishGuide, which may release the guide, so the caller must hold it, as
// ActiveSelf and OnStepFinish do.
void Guide::End() {
    ClearSelf();
    if (GuideMgr* mgr = GuideMgr::S()) mgr->FinishGuide(this);
    Log::i(fmt::format("#Guide Finish:{}", m_GuideId));
}

void Guide::ClearSelf() {
    const auto keep = shared_from_this();
    StopTrack();
    if (!m_IsActive) return;
    // Cleared before the steps finish, so OnStepFinish ignores reports arriving meanwhile. The
    // emptied list makes the next ActiveSelf read the saved progress again.
    m_IsActive = false;
    const auto steps = m_GuideSteps;
    for (const auto& step : steps) step->Finish();
    m_GuideSteps.clear();
}

} // namespace Ostrel
