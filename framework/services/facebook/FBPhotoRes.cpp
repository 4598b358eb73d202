/*
 * Turns a photo URL text into a texture, either by a Graph request or from the JPEG that an
 * earlier request left on disk. SetUrl derives the hash that names the cache file, LoadAsync picks
 * the route by whether that file exists, and StartRoutineTask reads it. Between start and answer
 * the pooled object may be reset and reused, so both routes hold the token of their own use and
 * stop once OnCacheReset has marked it stale. Otherwise they end with m_Asset set and kReady, or
 * in OnResLoadFaild.
 */
#include "framework/services/facebook/FBPhotoRes.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/ObjectPool.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/util/TextHash.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/Texture.h"
#include "platform/net/Http.h"

namespace Ostrel {

namespace {

// The end check makes the whole text count: "96" gives 96, while "96px", " 96" and "" give false.
// A minus sign is accepted.
bool ParseWhole(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

void RemoveFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

} // namespace

IRes* FBPhotoRes::Allocate(const std::string& name) {
    FBPhotoRes* res = ObjectPool<FBPhotoRes>::S().Allocate();
    if (res == nullptr) return nullptr;
    res->name(name);
    const std::string prefix = PREFIX_KEY;
    // The prefix is cut off by length, not compared: "FBPhoto:1002?96&96" leaves "1002?96&96". A
    // bare prefix leaves m_Url as it was, since SetUrl ignores an empty text.
    res->SetUrl(name.size() > prefix.size() ? name.substr(prefix.size()) : std::string());
    return res;
}

std::string FBPhotoRes::CreatePhotoURL(const std::string& userID, int width, int height) {
    return fmt::format("{0}?{1}&{2}", userID, width, height);
}

std::string FBPhotoRes::URL2FBGetParam(const std::string& url) {
    const std::size_t q = url.find('?');
    const std::string id = url.substr(0, q);
    if (id.empty() || id == "." || id == "..") {
        Log::e("FBPhoto: the user id \"{0}\" names no user; not asked", id);
        return {};
    }
    // The id comes from the network: one path segment, whatever it holds.
    const std::string segment = Engine::Http::Escape(id);
    if (q == std::string::npos) return fmt::format("/{0}/picture", segment);
    const std::string size = url.substr(q + 1);
    const std::size_t amp = size.find('&');
    int width = 0, height = 0;
    // The npos test must come first, because the second half starts at amp + 1. "96&128" splits
    // into 96 and 128; "96&128&1" fails on its second half.
    if (amp == std::string::npos || !ParseWhole(std::string_view(size).substr(0, amp), width) ||
        !ParseWhole(std::string_view(size).substr(amp + 1), height)) {
        Log::w("FBPhoto: size \"{0}\" of {1} is not two whole numbers; asking without it", size, id);
        return fmt::format("/{0}/picture", segment);
    }
    return fmt::format("/{0}/picture?width={1}&height={2}", segment, width, height);
}

std::string FBPhotoRes::MakeHashCode(const std::string& url) {
    return fmt::format("FBPhoto_{0}", TextHash::Compute(url));
}

void FBPhotoRes::SetUrl(const std::string& url) {
    if (url.empty()) return;
    m_Url = url;
    m_HashCode = MakeHashCode(url);
}

std::string FBPhotoRes::localResPath() const {
    // Inside the photo folder, whatever separator its name ends in.
    return (std::filesystem::path(FilePath::persistentDataPath4Photo()) / m_HashCode).string();
}

void FBPhotoRes::LoadAsync() {
    if (!CheckLoadAble() || m_Name.empty()) return;
    m_ResState = eResState::kLoading;
    std::error_code ec;
    if (std::filesystem::is_regular_file(localResPath(), ec)) {
        if (ResMgr* mgr = ResMgr::S()) mgr->PostRoutineTask(this);
        else OnResLoadFaild();
        return;
    }
    const std::string path = URL2FBGetParam(m_Url);
    if (path.empty()) {
        OnResLoadFaild();
        return;
    }
    // A copy of the pointer, because OnCacheReset puts a new token in m_Token; reading the member
    // later would miss the mark.
    const std::shared_ptr<LoadToken> token = m_Token;
    Engine::SocialNetworkSdk::Current().GraphRequest(
        path, Engine::SocialHttpMethod::Get, {}, [this, token](const Engine::SocialGraphResult& result) {
            if (token->stale) return; // this object was released (and maybe reused) meanwhile
            OnGraphAnswer(result);
        });
}

void FBPhotoRes::OnGraphAnswer(const Engine::SocialGraphResult& result) {
    if (!result.error.empty() || !result.texture) {
        Log::e("FBPhoto {0}: {1}", m_Url,
               result.error.empty() ? std::string("no picture in the answer") : result.error);
        OnResLoadFaild();
        return;
    }
    // The asset is in place before the state turns to kReady. A failed cache write is just logged
    // and does not fail the load.
    m_Asset = result.texture;
    WriteCache(*result.texture);
    resState(eResState::kReady);
}

void FBPhotoRes::WriteCache(const Engine::Texture2D& texture) {
    const std::string path = localResPath();
    std::error_code ec;
    // Removed before encoding, so a picture that cannot be encoded does not leave the older one to
    // be loaded next time.
    if (std::filesystem::is_regular_file(path, ec)) RemoveFile(path);
    const std::vector<std::uint8_t> bytes = texture.EncodeToJPG(kJpegQuality);
    std::string error;
    if (bytes.empty()) {
        Log::e("FBPhoto {0}: the picture could not be encoded; not cached", m_Url);
        return;
    }
    // The write goes through a temporary file: a failure leaves no partial file.
    if (!SafeFile::WriteAtomic(path, bytes, &error)) Log::e("FBPhoto cache write failed:{0}", error);
}

Engine::Routine FBPhotoRes::StartRoutineTask(Run<> finish) {
    const std::shared_ptr<LoadToken> token = m_Token;
    if (refCount() <= 0) {
        OnResLoadFaild();
        if (finish) finish();
        co_return;
    }
    const std::string path = localResPath();
    co_await Engine::NextFrame{};
    // After a reset the object may serve another photo, so this exit uses nothing but token and
    // finish.
    if (token->stale) {
        if (finish) finish();
        co_return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::vector<std::uint8_t> bytes;
    std::string error;
    // ec goes first, since size holds no real length after an error. A file of exactly 8388608
    // bytes still passes the next test.
    if (ec) {
        error = ec.message();
    } else if (size > kMaxCacheFileBytes) {
        error = "larger than 8 MiB";
    } else {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) error = "cannot be read";
    }
    std::shared_ptr<Engine::Texture2D> texture;
    if (error.empty()) texture = Engine::Texture2D::DecodeJpeg(bytes.data(), bytes.size(), m_HashCode, &error);
    if (!texture) {
        Log::e("WWW Error:{0}: {1}", path, error);
        // A damaged cache would fail every later run too: the next load asks again.
        RemoveFile(path);
        OnResLoadFaild();
    } else if (refCount() <= 0) {
        // No one holds the resource now: the texture is dropped, but the file decoded well and
        // stays for the next load.
        OnResLoadFaild();
    } else {
        m_Asset = std::move(texture);
        resState(eResState::kReady);
    }
    if (finish) finish();
}

void FBPhotoRes::OnCacheReset() {
    AbstractRes::OnCacheReset();
    // The old token is marked before it is replaced: pending work holds that one, and the next
    // load needs a fresh one that is not stale.
    m_Token->stale = true;
    m_Token = std::make_shared<LoadToken>();
    m_Asset.reset();
    m_Url.clear();
    m_HashCode.clear();
    m_ResState = eResState::kWaiting;
}

void FBPhotoRes::Recycle2Cache() { ObjectPool<FBPhotoRes>::S().Recycle(this); }

} // namespace Ostrel
