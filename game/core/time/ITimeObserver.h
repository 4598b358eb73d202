// An observer of the one-second ticker (TimeUpdateMgr).
//
// The ticker calls OnTick(count) on every tick whose number is a multiple of
// GetTickInterval() (an interval of 0 or less gets no tick). It drops the
// observer, after OnFinished(), once GetTotalSeconds() is 0 or more and
// GetTickCount() has reached it; a negative total never finishes.
#pragma once

namespace Corbell::Game {

class ITimeObserver {
public:
    virtual ~ITimeObserver() = default;

    virtual int GetTickInterval() = 0;
    virtual int GetTickCount() = 0;
    virtual int GetTotalSeconds() = 0;
    virtual void OnStart() = 0;
    virtual void OnTick(int count) = 0;
    virtual void OnFinished() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual bool ShouldRemoveWhenMapChanged() = 0;
};

} // namespace Corbell::Game
