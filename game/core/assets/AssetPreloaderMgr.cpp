/*
 * Starts each newly added preloader once and lists it; the gate opens when the done count reaches
 * the list's size.
 */
#include "game/core/assets/AssetPreloaderMgr.h"

#include "framework/foundation/core/Log.h"

#include <algorithm>

namespace Corbell::Game {

void AssetPreloaderMgr::Init() { Ostrel::Log::i("Asset preloader start........"); }

void AssetPreloaderMgr::AddAssetPreloader(IAssetPreloader* preloader) {
    if (preloader == nullptr) return;
    if (std::find(m_AssetPreloaderList.begin(), m_AssetPreloaderList.end(), preloader) != m_AssetPreloaderList.end()) return;
    // A preloader that reports done inside StartPreload is counted before it is listed; the two
    // totals agree again after push_back.
    preloader->StartPreload();
    m_AssetPreloaderList.push_back(preloader);
}

} // namespace Corbell::Game
