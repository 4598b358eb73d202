// The framework's guide commands.
//
//   DelayCommand:seconds   ends its step after that many seconds of game time.
#pragma once

#include "framework/guide/GuideCore.h"

namespace Ostrel {

class DelayCommand : public AbstractGuideCommand {
public:
    ~DelayCommand() override;
    void SetParam(const Args& pv) override;
    float delay() const { return m_Delay; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void CancelTimer();
    void OnTimer(int tick);

    float m_Delay = 0.0f;
    int m_Timer = -1;
};

} // namespace Ostrel
