// The root actor's wait for the local A/B values: ABTestNode, the start
// process's last node, finishes once isABLoadFinish holds.
//
// At its creation the module starts the local A/B value provider's check as
// a routine on its actor, with OnABLoadFinish as the callback; the provider
// answers at once, so the wait lasts one frame. Should it never answer, the
// module gives up after m_WaitLoadMaxSec seconds of real time: an error, and
// the load reported finished with false, so the start process still ends.
#pragma once

#include "framework/foundation/runtime/AbstractActor.h"
#include "framework/foundation/runtime/AbstractModule.h"

namespace Corbell::Game {

class ABTestModule : public Ostrel::AbstractModule {
public:
    bool isABLoadFinish() const { return m_IsABLoadFinish; }

    // Marks the load finished (whatever `success` says) and logs
    // "AB test module load finish : True" (or "False").
    void OnABLoadFinish(bool success);
    // The preference int "IsFirstInstall" (default 1) is 1.
    static bool IsFirstInstall();
    int waitLoadMaxSec() const { return m_WaitLoadMaxSec; }

protected:
    void OnComAwake() override;
    void OnComDestroy() override;
    // Starts the provider's check on the actor (tests replace it).
    virtual void StartProviderCheck(Ostrel::AbstractActor* owner);

private:
    void OnWaitTimeout(int count);

    bool m_IsABLoadFinish = false;
    int m_WaitLoadMaxSec = 3;
    int m_TimerId = -1;
};

} // namespace Corbell::Game
