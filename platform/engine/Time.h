// Time: the clocks the frame loop advances, and the wall clock.
//
// Two frame clocks:
// - Clock::UseSimulated(step): every frame advances real time by exactly
//   `step` seconds (default 1/60). Tests and the headless run use it, so
//   "advance 3.5 s" gives the same result every run.
// - Clock::UseReal(): every frame measures the steady clock.
// Game time is real time times timeScale; timeScale 0 freezes game time
// (time, deltaTime) but not unscaled or real time.
//
// The wall clock (date and time of day) follows the system clock, or a value
// a test set; a set wall clock then moves with the frame clock's real time.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class Time {
public:
    // Game-time seconds of the current frame (scaled).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Game time at the start of the current frame.
    static double time();
    static double unscaledTime();
    // Real seconds since start-up (or since the last world reset), at the
    // moment of the call in real mode, at the frame start in simulated mode.
    static double realtimeSinceStartup();
    static float timeScale();
    // Negative values are refused (logged).
    static void timeScale(float value);
    // Frames started so far: 0 before the first frame, 1 during the first.
    static int64_t frameCount();
    // Frames per second the real-time loop aims for; -1 = as fast as possible.
    static int targetFrameRate();
    static void targetFrameRate(int fps);
};

enum class ClockMode { Simulated, Real };

class Clock {
public:
    static void UseSimulated(double stepSeconds = 1.0 / 60.0);
    static void UseReal();
    static ClockMode mode();
    static double step();
    // Simulated mode: real time that passes without frames (the app in the
    // background); moves real and wall time, not game time. Ignored in real mode.
    static void SkipRealTime(double seconds);
};

// A calendar date and time of day (no time zone attached).
struct DateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 4; // 0 = Sunday
    int dayOfYear = 1; // 1..366

    // Seconds since 1970-01-01 00:00:00 of this date read as UTC.
    int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(int64_t seconds, int millisecond = 0);
    // Midnight of the same day.
    DateTime Date() const;
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;
    bool SameDay(const DateTime& o) const { return year == o.year && month == o.month && day == o.day; }
    bool operator==(const DateTime& o) const { return ToUnixSeconds() == o.ToUnixSeconds() && millisecond == o.millisecond; }
};

class WallClock {
public:
    static DateTime UtcNow();
    static DateTime Now();
    // Milliseconds since 1970 (UTC).
    static int64_t UnixMilliseconds();
    // Sets the wall clock (UTC seconds since 1970); it then advances with the
    // frame clock's real time.
    static void Set(int64_t unixSeconds);
    static void Set(const DateTime& utc) { Set(utc.ToUnixSeconds()); }
    // Local offset from UTC in seconds (default: the system's).
    static void SetUtcOffset(int seconds);
    static int UtcOffset();
    // Back to the system clock and offset.
    static void UseSystem();
};

} // namespace Engine
