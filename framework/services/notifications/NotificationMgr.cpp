/*
 * Schedules local notifications by passing every request through one core overload of
 * SendNotification, the one that takes a date and a span. The hour overload turns its hour into a
 * date, the date overload turns that into a delay, and the delay overloads turn it back into a
 * date through NowPlus. Init comes before any send, because it initialises the centre and
 * registers the channel that the core overload names.
 */
#include "framework/services/notifications/NotificationMgr.h"

#include "framework/foundation/core/Log.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/sdk/Notifications.h"

namespace Ostrel {

namespace {

// The clock is read here, at the moment of sending, so a delay counts from this call.
Engine::DateTime NowPlus(NotificationMgr::TimeSpan delay) {
    return Engine::NotificationCentre::FromMilliseconds(Engine::NotificationCentre::Milliseconds(Engine::WallClock::Now()) + delay.count());
}

} // namespace

void NotificationMgr::OnSingletonInit() { Log::i("NotificationMgr OnSingletonInit"); }

void NotificationMgr::Init() {
    Log::i("NotificationMgr init");
    Engine::NotificationCentre::Initialize();
    CleanNotification();
    RegisterNoticationChannel();
}

void NotificationMgr::CleanNotification() { Engine::NotificationCentre::CancelAll(); }

void NotificationMgr::RegisterNoticationChannel() {
    Engine::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = kChannelName;
    channel.description = kChannelDescription;
    channel.importance = kChannelImportance;
    Engine::NotificationCentre::RegisterChannel(channel);
}

void NotificationMgr::SendNotification(const std::string& title, const std::string& text, const Engine::DateTime& date,
                                       bool isrepeat, TimeSpan span, const std::string& smallIcon) {
    Engine::NotificationRequest request;
    request.title = title;
    request.text = text;
    request.fireTime = date;
    // Without isrepeat the span is ignored and repeatMilliseconds keeps the request's own default;
    // an empty icon name leaves smallIcon at its default in the same way.
    if (isrepeat) request.repeatMilliseconds = span.count();
    if (!smallIcon.empty()) request.smallIcon = smallIcon;
    Engine::NotificationCentre::Send(request, kChannelId);
}

void NotificationMgr::SendNotification(TimeSpan delay, const std::string& title, const std::string& message,
                                       Engine::Color32, bool, bool, bool, const std::string&, const std::string&) {
    SendNotification(title, message, NowPlus(delay), false, TimeSpan::zero(), "");
}

void NotificationMgr::SendRepeatingNotification(TimeSpan delay, TimeSpan timeout, const std::string& title,
                                                const std::string& message, Engine::Color32, bool, bool, bool,
                                                const std::string&, const std::string&, const std::string&) {
    // The channel argument is not passed on; the core overload sends on kChannelId.
    SendNotification(title, message, NowPlus(delay), true, timeout, "");
}

void NotificationMgr::SendNotification(const std::string& title, const std::string& message,
                                       const Engine::DateTime& dateTime, bool isRepeatDay, std::int64_t repeatMinute) {
    const std::int64_t now = Engine::NotificationCentre::Milliseconds(Engine::WallClock::Now());
    std::int64_t fire = Engine::NotificationCentre::Milliseconds(dateTime);
    // A time already past moves on by one day: asked at 21:00 for 20:00 today, fire lies one hour
    // back and the delay becomes 23 hours. A time equal to now stays and gives a zero delay. Just
    // one day is added, so dateTime must be less than 24 hours old.
    if (fire < now) fire += 24LL * 3600 * 1000;
    const TimeSpan delay(fire - now);
    const Engine::Color32 color{255, 68, 68, 255};
    if (isRepeatDay) {
        // The minutes convert exactly to the millisecond TimeSpan: 1440 becomes 86,400,000.
        SendRepeatingNotification(delay, std::chrono::minutes(repeatMinute), title, message, color, false, false, false,
                                  "", "", kChannelId);
    } else {
        SendNotification(delay, title, message, color, false, false, false, "", "");
    }
}

void NotificationMgr::SendNotification(const std::string& title, const std::string& message, int hour, bool isRepeatDay,
                                       std::int64_t repeatInteralMinute) {
    // Counts the hour from midnight today: 20 adds 72,000 seconds. An hour already gone is moved
    // to tomorrow by the date overload called below.
    const Engine::DateTime today = Engine::WallClock::Now().Date();
    const Engine::DateTime at =
        Engine::DateTime::FromUnixSeconds(today.ToUnixSeconds() + static_cast<std::int64_t>(hour) * 3600);
    SendNotification(title, message, at, isRepeatDay, repeatInteralMinute);
}

void NotificationMgr::OnAction(const std::string&) {
    // Analytics may be absent; the log line is written either way.
    if (DataAnalysisMgr* analytics = DataAnalysisMgr::S()) analytics->CustomEvent("Notification_Action");
    Engine::LogSink::Info("Notification OnAction");
}

void NotificationMgr::OnApplicationPause(bool paused) {
    // Going to the background leaves the schedule alone, so what callers set up at that point can
    // still fire.
    if (paused) return;
    Engine::LogSink::Info("NotificationMgr pause back");
    CleanNotification();
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::NotificationMgr)
