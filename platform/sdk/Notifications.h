// The device's local notification centre, as the game uses it: channels,
// notifications at a local date and time (once or repeating), cancel all.
//
//   NotificationCentre::Initialize();
//   NotificationCentre::RegisterChannel({"001_", "GP", "Generic notifications", 4});
//   int id = NotificationCentre::Send({"Title", "Text", fireTime, 24h, "icon_small"}, "001_");
//
// This machine has no notification shade: the stand-in keeps the scheduled
// notifications and, at the start of every frame, fires those whose fire
// time the wall clock has passed (local time: WallClock::Now). Simulated
// frames move the wall clock, and Clock::SkipRealTime moves it without
// frames (the app in the background), so a test can pass days. A repeating
// notification is then due again one interval later; after a long gap it
// fires once and its next time is the first one still ahead. A repeat
// interval of zero or less is kept as given but fires only once.
//
// Every call and every firing is written to the SDK record
// ("<persistent>/sdk/notifications.jsonl", service "notifications").
// Sending before Initialize, or on a channel that was never registered, is
// refused (-1, logged), as the device drops it. An engine world reset forgets
// everything. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Time.h"

namespace Engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3; // 4: high
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<std::int64_t> vibrationPattern;
    int lockScreenVisibility = 0; // 0: private
};

struct NotificationRequest {
    std::string title;
    std::string text;
    DateTime fireTime; // local
    std::optional<std::int64_t> repeatMilliseconds;
    std::string smallIcon; // "" for none
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId;
    NotificationRequest request;
    DateTime nextFire; // local
};

struct FiredNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    DateTime due;     // the fire time it was due at (local)
    DateTime firedAt; // the wall clock when it fired (local)
};

class NotificationCentre {
public:
    // Milliseconds of a date-time read as UTC, and back: fire times are
    // compared and moved on this scale.
    static std::int64_t Milliseconds(const DateTime& t) { return t.ToUnixSeconds() * 1000 + t.millisecond; }
    static DateTime FromMilliseconds(std::int64_t ms);

    static void Initialize();
    static bool initialized();
    // Cancels every scheduled notification and removes every shown one.
    static void CancelAll();
    // A channel of the same id is replaced.
    static void RegisterChannel(const NotificationChannel& channel);
    static std::optional<NotificationChannel> channel(const std::string& id);
    // The notification's id (from 1), or -1 when refused.
    static int Send(const NotificationRequest& request, const std::string& channelId);

    // Waiting to fire, in sending order.
    static std::vector<ScheduledNotification> scheduled();
    // Shown now (fired since the last CancelAll), and every firing of the run.
    static std::vector<FiredNotification> shown();
    static std::vector<FiredNotification> fired();

    // Fires what is due; the frame hook calls it at the start of each frame.
    static void Poll();
};

} // namespace Engine
