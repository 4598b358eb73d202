// Built-in resources ("Resources/" + path) and local audio files
// ("LocalMusic:" + file path).
#pragma once

#include <memory>
#include <string>

#include "framework/resources/AbstractRes.h"
#include "platform/assets/Resources.h"

namespace Ostrel {

// A resource in the application's built-in resources: "Resources/UI/UIRoot"
// loads the path "UI/UIRoot" through Engine::Resources.
class InternalRes : public BaseRes {
public:
    static constexpr const char* PREFIX_KEY = "Resources/";

    static IRes* Allocate(const std::string& name);
    // The name without "Resources/".
    std::string path() const;

    bool LoadSync() override;
    void LoadAsync() override;
    Engine::Routine StartRoutineTask(Run<> finish) override;
    void Recycle2Cache() override;
    void AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) override;
    void AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) override;

protected:
    float CalculateProgress() const override;
    void UnloadAsset() override;

private:
    Engine::ResourceRequestPtr m_ResourceRequest;
};

// A local audio file read as a clip ("LocalMusic:" + path of a WAV file).
class LocalAudioRes : public AbstractRes, public IDownloadTask {
public:
    static constexpr const char* PREFIX_KEY = "LocalMusic:";

    static IRes* Allocate(const std::string& name);
    void SetUrl(const std::string& url);

    bool LoadSync() override { return false; }
    bool UnloadImage(bool) override { return false; }
    void LoadAsync() override;
    Engine::Routine StartRoutineTask(Run<> finish) override;
    void Recycle2Cache() override;
    void OnCacheReset() override;

    // ---- IDownloadTask ----
    std::string localResPath() const override { return m_Url; }
    bool needDownload() const override { return refCount() > 0; }
    std::string url() const override { return m_Url; }
    int fileSize() const override { return 1; }
    bool logError() const override { return true; }
    void SetDownloadProgress(int, int) override {}
    void DeleteOldResFile() override {}
    void OnDownLoadResult(bool result) override;
    bool OnValidCheck(const std::vector<std::uint8_t>&) override { return true; }

protected:
    float CalculateProgress() const override { return m_Requesting ? 0.5f : 0.0f; }
    void OnReleaseRes() override;

private:
    std::string m_Url;
    bool m_Requesting = false;
};

} // namespace Ostrel
