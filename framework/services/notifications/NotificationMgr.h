// Local notifications of the game through the device's notification centre:
// one channel ("001_"), one-shot notifications after a delay or at an hour
// of the day, and repeating ones. Returning from the background cancels
// them all, those still to come included (callers schedule again on going
// to the background).
//
//   NotificationMgr::S()->Init();
//   NotificationMgr::S()->SendNotification("Come back", "A new level waits", 20, true, 1440);   // daily at 20:00
//
// Times are local (the wall clock's fixed offset; it knows no daylight
// saving). Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Time.h"

namespace Ostrel {

class NotificationMgr : public TMonoSingleton<NotificationMgr> {
public:
    using TimeSpan = std::chrono::milliseconds;

    static constexpr const char* kChannelId = "001_";
    static constexpr const char* kChannelName = "GP";
    static constexpr const char* kChannelDescription = "Generic notifications";
    static constexpr int kChannelImportance = 4;

    void OnSingletonInit() override;
    // Initialises the centre, cancels everything and registers the channel.
    void Init();
    void CleanNotification();
    void RegisterNoticationChannel();

    // The core send: at `date` (local), repeating every `span` when
    // `isrepeat`, with `smallIcon` when not empty, on the game's channel.
    void SendNotification(const std::string& title, const std::string& text, const Engine::DateTime& date,
                          bool isrepeat, TimeSpan span, const std::string& smallIcon);
    // Once, `delay` from now; the colour, sound, vibration, lights and icon
    // arguments have no effect.
    void SendNotification(TimeSpan delay, const std::string& title, const std::string& message, Engine::Color32 bgColor,
                          bool sound, bool vibrate, bool lights, const std::string& bigIcon,
                          const std::string& soundName);
    // First `delay` from now, then every `timeout`; the other arguments have no effect.
    void SendRepeatingNotification(TimeSpan delay, TimeSpan timeout, const std::string& title,
                                   const std::string& message, Engine::Color32 bgColor, bool sound, bool vibrate,
                                   bool lights, const std::string& bigIcon, const std::string& soundName,
                                   const std::string& channel);
    // At `dateTime`, or a day later when that has passed; repeating every
    // `repeatMinute` minutes when `isRepeatDay`.
    void SendNotification(const std::string& title, const std::string& message, const Engine::DateTime& dateTime,
                          bool isRepeatDay, std::int64_t repeatMinute);
    // Today at hour:00:00, then as above.
    void SendNotification(const std::string& title, const std::string& message, int hour, bool isRepeatDay,
                          std::int64_t repeatInteralMinute);

    void OnAction(const std::string& identifier);

protected:
    void OnApplicationPause(bool paused) override;
};

} // namespace Ostrel
