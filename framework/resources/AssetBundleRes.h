// The bundle resource kinds: a bundle (AssetBundleRes), an asset inside a
// bundle (AssetRes) and a scene inside a bundle (SceneRes). Names are the
// ones the package lists give; ResFactory creates these kinds for every name
// the active packages list.
//
// An asset or scene resource depends on its one bundle, and a bundle on the
// bundles its package list names, so a loader loads bundles first. A name
// the lists do not place in a bundle gives a resource that cannot load: its
// loads fail at once (listeners told false) instead of leaving a loader
// waiting.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/resources/AbstractRes.h"
#include "framework/resources/AssetBundle.h"

namespace Ostrel {

class AssetBundleRes : public AbstractRes {
public:
    static inline int s_ActiveCount = 0; // bundles loaded and not yet unloaded

    static IRes* Allocate(const std::string& name);
    // A bundle still held (the registry is torn down with the world) stops counting.
    ~AssetBundleRes() override;

    std::shared_ptr<AssetBundle> assetBundle() const { return Engine::AssetCast<AssetBundle>(m_Asset); }

    bool LoadSync() override;
    void LoadAsync() override;
    Engine::Routine StartRoutineTask(Run<> finish) override;
    bool UnloadImage(bool flag) override;
    std::vector<std::string> GetDependResList() const override { return m_DependResList; }
    void Recycle2Cache() override;
    void OnCacheReset() override;
    void AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) override;
    void AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) override;

protected:
    float CalculateProgress() const override { return m_AssetBundleCreateRequest ? m_AssetBundleCreateRequest->progress() : 0; }
    void OnReleaseRes() override;

private:
    bool m_UnloadFlag = true;
    std::vector<std::string> m_DependResList;
    std::shared_ptr<AssetBundleCreateRequest> m_AssetBundleCreateRequest;
};

class AssetRes : public BaseRes {
public:
    static IRes* Allocate(const std::string& name);

    // The bundle's name, or empty when the lists place the asset in none.
    std::string assetBundleName() const { return m_AssetBundleArray.empty() ? std::string() : m_AssetBundleArray[0]; }

    bool LoadSync() override;
    void LoadAsync() override;
    Engine::Routine StartRoutineTask(Run<> finish) override;
    std::vector<std::string> GetDependResList() const override { return m_AssetBundleArray; }
    void Recycle2Cache() override;
    void OnCacheReset() override;
    void AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) override;
    void AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) override;

protected:
    // Looks the bundle up in the package lists.
    void InitAssetBundleName();
    // The registered, loaded bundle of this asset; null (logged) otherwise.
    std::shared_ptr<AssetBundle> FindLoadedBundle() const;
    float CalculateProgress() const override { return m_AssetBundleRequest ? m_AssetBundleRequest->progress() : 0; }

    std::vector<std::string> m_AssetBundleArray; // its one bundle, or empty
    std::shared_ptr<AssetBundleRequest> m_AssetBundleRequest;
};

// Ready once its bundle is loaded; the scene itself is loaded from the
// bundle by the scene manager.
class SceneRes : public AssetRes {
public:
    static IRes* Allocate(const std::string& name);

    bool LoadSync() override;
    void LoadAsync() override;
    void Recycle2Cache() override;
};

} // namespace Ostrel
