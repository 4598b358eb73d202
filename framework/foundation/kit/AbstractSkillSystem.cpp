/*
 * Runs skills through records taken from an object pool, one record per release. A skill counts as
 * released while it points to its record, so ReleaseSkill sets that link and the removal path
 * clears it. Removal happens in two steps: the hooks run and the links are cut at once, while the
 * record stays in the list until Update erases it and gives it back to the pool. Hooks may
 * therefore call back into the system while a loop walks the list, and the loops go backwards by
 * index to allow for it.
 */
#include "framework/foundation/kit/AbstractSkillSystem.h"

#include "framework/foundation/kit/AbstractSkill.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"

#include <algorithm>

namespace Ostrel {

// ---- SkillInfo -------------------------------------------------------------

int SkillInfo::s_NextSkillID = 0;

// Ids start at 1, as the counter is raised before use, and start there again after ResetSkillID,
// so an id is unique only between resets.
SkillInfo* SkillInfo::Allocate() {
    SkillInfo* info = ObjectPool<SkillInfo>::S().Allocate();
    if (info == nullptr) return nullptr;
    info->m_SkillID = ++s_NextSkillID;
    return info;
}

void SkillInfo::ResetSkillID() { s_NextSkillID = 0; }

void SkillInfo::OnCacheReset() {
    m_SkillID = -1;
    m_SkillState = SkillState::kUnInit;
    m_Skill = nullptr;
}

// The record must be out of the system's list before this call, or about to leave it, because the
// pool may hand it out again.
void SkillInfo::Recycle2Cache() { ObjectPool<SkillInfo>::S().Recycle(this); }

// ---- AbstractSkill ---------------------------------------------------------

void AbstractSkill::StopSelf() {
    if (m_SkillSystem != nullptr) m_SkillSystem->RemoveSkill(this);
}

// The system and releaser are stored before the hook runs, so OnSkillRelease can already call
// StopSelf. In that case DoSkillRemove has cleared m_SkillReleaser, and the releaser hears of the
// removal but not of the release.
void AbstractSkill::DoSkillRelease(AbstractSkillSystem* system, ISkillReleaser* releaser) {
    m_RunTime = 0.0f;
    m_SkillSystem = system;
    m_SkillReleaser = releaser;
    OnSkillRelease();
    if (m_SkillReleaser != nullptr) m_SkillReleaser->OnSkillRelease(this);
}

// The links are cleared last because both the hook and the releaser may still read them.
void AbstractSkill::DoSkillRemove() {
    OnSkillRemove();
    if (m_SkillReleaser != nullptr) m_SkillReleaser->OnSkillRemove(this);
    m_SkillReleaser = nullptr;
    m_SkillInfo = nullptr;
    m_SkillSystem = nullptr;
}

void AbstractSkill::DoSkillUpdate(float deltaTime) {
    m_RunTime += deltaTime;
    OnSkillUpdate(deltaTime);
}

// ---- AbstractSkillSystem ---------------------------------------------------

AbstractSkillSystem::~AbstractSkillSystem() {
    // Skills may already be gone: records go back to the pool without hooks.
    for (SkillInfo* info : m_SkillInfoList) info->Recycle2Cache();
    m_SkillInfoList.clear();
}

// The set rejects duplicates and the vector keeps the order of registration; both must change
// together, since UnRegisterSkillFilter erases the vector entry without checking that it was
// found.
void AbstractSkillSystem::RegisterSkillFilter(ISkillReleaseFilter* filter) {
    if (filter == nullptr || !m_skillFilterMap.insert(filter).second) return;
    m_SkillFilterList.push_back(filter);
}

void AbstractSkillSystem::UnRegisterSkillFilter(ISkillReleaseFilter* filter) {
    if (m_skillFilterMap.erase(filter) == 0) return;
    m_SkillFilterList.erase(std::find(m_SkillFilterList.begin(), m_SkillFilterList.end(), filter));
}

bool AbstractSkillSystem::ReleaseSkill(ISkill* skill, ISkillReleaser* releaser) {
    if (skill == nullptr) return false;
    if (skill->skillInfo() != nullptr) {
        Log::w("Skill Already Release.");
        return false;
    }
    // A copy: a filter may change the registrations while it is asked.
    const auto filters = m_SkillFilterList;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (!(*it)->CheckSkillReleaseAble(skill, releaser)) return false;
    }
    SkillInfo* info = SkillInfo::Allocate();
    if (info == nullptr) return false;
    info->skill(skill);
    skill->skillInfo(info);
    // The record must be listed before DoSkillRelease, since RemoveSkill ignores records it can't
    // find in the list.
    m_SkillInfoList.push_back(info);
    skill->DoSkillRelease(this, releaser);
    return true;
}

// Leaves the record in the list, so a loop over it keeps its indices. With the skill's link
// cleared, the same skill can be released again at once under a new record.
void AbstractSkillSystem::RemoveSkillInfo(SkillInfo* info) {
    if (info == nullptr) return;
    info->skillState(SkillState::kRemove);
    if (ISkill* skill = info->skill()) {
        skill->DoSkillRemove();
        skill->skillInfo(nullptr);
        info->skill(nullptr);
    }
}

void AbstractSkillSystem::RemoveSkill(ISkill* skill) {
    if (skill == nullptr) return;
    SkillInfo* info = skill->skillInfo();
    // Only a record of this system.
    if (info == nullptr || std::find(m_SkillInfoList.begin(), m_SkillInfoList.end(), info) == m_SkillInfoList.end()) return;
    RemoveSkillInfo(info);
}

void AbstractSkillSystem::RemoveAllSkill() {
    for (std::size_t i = m_SkillInfoList.size(); i-- > 0;) {
        if (i >= m_SkillInfoList.size()) continue;
        SkillInfo* info = m_SkillInfoList[i];
        if (info->skill() != nullptr) RemoveSkillInfo(info);
    }
}

void AbstractSkillSystem::RemoveSkillByReleaser(ISkillReleaser* releaser) {
    if (releaser == nullptr) return;
    for (std::size_t i = m_SkillInfoList.size(); i-- > 0;) {
        // A hook may have shortened the list, for example through a nested Update.
        if (i >= m_SkillInfoList.size()) continue;
        SkillInfo* info = m_SkillInfoList[i];
        if (info->skill() != nullptr && info->skill()->skillReleaser() == releaser) RemoveSkillInfo(info);
    }
}

void AbstractSkillSystem::Update(float time) {
    if (m_IsPause) return;
    // Going backwards, an erase at i moves only entries already visited. A skill released by a
    // hook is appended behind i: with three records and i at 2, it lands at index 3 and gets its
    // first update in the next call.
    for (std::size_t i = m_SkillInfoList.size(); i-- > 0;) {
        if (i >= m_SkillInfoList.size()) continue;
        SkillInfo* info = m_SkillInfoList[i];
        if (info->skillState() == SkillState::kRemove || info->skill() == nullptr) {
            RemoveSkillInfo(info);
            m_SkillInfoList.erase(m_SkillInfoList.begin() + static_cast<std::ptrdiff_t>(i));
            info->Recycle2Cache();
            continue;
        }
        info->skill()->DoSkillUpdate(time);
    }
}

} // namespace Ostrel
