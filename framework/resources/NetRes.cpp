/*
 * Fetches pictures and texts over HTTP and keeps them as resources. LoadAsync passes through
 * DoLoadWork and OnDownLoadResult to ResMgr's queue, and StartRoutineTask makes the request; the
 * two kinds differ in what AcceptBytes does with the body. The objects are pooled, so a routine
 * can outlive the use that started it, and a shared token tells it so. Every exit of the routine
 * calls finish.
 */
#include "framework/resources/NetRes.h"


#include <fmt/format.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/foundation/util/TextHash.h"
#include "framework/resources/NetPicture.h"
#include "framework/resources/ResFactory.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/Texture.h"

namespace Ostrel {

namespace {

// The last argument limits the picture pool to 20 cached objects; the text kind below sets no
// limit of its own.
const ResFactory::DefaultKind s_NetImageKind(ResFactory::DefaultSlot::NetImage, NetImageRes::PREFIX_KEY,
                                             ResFactory::ResCreator(&NetImageRes::Allocate),
                                             [] { ObjectPool<NetImageRes>::S().maxCacheCount(20); });
const ResFactory::DefaultKind s_NetTextKind(ResFactory::DefaultSlot::NetText, NetTextRes::PREFIX_KEY,
                                            ResFactory::ResCreator(&NetTextRes::Allocate));

template <class T>
IRes* AllocateNamed(const std::string& name) {
    T* res = ObjectPool<T>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    const std::string prefix = T::PREFIX_KEY;
    res->SetUrl(name.size() > prefix.size() ? name.substr(prefix.size()) : std::string());
    return res;
}

} // namespace

std::string NetResBase::MakeHashCode(const std::string& url) { return fmt::format("Photo_{0}", TextHash::Compute(url)); }

void NetResBase::SetUrl(const std::string& url) {
    if (url.empty()) return;
    m_Url = url;
    // The hash follows the address; it serves as the local file name and as the name of the
    // decoded texture.
    m_HashCode = MakeHashCode(url);
}

std::string NetResBase::localResPath() const { return fmt::format("{0}{1}", FilePath::persistentDataPath4Photo(), m_HashCode); }

void NetResBase::LoadAsync() {
    if (!CheckLoadAble() || m_Name.empty()) return;
    DoLoadWork();
}

void NetResBase::DoLoadWork() {
    m_ResState = eResState::kLoading;
    // No bytes have arrived yet: true only moves the load on to the queueing step, and the request
    // is made in the routine.
    OnDownLoadResult(true);
}

void NetResBase::OnDownLoadResult(bool result) {
    if (!result) {
        OnResLoadFaild();
        return;
    }
    if (refCount() <= 0) {
        m_ResState = eResState::kWaiting;
        return;
    }
    if (ResMgr* mgr = ResMgr::S()) mgr->PostRoutineTask(this);
    else OnResLoadFaild();
}

Engine::Routine NetResBase::StartRoutineTask(Run<> finish) {
    // Taken before the first suspension: later this object may be gone, and only the routine's own
    // copy can still be read.
    const std::shared_ptr<LoadToken> token = m_Token;
    if (refCount() <= 0) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    if (!Engine::Http::IsAllowedUrl(m_Url)) {
        Log::e("Res:{0}, WWW Errors:{1}", m_Url, "only http and https addresses are requested");
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    Engine::HttpRequestOptions options;
    options.url = m_Url;
    options.timeoutSeconds = kTimeoutSeconds;
    options.maxBodyBytes = kMaxBytes;
    m_WWW = Engine::Http::Get(options);
    // The loop polls this copy because OnCacheReset clears m_WWW, perhaps on an object that is
    // deleted before the routine resumes.
    Engine::HttpRequestPtr request = m_WWW;
    while (!request->isDone()) co_await Engine::NextFrame{};
    if (token->stale) {
        // This object was released (and maybe reused or deleted) meanwhile.
        if (finish) finish();
        co_return;
    }
    m_WWW.reset();
    std::string error;
    if (!request->succeeded()) {
        Log::e("Res:{0}, WWW Errors:{1}", m_Url, request->error());
        OnResLoadFaild();
    } else if (refCount() <= 0) {
        // Tested before AcceptBytes, so a picture nobody holds any more is not decoded.
        OnResLoadFaild();
    } else if (!AcceptBytes(request->bytes(), &error)) {
        Log::e("Res:{0}, WWW Errors:{1}", m_Url, error);
        OnResLoadFaild();
    } else {
        resState(eResState::kReady);
    }
    if (finish) finish();
}

void NetResBase::OnCacheReset() {
    AbstractRes::OnCacheReset();
    // The old token is marked before it is replaced. A waiting routine still holds that one, while
    // the next use starts with a fresh token; in the other order the new use would be stale from
    // the start.
    m_Token->stale = true;
    m_Token = std::make_shared<LoadToken>();
    if (m_WWW) m_WWW->Abort();
    m_WWW.reset();
    m_Url.clear();
    m_HashCode.clear();
    m_ResState = eResState::kWaiting;
}

// ---- NetImageRes ------------------------------------------------------------------------------

IRes* NetImageRes::Allocate(const std::string& name) { return AllocateNamed<NetImageRes>(name); }

void NetImageRes::Recycle2Cache() { ObjectPool<NetImageRes>::S().Recycle(this); }

bool NetImageRes::AcceptBytes(const std::vector<std::uint8_t>& bytes, std::string* error) {
    auto texture = NetPicture::Decode(bytes, m_HashCode, error);
    if (!texture) return false;
    // Reached only after a successful decode, so a refused body leaves m_Asset as it was.
    m_Asset = std::move(texture);
    return true;
}

void NetImageRes::OnReleaseRes() { m_Asset.reset(); }

// ---- NetTextRes -------------------------------------------------------------------------------

IRes* NetTextRes::Allocate(const std::string& name) { return AllocateNamed<NetTextRes>(name); }

void NetTextRes::Recycle2Cache() { ObjectPool<NetTextRes>::S().Recycle(this); }

bool NetTextRes::AcceptBytes(const std::vector<std::uint8_t>& bytes, std::string* /*error*/) {
    m_RawAsset.assign(bytes.begin(), bytes.end());
    // An empty body is a valid text; this flag lets rawAsset tell it from a text not yet loaded.
    m_HasText = true;
    return true;
}

void NetTextRes::OnReleaseRes() {
    m_Asset.reset();
    m_RawAsset.clear();
    m_HasText = false;
}

} // namespace Ostrel
