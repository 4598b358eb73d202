/*
 * Tests scheduling of local notifications by sending requests, moving the simulated clock and
 * comparing the centre's scheduled, fired and shown lists. A send needs an initialised centre and
 * a registered channel, which the fixture provides. A due request leaves the scheduled list, joins
 * fired and shown, and is scheduled again only if it has a positive repeat interval.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogSink.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Notifications.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {
namespace {

class NotificationCentreTest : public ::testing::Test {
protected:
    void SetUp() override {
        NotificationCentre::Initialize();
        NotificationChannel channel;
        channel.id = "c";
        channel.name = "Channel";
        channel.importance = 4;
        NotificationCentre::RegisterChannel(channel);
    }

    // Local wall-clock time `seconds` from now.
    static DateTime In(double seconds) {
        const DateTime now = WallClock::Now();
        // The cast drops fractions, so In(4.9) lies 4 seconds ahead. Whole seconds avoid the
        // surprise.
        return DateTime::FromUnixSeconds(now.ToUnixSeconds() + static_cast<std::int64_t>(seconds));
    }
    static int Send(const std::string& title, const DateTime& at, std::optional<std::int64_t> repeatMs = {}) {
        return NotificationCentre::Send({title, "text", at, repeatMs, ""}, "c");
    }

    EngineTestScope engine;
};

TEST_F(NotificationCentreTest, RefusesSendsItCannotShow) {
    // The refusals below are expected, so the terminal is kept quiet until they are done.
    LogSink::SetTerminalEnabled(false);
    // Tested first, while the centre is still initialised, so only the unknown channel can be the
    // reason.
    EXPECT_EQ(NotificationCentre::Send({"t", "x", In(10), {}, ""}, "unknown"), -1);
    World::Reset(); // forgets the initialisation and the channel
    Clock::UseSimulated();
    EXPECT_FALSE(NotificationCentre::initialized());
    EXPECT_EQ(Send("t", In(10)), -1);
    LogSink::SetTerminalEnabled(true);
    EXPECT_TRUE(NotificationCentre::scheduled().empty());
}

TEST_F(NotificationCentreTest, FiresWhenTheWallClockPassesItsTime) {
    const int id = Send("soon", In(5));
    // Ids begin at 1, which keeps them apart from the -1 of a refused send.
    EXPECT_EQ(id, 1);
    engine.AdvanceSeconds(4.9);
    EXPECT_TRUE(NotificationCentre::fired().empty());
    // 4.9 + 0.2 = 5.1 seconds, just past the due time of 5.
    engine.AdvanceSeconds(0.2);
    ASSERT_EQ(NotificationCentre::fired().size(), 1u);
    EXPECT_EQ(NotificationCentre::fired()[0].title, "soon");
    EXPECT_TRUE(NotificationCentre::scheduled().empty());
    EXPECT_EQ(NotificationCentre::shown().size(), 1u);
    EXPECT_EQ(SdkRecord::Entries("notifications", "notifications", "fired").size(), 1u);
}

TEST_F(NotificationCentreTest, RepeatsAfterTimeInTheBackgroundOnceThenAhead) {
    Send("hourly", In(60), 3600 * 1000);
    Send("zero", In(60), 0);
    // The hourly request falls due at 60, 3660, 7260, 10860 and 14460 s within these 18000 s, yet
    // it fires once, not five times. Its next time is 18060 s, 60 s ahead.
    Clock::SkipRealTime(5 * 3600.0); // five hours in the background
    engine.RunFrames(1);
    const auto fired = NotificationCentre::fired();
    ASSERT_EQ(fired.size(), 2u);
    const auto scheduled = NotificationCentre::scheduled();
    ASSERT_EQ(scheduled.size(), 1u); // a zero interval fires once
    EXPECT_EQ(scheduled[0].request.title, "hourly");
    // Due at +60 s, +1 h 60 s, ...: the first one still ahead is 5 h 60 s from the start.
    EXPECT_EQ(scheduled[0].nextFire.ToUnixSeconds() - WallClock::Now().ToUnixSeconds(), 60);
}

TEST_F(NotificationCentreTest, CancelAllDropsScheduledAndShown) {
    Send("now", In(1));
    Send("later", In(1000));
    engine.AdvanceSeconds(2);
    ASSERT_EQ(NotificationCentre::shown().size(), 1u);
    NotificationCentre::CancelAll();
    EXPECT_TRUE(NotificationCentre::shown().empty());
    EXPECT_TRUE(NotificationCentre::scheduled().empty());
    EXPECT_EQ(NotificationCentre::fired().size(), 1u); // the run's history stays
}

} // namespace
} // namespace Engine
