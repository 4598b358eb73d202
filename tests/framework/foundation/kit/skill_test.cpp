/*
 * Checks a skill's life in AbstractSkillSystem: release, update, pause, removal and the filters
 * that may refuse a release. Skills, releasers and filters write to one shared log, g_Log, so a
 * test can compare the order of callbacks across objects. Removal cuts the skill's link to its
 * record at once, while the record stays in the system's list until an unpaused Update sweeps it
 * out. The fixture empties the log and restarts the id counter before each test, since both
 * outlive a single test.
 */
#include "framework/foundation/kit/AbstractSkill.h"
#include "framework/foundation/kit/AbstractSkillSystem.h"

#include "framework/foundation/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ostrel;

std::vector<std::string> g_Log;

class Releaser : public ISkillReleaser {
public:
    explicit Releaser(std::string name) : m_Name(std::move(name)) {}
    void OnSkillRelease(ISkill*) override { g_Log.push_back(m_Name + " release"); }
    void OnSkillRemove(ISkill*) override { g_Log.push_back(m_Name + " remove"); }

private:
    std::string m_Name;
};

class Skill : public AbstractSkill {
public:
    // A negative stopAfter, the default, means the skill runs until something else removes it.
    explicit Skill(std::string name, float stopAfter = -1) : m_Name(std::move(name)), m_StopAfter(stopAfter) {}
    int updates = 0;

protected:
    void OnSkillRelease() override { g_Log.push_back(m_Name + " on release"); }
    void OnSkillRemove() override { g_Log.push_back(m_Name + " on remove"); }
    void OnSkillUpdate(float) override {
        ++updates;
        // StopSelf is called from inside the system's update, so removal has to work while the
        // skills are being walked. With stopAfter 0.25, a run time of 0.1 passes and 0.3 stops.
        if (m_StopAfter >= 0 && runTime() >= m_StopAfter) StopSelf();
    }

private:
    std::string m_Name;
    float m_StopAfter;
};

class Filter : public ISkillReleaseFilter {
public:
    Filter(std::string name, bool allow) : m_Name(std::move(name)), allow(allow) {}
    // Equal sort values leave registration order to decide which filter is asked first.
    int filterSort() const override { return 0; }
    bool CheckSkillReleaseAble(ISkill*, ISkillReleaser*) override {
        // Logged before the answer, so a refusing filter leaves a trace too.
        g_Log.push_back(m_Name);
        return allow;
    }

private:
    std::string m_Name;

public:
    bool allow;
};

struct SkillTest : ::testing::Test {
    void SetUp() override {
        g_Log.clear();
        SkillInfo::ResetSkillID();
    }
};

TEST_F(SkillTest, LifeOfASkill) {
    AbstractSkillSystem system;
    Releaser player("player");
    Skill burn("burn", 0.25f);
    ASSERT_TRUE(system.ReleaseSkill(&burn, &player));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"burn on release", "player release"}));
    const int firstId = burn.skillInfo()->skillID();
    EXPECT_EQ(firstId, 1);

    {
        Ostrel::testing::LogCapture log;
        EXPECT_FALSE(system.ReleaseSkill(&burn, &player));
        EXPECT_EQ(log.Count("Skill Already Release."), 1);
    }

    system.Update(0.1f);
    system.Update(0.2f); // run time 0.3: stops itself
    EXPECT_FLOAT_EQ(burn.runTime(), 0.3f);
    EXPECT_EQ(g_Log.back(), "player remove");
    EXPECT_EQ(burn.skillInfo(), nullptr);
    EXPECT_EQ(burn.skillSystem(), nullptr);
    // The skill is already detached, but its record waits in the list as kRemove until the next
    // Update.
    ASSERT_EQ(system.skillInfoList().size(), 1u);
    EXPECT_EQ(system.skillInfoList()[0]->skillState(), SkillState::kRemove);

    system.Update(0.1f);
    EXPECT_TRUE(system.skillInfoList().empty());
    // Still 2: the Update that sweeps out the record does not update the removed skill.
    EXPECT_EQ(burn.updates, 2);

    // Released again after removal, with a fresh id and run time.
    ASSERT_TRUE(system.ReleaseSkill(&burn, nullptr));
    EXPECT_EQ(burn.skillInfo()->skillID(), 2);
    EXPECT_FLOAT_EQ(burn.runTime(), 0.0f);
}

TEST_F(SkillTest, FiltersAreAskedLastRegisteredFirst) {
    AbstractSkillSystem system;
    Filter f1("F1", true), f2("F2", false);
    system.RegisterSkillFilter(&f1);
    system.RegisterSkillFilter(&f2);
    system.RegisterSkillFilter(&f1); // once only
    Skill s("s");
    EXPECT_FALSE(system.ReleaseSkill(&s, nullptr));
    // F2 refuses, which ends the questioning: F1 is not asked and the skill gets no record.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"F2"}));
    EXPECT_EQ(s.skillInfo(), nullptr);

    g_Log.clear();
    f2.allow = true;
    EXPECT_TRUE(system.ReleaseSkill(&s, nullptr));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"F2", "F1", "s on release"}));

    system.UnRegisterSkillFilter(&f2);
    g_Log.clear();
    Skill t("t");
    EXPECT_TRUE(system.ReleaseSkill(&t, nullptr));
    EXPECT_EQ(g_Log.front(), "F1");
    EXPECT_FALSE(system.ReleaseSkill(nullptr, nullptr));
}

TEST_F(SkillTest, PausedSystemNeitherUpdatesNorCleans) {
    AbstractSkillSystem system;
    Skill a("a"), b("b");
    system.ReleaseSkill(&a, nullptr);
    system.ReleaseSkill(&b, nullptr);
    system.RemoveSkill(&a);
    system.isPause(true);
    system.Update(1.0f);
    EXPECT_EQ(b.updates, 0);
    // The record of a is still counted because a paused system does not sweep; the first unpaused
    // Update drops it and leaves b.
    EXPECT_EQ(system.skillInfoList().size(), 2u);
    system.isPause(false);
    system.Update(1.0f);
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(system.skillInfoList().size(), 1u);
}

TEST_F(SkillTest, RemoveByReleaserAndRemoveAll) {
    AbstractSkillSystem system;
    Releaser p("p"), q("q");
    Skill a("a"), b("b"), c("c");
    system.ReleaseSkill(&a, &p);
    system.ReleaseSkill(&b, &q);
    system.ReleaseSkill(&c, &p);
    g_Log.clear();
    system.RemoveSkillByReleaser(&p);
    // Last to first: c, then a.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c on remove", "p remove", "a on remove", "p remove"}));
    EXPECT_NE(b.skillInfo(), nullptr);
    system.RemoveSkillByReleaser(nullptr);
    system.RemoveAllSkill();
    EXPECT_EQ(b.skillInfo(), nullptr);
    system.Update(0.1f);
    EXPECT_TRUE(system.skillInfoList().empty());
    EXPECT_EQ(a.updates + b.updates + c.updates, 0);
}

TEST_F(SkillTest, IdsCountFromOneAndRecordsResetInThePool) {
    SkillInfo* x = SkillInfo::Allocate();
    SkillInfo* y = SkillInfo::Allocate();
    SkillInfo* z = SkillInfo::Allocate();
    EXPECT_EQ(x->skillID(), 1);
    EXPECT_EQ(y->skillID(), 2);
    EXPECT_EQ(z->skillID(), 3);
    z->skillState(SkillState::kRunning);
    // Records go back in a different order than they were taken. The next id must still be 4, so a
    // reused record takes a new number instead of keeping its old 1, 2 or 3.
    z->Recycle2Cache();
    x->Recycle2Cache();
    y->Recycle2Cache();
    SkillInfo* again = SkillInfo::Allocate();
    EXPECT_EQ(again->skillID(), 4);
    EXPECT_EQ(again->skillState(), SkillState::kUnInit);
    again->Recycle2Cache();
}

} // namespace
