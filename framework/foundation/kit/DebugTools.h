// Timing sections for development, and the frame-rate counter.
//
//   TimeDebugger t("#Res");
//   t.Begin("load");  ...  t.End();
//   t.Dump(10);   // a warning listing the closed sections longer than 10 ms
//
// Sections nest like a stack: End closes the most recently opened one.
// Times are ticks of the local clock (100 ns units), read from the engine's
// wall clock, so tests control them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Ostrel {

class TimeDebugger {
public:
    struct TimeItem {
        std::string name;
        long long beginTime = 0;
        long long endTime = 0;
        long long passTime() const { return (endTime - beginTime) / 10000; }
        long long passTicks() const { return endTime - beginTime; }
    };

    static inline bool SHOW_LOG = true;

    explicit TimeDebugger(std::string name) : m_Name(std::move(name)) {}

    // The shared instance named "Total".
    static TimeDebugger& S();

    TimeItem* Begin(const std::string& name);
    void End();
    void Reset();
    void Dump(long long min) const;

    const std::string& name() const { return m_Name; }
    int openCount() const { return static_cast<int>(m_BeginTimeLists.size()); }
    const std::vector<std::unique_ptr<TimeItem>>& closed() const { return m_EndTimeLists; }

    // Local clock ticks now (100 ns since 0001-01-01).
    static long long NowTicks();

private:
    std::string m_Name;
    std::vector<std::unique_ptr<TimeItem>> m_BeginTimeLists;
    std::vector<std::unique_ptr<TimeItem>> m_EndTimeLists;
};

// Measures the frame rate over half-second windows of real time and shows
// `label()` ("FPS:60.00", white, size 36) in the lower right corner of the
// debug overlay; 0.00 until the first half second has passed.
class ShowFPS : public Engine::Component {
public:
    static constexpr const char* kLabelKey = "FPS";
    static constexpr int kFontSize = 36;

    float fps() const { return f_Fps; }
    std::string label() const;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    float f_UpdateInterval = 0.5f;
    double f_LastInterval = 0;
    int i_Frames = 0;
    float f_Fps = 0;
};

} // namespace Ostrel
