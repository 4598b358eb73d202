#include "framework/guide/GuideCommands.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

ENGINE_REGISTER_CLASS(DelayCommand, AbstractGuideCommand);

// ---- DelayCommand ----------------------------------------------------------------
DelayCommand::~DelayCommand() { CancelTimer(); }

void DelayCommand::SetParam(const Args& pv) {
    if (pv.empty()) return;
    const std::string text = ParamText(pv, 0);
    try {
        std::size_t used = 0;
        m_Delay = std::stof(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
    } catch (const std::exception&) {
        Log::e("DelayCommand: not a number of seconds: " + text);
        m_Delay = 0.0f;
    }
}

void DelayCommand::CancelTimer() {
    if (m_Timer > 0) {
        if (Timer* timer = Timer::S()) timer->Cancel(m_Timer);
    }
    m_Timer = -1;
}

void DelayCommand::OnStart() {
    CancelTimer();
    if (Timer* timer = Timer::S()) m_Timer = timer->Post2Scale(Run<int>(this, &DelayCommand::OnTimer), m_Delay);
}

void DelayCommand::OnTimer(int) {
    m_Timer = -1;
    FinishStep();
}

void DelayCommand::OnFinish(bool) { CancelTimer(); }

} // namespace Ostrel
