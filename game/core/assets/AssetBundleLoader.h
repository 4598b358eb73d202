// IAssetLoadAdapter: loading one asset by name, asynchronously.
// AssetBundleLoader: the adapter over the framework's resource loader.
//
//   AssetBundleLoader loader("Resources/UI/Panels/Common/MaskPanel");
//   loader.InstantiateAsync(loader.name(), [](Engine::SceneObject* copy) { ... });
//   ...
//   loader.Release();
//
// Construction allocates a resource loader named after the asset.
// LoadAssetAsync queues the asset on it and starts its asynchronous load;
// the result reaches OnLoadDone, which hands the loaded template to the
// callback (InstantiateAsync: an instance of it, active, without a parent).
// An asset that fails to load or is not a template is logged, the callback
// hears null, and the resource loader goes back to its pool. Release (also
// the destructor) gives the resource loader back, dropping its references.
// The name given to the calls is the one of construction (a different one is
// refused, logged). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/SceneFileKinds.h"

namespace Engine {
class SceneObject;
}

namespace Ostrel {
class IRes;
class ResLoader;
} // namespace Ostrel

namespace Corbell::Game {

class IAssetLoadAdapter {
public:
    using ObjectCallback = std::function<void(Engine::SceneObject*)>;
    using AssetCallback = std::function<void(std::shared_ptr<Engine::TemplateAsset>)>;

    virtual ~IAssetLoadAdapter() = default;
    virtual void InstantiateAsync(const std::string& name, ObjectCallback callback) = 0;
    virtual void LoadAssetAsync(const std::string& name, AssetCallback callback) = 0;
    virtual void Release() = 0;
};

class AssetBundleLoader : public IAssetLoadAdapter {
public:
    explicit AssetBundleLoader(std::string name);
    ~AssetBundleLoader() override;
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    const std::string& name() const { return m_Name; }
    void InstantiateAsync(const std::string& name, ObjectCallback callback) override;
    void LoadAssetAsync(const std::string& name, AssetCallback callback) override;
    void Release() override;
    // The resource loader while it is held (null after Release).
    Ostrel::ResLoader* resLoader() const { return m_ResLoader; }

    // The completion step: the template to the callback on success, else
    // an error and the resource loader released.
    void OnLoadDone(bool result, Ostrel::IRes* res);

private:
    bool Start(const std::string& name);
    void OnResLoaded(bool result, Ostrel::IRes* res);
    void OnAllLoaded();

    Ostrel::ResLoader* m_ResLoader = nullptr;
    std::string m_Name;
    AssetCallback m_Callback;
    bool m_Result = false;
    Ostrel::IRes* m_Res = nullptr;
};

} // namespace Corbell::Game
