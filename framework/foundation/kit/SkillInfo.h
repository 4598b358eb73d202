// Skill system: time-based effects ("skills") released into a system on
// behalf of releasers.
//
//     class Burn : public AbstractSkill { void OnSkillUpdate(float dt) override { ... if (done) StopSelf(); } };
//     Burn burn;
//     system.ReleaseSkill(&burn, &player);   // filters asked, last registered first
//     system.Update(dt);                     // each frame
//
// Skills, releasers and filters are not owned by the system; they must
// outlive their time in it (remove them first). A removed skill is told at
// once (OnSkillRemove, then its releaser's); its pooled record leaves the
// system's list at the next Update and goes back to ObjectPool<SkillInfo>.
#pragma once

#include "framework/foundation/core/Cacheable.h"

namespace Ostrel {

class ISkill;
class AbstractSkillSystem;

enum class SkillState : int { kUnInit = 0, kReleased = 1, kRunning = 2, kRemove = 4 };

class ISkillReleaser {
public:
    virtual ~ISkillReleaser() = default;
    virtual void OnSkillRelease(ISkill* skill) = 0;
    virtual void OnSkillRemove(ISkill* skill) = 0;
};

class ISkillReleaseFilter {
public:
    virtual ~ISkillReleaseFilter() = default;
    virtual int filterSort() const = 0;
    virtual bool CheckSkillReleaseAble(ISkill* skill, ISkillReleaser* releaser) = 0;
};

// The system's record of one released skill, taken from ObjectPool<SkillInfo>.
class SkillInfo : public ICacheAble, public ICacheType {
public:
    // A pooled record with the next id (ids start at 1).
    static SkillInfo* Allocate();
    static void ResetSkillID();

    int skillID() const { return m_SkillID; }
    ISkill* skill() const { return m_Skill; }
    void skill(ISkill* value) { m_Skill = value; }
    SkillState skillState() const { return m_SkillState; }
    void skillState(SkillState value) { m_SkillState = value; }

    void OnCacheReset() override;
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }
    void Recycle2Cache() override;

private:
    static int s_NextSkillID;
    int m_SkillID = -1;
    SkillState m_SkillState = SkillState::kUnInit;
    ISkill* m_Skill = nullptr;
    bool m_CacheFlag = false;
};

class ISkill {
public:
    virtual ~ISkill() = default;
    virtual SkillInfo* skillInfo() const = 0;
    virtual void skillInfo(SkillInfo* value) = 0;
    virtual AbstractSkillSystem* skillSystem() const = 0;
    virtual ISkillReleaser* skillReleaser() const = 0;
    virtual void DoSkillRelease(AbstractSkillSystem* system, ISkillReleaser* releaser) = 0;
    virtual void DoSkillRemove() = 0;
    virtual void DoSkillUpdate(float deltaTime) = 0;
};

} // namespace Ostrel
