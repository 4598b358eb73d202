/*
 * Implements the shortcuts that need the preferences, ads, skeleton and resource headers, keeping
 * those out of the class's own header. The mesh functions only forward to the framework. The day
 * check compares a stored text before and after the framework's own check, and the skeleton loader
 * runs load, assign and rebuild in that order.
 */
#include "game/core/base/GameExtensions.h"

#include "framework/foundation/core/Log.h"
#include "framework/resources/RenderExtensions.h"
#include "framework/resources/ResLoader.h"
#include "framework/sdk/ads/AdInterface.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

// The framework's check writes the key exactly when a new day begins (also
// for an empty or unreadable text), so a changed text means a new day.
bool GameExtensions::IsNewDayStored(const std::string& dayKey) {
    // Has to be read before the check, which may overwrite it.
    const std::string before = Engine::Prefs::GetString(dayKey, "");
    CustomExtensions::CheckIsNewDay(dayKey);
    // A text from an earlier day is replaced by today's, so the two differ and the answer is true;
    // a second call that day finds them equal and answers false.
    return before.empty() || Engine::Prefs::GetString(dayKey, "") != before;
}

bool GameExtensions::IsRewardReady(const std::string& adInterface) {
    Ostrel::AdInterface* ad = Ostrel::AdsMgr::S().GetAdInterface(adInterface);
    // The null test covers a name for which the manager has no interface.
    return ad != nullptr && ad->isAdReady();
}

// ---- animation and meshes -----------------------------------------------------

Engine::Vector3 GameExtensions::GetMeshSize(Engine::SceneObject* obj) {
    return Ostrel::RenderExtensions::GetMeshSize(obj);
}

Engine::Vector3 GameExtensions::GetMeshCenter(Engine::SceneObject* obj) {
    return Ostrel::RenderExtensions::GetMeshCenter(obj);
}

void GameExtensions::LoadSpinAnimSkeleton(Engine::Skeleton2D* skeletonAnimation, Ostrel::ResLoader* loader,
                                          const std::string& assetName) {
    if (skeletonAnimation == nullptr || loader == nullptr) return;
    Engine::AssetPtr asset = loader->LoadSync(assetName);
    auto data = Engine::AssetCast<Engine::SkeletonDefinition>(asset);
    // Only an asset of the wrong kind is logged here; when nothing was loaded, this stays silent
    // and data is null as well.
    if (asset && !data) Ostrel::Log::e("LoadSpinAnimSkeleton: \"" + assetName + "\" is not skeleton data");
    // Set even when data is null, so a failed load replaces the earlier definition. Reload must
    // come after, to build from the new one.
    skeletonAnimation->definition(data);
    skeletonAnimation->Reload(true);
}

} // namespace Corbell::Game
