// The base of every resource kind, and the base of kinds that hold an asset
// they hand back to the engine on release (BaseRes).
//
// A resource is named, registered once in ResMgr and shared by every loader
// that asks for the name. Its state goes kWaiting -> kLoading -> kReady, or
// back to kWaiting when a load fails (a later load tries again). When its
// reference count reaches zero outside a load it gives its asset back at
// once; ResMgr removes the object on the next frame and returns it to its
// pool.
//
// Listeners: resource listeners are the callers' callbacks, loader listeners
// the loaders' completion callbacks. Both lists are called (resource
// listeners first) when the state becomes kReady, or when a load fails, and
// cleared right after. A listener added to a resource that is already ready
// is called at once and not kept.
#pragma once

#include <string>
#include <vector>

#include "framework/foundation/core/Cacheable.h"
#include "framework/resources/ResDefine.h"

namespace Ostrel {

class AbstractRes : public IRes, public ICacheAble, public ICacheType, public IRoutineTask {
public:
    AbstractRes() = default;
    explicit AbstractRes(std::string name) : m_Name(std::move(name)) {}

    // ---- IRes ----
    const std::string& name() const override { return m_Name; }
    void name(std::string value) { m_Name = std::move(value); }
    short resState() const override { return m_ResState; }
    // Setting kReady tells every listener of the success.
    void resState(short state) override;
    const Engine::AssetPtr& asset() const override { return m_Asset; }
    void asset(Engine::AssetPtr value) override { m_Asset = std::move(value); }
    const void* rawAsset() const override { return nullptr; }
    float progress() const override;

    void RegisteResListener(const ResListener& listener) override;
    void UnRegisteResListener(const ResListener& listener) override;
    void LoaderRegisteListener(const ResListener& listener) override;
    void LoaderUnRegisteListener(const ResListener& listener) override;

    bool UnloadImage(bool /*flag*/) override { return false; }
    bool LoadSync() override { return false; }
    void LoadAsync() override {}
    std::vector<std::string> GetDependResList() const override { return {}; }
    bool IsDependResLoadFinish() const override;
    bool ReleaseRes() override;
    void AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) override;
    void AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) override;

    // ---- pools ----
    bool cacheFlag() const override { return m_CacheFlag; }
    void cacheFlag(bool value) override { m_CacheFlag = value; }
    // Clears the name and the resource listeners.
    void OnCacheReset() override;
    void Recycle2Cache() override {}

    // ---- routine task ----
    // The base routine calls `finish` on its first step and ends.
    Engine::Routine StartRoutineTask(Run<> finish) override;

    // Sets kWaiting and tells every listener of the failure.
    void OnResLoadFaild();
    // Tells every listener without touching the state.
    void NotifyResEvent(bool result);

    int resListenerCount() const { return static_cast<int>(m_ResListener.size()); }
    int loaderListenerCount() const { return static_cast<int>(m_LoaderListener.size()); }

protected:
    virtual float CalculateProgress() const { return 0.0f; }
    // Gives the asset back; runs on release of a ready resource.
    virtual void OnReleaseRes() {}
    void OnZeroRef() override;

    // True only in kWaiting.
    bool CheckLoadAble() const { return m_ResState == eResState::kWaiting; }
    // One reference on each registered dependency (and back), last name first.
    void HoldDependRes();
    void UnHoldDependRes();

    std::string m_Name;
    short m_ResState = eResState::kWaiting;
    bool m_CacheFlag = false;
    Engine::AssetPtr m_Asset;
    std::vector<ResListener> m_ResListener;
    std::vector<ResListener> m_LoaderListener;
};

// A kind whose asset goes back to the engine when it is released.
class BaseRes : public AbstractRes {
protected:
    void OnReleaseRes() override;
    // Unloads the asset from where it came from; the asset is cleared after.
    virtual void UnloadAsset() {}
};

} // namespace Ostrel
