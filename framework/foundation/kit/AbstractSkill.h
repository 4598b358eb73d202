// AbstractSkill: the base of skills (see SkillInfo.h for the system).
// Derived skills override OnSkillRelease, OnSkillUpdate and OnSkillRemove,
// and end themselves with StopSelf().
#pragma once

#include "framework/foundation/kit/SkillInfo.h"

namespace Ostrel {

class AbstractSkill : public ISkill {
public:
    float runTime() const { return m_RunTime; }

    SkillInfo* skillInfo() const override { return m_SkillInfo; }
    void skillInfo(SkillInfo* value) override { m_SkillInfo = value; }
    AbstractSkillSystem* skillSystem() const override { return m_SkillSystem; }
    ISkillReleaser* skillReleaser() const override { return m_SkillReleaser; }

    // Asks the system to remove this skill; nothing without a system.
    void StopSelf();

    void DoSkillRelease(AbstractSkillSystem* system, ISkillReleaser* releaser) override;
    void DoSkillRemove() override;
    void DoSkillUpdate(float deltaTime) override;

protected:
    virtual void OnSkillUpdate(float /*deltaTime*/) {}
    virtual void OnSkillRelease() {}
    virtual void OnSkillRemove() {}

private:
    float m_RunTime = 0.0f;
    SkillInfo* m_SkillInfo = nullptr;
    AbstractSkillSystem* m_SkillSystem = nullptr;
    ISkillReleaser* m_SkillReleaser = nullptr;
};

} // namespace Ostrel
