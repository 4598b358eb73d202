/*
 * Counts seconds on a text by stepping m_Time and then writing it. Awake finds the label, posts a
 * repeating timer and takes the first step itself; after that each tick runs ShowTime until
 * OnDestroy cancels the timer. SetTime goes through the same step, so setting a time also counts
 * one second.
 */
#include "framework/ui/widgets/TimeLabel.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/tables/DateFormatHelper.h"

namespace Ostrel {

void TimeLabel::DeclareFields(Engine::FieldList<TimeLabel>& f) {
    f.Add("m_TimeLabel", &TimeLabel::m_TimeLabel)
        .Add("m_ZeroPretect", &TimeLabel::m_ZeroPretect)
        .Add("m_TimeMode", &TimeLabel::m_TimeMode);
}

void TimeLabel::Awake() {
    if (!m_TimeLabel) m_TimeLabel = GetComponent<Engine::Text>();
    // The timer keeps a handle, not the bare pointer, so a tick that comes after the label is gone
    // does nothing.
    Engine::Handle<TimeLabel> self(this);
    if (Timer* timer = Timer::S()) {
        m_TimerID = timer->Post2Scale(Run<int>([self](int) {
                                          if (TimeLabel* p = self.Get()) p->ShowTime();
                                      }),
                                      1.0f, -1);
    }
    ShowTime();
}

void TimeLabel::OnDestroy() {
    if (m_TimerID != 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_TimerID);
        m_TimerID = 0;
    }
}

void TimeLabel::ShowTime() {
    Engine::Text* label = m_TimeLabel.Get();
    if (!m_IsRunning || !label) return;
    int m = m_TimeMode == TimeMode::CoundDown ? m_Time - 1 : m_Time + 1;
    m_Time = m;
    // Zero protection changes only what is shown. m_Time still goes below zero, which the end test
    // below relies on.
    std::int64_t value = (m < 0 && m_ZeroPretect) ? 0 : m;
    label->text(CustomFormater ? CustomFormater(value) : DateFormatHelper::FormatMaxUnitTimeOutTwo(value));
    // SetTime(2) shows 1, the next tick shows 0, and the one after reaches -1 and calls back. The
    // flag goes up before the call, so a callback that sets a new time can re-arm it.
    if (!m_HasTimeReach && OnTimeReach && m < 0) {
        m_HasTimeReach = true;
        OnTimeReach();
    }
}

void TimeLabel::SetTime(int time) {
    if (time != m_Time) m_HasTimeReach = false;
    m_Time = time;
    ShowTime();
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::TimeLabel)
ENGINE_REGISTER_FIELDS(Ostrel::TimeLabel)
