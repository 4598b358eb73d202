// Profile photos of the social network as resources: "FBPhoto:" + a photo
// URL text, either a user id ("1002") or "<id>?<width>&<height>"
// (CreatePhotoURL).
//
//   loader->Add2Load("FBPhoto:" + FBPhotoRes::CreatePhotoURL("1002", 96, 96), listener);
//
// The first load asks the social network for the picture (a Graph request
// for "/<id>/picture", with the size when given), keeps it as the asset and
// writes it as JPEG into the photo folder, named "FBPhoto_" + the URL
// text's TextHash in signed decimal. Every later load, in this run or the
// next, reads that file on the resource manager's routine queue instead; a
// cache file that does not decode fails the load and is deleted, so the
// next load asks the network again. Made by the creator the social layer
// registers in its Init; pooled. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/resources/AbstractRes.h"
#include "platform/sdk/SocialNetwork.h"

namespace Ostrel {

class FBPhotoRes : public AbstractRes {
public:
    static constexpr const char* PREFIX_KEY = "FBPhoto:";
    static constexpr std::size_t kMaxCacheFileBytes = 8u << 20;
    static constexpr int kJpegQuality = 90;

    // The creator registered for PREFIX_KEY.
    static IRes* Allocate(const std::string& name);
    // "<userID>?<width>&<height>".
    static std::string CreatePhotoURL(const std::string& userID, int width, int height);
    // The Graph path of a photo URL text: "/<id>/picture", or with a size
    // "/<id>/picture?width=<w>&height=<h>". A size that is no pair of whole
    // numbers is dropped (logged). The id is percent-encoded as one path
    // segment; an id that is empty, "." or ".." gives "" (logged): no request.
    static std::string URL2FBGetParam(const std::string& url);
    // "FBPhoto_" + the text's hash in signed decimal.
    static std::string MakeHashCode(const std::string& url);

    // An empty URL changes nothing.
    void SetUrl(const std::string& url);
    const std::string& url() const { return m_Url; }
    const std::string& hashCode() const { return m_HashCode; }
    // The cache file inside the photo folder.
    std::string localResPath() const;
    bool needDownload() const { return refCount() > 0; }
    int fileSize() const { return 1; }
    void DeleteOldResFile() {}

    bool UnloadImage(bool) override { return false; }
    bool LoadSync() override { return false; }
    void LoadAsync() override;
    void OnCacheReset() override;
    void Recycle2Cache() override;
    Engine::Routine StartRoutineTask(Run<> finish) override;

protected:
    float CalculateProgress() const override { return 0.0f; }
    void OnReleaseRes() override { m_Asset.reset(); }

private:
    void OnGraphAnswer(const Engine::SocialGraphResult& result);
    void WriteCache(const Engine::Texture2D& texture);

    std::string m_Url;
    std::string m_HashCode;
    // Marked stale at every reset: an answer or a routine of an earlier use
    // of this pooled object checks it before touching it.
    struct LoadToken {
        bool stale = false;
    };
    std::shared_ptr<LoadToken> m_Token = std::make_shared<LoadToken>();
};

} // namespace Ostrel
