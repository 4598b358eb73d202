/*
 * Starts guide tracking when the app settings allow it and keeps a list of observer pointers it
 * does not own. Guide progress itself lives in GuideMgr, which both StartGuide and IsGuideFinish
 * reach through its singleton. The macros at the end register the mask panel class and two id
 * enums by name.
 */
#include "game/core/guide/GuideModule.h"

#include <algorithm>

#include "framework/foundation/app/AppConfig.h"
#include "framework/guide/GuideEnumNames.h"
#include "framework/guide/GuideMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "platform/engine/ClassRegistry.h"

namespace Corbell::Game {

void GuideModule::StartGuide() {
    const Ostrel::AppConfig* config = Ostrel::AppConfig::S();
    if (!config || !config->m_IsGuideActive) return;
    if (Ostrel::GuideMgr* mgr = Ostrel::GuideMgr::S()) mgr->StartGuideTrack();
}

void GuideObjectMgr::AddObserver(IGuideObserver* ob) {
    // Null and duplicates are dropped, so a pointer sits in the list at most once and one
    // RemoveObserver takes it out completely.
    if (!ob || std::find(m_GuideStepObservers.begin(), m_GuideStepObservers.end(), ob) != m_GuideStepObservers.end())
        return;
    m_GuideStepObservers.push_back(ob);
}

void GuideObjectMgr::RemoveObserver(IGuideObserver* ob) {
    auto it = std::find(m_GuideStepObservers.begin(), m_GuideStepObservers.end(), ob);
    if (it != m_GuideStepObservers.end()) m_GuideStepObservers.erase(it);
}

bool GuideObjectMgr::IsGuideFinish(int guide) const {
    Ostrel::GuideMgr* mgr = Ostrel::GuideMgr::S();
    // With no guide manager, a guide counts as not finished.
    return mgr && mgr->IsGuideFinish(guide);
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::GuideMaskPanel, Ostrel::AbstractPanel)

// The game's id enums for EventTrigger and OpenPanelCommand (the 8-bit panel
// ids are refused there, by their size).
GUIDE_REGISTER_ENUM(Corbell::Game::EventID, "Corbell.Game.EventID")
GUIDE_REGISTER_ENUM(Corbell::Game::UIID, "Corbell.Game.UIID")
