// The game's start process: the five start-up nodes (StartNodes.h) run one
// after another on the root actor, which adds this module in its start hook.
// When the last node has ended it calls its finish listener and removes
// itself from the actor.
//
// It reports its progress to the logo's loading bar: after each node's
// execute step it sends EventID::OnUpdateLoadProgress with the share done
// since its last report (a node counts once it has finished), so the bar is
// full when the last node has finished.
#pragma once

#include "framework/foundation/runtime/AbstractStartProcess.h"

namespace Corbell::Game {

class StartProcessModule : public Ostrel::AbstractStartProcess {
public:
    void OnComStart() override;

    // The share of the start-up reported to the loading bar so far, 0..1.
    float reportedProgress() const { return m_Reported; }

protected:
    void InitExechuteContainer() override;

private:
    void ReportProgress(float total);

    float m_Reported = 0.0f;
};

} // namespace Corbell::Game
