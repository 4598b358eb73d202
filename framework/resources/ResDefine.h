// The shared vocabulary of the resource layer: resource states and kind
// codes, the reference counter, the resource interface and its listeners,
// routine tasks, the loader interface and the loader strategies.
//
// Sections:
//   1. States and kind codes          eResState, eResType
//   2. Reference counting             IRefCounter, RefCounter (with a zero hook)
//   3. Resources                      ResListener, IRes: what every resource offers
//   4. Routine tasks and loaders      IRoutineTask, IResLoader: queued load routines
//   5. Download tasks                 IDownloadTask: fetched from a file or the net
//   6. Loader strategies              IResLoaderStrategy: per-loader hooks by kind
//
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/Run.h"
#include "platform/assets/Asset.h"
#include "platform/engine/Routine.h"

namespace Ostrel {

// ---- 1. States and kind codes ---------------------------------------------------------

class eResState {
public:
    static constexpr short kWaiting = 0;   // not loaded; a load may start
    static constexpr short kLoading = 1;
    static constexpr short kReady = 2;
    static constexpr short kDisposing = 4; // defined, never entered

    static bool isReady(short value) { return value == kReady; }
};

class eResType {
public:
    static constexpr short kAssetBundle = 0;
    static constexpr short kABAsset = 1;
    static constexpr short kABScene = 2;
    static constexpr short kInternal = 3;
    static constexpr short kNetImageRes = 4;
    static constexpr short kHotUpdateRes = 5;
};

// ---- 2. Reference counting --------------------------------------------------------------

class IRefCounter {
public:
    virtual ~IRefCounter() = default;
    virtual int refCount() const = 0;
    virtual void AddRef() = 0;
    virtual void SubRef() = 0;
};

class RefCounter : public IRefCounter {
public:
    int refCount() const override { return m_RefCount; }
    void AddRef() override { ++m_RefCount; }
    // Calls OnZeroRef when the count goes from exactly 1 to 0; counts below
    // zero are possible and call nothing.
    void SubRef() override {
        if (--m_RefCount == 0) OnZeroRef();
    }

protected:
    virtual void OnZeroRef() {}
    int m_RefCount = 0;
};

// ---- 3. Resources ---------------------------------------------------------------------------

class IRes;
class ResLoader;
class IResLoaderStrategy;

// A resource listener: (success, resource). Two listeners are the same when
// they call the same member function on the same object (see Delegate.h).
using ResListener = Delegate<void(bool, IRes*)>;

class IRes : public RefCounter {
public:
    virtual const std::string& name() const = 0;
    virtual short resState() const = 0;
    virtual void resState(short state) = 0;
    virtual const Engine::AssetPtr& asset() const = 0;
    virtual void asset(Engine::AssetPtr value) = 0;
    // Plain (non-engine) content such as a downloaded text; null by default.
    virtual const void* rawAsset() const = 0;
    virtual float progress() const = 0;

    virtual void RegisteResListener(const ResListener& listener) = 0;
    virtual void UnRegisteResListener(const ResListener& listener) = 0;
    virtual void LoaderRegisteListener(const ResListener& listener) = 0;
    virtual void LoaderUnRegisteListener(const ResListener& listener) = 0;

    virtual bool UnloadImage(bool flag) = 0;
    virtual bool LoadSync() = 0;
    virtual void LoadAsync() = 0;
    // Names of the resources this one needs loaded first; empty for none.
    virtual std::vector<std::string> GetDependResList() const = 0;
    virtual bool IsDependResLoadFinish() const = 0;
    virtual bool ReleaseRes() = 0;
    virtual void AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) = 0;
    virtual void AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) = 0;

    // Gives the object back to its kind's pool (the caller forgets it).
    virtual void Recycle2Cache() = 0;
};

// ---- 4. Routine tasks and loaders --------------------------------------------------------------

class IRoutineTask {
public:
    virtual ~IRoutineTask() = default;
    // The routine of one load. It calls `finish` once when it ends; the
    // resource manager also releases the routine's slot when the routine
    // ends or is stopped without having called it.
    virtual Engine::Routine StartRoutineTask(Run<> finish) = 0;
};

class IResLoader {
public:
    virtual ~IResLoader() = default;
    virtual bool Add2Load(const std::string& name, const ResListener& listener, bool lastOrder) = 0;
    virtual void ReleaseAllRes() = 0;
    virtual void UnloadImage(bool flag) = 0;
};

// ---- 5. Download tasks ----------------------------------------------------------------------

class IDownloadTask {
public:
    virtual ~IDownloadTask() = default;
    virtual std::string localResPath() const = 0;
    virtual bool needDownload() const = 0;
    virtual std::string url() const = 0;
    virtual int fileSize() const = 0;
    virtual bool logError() const = 0;
    virtual void SetDownloadProgress(int totalSize, int download) = 0;
    virtual void DeleteOldResFile() = 0;
    virtual void OnDownLoadResult(bool result) = 0;
    virtual bool OnValidCheck(const std::vector<std::uint8_t>& raw) = 0;
};

// ---- 6. Loader strategies -----------------------------------------------------------------------

class AssetBundleRes;
class AssetRes;
class InternalRes;

// Hooks a loader calls after each resource it loaded, by the resource's kind
// (a resource picks the overload itself), and once when its queue is done.
class IResLoaderStrategy {
public:
    virtual ~IResLoaderStrategy() = default;
    virtual void OnAllTaskFinish(ResLoader* loader) = 0;
    virtual void OnSyncLoadFinish(ResLoader* loader, IRes* res) = 0;
    virtual void OnSyncLoadFinish(ResLoader* loader, AssetBundleRes* res) = 0;
    virtual void OnSyncLoadFinish(ResLoader* loader, AssetRes* res) = 0;
    virtual void OnSyncLoadFinish(ResLoader* loader, InternalRes* res) = 0;
    virtual void OnAsyncLoadFinish(ResLoader* loader, IRes* res) = 0;
    virtual void OnAsyncLoadFinish(ResLoader* loader, AssetBundleRes* res) = 0;
    virtual void OnAsyncLoadFinish(ResLoader* loader, AssetRes* res) = 0;
    virtual void OnAsyncLoadFinish(ResLoader* loader, InternalRes* res) = 0;
};

// Every hook empty; subclasses override what they need.
class AbstractResLoaderStrategy : public IResLoaderStrategy {
public:
    void OnAllTaskFinish(ResLoader*) override {}
    void OnSyncLoadFinish(ResLoader*, IRes*) override {}
    void OnSyncLoadFinish(ResLoader*, AssetBundleRes*) override {}
    void OnSyncLoadFinish(ResLoader*, AssetRes*) override {}
    void OnSyncLoadFinish(ResLoader*, InternalRes*) override {}
    void OnAsyncLoadFinish(ResLoader*, IRes*) override {}
    void OnAsyncLoadFinish(ResLoader*, AssetBundleRes*) override {}
    void OnAsyncLoadFinish(ResLoader*, AssetRes*) override {}
    void OnAsyncLoadFinish(ResLoader*, InternalRes*) override {}
};

class DefaultLoaderStrategy final : public AbstractResLoaderStrategy {};

} // namespace Ostrel
