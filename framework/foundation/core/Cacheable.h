// Interfaces of pooled objects (see ObjectPool.h).
#pragma once

namespace Ostrel {

// Every object an ObjectPool keeps. `cacheFlag()` is true exactly while the
// object lies in a pool's cache; the pool sets and clears it. `OnCacheReset()`
// clears the object's state when it enters the cache.
class ICacheAble {
public:
    virtual ~ICacheAble() = default;
    virtual void OnCacheReset() = 0;
    virtual bool cacheFlag() const = 0;
    virtual void cacheFlag(bool value) = 0;
};

// An object that knows its own way back into its pool (usually
// `ObjectPool<Self>::S().Recycle(this)`); after the call the object is the
// pool's, and the caller must forget it.
class ICacheType {
public:
    virtual ~ICacheType() = default;
    virtual void Recycle2Cache() = 0;
};

// Something that can report how many objects it holds (pool inspection).
class CountObserverAble {
public:
    virtual ~CountObserverAble() = default;
    virtual int currentCount() const = 0;
};

} // namespace Ostrel
