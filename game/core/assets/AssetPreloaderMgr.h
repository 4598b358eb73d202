// The preload gate the gameplay start waits on: open once every added
// preloader has reported done (open with none).
#pragma once

#include "framework/foundation/core/Singleton.h"

#include <vector>

namespace Corbell::Game {

class IAssetPreloader {
public:
    virtual ~IAssetPreloader() = default;
    virtual void StartPreload() = 0;
};

class AssetPreloaderMgr : public Ostrel::TSingleton<AssetPreloaderMgr> {
public:
    void Init();
    // Starts and keeps a preloader not yet added; the caller keeps it alive.
    void AddAssetPreloader(IAssetPreloader* preloader);
    // A preloader finished.
    void OnLoadDone() { ++m_LoadDoneCount; }
    bool IsPreloaderDone() const { return m_LoadDoneCount >= static_cast<int>(m_AssetPreloaderList.size()); }

private:
    std::vector<IAssetPreloader*> m_AssetPreloaderList;
    int m_LoadDoneCount = 0;
};

} // namespace Corbell::Game
