// AbstractSkillSystem: releases, updates and removes skills (SkillInfo.h).
#pragma once

#include "framework/foundation/kit/SkillInfo.h"

#include <set>
#include <vector>

namespace Ostrel {

class AbstractSkillSystem {
public:
    AbstractSkillSystem() = default;
    AbstractSkillSystem(const AbstractSkillSystem&) = delete;
    AbstractSkillSystem& operator=(const AbstractSkillSystem&) = delete;
    // Returns every record to the pool without calling any skill (the
    // skills may be gone already); remove skills first to run their hooks.
    virtual ~AbstractSkillSystem();

    bool isPause() const { return m_IsPause; }
    void isPause(bool value) { m_IsPause = value; }

    void RegisterSkillFilter(ISkillReleaseFilter* filter);
    void UnRegisterSkillFilter(ISkillReleaseFilter* filter);

    // False for null, for a skill already released ("Skill Already Release."),
    // or when a filter refuses (asked last registered first).
    bool ReleaseSkill(ISkill* skill, ISkillReleaser* releaser);
    void RemoveSkill(ISkill* skill);
    void RemoveAllSkill();
    void RemoveSkillByReleaser(ISkillReleaser* releaser);

    // Updates the live skills, last released first; cleans removed records.
    void Update(float time);

    // Records in the list, removed ones included until the next update.
    const std::vector<SkillInfo*>& skillInfoList() const { return m_SkillInfoList; }

private:
    void RemoveSkillInfo(SkillInfo* info);

    std::vector<ISkillReleaseFilter*> m_SkillFilterList;
    std::set<ISkillReleaseFilter*> m_skillFilterMap;
    std::vector<SkillInfo*> m_SkillInfoList;
    bool m_IsPause = false;
};

} // namespace Ostrel
