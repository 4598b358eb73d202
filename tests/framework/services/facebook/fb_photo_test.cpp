// Profile photos: the Graph path of a photo URL, the view's URL by its
// sizes, and the file cache in the photo folder (absent, present, damaged,
// not writable, released while it is read).
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/util/TextHash.h"
#include "framework/resources/ResMgr.h"
#include "framework/services/facebook/FBPhotoRes.h"
#include "framework/services/facebook/FBPhotoView.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "tests/framework/services/facebook/facebook_test_support.h"

namespace Ostrel::testing {
namespace {

namespace fs = std::filesystem;

// The captured log is part of the check: a size that cannot be read and an id that names no user
// are each reported, not just dropped from the path.
TEST(FBPhotoRes, PhotoUrlsBecomeGraphPaths) {
    LogCapture log;
    struct Case {
        const char* url;
        const char* path;
    };
    // The whole id is escaped, so a slash inside it cannot start a new path segment, and a percent
    // sign becomes %25, which keeps "%2e%2e" from being decoded to "..". A bare ".." has nothing
    // to escape, so it gives an empty path, as an empty id does. A size of 0 is still a whole
    // number and is sent.
    const Case cases[] = {
        {"123", "/123/picture"},
        {"123?50&60", "/123/picture?width=50&height=60"},
        {"123?0&0", "/123/picture?width=0&height=0"},
        {"123?fifty&60", "/123/picture"}, // no whole numbers: asked without the size
        {"123?50", "/123/picture"},
        // The id is one path segment, whatever it holds.
        {"12/../me?50&60", "/12%2F..%2Fme/picture?width=50&height=60"},
        {"a b&c=d#e", "/a%20b%26c%3Dd%23e/picture"},
        {"%2e%2e", "/%252e%252e/picture"},
        {"..?50&60", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FBPhotoRes::URL2FBGetParam(c.url), c.path);
    }
    // Two rows have an unreadable size, "fifty&60" and the lone "50". The two rows without a user
    // are "..?50&60" and the empty URL.
    EXPECT_EQ(log.Count("is not two whole numbers"), 2);
    EXPECT_EQ(log.Count("names no user; not asked"), 2);
    EXPECT_EQ(FBPhotoRes::CreatePhotoURL("123", 50, 60), "123?50&60");
    EXPECT_EQ(FBPhotoRes::MakeHashCode("123"), "FBPhoto_" + std::to_string(TextHash::Compute("123")));
}

class FBPhotoTest : public FacebookTest {
protected:
    FBPhotoTest() {
        Script(R"({"user": {"id": "1001"}, "pictures": {"1001": "Resources/UI/Panels/SDK/Facebook/SamplePhoto.jpg"}})");
        Start();
    }
    FBPhotoView* MakeView(int width, int height) {
        auto* go = Engine::SceneObject::Create("photo");
        // The image goes onto the scene object before the view that shows its photo there. The
        // pointers do not own the images and are not removed when a scene object is destroyed, so
        // after that only back() is the newest view's image.
        m_Images.push_back(go->AddComponent<Engine::RawImage>());
        auto* view = go->AddComponent<FBPhotoView>();
        view->photoSize(width, height);
        return view;
    }
    static std::shared_ptr<UserInfoBase> User(const std::string& id) {
        // Each call makes a new record, so two calls with one id give different objects that agree
        // only in userID.
        auto user = std::make_shared<FacebookUserInfo>();
        user->userID = id;
        return user;
    }
    static fs::path CacheFile(const std::string& url) {
        // The file name hashes the whole photo URL, size included. A view without sizes caches
        // 1001 under the hash of "1001", while a 96 by 96 view uses that of "1001?96&96".
        return fs::path(FilePath::persistentDataPath4Photo()) / FBPhotoRes::MakeHashCode(url);
    }
    // A fresh SDK stand-in, as in a later run (no requests yet).
    void NewSdk() {
        Engine::SocialNetworkSdk::Install(nullptr);
        // Unlike the fixture's first script, this one lists no pictures.
        Script(R"({"user": {"id": "1001"}})");
        Engine::SocialNetworkSdk::Current().Init(nullptr);
        Frame();
    }
    std::vector<Engine::RawImage*> m_Images;
};

TEST_F(FBPhotoTest, TheViewAsksBySizeOnlyWhenBothSizesAreSet) {
    struct Case {
        int width, height;
        const char* url;
        const char* request;
    };
    // A side of -1 counts as not set, and one unset side drops the size altogether: 64 and -1 give
    // plain "1002". Zero counts as set and is sent as 0&0.
    const Case cases[] = {
        {-1, -1, "1002", "GET /1002/picture"},
        {64, -1, "1002", "GET /1002/picture"},
        {0, 0, "1002?0&0", "GET /1002/picture?width=0&height=0"},
        {80, 40, "1002?80&40", "GET /1002/picture?width=80&height=40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        FBPhotoView* view = MakeView(c.width, c.height);
        view->userBase(User("1002"));
        EXPECT_EQ(view->prefixKey(), "FBPhoto:");
        EXPECT_EQ(view->imageUrl(), c.url);
        Frame();
        EXPECT_EQ(GraphRequests().back(), c.request);
        view->userBase(nullptr);
        EXPECT_EQ(view->imageUrl(), "");
    }
}

TEST_F(FBPhotoTest, TheSameUserTwiceDoesNotLoadAgain) {
    FBPhotoView* view = MakeView(96, 96);
    view->userBase(User("1001"));
    Frame();
    IRes* res = view->currentRes();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->resState(), eResState::kReady);
    view->userBase(User("1001")); // another record of the same user: the URL is the same
    Frame();
    // The same pointer shows that the resource was kept, not released and loaded anew.
    EXPECT_EQ(view->currentRes(), res);
    EXPECT_EQ(Requests("GET /1001/picture?width=96&height=96"), 1);
    ASSERT_NE(m_Images[0]->texture(), nullptr);
    EXPECT_TRUE(m_Images[0]->enabled());
}

TEST_F(FBPhotoTest, TheFirstLoadWritesAJpegInsideThePhotoFolderAndLaterRunsReadIt) {
    FBPhotoView* view = MakeView(-1, -1);
    view->userBase(User("1001"));
    Frame();
    ASSERT_NE(m_Images[0]->texture(), nullptr);
    const fs::path file = CacheFile("1001");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    // The backslash belongs to the folder's name here, so the file has to be joined to it as a
    // path of its own.
    EXPECT_EQ(file.parent_path().filename().string(), "Photos\\");
    // Nothing beside the folder under a joined name.
    EXPECT_FALSE(fs::exists(fs::path(m_Engine.persistentFolder()) / ("Photos\\" + FBPhotoRes::MakeHashCode("1001"))));
    std::ifstream in(file, std::ios::binary);
    // Zeroed first, so a file shorter than two bytes fails the checks for the JPEG start marker FF
    // D8.
    unsigned char head[2] = {};
    in.read(reinterpret_cast<char*>(head), 2);
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);

    // Released and removed, then asked again with a fresh SDK: no Graph request.
    Engine::Object::DestroyImmediate(view->sceneObject());
    // The resource has to be gone before the second view asks. If it were still held, it could be
    // handed out again and the file would not be read.
    Frame(2);
    NewSdk();
    FBPhotoView* again = MakeView(-1, -1);
    again->userBase(User("1001"));
    Frame(3);
    EXPECT_TRUE(GraphRequests().empty());
    ASSERT_NE(again->currentRes(), nullptr);
    EXPECT_EQ(again->currentRes()->resState(), eResState::kReady);
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(m_Images.back()->texture());
    ASSERT_NE(texture, nullptr);
    // Neither view set a size and no request went out, so this width comes from the cached file.
    EXPECT_EQ(texture->width(), 96);
}

TEST_F(FBPhotoTest, ACacheFileThatDoesNotDecodeFailsTheLoadAndIsDeleted) {
    const fs::path file = CacheFile("1001");
    fs::create_directories(file.parent_path());
    // Any file at this path is taken for the cached photo, so the load reads it and does not ask
    // Graph. Deleting it after the failed decode is what lets a later load recover.
    std::ofstream(file, std::ios::binary) << "not a picture";
    FBPhotoView* view = MakeView(-1, -1);
    view->userBase(User("1001"));
    Frame(3);
    EXPECT_TRUE(GraphRequests().empty());
    EXPECT_NE(view->currentRes()->resState(), eResState::kReady);
    EXPECT_FALSE(m_Images[0]->enabled());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(m_Log.Count("WWW Error:"), 1);

    // The next load asks the network and caches again.
    view->userBase(nullptr);
    // The user is cleared first because setting the same user again leaves the URL unchanged and
    // starts no load.
    view->userBase(User("1001"));
    Frame(3);
    EXPECT_EQ(Requests("GET /1001/picture"), 1);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(m_Images[0]->enabled());
}

TEST_F(FBPhotoTest, ACacheThatCannotBeWrittenIsLoggedAndThePhotoStillShows) {
    // A folder in the cache file's place: nothing can be written there.
    const fs::path file = CacheFile("1001");
    // The entry inside keeps the folder from being removed as an empty one, so it stays in the way
    // of the write.
    fs::create_directories(file / "inside");
    FBPhotoView* view = MakeView(-1, -1);
    view->userBase(User("1001"));
    Frame();
    EXPECT_EQ(Requests("GET /1001/picture"), 1);
    EXPECT_EQ(view->currentRes()->resState(), eResState::kReady);
    EXPECT_NE(m_Images[0]->texture(), nullptr);
    EXPECT_EQ(m_Log.Count("FBPhoto cache write failed:"), 1);
    // The failed write must not leave a temporary file beside the cache path either.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(FBPhotoTest, AFailedGraphRequestFailsTheLoad) {
    Engine::SocialNetworkSdk::Install(nullptr);
    Script(R"({"graph": {"GET /1002/picture": {"error": "private"}}})");
    Engine::SocialNetworkSdk::Current().Init(nullptr);
    Frame();
    FBPhotoView* view = MakeView(-1, -1);
    view->userBase(User("1002"));
    Frame();
    // After a failure the resource is back in the waiting state, not in a state of its own, and
    // the view still holds it.
    EXPECT_EQ(view->currentRes()->resState(), eResState::kWaiting);
    EXPECT_FALSE(m_Images[0]->enabled());
    EXPECT_FALSE(fs::exists(CacheFile("1002")));
}

TEST_F(FBPhotoTest, ReleasedWhileTheCacheIsReadNothingIsShownOrKept) {
    // The first view only fills the cache, so that the second one loads from the file and can be
    // destroyed in the middle of that read.
    FBPhotoView* first = MakeView(-1, -1);
    first->userBase(User("1001"));
    Frame();
    Engine::Object::DestroyImmediate(first->sceneObject());
    Frame(2);
    NewSdk();

    FBPhotoView* view = MakeView(-1, -1);
    view->userBase(User("1001"));
    IRes* res = view->currentRes();
    ASSERT_NE(res, nullptr);
    Frame(); // the routine has started and waits a frame
    Engine::Object::DestroyImmediate(view->sceneObject());
    // Enough frames for a read that was not stopped to finish and show itself in the checks below.
    Frame(3);
    EXPECT_TRUE(GraphRequests().empty());
    // The key is the view's prefixKey followed by its imageUrl.
    EXPECT_EQ(ResMgr::S()->GetRes("FBPhoto:1001", false), nullptr);
    EXPECT_EQ(m_Log.CountOfType(Engine::LogKind::Exception), 0);
}

} // namespace
} // namespace Ostrel::testing
