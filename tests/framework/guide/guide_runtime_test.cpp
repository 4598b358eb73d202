/*
 * Runs the guide system from tables given as text, with small test triggers, commands and
 * parameters and a record kept in memory. A test writes its rows with Tables, calls
 * StartGuideTrack, turns triggers on or off with SwitchTrigger::Set and ends steps with
 * TapCommand::Tap. It then reads the list of calls, the log and the record. Restart replaces the
 * engine and the manager but carries the record over, to show what the next run resumes. The test
 * classes keep their state in static members, which SetUp clears for each test.
 */
#include <map>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/DataRecord.h"
#include "framework/guide/GuideCommands.h"
#include "framework/guide/GuideMgr.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel::testing {
namespace {

// ---- test doubles ----------------------------------------------------------------
// A record in memory: saves are counted, nothing touches the disk.
class MemoryRecord : public IDataRecord {
public:
    void Init() override {}
    void Reset() override { values.clear(); }
    void Save() override { ++saves; }
    // Has is asked first, so a missing key gives the default and operator[] does not add an empty
    // entry for it. Values are kept as text, and a bool is true only as "1".
    bool GetBool(std::string_view key, bool d) override { return Has(key) ? values[std::string(key)] == "1" : d; }
    std::string GetString(std::string_view key, std::string_view d) override {
        return Has(key) ? values[std::string(key)] : std::string(d);
    }
    float GetFloat(std::string_view key, float d) override {
        // Text that is no number makes std::stof throw. SetFloat stores six decimals, so 0.1234567
        // reads back as 0.123457.
        return Has(key) ? std::stof(values[std::string(key)]) : d;
    }
    int GetInt(std::string_view key, int d) override { return Has(key) ? std::stoi(values[std::string(key)]) : d; }
    bool SetString(std::string_view key, std::string_view v) override { return Put(key, std::string(v)); }
    bool SetBool(std::string_view key, bool v) override { return Put(key, v ? "1" : "0"); }
    bool SetFloat(std::string_view key, float v) override { return Put(key, std::to_string(v)); }
    bool SetInt(std::string_view key, int v) override { return Put(key, std::to_string(v)); }
    bool AddInt(std::string_view key, int o) override { return SetInt(key, GetInt(key, 0) + o); }

    bool Has(std::string_view key) const { return values.count(std::string(key)) != 0; }
    bool Put(std::string_view key, std::string v) {
        values[std::string(key)] = std::move(v);
        return true;
    }
    std::map<std::string, std::string> values;
    int saves = 0;
};

// Ready only while its switch (by name) is on; reports each change.
class SwitchTrigger : public ITrigger {
public:
    // Static, so a test can set a switch by name whether or not a trigger for it exists yet.
    // Restart leaves these positions alone.
    static inline std::map<std::string, bool> s_Switch;
    // The started triggers, not owned. Stop and the destructor both take a trigger out, so that no
    // pointer to a destroyed one stays in the list.
    static inline std::vector<SwitchTrigger*> s_Live;
    ~SwitchTrigger() override { std::erase(s_Live, this); }
    // operator[] adds an unknown name as false, so a switch that was never set reads as off.
    bool isReady() const override { return s_Switch[m_Name]; }
    void SetParam(const Args& p) override { m_Name = ParamText(p, 0); }
    // Start only enrols the listener. A switch that is already on is not reported here and has to
    // be read through isReady.
    void Start(TriggerListener l) override {
        m_Listener = l;
        s_Live.push_back(this);
    }
    void Stop() override {
        m_Listener = {};
        std::erase(s_Live, this);
    }
    static void Set(const std::string& name, bool on) {
        // Stored before the listeners run, so that isReady agrees with what they are told.
        s_Switch[name] = on;
        // A listener can start or stop triggers, which changes s_Live, so the loop walks a copy.
        const auto live = s_Live;
        for (SwitchTrigger* t : live) {
            if (t->m_Name == name && t->m_Listener && std::find(s_Live.begin(), s_Live.end(), t) != s_Live.end())
                t->m_Listener(on, t);
        }
    }
    std::string m_Name;
    TriggerListener m_Listener;
};

// Records its calls; "TapCommand" steps end when Tap() is called.
class TapCommand : public AbstractGuideCommand {
public:
    static inline std::vector<std::string> s_Calls;
    static inline std::vector<TapCommand*> s_Running;
    ~TapCommand() override { std::erase(s_Running, this); }
    void SetParam(const Args& pv) override { m_Tag = ParamText(pv, 0); }
    static void Tap() {
        // The command that started first ends its step, and OnFinish then takes it out of
        // s_Running, so repeated taps go from one command to the next. With nothing running a tap
        // does nothing.
        if (s_Running.empty()) return;
        s_Running.front()->FinishStep();
    }
    std::string m_Tag;

protected:
    void OnStart() override {
        s_Calls.push_back("start " + m_Tag);
        s_Running.push_back(this);
    }
    void OnFinish(bool force) override {
        s_Calls.push_back(std::string(force ? "force " : "finish ") + m_Tag);
        std::erase(s_Running, this);
    }
};

// Ends its step inside its own start.
class InstantCommand : public AbstractGuideCommand {
protected:
    void OnStart() override { FinishStep(); }
};

// Keeps the parameters it was given.
class ParamProbe : public IRuntimeParam {
public:
    void SetParam(const Args& p) override { param = p; }
    Args param;
};

} // namespace
} // namespace Ostrel::testing

// The macros stand outside the namespaces and use full names, which still reach the unnamed
// namespace within the same source. Being in the class registry does not make a class usable from
// a table, as the SkeletalHandCommand check below shows, so SetUp also registers each one with
// GuideMgr.
ENGINE_REGISTER_CLASS(Ostrel::testing::SwitchTrigger, Ostrel::ITrigger);
ENGINE_REGISTER_CLASS(Ostrel::testing::TapCommand, Ostrel::AbstractGuideCommand);
ENGINE_REGISTER_CLASS(Ostrel::testing::InstantCommand, Ostrel::AbstractGuideCommand);
ENGINE_REGISTER_CLASS(Ostrel::testing::ParamProbe, Ostrel::IRuntimeParam);

namespace Ostrel::testing {
namespace {

class GuideRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fresh = std::make_unique<MemoryRecord>();
        // The next line gives the record away, so the plain pointer is taken first; it is good
        // until the next SetInstance. The record is in place before the manager is fetched.
        record = fresh.get();
        DataRecord::SetInstance(std::move(fresh));
        SwitchTrigger::s_Switch.clear();
        SwitchTrigger::s_Live.clear();
        TapCommand::s_Calls.clear();
        TapCommand::s_Running.clear();
        mgr = GuideMgr::S();
        ASSERT_NE(mgr, nullptr);
        GuideMgr::RegisterGuideTrigger<SwitchTrigger>();
        GuideMgr::RegisterGuideCommand<TapCommand>();
        GuideMgr::RegisterGuideCommand<InstantCommand>();
        GuideMgr::RegisterRuntimeParam<ParamProbe>();
    }
    void TearDown() override {
        TDGuideTable::Clear();
        TDGuideStepTable::Clear();
    }
    // Puts the three heading rows in front, the last two being types and column names, so that a
    // test writes data rows only. A step row such as 10, 1, EmptyTrigger, TapCommand:a, empty, 0,
    // 1 means step 10 of guide 1, its trigger, its commands, no common parameters, no required
    // step, and a key frame.
    static void Tables(const std::string& guides, const std::string& steps) {
        TDGuideTable::ParseText(
            "d\td\td\td\td\nint\tstring\tstring\tstring\tint\nId\tTrigger\tJumpTrigger\tCommonParam\tRequireGuideId\n" +
            guides);
        TDGuideStepTable::ParseText("d\td\td\td\td\td\td\nint\tint\tstring\tstring\tstring\tint\tbool\nId\tGuideID\tTri"
                                    "gger\tCommand\tCommonParam\tRequireStepId\tKeyFrame\n" +
                                    steps);
    }
    // A new run: a new manager over the same record.
    void Restart() {
        // The engine is destroyed and built again in the same member, so the old manager must not
        // be used after this and mgr is fetched again below. The guide tables, the switches and
        // the call list stay as they are; a test that needs them fresh resets them itself.
        m_Engine.~EngineTestScope();
        new (&m_Engine) Engine::EngineTestScope();
        // The copy reads the old record, so it has to be made before SetInstance lets go of that
        // one.
        auto again = std::make_unique<MemoryRecord>(*record); // the record survives the run
        record = again.get();
        DataRecord::SetInstance(std::move(again));
        SwitchTrigger::s_Live.clear();
        TapCommand::s_Running.clear();
        mgr = GuideMgr::S();
        GuideMgr::RegisterGuideTrigger<SwitchTrigger>();
        GuideMgr::RegisterGuideCommand<TapCommand>();
        GuideMgr::RegisterGuideCommand<InstantCommand>();
        GuideMgr::RegisterRuntimeParam<ParamProbe>();
    }
    bool Finished(int id) { return mgr->IsGuideFinish(id); }
    // Reads the resume point straight from the record: the id of the last key step stored, or 0 if
    // there is none.
    int Key(int id) { return record->GetInt(GuideMgr::GetLastKeyStepKey(id), 0); }

    Engine::EngineTestScope m_Engine;
    LogCapture log;
    MemoryRecord* record = nullptr;
    GuideMgr* mgr = nullptr;
};

// ---- parameter grammar -------------------------------------------------------------
TEST(GuideParamGrammar, ProcessParamTable) {
    LogCapture log;
    const Args common{std::string("a"), std::string("b")};
    struct Case {
        std::string text;
        bool withCommon;
        bool gives;
        std::vector<std::string> texts; // "<empty>" marks an empty slot
        int warnings;
    } cases[] = {
        {"", true, false, {}, 0},
        {"x,y", false, true, {"x", "y"}, 0},
        {"#0,#1", false, true, {"#0", "#1"}, 0},
        {"#1,z,#0", true, true, {"b", "z", "a"}, 0},
        {"#2,q", true, true, {"<empty>", "q"}, 1},
        {"#x", true, true, {"<empty>"}, 1},
        {" a,,b", true, true, {" a", "", "b"}, 0},
    };
    // With the common entries a and b, "#1,z,#0" gives b, z, a. An index past the end or without a
    // number leaves an empty slot and logs once, so later parameters keep their places. Without
    // common entries "#0" is plain text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log runs on over all rows, so only its growth during this row is compared.
        const int before = log.Count("Invalid Param For Process:" + c.text);
        Args out;
        EXPECT_EQ(GuideConfigParamProcess::ProcessParam(c.text, c.withCommon ? &common : nullptr, out), c.gives);
        ASSERT_EQ(out.size(), c.texts.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (c.texts[i] == "<empty>") EXPECT_FALSE(out[i].has_value());
            else EXPECT_EQ(ParamText(out, i), c.texts[i]);
        }
        EXPECT_EQ(log.Count("Invalid Param For Process:" + c.text) - before, c.warnings);
    }
}

TEST(GuideParamGrammar, ListItemsSplitAtColonAndSkipEmptyItems) {
    // Empty items between semicolons are dropped, and text after a second colon is ignored. "A"
    // has no parameter while "C:" has an empty one, and hasParam keeps the two apart.
    const auto items = GuideConfigParamProcess::SplitList(";A;B:x,y:ignored;;C:");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "A");
    EXPECT_FALSE(items[0].hasParam);
    EXPECT_EQ(items[1].param, "x,y");
    EXPECT_TRUE(items[2].hasParam);
    EXPECT_EQ(items[2].param, "");
}

TEST_F(GuideRuntimeTest, OneRuntimeParamIsSharedInsideAListAndTheTriggerAndCommandListsGetTheirOwn) {
    Tables("1\tEmptyTrigger\t\t\t0\n",
           "10\t1\tSwitchTrigger:#1\tTapCommand:#1;TapCommand:#2\tParamProbe:#0;go\t0\t0\n");
    // Three pieces give three slots: a probe, the text "t" and a second probe whose #0 points back
    // to the first. The second argument is the log text put before the name of a piece that cannot
    // be created.
    const Args a = GuideConfigParamProcess::BuildCommonParams("ParamProbe:p,#1;t;ParamProbe:#0", "x");
    ASSERT_EQ(a.size(), 3u);
    auto first = std::dynamic_pointer_cast<ParamProbe>(ParamObject(a, 0));
    ASSERT_TRUE(first);
    // "#1" refers forwards: only earlier pieces exist while building.
    EXPECT_EQ(ParamText(first->param, 0), "p");
    EXPECT_FALSE(first->param[1].has_value());
    auto third = std::dynamic_pointer_cast<ParamProbe>(ParamObject(a, 2));
    ASSERT_TRUE(third);
    // This compares pointers: the second probe holds the very object of slot 0, not a copy.
    EXPECT_EQ(ParamObject(third->param, 0), ParamObject(a, 0));

    const Args b = GuideConfigParamProcess::BuildCommonParams("ParamProbe:p", "x");
    EXPECT_NE(ParamObject(b, 0), ParamObject(a, 0));
    EXPECT_EQ(GuideConfigParamProcess::BuildCommonParams("", "x").size(), 1u);
    GuideConfigParamProcess::BuildCommonParams("NoSuchParam:1", "Create Runtime Param Failed:");
    EXPECT_EQ(log.Count("Create Runtime Param Failed:NoSuchParam"), 1);
}

TEST_F(GuideRuntimeTest, RegistrationIsClosedAndASecondRegistrationKeepsTheFirst) {
    EXPECT_FALSE(GuideMgr::RegisterGuideCommand<TapCommand>());
    EXPECT_EQ(log.Count("Already Add Creator for :TapCommand"), 1);
    EXPECT_TRUE(GuideCommandFactory::S().Create("TapCommand"));
    EXPECT_TRUE(GuideCommandFactory::S().Create("DelayCommand"));
    EXPECT_FALSE(GuideCommandFactory::S().Create("UIClipCommand"));
    // Names are matched with their case, and commands and triggers have factories of their own.
    EXPECT_FALSE(GuideCommandFactory::S().Create("tapcommand"));
    EXPECT_TRUE(GuideTriggerFactory::S().Create("EmptyTrigger"));
    EXPECT_FALSE(GuideTriggerFactory::S().Create("TapCommand"));
    // The method call is both a command and a runtime parameter; the
    // skeletal hand and the invisibility trigger exist but no table reaches them.
    EXPECT_TRUE(GuideCommandFactory::S().Create("MonoFuncCall"));
    EXPECT_TRUE(RuntimeParamFactory::S().Create("MonoFuncCall"));
    EXPECT_TRUE(Engine::ClassRegistry::IsRegistered<AbstractGuideCommand>("SkeletalHandCommand"));
    EXPECT_FALSE(GuideCommandFactory::S().Create("SkeletalHandCommand"));
    EXPECT_FALSE(GuideTriggerFactory::S().Create("UINodeInvisibleTrigger"));
}

// ---- tracking ----------------------------------------------------------------------
TEST_F(GuideRuntimeTest, AnEmptyTriggerGuideStartsInsideStartGuideTrack) {
    Tables("1\tEmptyTrigger\t\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand:a\t\t0\t0\n");
    std::vector<int> sent;
    OnEvent listener([&](int, const Args& p) { sent.push_back(*ArgAs<int>(p, 0)); });
    EventSystem::S().Register(EngineEventID::OnGuideIdChange, listener);
    mgr->StartGuideTrack();
    EventSystem::S().UnRegister(EngineEventID::OnGuideIdChange, listener);
    EXPECT_EQ(log.Count("#Guide Start:1"), 1);
    EXPECT_EQ(sent, std::vector<int>{1});
    EXPECT_EQ(TapCommand::s_Calls, std::vector<std::string>{"start a"});
    TapCommand::Tap();
    EXPECT_TRUE(Finished(1));
    EXPECT_EQ(log.Count("#GuideStep Finish:10"), 1);
    EXPECT_EQ(log.Count("#Guide Finish:1"), 1);
    EXPECT_TRUE(mgr->trackingGuides().empty());
}

TEST_F(GuideRuntimeTest, GuidesThatCannotRunAreSavedFinishedAtStart) {
    struct Case {
        const char* name;
        std::string guideRow;
        std::string steps;
    } cases[] = {
        {"empty trigger", "1\t\t\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand\t\t0\t0\n"},
        {"jump ready", "1\tEmptyTrigger\tEmptyTrigger\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand\t\t0\t0\n"},
        {"unknown trigger", "1\tNoSuchTrigger\t\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand\t\t0\t0\n"},
        {"no steps", "1\tEmptyTrigger\t\t\t0\n", ""},
        {"key frame is the last step", "1\tSwitchTrigger:g\t\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand\t\t0\t1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->values.clear();
        // The stored key step is the only step the guide has, so none is left to run.
        if (std::string(c.name) == "key frame is the last step") record->SetInt("guidekey_1", 10);
        Tables(c.guideRow, c.steps);
        // Drops what the previous row left in the manager; the tables parsed just before survive
        // it.
        Restart();
        mgr->StartGuideTrack();
        EXPECT_TRUE(Finished(1));
        EXPECT_TRUE(mgr->trackingGuides().empty());
        EXPECT_TRUE(TapCommand::s_Running.empty());
    }
    EXPECT_EQ(log.Count("Create Trigger Failed:NoSuchTrigger"), 1);
}

TEST_F(GuideRuntimeTest, ASecondStartGuideTrackAddsNothing) {
    Tables("1\tSwitchTrigger:g\t\t\t0\n", "10\t1\tEmptyTrigger\tTapCommand\t\t0\t0\n");
    mgr->StartGuideTrack();
    mgr->StartGuideTrack();
    EXPECT_EQ(mgr->trackingGuides().size(), 1u);
}

TEST_F(GuideRuntimeTest, AParkedChainResolvesInOneCall) {
    // 3 waits for 2, 2 for 1; 1 jumps at once: the whole chain is saved.
    Tables(
        "3\tEmptyTrigger\tEmptyTrigger\t\t2\n2\tEmptyTrigger\tEmptyTrigger\t\t1\n1\tEmptyTrigger\tEmptyTrigger\t\t0\n",
        "10\t1\tEmptyTrigger\tTapCommand\t\t0\t0\n");
    // The rows run from 3 down to 1, so a single pass in table order would meet each guide before
    // the one it waits for.
    mgr->StartGuideTrack();
    EXPECT_TRUE(Finished(1));
    EXPECT_TRUE(Finished(2));
    EXPECT_TRUE(Finished(3));
    EXPECT_TRUE(mgr->unTrackingGuides().empty());
}

TEST_F(GuideRuntimeTest, ADependantStartsWhenItsRequirementEndsAndAtTheNextRun) {
    Tables("1\tEmptyTrigger\t\t\t0\n2\tEmptyTrigger\t\t\t1\n",
           "10\t1\tEmptyTrigger\tTapCommand:one\t\t0\t0\n20\t2\tEmptyTrigger\tTapCommand:two\t\t0\t0\n");
    mgr->StartGuideTrack();
    EXPECT_EQ(mgr->unTrackingGuides().size(), 1u);
    // Ending guide 1 releases guide 2 inside the same call, so its command has already started
    // when Tap returns.
    TapCommand::Tap();
    EXPECT_TRUE(Finished(1));
    EXPECT_EQ(TapCommand::s_Calls.back(), "start two");
    ASSERT_EQ(mgr->trackingGuides().size(), 1u);
    EXPECT_EQ(mgr->trackingGuides()[0]->guideID(), 2);
    // Guide 1 is finished in the record now, so in the new run guide 2 has nothing to wait for.
    Restart();
    TapCommand::s_Calls.clear();
    mgr->StartGuideTrack();
    EXPECT_EQ(TapCommand::s_Calls, std::vector<std::string>{"start two"});
}

TEST_F(GuideRuntimeTest, ACommandEndingItsStepInsideItsStartEndsTheGuideSafely) {
    // Guide 1 ends inside StartGuideTrack; guide 2 follows and ends too.
    Tables(
        "1\tEmptyTrigger\t\t\t0\n2\tEmptyTrigger\t\t\t1\n",
        "10\t1\tEmptyTrigger\tInstantCommand;TapCommand:late\t\t0\t0\n20\t2\tEmptyTrigger\tInstantCommand\t\t0\t0\n");
    // Both guides end while StartGuideTrack is still at work, so the list of tracked guides
    // changes during the call.
    mgr->StartGuideTrack();
    EXPECT_TRUE(Finished(1));
    EXPECT_TRUE(Finished(2));
    EXPECT_TRUE(mgr->trackingGuides().empty());
    EXPECT_TRUE(TapCommand::s_Calls.empty()); // the step had ended before its second command
}

// ---- steps ---------------------------------------------------------------------------
TEST_F(GuideRuntimeTest, KeyFramesSaveTheResumePoint) {
    const std::string steps = "10\t1\tSwitchTrigger:s10\tTapCommand:10\t\t0\t1\n"
                              "11\t1\tSwitchTrigger:s11\tTapCommand:11\t\t0\t0\n"
                              "12\t1\tSwitchTrigger:s12\tTapCommand:12\t\t0\t0\n";
    Tables("1\tEmptyTrigger\t\t\t0\n", steps);
    mgr->StartGuideTrack();
    SwitchTrigger::Set("s10", true);
    TapCommand::Tap();
    // Step 10 has KeyFrame 1, so its end stores 10 as the resume point.
    EXPECT_EQ(Key(1), 10);
    SwitchTrigger::Set("s11", true);
    // Step 11 is no key frame: its end neither moves the resume point nor saves.
    const int saves = record->saves;
    TapCommand::Tap();
    EXPECT_EQ(Key(1), 10);
    EXPECT_EQ(record->saves, saves);

    // The next run leaves out the steps up to the stored 10 and keeps 11 and 12, although 11 had
    // ended too.
    Restart();
    mgr->StartGuideTrack();
    auto guide = mgr->FindTrackingGuide(1);
    ASSERT_TRUE(guide);
    ASSERT_EQ(guide->steps().size(), 2u);
    EXPECT_EQ(guide->steps()[0]->stepID(), 11);

    // Step 11 ends before 10 ever ran: 10 is stored all the same.
    record->values.clear();
    Restart();
    mgr->StartGuideTrack();
    // s10 is still on from the first run, as Restart keeps the switches. It is turned off so that
    // the tap ends step 11.
    SwitchTrigger::Set("s10", false);
    SwitchTrigger::Set("s11", true);
    TapCommand::Tap();
    EXPECT_EQ(Key(1), 10);
    // Finishing 12, the last row, ends the guide.
    SwitchTrigger::Set("s12", true);
    TapCommand::Tap();
    EXPECT_TRUE(Finished(1));
}

TEST_F(GuideRuntimeTest, AWithdrawnStepForceFinishesAndRestartsTheSameCommands) {
    Tables("1\tEmptyTrigger\t\t\t0\n", "10\t1\tSwitchTrigger:s\tTapCommand:a\t\t0\t0\n");
    mgr->StartGuideTrack();
    SwitchTrigger::Set("s", true);
    SwitchTrigger::Set("s", false);
    SwitchTrigger::Set("s", true);
    // No tap happens here: turning the switch off stops the step by force without finishing it,
    // and turning it on again starts its command anew.
    EXPECT_EQ(TapCommand::s_Calls, (std::vector<std::string>{"start a", "force a", "start a"}));
    EXPECT_EQ(log.Count("#GuideStep Start:10"), 2);
}

TEST_F(GuideRuntimeTest, ARequiredStepHoldsAReadyStepBack) {
    // Step 10 requires step 11. Step 12 never gets ready; it is there because ending the last row
    // would end the whole guide.
    Tables("1\tEmptyTrigger\t\t\t0\n",
           "10\t1\tEmptyTrigger\tTapCommand:late\t\t11\t0\n11\t1\tEmptyTrigger\tTapCommand:first\t\t0\t0\n"
           "12\t1\tSwitchTrigger:never\tTapCommand\t\t0\t0\n");
    mgr->StartGuideTrack();
    EXPECT_EQ(TapCommand::s_Calls, std::vector<std::string>{"start first"});
    TapCommand::Tap();
    // 11 finished: 10 is at or below the mark now and is finished without running.
    EXPECT_EQ(TapCommand::s_Calls, (std::vector<std::string>{"start first", "finish first"}));
}

TEST_F(GuideRuntimeTest, AnUnknownCommandIsLoggedOnceAndTheRestOfTheStepRuns) {
    Tables("1\tEmptyTrigger\t\t\t0\n",
           "10\t1\tSwitchTrigger:s\tUIClipCommand;TapCommand:a\t\t0\t0\n11\t1\tSwitchTrigger:t\tNoSuch\t\t0\t0\n");
    mgr->StartGuideTrack();
    SwitchTrigger::Set("s", true);
    EXPECT_EQ(log.Count("Create Command Failed:UIClipCommand"), 1);
    EXPECT_EQ(TapCommand::s_Calls, std::vector<std::string>{"start a"});
    // On, off, on: the trigger gets ready twice, but the missing command is reported once.
    for (int i = 0; i < 3; ++i) SwitchTrigger::Set("t", i % 2 == 0);
    EXPECT_EQ(log.Count("Create Command Failed:NoSuch"), 1);
}

TEST_F(GuideRuntimeTest, TheDelayCommandEndsItsStepOnTheGameClock) {
    Tables("1\tEmptyTrigger\t\t\t0\n", "10\t1\tEmptyTrigger\tDelayCommand:1.5\t\t0\t0\n");
    mgr->StartGuideTrack();
    // 1.4 seconds is short of the 1.5 asked for, and 1.4 + 0.2 = 1.6 is past it.
    m_Engine.AdvanceSeconds(1.4);
    EXPECT_FALSE(Finished(1));
    m_Engine.AdvanceSeconds(0.2);
    EXPECT_TRUE(Finished(1));
}

} // namespace
} // namespace Ostrel::testing
