/*
 * Checks a helper that registers listeners on an EventSystem and records the accepted ones, so
 * that they can be taken back together. The tests register through the helper, then send events or
 * count listeners to see what is left. The helper must be bound to an event system before it can
 * register. Reset and recycling through the object pool both drop the registrations and the
 * binding.
 */
#include "framework/foundation/core/EventRegisterHelper.h"
#include "framework/foundation/core/ObjectPool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ostrel::Args;
using Ostrel::EventRegisterHelper;
using Ostrel::EventSystem;
using Ostrel::OnEvent;

struct Recorder {
    std::vector<std::string>* calls;
    std::string name;
    void Hear(int, const Args&) { calls->push_back(name); }
    // The delegate points at this recorder, so the recorder must stay alive and in place while it
    // is registered.
    OnEvent Fn() { return {this, &Recorder::Hear}; }
};

class EventRegisterHelperTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::LogSink::SetTerminalEnabled(false); }
    void TearDown() override { Engine::LogSink::SetTerminalEnabled(true); }

    EventSystem events;
    std::vector<std::string> calls;
    Recorder outside{&calls, "outside"}, mine{&calls, "mine"};
};

TEST_F(EventRegisterHelperTest, UnRegisterAllTakesBackOnlyWhatWasRecorded) {
    // Registered past the helper, so UnRegisterAll has to leave it in place.
    events.Register(5, outside.Fn());
    EventRegisterHelper helper(&events);
    EXPECT_FALSE(helper.Register(5, outside.Fn()));  // refused duplicate: not recorded
    EXPECT_TRUE(helper.Register(5, mine.Fn()));
    EXPECT_TRUE(helper.Register(6, mine.Fn()));
    EXPECT_EQ(helper.RecordCount(), 2u);

    helper.UnRegisterAll();
    EXPECT_EQ(helper.RecordCount(), 0u);
    // Key 5 still has the outside listener and key 6 has none, so the two sends add one call.
    events.Send(5);
    events.Send(6);
    EXPECT_EQ(calls, (std::vector<std::string>{"outside"}));
    EXPECT_EQ(helper.eventSystem(), &events);  // still bound
    helper.UnRegisterAll();                    // nothing recorded: nothing happens
    events.Send(5);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventRegisterHelperTest, UnboundHelperRegistersNothing) {
    EventRegisterHelper helper;
    EXPECT_FALSE(helper.Register(5, mine.Fn()));
    EXPECT_EQ(helper.RecordCount(), 0u);
    helper.eventSystem(&events);
    EXPECT_TRUE(helper.Register(5, mine.Fn()));
    helper.Reset();
    EXPECT_EQ(helper.eventSystem(), nullptr);
    EXPECT_EQ(events.ListenerCount(5), 0);
}

TEST_F(EventRegisterHelperTest, RecyclingThroughItsPoolUnregistersAndUnbinds) {
    auto& pool = Ostrel::ObjectPool<EventRegisterHelper>::S();
    EventRegisterHelper* helper = pool.Allocate();
    ASSERT_NE(helper, nullptr);
    helper->eventSystem(&events);
    helper->Register(9, mine.Fn());
    ASSERT_TRUE(pool.Recycle(helper));
    // The listener is gone as soon as the helper is recycled, not only when it is next handed out.
    EXPECT_EQ(events.ListenerCount(9), 0);
    EventRegisterHelper* again = pool.Allocate();
    EXPECT_EQ(again, helper);
    EXPECT_EQ(again->eventSystem(), nullptr);
    EXPECT_FALSE(again->cacheFlag());
    pool.Recycle(again);
}

} // namespace
