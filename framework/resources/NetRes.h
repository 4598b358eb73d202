// Network resources: "NetImage:" + address (a picture, held as a texture)
// and "NetText:" + address (a text file, held as a string).
//
//   ResLoader* loader = ResLoader::Allocate("Avatar", nullptr);
//   loader->Add2Load("NetImage:https://example.org/me.png", ResListener(this, &View::OnLoaded));
//   loader->LoadAsync();
//
// Shared by name like every resource: two loaders asking for one address
// download it once. The download runs as one of ResMgr's queued routines (at
// most 8 at once): a GET of the address through Engine::Http, 30 s time-out,
// at most kMaxBytes. Addresses come from outside (the social network, the
// cross-promotion table), so only http and https are requested; anything
// else fails the load with the error "Res:<url>, WWW Errors:<why>".
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/resources/AbstractRes.h"
#include "platform/net/Http.h"

namespace Ostrel {

// The part both kinds share; Derived gives PREFIX_KEY, the pool and the
// handling of the received bytes.
class NetResBase : public AbstractRes, public IDownloadTask {
public:
    static constexpr std::size_t kMaxBytes = 16u * 1024u * 1024u;
    static constexpr double kTimeoutSeconds = 30.0;

    void SetUrl(const std::string& url);
    const std::string& hashCode() const { return m_HashCode; }

    bool LoadSync() override { return false; }
    bool UnloadImage(bool) override { return false; }
    void LoadAsync() override;
    void DoLoadWork();
    Engine::Routine StartRoutineTask(Run<> finish) override;
    void OnCacheReset() override;

    // ---- IDownloadTask ----
    std::string localResPath() const override;
    bool needDownload() const override { return refCount() > 0; }
    std::string url() const override { return m_Url; }
    int fileSize() const override { return 1; }
    bool logError() const override { return true; }
    void SetDownloadProgress(int, int) override {}
    void DeleteOldResFile() override {}
    void OnDownLoadResult(bool result) override;
    bool OnValidCheck(const std::vector<std::uint8_t>&) override { return true; }

    // "Photo_" + the address's text hash in signed decimal.
    static std::string MakeHashCode(const std::string& url);

protected:
    float CalculateProgress() const override { return m_WWW ? m_WWW->downloadProgress() : 0.0f; }
    // Takes the received bytes; false (with *error set) fails the load.
    virtual bool AcceptBytes(const std::vector<std::uint8_t>& bytes, std::string* error) = 0;

    std::string m_Url;
    std::string m_HashCode;
    Engine::HttpRequestPtr m_WWW;
    // Marked stale at every reset: a routine of an earlier use of this pooled
    // object (which may be deleted by then) checks it before touching it.
    struct LoadToken {
        bool stale = false;
    };
    std::shared_ptr<LoadToken> m_Token = std::make_shared<LoadToken>();
};

class NetImageRes : public NetResBase {
public:
    static constexpr const char* PREFIX_KEY = "NetImage:";
    static IRes* Allocate(const std::string& name);
    void Recycle2Cache() override;

protected:
    bool AcceptBytes(const std::vector<std::uint8_t>& bytes, std::string* error) override;
    void OnReleaseRes() override;
};

class NetTextRes : public NetResBase {
public:
    static constexpr const char* PREFIX_KEY = "NetText:";
    static IRes* Allocate(const std::string& name);
    void Recycle2Cache() override;
    const void* rawAsset() const override { return m_HasText ? &m_RawAsset : nullptr; }
    // The downloaded text (empty before).
    const std::string& text() const { return m_RawAsset; }

protected:
    bool AcceptBytes(const std::vector<std::uint8_t>& bytes, std::string* error) override;
    void OnReleaseRes() override;

private:
    std::string m_RawAsset;
    bool m_HasText = false;
};

} // namespace Ostrel
