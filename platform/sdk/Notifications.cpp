/*
 * Keeps scheduled notifications in memory and fires them from the frame loop by comparing their
 * due times with the wall clock. Send accepts a request only after Initialize and once its channel
 * is registered, then queues it. Poll runs before each frame's update, moves what is due into the
 * shown and fired lists, and either re-arms or drops the entry. Everything shares one state
 * object, which a world reset returns to its defaults, so initialisation and channels must then be
 * set up again. Most operations also write a line to the SDK record.
 */
#include "platform/sdk/Notifications.h"

#include <algorithm>
#include <map>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/World.h"
#include "platform/sdk/SdkRecord.h"

namespace Engine {

namespace {

constexpr const char* kRecordFile = "notifications";
constexpr const char* kService = "notifications";

struct CentreState {
    bool initialized = false;
    int nextId = 1;
    std::map<std::string, NotificationChannel> channels;
    // Entries stay in the order they were sent, not sorted by due time, so Poll has to look at
    // each of them.
    std::vector<ScheduledNotification> scheduled;
    std::vector<FiredNotification> shown;
    // Unlike shown, this list survives CancelAll; only a world reset empties it.
    std::vector<FiredNotification> fired;
};

// Built on first use and never destroyed, so it can be reached during static initialisation and at
// exit, whatever the order.
CentreState& State() {
    static CentreState* s_State = new CentreState();
    return *s_State;
}

[[maybe_unused]] const int s_FrameHook =
    FrameLoop::AddSystemHook(FramePhase::BeforeUpdate, [] { NotificationCentre::Poll(); });
// Assigns into the existing object, so its address stays the same; ids start again from 1.
[[maybe_unused]] const int s_ResetListener = World::AddResetListener([] { State() = CentreState{}; });

} // namespace

DateTime NotificationCentre::FromMilliseconds(std::int64_t ms) {
    std::int64_t seconds = ms / 1000, rest = ms % 1000;
    // Division truncates toward zero, so times before the epoch need a borrow to keep the
    // remainder in 0..999: -1500 ms gives -1 and -500, which becomes -2 s and 500 ms.
    if (rest < 0) rest += 1000, --seconds;
    return DateTime::FromUnixSeconds(seconds, static_cast<int>(rest));
}

void NotificationCentre::Initialize() {
    State().initialized = true;
    SdkRecord::Write(kRecordFile, kService, "initialize", "");
}

bool NotificationCentre::initialized() { return State().initialized; }

void NotificationCentre::CancelAll() {
    CentreState& s = State();
    // Recorded before the clearing, so that the counts are those of the cancelled entries.
    SdkRecord::Write(kRecordFile, kService, "cancelAll", "",
                     {{"scheduled", s.scheduled.size()}, {"shown", s.shown.size()}});
    s.scheduled.clear();
    s.shown.clear();
}

void NotificationCentre::RegisterChannel(const NotificationChannel& channel) {
    // Registering a known id again replaces the whole channel. This works before Initialize too.
    State().channels[channel.id] = channel;
    SdkRecord::Write(kRecordFile, kService, "registerChannel", channel.id,
                     {{"name", channel.name},
                      {"description", channel.description},
                      {"importance", channel.importance},
                      {"canBypassDnd", channel.canBypassDnd},
                      {"canShowBadge", channel.canShowBadge},
                      {"enableLights", channel.enableLights},
                      {"enableVibration", channel.enableVibration},
                      {"lockScreenVisibility", channel.lockScreenVisibility}});
}

std::optional<NotificationChannel> NotificationCentre::channel(const std::string& id) {
    const auto& channels = State().channels;
    const auto it = channels.find(id);
    if (it == channels.end()) return std::nullopt;
    return it->second;
}

// Returns the new id, or -1 when the request is dropped. A dropped request uses up no id. A fire
// time already past is accepted and fires at the next Poll.
int NotificationCentre::Send(const NotificationRequest& request, const std::string& channelId) {
    CentreState& s = State();
    if (!s.initialized) {
        LogSink::Error("Notifications: send before the centre was initialised; dropped");
        return -1;
    }
    if (s.channels.find(channelId) == s.channels.end()) {
        LogSink::Error("Notifications: no channel \"" + channelId + "\"; dropped");
        return -1;
    }
    ScheduledNotification entry;
    entry.id = s.nextId++;
    entry.channelId = channelId;
    entry.request = request;
    entry.nextFire = request.fireTime;
    nlohmann::ordered_json args = {
        {"id", entry.id}, {"channel", channelId}, {"text", request.text}, {"fireTime", request.fireTime.ToString()}};
    if (request.repeatMilliseconds) args["repeatMilliseconds"] = *request.repeatMilliseconds;
    if (!request.smallIcon.empty()) args["smallIcon"] = request.smallIcon;
    SdkRecord::Write(kRecordFile, kService, "send", request.title, std::move(args));
    s.scheduled.push_back(std::move(entry));
    return s.scheduled.back().id;
}

std::vector<ScheduledNotification> NotificationCentre::scheduled() { return State().scheduled; }
std::vector<FiredNotification> NotificationCentre::shown() { return State().shown; }
std::vector<FiredNotification> NotificationCentre::fired() { return State().fired; }

void NotificationCentre::Poll() {
    CentreState& s = State();
    if (s.scheduled.empty()) return;
    const DateTime now = WallClock::Now();
    // One reading of the clock serves the whole pass, so all entries are judged against the same
    // moment.
    const std::int64_t nowMs = Milliseconds(now);
    for (auto it = s.scheduled.begin(); it != s.scheduled.end();) {
        const std::int64_t due = Milliseconds(it->nextFire);
        if (due > nowMs) {
            ++it;
            continue;
        }
        // Takes the due time before a repeat moves nextFire on.
        FiredNotification fired{it->id, it->channelId, it->request.title, it->request.text, it->nextFire, now};
        SdkRecord::Write(kRecordFile, kService, "fired", fired.title,
                         {{"id", fired.id}, {"due", fired.due.ToString()}, {"at", now.ToString()}});
        s.shown.push_back(fired);
        s.fired.push_back(std::move(fired));
        // No repeat, zero or a negative interval all mean a single shot, which also keeps the
        // division below from dividing by zero.
        const std::int64_t repeat = it->request.repeatMilliseconds.value_or(0);
        if (repeat > 0) {
            // After a long gap: once, then the first time still ahead.
            const std::int64_t steps = (nowMs - due) / repeat + 1;
            // The result is always later than now and stays on the original grid: due 1000, repeat
            // 300, now 2000 gives 4 steps and a next time of 2200.
            it->nextFire = FromMilliseconds(due + steps * repeat);
            ++it;
        } else {
            // erase returns the following entry, so the loop must not advance here.
            it = s.scheduled.erase(it);
        }
    }
}

} // namespace Engine
