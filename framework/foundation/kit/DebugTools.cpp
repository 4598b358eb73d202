/*
 * Times named sections of code and measures the frame rate. Begin puts a section on the open list,
 * End stamps it and moves it to the closed list, and Dump logs from there; closed sections pile up
 * until Reset. ShowFPS counts frames in Update and hands its text to the debug overlay in
 * LateUpdate.
 */
#include "framework/foundation/kit/DebugTools.h"

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/kit/DebugOverlay.h"
#include "framework/foundation/util/TimeHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Time.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

TimeDebugger& TimeDebugger::S() {
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* shared = new TimeDebugger("Total");
    return *shared;
}

long long TimeDebugger::NowTicks() { return static_cast<long long>(TimeHelper::NowTicks()); }

// The returned pointer survives End, which moves ownership but not the item; Reset deletes the
// item and leaves the pointer dangling.
TimeDebugger::TimeItem* TimeDebugger::Begin(const std::string& name) {
    auto item = std::make_unique<TimeItem>();
    item->name = name;
    item->beginTime = NowTicks();
    TimeItem* raw = item.get();
    m_BeginTimeLists.push_back(std::move(item));
    return raw;
}

void TimeDebugger::End() {
    // An End without an open section does nothing.
    if (m_BeginTimeLists.empty()) return;
    std::unique_ptr<TimeItem> item = std::move(m_BeginTimeLists.back());
    m_BeginTimeLists.pop_back();
    item->endTime = NowTicks();
    m_EndTimeLists.push_back(std::move(item));
}

void TimeDebugger::Reset() {
    m_BeginTimeLists.clear();
    m_EndTimeLists.clear();
}

void TimeDebugger::Dump(long long min) const {
    if (!SHOW_LOG) return;
    std::string text = "Begin Dump Time Debugger :" + m_Name + "\n\n";
    // Sections come in closing order, so a nested one is listed before the one around it.
    for (const auto& item : m_EndTimeLists) {
        // passTime drops fractions of a millisecond: with min 10, a section of 109999 ticks counts
        // as 10 and is skipped, while 110000 counts as 11 and is listed.
        if (item->passTime() <= min) continue;
        text += fmt::format("#      {2}: [PassTime:{0}, PassTicks:{1}]\n", item->passTime(), item->passTicks(),
                            item->name);
    }
    text += "\nEnd Dump Time Debugger :" + m_Name;
    Log::w(std::string_view(text));
}

std::string ShowFPS::label() const { return fmt::format("FPS:{:.2f}", f_Fps); }

void ShowFPS::Start() {
    Engine::Time::targetFrameRate(60);
    f_LastInterval = Engine::Time::realtimeSinceStartup();
    i_Frames = 0;
}

void ShowFPS::Update() {
    ++i_Frames;
    const double now = Engine::Time::realtimeSinceStartup();
    if (now > f_LastInterval + f_UpdateInterval) {
        // Divides by the time really elapsed, which overshoots the half second: 31 frames in 0.517
        // s give about 59.96.
        f_Fps = static_cast<float>(i_Frames / (now - f_LastInterval));
        i_Frames = 0;
        f_LastInterval = now;
    }
}

void ShowFPS::LateUpdate() {
    // The lower right corner: x = width - 200, y = height - 36, 200 x 200.
    const float w = static_cast<float>(Engine::Screen::width()), h = static_cast<float>(Engine::Screen::height());
    if (DebugOverlay* overlay = DebugOverlay::S())
        overlay->SetLabel(kLabelKey, label(), {w - 200, h - 36, 200, 200}, Engine::Color::white(), kFontSize);
}

void ShowFPS::OnDisable() {
    // Uses Existing rather than S() so that disabling the counter, for instance at shutdown, can't
    // create an overlay.
    if (DebugOverlay* overlay = DebugOverlay::Existing()) overlay->RemoveLabel(kLabelKey);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ShowFPS)
