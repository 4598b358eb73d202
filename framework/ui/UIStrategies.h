// Strategies the UI gives the generic pools and loaders.
//
// UIPoolStrategy: a scene-object pool whose container and returned objects
// sit on the hidden layer (10) and whose handed-out objects are on the UI
// layer (5), over each whole tree.
//
// UILoaderStrategy: a loader that, whenever one of its asset-bundle
// resources finishes loading (at once or asynchronously) with its bundle
// present, also queues every asset of that bundle (by asset name, from the
// last to the first, without listener, not last), so loading a UI bundle
// through it loads everything in it.
#pragma once

#include "framework/foundation/core/SceneObjectPool.h"
#include "framework/foundation/core/Singleton.h"
#include "framework/resources/ResDefine.h"

namespace Ostrel {

class UIPoolStrategy : public TSingleton<UIPoolStrategy>, public ISceneObjectPoolStrategy {
public:
    UIPoolStrategy() = default;
    void ProcessContainer(Engine::SceneObject* container) override;
    void OnAllocate(Engine::SceneObject* result) override;
    void OnRecycle(Engine::SceneObject* result) override;
};

class UILoaderStrategy : public TSingleton<UILoaderStrategy>, public AbstractResLoaderStrategy {
public:
    UILoaderStrategy() = default;
    using AbstractResLoaderStrategy::OnAsyncLoadFinish;
    using AbstractResLoaderStrategy::OnSyncLoadFinish;
    void OnSyncLoadFinish(ResLoader* loader, AssetBundleRes* res) override { QueueBundleAssets(loader, res); }
    void OnAsyncLoadFinish(ResLoader* loader, AssetBundleRes* res) override { QueueBundleAssets(loader, res); }

private:
    static void QueueBundleAssets(ResLoader* loader, AssetBundleRes* res);
};

} // namespace Ostrel
