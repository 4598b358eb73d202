/*
 * Runs the notification manager against a simulated notification centre under a wall clock set by
 * hand. The clock holds UTC while the tests speak in local time two hours ahead, so the fixture
 * converts between them. Sends are checked through the newest scheduled entry. Further tests move
 * the clock and run frames to see reminders fire, repeat, and disappear when the application
 * returns from the background.
 */
#include <gtest/gtest.h>

#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/services/notifications/NotificationMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Notifications.h"

namespace Ostrel {
namespace {

using Engine::DateTime;
using Engine::NotificationCentre;

// The trip through seconds and back takes the fields as they stand, with no UTC offset applied;
// SetLocalNow does that conversion. Local(1, 12, 0) is noon on 2024-01-01.
DateTime Local(int day, int hour, int minute) {
    DateTime t;
    t.year = 2024, t.month = 1, t.day = day, t.hour = hour, t.minute = minute;
    return DateTime::FromUnixSeconds(t.ToUnixSeconds());
}

class NotificationMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Local time is UTC + 2 h: the manager must work in local time.
        Engine::WallClock::SetUtcOffset(2 * 3600);
        // The offset must be set before this call, which reads it: local noon is stored as 10:00
        // UTC.
        SetLocalNow(Local(1, 12, 0));
        mgr = NotificationMgr::S();
        mgr->Init();
    }
    static void SetLocalNow(const DateTime& local) {
        Engine::WallClock::Set(local.ToUnixSeconds() - Engine::WallClock::UtcOffset());
    }
    // Relies on the newest entry being last. EXPECT_FALSE records a failure but goes on, so an
    // empty list yields a default entry instead of a call to back() on nothing.
    static Engine::ScheduledNotification Last() {
        const auto list = NotificationCentre::scheduled();
        EXPECT_FALSE(list.empty());
        return list.empty() ? Engine::ScheduledNotification{} : list.back();
    }

    Engine::EngineTestScope engine;
    NotificationMgr* mgr = nullptr;
};

TEST_F(NotificationMgrTest, InitRegistersTheGamesChannel) {
    ASSERT_TRUE(NotificationCentre::initialized());
    const auto channel = NotificationCentre::channel("001_");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->name, "GP");
    EXPECT_EQ(channel->description, "Generic notifications");
    EXPECT_EQ(channel->importance, 4);
    EXPECT_FALSE(channel->canBypassDnd || channel->canShowBadge || channel->enableLights || channel->enableVibration);
    EXPECT_TRUE(channel->vibrationPattern.empty());
    EXPECT_EQ(channel->lockScreenVisibility, 0);
}

TEST_F(NotificationMgrTest, HourFormSchedulesTodayOrTomorrow) {
    struct Case {
        DateTime now;
        DateTime expected;
    };
    // Hour 20 means today while 20:00 is still ahead and tomorrow once it has passed. The 20:05
    // row also guards the use of local time: it is 18:05 UTC, and a comparison in UTC would
    // wrongly pick today.
    const Case cases[] = {
        {Local(1, 21, 30), Local(2, 20, 0)},
        {Local(1, 19, 0), Local(1, 20, 0)},
        {Local(1, 20, 5), Local(2, 20, 0)}, // the hour, but minute zero has passed
        {Local(1, 0, 0), Local(1, 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        SetLocalNow(c.now);
        mgr->SendNotification("Daily", "Come back", 20, true, 1440);
        const auto n = Last();
        EXPECT_EQ(n.request.fireTime.ToString(), c.expected.ToString());
        EXPECT_EQ(n.channelId, "001_");
        ASSERT_TRUE(n.request.repeatMilliseconds);
        // The interval is given in minutes and kept in milliseconds: 1440 becomes 86,400,000, one
        // day.
        EXPECT_EQ(*n.request.repeatMilliseconds, 1440LL * 60 * 1000);
        EXPECT_EQ(n.request.smallIcon, "");
    }
}

TEST_F(NotificationMgrTest, RepeatAndIconArePassedAsGiven) {
    // A repeat of zero is kept as a set value of 0, which is not the same as no repeat. In the
    // next send the flag is false, so the optional stays empty although 60 was given.
    mgr->SendNotification("Zero", "repeat", 20, true, 0);
    ASSERT_TRUE(Last().request.repeatMilliseconds);
    EXPECT_EQ(*Last().request.repeatMilliseconds, 0);

    mgr->SendNotification("Once", "no repeat", Local(1, 13, 0), false, 60);
    EXPECT_FALSE(Last().request.repeatMilliseconds);
    EXPECT_EQ(Last().request.fireTime.ToString(), Local(1, 13, 0).ToString());

    mgr->SendNotification("Core", "icon", Local(3, 8, 0), true, std::chrono::hours(2), "icon_small");
    EXPECT_EQ(Last().request.smallIcon, "icon_small");
    EXPECT_EQ(*Last().request.repeatMilliseconds, 2LL * 3600 * 1000);
    mgr->SendNotification("Core", "no icon", Local(3, 8, 0), false, std::chrono::hours(2), "");
    EXPECT_EQ(Last().request.smallIcon, "");
    EXPECT_FALSE(Last().request.repeatMilliseconds);

    // The delay counts from the clock's present time, still the noon of SetUp, so 90 seconds give
    // 12:01:30.
    mgr->SendNotification(std::chrono::seconds(90), "Delay", "m", {1, 2, 3, 4}, true, true, true, "big", "snd");
    EXPECT_EQ(Last().request.fireTime.ToString(), "2024-01-01 12:01:30");
    mgr->SendRepeatingNotification(std::chrono::minutes(5), std::chrono::minutes(30), "Rep", "m", {}, true, true, true,
                                   "big", "snd", "other");
    EXPECT_EQ(Last().request.fireTime.ToString(), "2024-01-01 12:05:00");
    EXPECT_EQ(*Last().request.repeatMilliseconds, 30LL * 60 * 1000);
    // The entry lands in the manager's own channel although the last argument of the call was
    // "other".
    EXPECT_EQ(Last().channelId, "001_");
}

TEST_F(NotificationMgrTest, ADailyReminderFiresOnTwoSimulatedDays) {
    SetLocalNow(Local(1, 19, 0));
    mgr->SendNotification("Daily", "Come back", 20, true, 1440);
    Engine::Clock::SkipRealTime(3600 + 1); // 20:00:01 today, in the background
    engine.RunFrames(1);
    ASSERT_EQ(NotificationCentre::fired().size(), 1u);
    // due holds the planned time, 20:00:00, and not the later moment at which the frame noticed
    // it.
    EXPECT_EQ(NotificationCentre::fired()[0].due.ToString(), Local(1, 20, 0).ToString());
    // A further 24 hours lead to 20:00:01 on day 2, one second past the second due time. That adds
    // exactly one firing and moves the next one to day 3.
    Engine::Clock::SkipRealTime(24 * 3600);
    engine.RunFrames(1);
    ASSERT_EQ(NotificationCentre::fired().size(), 2u);
    EXPECT_EQ(NotificationCentre::fired()[1].due.ToString(), Local(2, 20, 0).ToString());
    EXPECT_EQ(Last().nextFire.ToString(), Local(3, 20, 0).ToString());
}

TEST_F(NotificationMgrTest, ReturningFromTheBackgroundCancelsShownAndScheduled) {
    mgr->SendNotification(std::chrono::seconds(1), "Now", "m", {}, false, false, false, "", "");
    mgr->SendNotification("Later", "m", 20, true, 1440);
    // Two seconds are enough for the first notification, which does not repeat: it moves from
    // scheduled to shown. The other one waits for 20:00, so each list holds one entry before the
    // pause.
    engine.AdvanceSeconds(2);
    ASSERT_EQ(NotificationCentre::shown().size(), 1u);
    ASSERT_EQ(NotificationCentre::scheduled().size(), 1u);

    Engine::Application::NotifyPause(true); // going into the background changes nothing
    EXPECT_EQ(NotificationCentre::scheduled().size(), 1u);
    // The return clears both lists, including the daily reminder that had not fired yet.
    Engine::Application::NotifyPause(false);
    EXPECT_TRUE(NotificationCentre::shown().empty());
    EXPECT_TRUE(NotificationCentre::scheduled().empty());
}

TEST_F(NotificationMgrTest, ActionSendsItsAnalyticsEvent) {
    DataAnalysisMgr* analytics = DataAnalysisMgr::S();
    ASSERT_NE(analytics, nullptr);
    const std::size_t before = analytics->heldCallCount();  // no adapters yet: the call is held for them
    mgr->OnAction("reminder");
    EXPECT_EQ(analytics->heldCallCount(), before + 1);
}

} // namespace
} // namespace Ostrel
