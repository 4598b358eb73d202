/*
 * Brings assets from the built-in resources, and WAV files from disk, to the ready or failed
 * state. An asynchronous load marks itself kLoading, queues the object with ResMgr and does its
 * real work in StartRoutineTask, while LoadSync does everything in one call. Both routines look at
 * the reference count before they start, since the owners may have let go while the object was
 * queued, and both call finish on every exit. The objects come from pools, so what one use leaves
 * behind must be cleared before the next.
 */
#include "framework/resources/InternalRes.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/ResourcePath.h"

namespace Ostrel {

// ---- InternalRes -----------------------------------------------------------------------------

IRes* InternalRes::Allocate(const std::string& name) {
    InternalRes* res = ObjectPool<InternalRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    return res;
}

// Only a prefix at the very start is cut: "Resources/UI/UIRoot" gives "UI/UIRoot", and a name
// without it is returned whole.
std::string InternalRes::path() const {
    const std::string prefix = PREFIX_KEY;
    return m_Name.rfind(prefix, 0) == 0 ? m_Name.substr(prefix.size()) : m_Name;
}

bool InternalRes::LoadSync() {
    if (!CheckLoadAble() || m_Name.empty()) return false;
    m_ResState = eResState::kLoading;
    Engine::AssetPtr loaded = Engine::Resources::Default().Load(path());
    if (!loaded) {
        Log::e("Failed to Load Asset From Resources:" + path());
        OnResLoadFaild();
        return false;
    }
    m_Asset = std::move(loaded);
    resState(eResState::kReady);
    return true;
}

void InternalRes::LoadAsync() {
    if (!CheckLoadAble() || m_Name.empty()) return;
    m_ResState = eResState::kLoading;
    if (ResMgr* mgr = ResMgr::S())
        mgr->PostRoutineTask(this);
    else
        OnResLoadFaild();
}

Engine::Routine InternalRes::StartRoutineTask(Run<> finish) {
    if (refCount() <= 0) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    m_ResourceRequest = Engine::Resources::Default().LoadAsync(path());
    // The local copy keeps the request alive for the checks after the wait, because the member,
    // which serves CalculateProgress, is reset before them.
    Engine::ResourceRequestPtr request = m_ResourceRequest;
    Engine::WaitForAsync waitRequest{request};
    co_await waitRequest;
    m_ResourceRequest.reset();
    // A wait that ends with the request still not done counts as a failure, and the asset is not
    // looked at.
    if (!request->isDone()) {
        Log::e("Failed to Load Resources:" + m_Name);
        OnResLoadFaild();
    } else if (!request->asset()) {
        // Nothing at that path: a failed load, as the synchronous path
        // reports it, rather than a "ready" resource without an asset.
        Log::e("Failed to Load Asset From Resources:" + path());
        OnResLoadFaild();
    } else {
        m_Asset = request->asset();
        resState(eResState::kReady);
    }
    if (finish) finish();
}

float InternalRes::CalculateProgress() const { return m_ResourceRequest ? m_ResourceRequest->progress() : 0.0f; }

void InternalRes::UnloadAsset() { Engine::Resources::Default().Unload(m_Asset); }

void InternalRes::Recycle2Cache() { ObjectPool<InternalRes>::S().Recycle(this); }

// The resource hands itself over under its own type, so the strategy can treat it as an
// InternalRes; a null strategy is skipped.
void InternalRes::AcceptLoaderStrategySync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnSyncLoadFinish(loader, this);
}

void InternalRes::AcceptLoaderStrategyAsync(ResLoader* loader, IResLoaderStrategy* strategy) {
    if (strategy != nullptr) strategy->OnAsyncLoadFinish(loader, this);
}

// ---- LocalAudioRes -----------------------------------------------------------------------------

IRes* LocalAudioRes::Allocate(const std::string& name) {
    LocalAudioRes* res = ObjectPool<LocalAudioRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    const std::string prefix = PREFIX_KEY;
    // "LocalMusic:" has 11 characters, so "LocalMusic:/a/b.wav" gives "/a/b.wav". A name of 11
    // characters or fewer gives an empty path, which SetUrl ignores, and the load later fails with
    // "empty path".
    res->SetUrl(name.size() > prefix.size() ? name.substr(prefix.size()) : std::string());
    return res;
}

void LocalAudioRes::SetUrl(const std::string& url) {
    if (!url.empty()) m_Url = url;
}

void LocalAudioRes::LoadAsync() {
    if (!CheckLoadAble() || m_Name.empty()) return;
    m_ResState = eResState::kLoading;
    // Nothing has to be downloaded for a local file, so the load reports success to itself at once
    // and goes on to the queueing step.
    OnDownLoadResult(true);
}

void LocalAudioRes::OnDownLoadResult(bool result) {
    if (!result) {
        OnResLoadFaild();
        return;
    }
    // With no holder left the object returns to kWaiting; it is neither queued nor reported as
    // failed.
    if (refCount() <= 0) {
        m_ResState = eResState::kWaiting;
        return;
    }
    if (ResMgr* mgr = ResMgr::S())
        mgr->PostRoutineTask(this);
    else
        OnResLoadFaild();
}

Engine::Routine LocalAudioRes::StartRoutineTask(Run<> finish) {
    if (refCount() <= 0) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    // The file is read one frame after the request, as a file request would.
    const std::string requested = "file://" + m_Url;
    // While this is set, CalculateProgress reports 0.5; it covers just the one frame waited.
    m_Requesting = true;
    co_await Engine::NextFrame{};
    m_Requesting = false;
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::shared_ptr<Engine::AudioClip> clip;
    // An empty path, a failed read and a failed decode all leave clip null, so the single test
    // below handles the three, with error holding the reason.
    if (m_Url.empty()) {
        error = "empty path";
    } else if (Engine::ReadFileBytes(m_Url, Engine::Resources::kMaxFileBytes, bytes, &error)) {
        clip = Engine::AudioClip::DecodeWav(bytes.data(), bytes.size(), Engine::ResourceBaseName(m_Url), &error);
    }
    if (!clip) {
        Log::e("Res:{0}, WWW Errors:{1}", requested, error);
        OnResLoadFaild();
    } else if (refCount() <= 0) {
        // The last reference may have gone during the waited frame; the decoded clip is then
        // dropped instead of being published.
        OnResLoadFaild();
    } else {
        m_Asset = std::move(clip);
        resState(eResState::kReady);
    }
    if (finish) finish();
}

void LocalAudioRes::OnReleaseRes() { m_Asset.reset(); }

void LocalAudioRes::Recycle2Cache() { ObjectPool<LocalAudioRes>::S().Recycle(this); }

void LocalAudioRes::OnCacheReset() {
    AbstractRes::OnCacheReset();
    // SetUrl ignores an empty value, so without this a reused object given a bare prefix would
    // play the path of its earlier use.
    m_Url.clear();
}

} // namespace Ostrel
