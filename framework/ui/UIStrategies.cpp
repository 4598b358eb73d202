/*
 * Pooled UI objects are parked by moving their whole tree to another layer. A loaded bundle is
 * turned into further requests on the loader that fetched it, so one load call spreads to the
 * bundle's contents.
 */
#include "framework/ui/UIStrategies.h"

#include "framework/foundation/data/FilePath.h"
#include "framework/resources/AssetBundle.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/ResLoader.h"
#include "framework/ui/UITools.h"

namespace Ostrel {

void UIPoolStrategy::ProcessContainer(Engine::SceneObject* container) {
    UITools::SetObjectLayer(container, UITools::kHideLayer);
}

void UIPoolStrategy::OnAllocate(Engine::SceneObject* result) { UITools::SetObjectLayer(result, UITools::kShowLayer); }

void UIPoolStrategy::OnRecycle(Engine::SceneObject* result) { UITools::SetObjectLayer(result, UITools::kHideLayer); }

void UILoaderStrategy::QueueBundleAssets(ResLoader* loader, AssetBundleRes* res) {
    if (loader == nullptr || res == nullptr) return;
    // This shared_ptr holds the bundle for the whole walk, so entries stays valid while Add2Load
    // runs.
    std::shared_ptr<AssetBundle> bundle = res->assetBundle();
    if (!bundle) return;
    const auto& entries = bundle->entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        loader->Add2Load(PathHelper::FullAssetPath2Name(it->name), nullptr, false);
}

} // namespace Ostrel
