/*
 * Drives pictures and texts loaded over HTTP against a server run inside the test process. A
 * request starts from an image view's address or from a loader; frames are then run until the
 * image is enabled or the listener was called, and the outcome is read from the view, the resource
 * manager and the captured log. One route waits at a gate, which lets a test look at the state
 * while a download is in flight. The gate has to be open before the server is stopped. The last
 * cases check decoding and naming without waiting for a download.
 */
#include <gtest/gtest.h>

#include <string>

#include <turbojpeg.h>

#include <vector>

#include "framework/resources/NetImageView.h"
#include "framework/resources/NetPicture.h"
#include "framework/resources/NetRes.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Engine.h"
#include "platform/net/local_http_server.h"
#include "platform/ui/Image.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel {
namespace {

std::string Png(int w, int h) {
    Engine::Texture2D texture(w, h, Engine::TextureFormat::RGBA32, false, "t");
    auto bytes = texture.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// A JPEG written here: the top half red, the bottom half blue.
std::string Jpeg(int w, int h) {
    // The width is widened before the multiplication, so the product is not computed in int. A 16
    // by 8 picture takes 384 bytes.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows lie top first without padding: x 3, y 2 at width 16 starts at byte (2 * 16 + 3)
            // * 3 = 105.
            unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            const bool top = y < h / 2;
            p[0] = top ? 255 : 0, p[1] = 0, p[2] = top ? 0 : 255;
        }
    tjhandle handle = tjInitCompress();
    // Left null with size 0, so TurboJPEG allocates the output itself; that buffer must go back
    // through tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // 4:4:4 sampling keeps colour at full resolution, so red and blue do not mix across the middle
    // edge through shared chroma samples.
    const int rc = tjCompress2(handle, rgb.data(), w, w * 3, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
    // The bytes are copied out before the buffer is freed. A failed compression gives an empty
    // string.
    std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(out), size) : std::string();
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// Serves fixed bodies under short paths and gives the tests a view to point at them. The routes
// are registered before the server starts.
class NetResTest : public testing::ResTest {
protected:
    NetResTest() {
        server.Get("/a.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = Png(4, 2); });
        // The handler stops at the gate, so this picture stays in flight until a test, or the
        // destructor, opens it.
        server.Get("/b.png", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            gate.Wait();
            res.body = Png(8, 8);
        });
        server.Get("/t.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "héllo"; });
        // The body is 9 bytes long, a number the expected log text of the refusal test repeats.
        server.Get("/bad.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "not a png"; });
        server.Get("/p.jpg", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = Jpeg(16, 8); });
        server.Start();
    }
    // The order matters: the gate opens first so that a handler blocked in it can return, then the
    // client's requests are aborted, then the server stops. This body runs before the base
    // destructor, so the engine is still there.
    ~NetResTest() override {
        gate.Open();
        Engine::Http::AbortAll();
        server.Stop();
    }
    NetImageView* MakeView(const std::string& name) {
        auto* go = Engine::SceneObject::Create(name);
        go->AddComponent<Engine::RawImage>();
        return go->AddComponent<NetImageView>();
    }

    LocalHttpServer server;
    Gate gate;
    testing::LogCapture log;
};

TEST_F(NetResTest, APictureSharedByTwoViewsIsDownloadedOnceAndFreedAfterBoth) {
    NetImageView* first = MakeView("first");
    NetImageView* second = MakeView("second");
    int shown = 0;
    // Registered on the first view alone, so the count of 1 below is that view's own and not a sum
    // over both.
    first->RegisterShowCallback(Ostrel::Run<>([&] { ++shown; }));
    // Both addresses are set before a frame runs, so the second view asks while the first download
    // is still pending and must join it.
    first->imageUrl(server.Url("/a.png"));
    second->imageUrl(server.Url("/a.png"));
    auto* image = first->sceneObject()->GetComponent<Engine::RawImage>();
    EXPECT_FALSE(image->enabled()) << "hidden while it loads";
    ASSERT_TRUE(RunFramesUntil([&] { return image->enabled(); }));
    EXPECT_EQ(server.hits("/a.png"), 1);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(image->texture(), nullptr);
    EXPECT_EQ(image->texture()->width(), 4);
    EXPECT_EQ(second->sceneObject()->GetComponent<Engine::RawImage>()->texture(), image->texture());

    // The manager knows the picture by its kind prefix followed by the whole address.
    const std::string name = "NetImage:" + server.Url("/a.png");
    IRes* res = mgr().GetRes(name, false);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->refCount(), 2);
    // Destroying a view gives its reference back within the call: the count falls from 2 to 1 and
    // the asset stays for the other view.
    Engine::Object::DestroyImmediate(first->sceneObject());
    EXPECT_EQ(res->refCount(), 1);
    EXPECT_NE(res->asset(), nullptr);
    Engine::Object::DestroyImmediate(second->sceneObject());
    // Removal from the registry happens in a frame, not in the release. After it res may no longer
    // be used, so the lookup goes by name.
    RunFrames(2);
    EXPECT_EQ(mgr().GetRes(name, false), nullptr);
}

TEST_F(NetResTest, KeepingTheOldPictureWhileTheNextLoads) {
    NetImageView* view = MakeView("view");
    view->hideWhenLoading(false);
    view->imageUrl(server.Url("/a.png"));
    auto* image = view->sceneObject()->GetComponent<Engine::RawImage>();
    ASSERT_TRUE(RunFramesUntil([&] { return image->enabled(); }));
    // This shared pointer keeps the first texture alive, so the next one cannot take its address
    // and the comparisons below stay meaningful.
    auto old = image->texture();

    view->imageUrl(server.Url("/b.png"));
    // Once the request has reached the gate, the new picture is certainly still loading during the
    // frames that follow.
    gate.WaitForArrivals(1);
    RunFrames(3);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->texture(), old) << "the old picture stays until the new one is there";
    // The view holds two resources now: the shown one as previous, the loading one as current.
    EXPECT_NE(view->previousRes(), nullptr);
    gate.Open();
    ASSERT_TRUE(RunFramesUntil([&] { return image->texture() != old; }));
    // Width 8 tells the new picture from the old one, which is 4 wide.
    EXPECT_EQ(image->texture()->width(), 8);
    EXPECT_EQ(view->previousRes(), nullptr);

    view->imageUrl(server.Url("/b.png"));  // the same address: nothing happens
    EXPECT_TRUE(image->enabled());
    // With hiding switched on again, an empty address hides the image and drops the current
    // resource without a frame being run.
    view->hideWhenLoading(true);
    view->imageUrl("");
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(view->currentRes(), nullptr);
}

// The resource manager frees every resource when its object goes; a view
// still holding pictures then must only forget them.
class NetViewTeardownTest : public NetResTest {
protected:
    // A view kept across scene loads, made after the manager (so a teardown
    // reaches the manager first), showing one picture while the next loads.
    NetImageView* ViewHoldingTwoPictures() {
        // Called for its effect alone: the manager has to exist before the view is made.
        mgr();
        NetImageView* view = MakeView("kept");
        Engine::Object::KeepAcrossSceneLoads(view->sceneObject());
        view->hideWhenLoading(false);
        view->imageUrl(server.Url("/a.png"));
        auto* image = view->sceneObject()->GetComponent<Engine::RawImage>();
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(RunFramesUntil([&] { return image->enabled(); }));
        view->imageUrl(server.Url("/b.png"));
        // The gate is still closed on return, so the second picture remains in flight for the
        // caller.
        gate.WaitForArrivals(1);
        EXPECT_NE(view->previousRes(), nullptr);
        EXPECT_NE(view->currentRes(), nullptr);
        return view;
    }
};

TEST_F(NetViewTeardownTest, TheManagerDestroyedFirstLeavesTheViewHoldingNothing) {
    NetImageView* view = ViewHoldingTwoPictures();
    Engine::Object::DestroyImmediate(mgr().sceneObject());
    EXPECT_EQ(view->currentRes(), nullptr);
    EXPECT_EQ(view->previousRes(), nullptr);
    // The view goes after the manager; with both its pointers null it has nothing left to release.
    Engine::Object::DestroyImmediate(view->sceneObject());
}

TEST_F(NetViewTeardownTest, TheWorldTeardownReachesTheViewAfterTheManager) {
    ViewHoldingTwoPictures();
    gate.Open();
    Engine::Http::AbortAll();
    // Reset on its own line: a plain assignment would build the new engine scope before destroying
    // the old one.
    m_Engine.reset();
    m_Engine = std::make_unique<Engine::EngineTestScope>(); // the address sanitizer checks the teardown
}

TEST_F(NetResTest, TextsFailuresAndAddressesOtherThanHttpAreRefused) {
    struct Case {
        std::string name;
        bool ok;
        // Text the log must contain once; null for the case that succeeds, where no log is
        // checked.
        const char* logPart;
    };
    const Case cases[] = {
        {"NetText:" + server.Url("/t.txt"), true, nullptr},
        {"NetImage:" + server.Url("/bad.png"), false, "WWW Errors:body of 9 bytes is neither PNG nor JPEG"},
        {"NetText:" + server.Url("/none.txt"), false, "WWW Errors:HTTP 404"},
        {"NetText:file:///etc/hostname", false, "only http and https"},
        {"NetImage:ftp://127.0.0.1/x.png", false, "only http and https"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResLoader* loader = ResLoader::Allocate("NetTest", nullptr);
        int results = 0;
        bool result = false;
        loader->Add2Load(c.name, ResListener([&](bool r, IRes*) { ++results, result = r; }));
        loader->LoadAsync();
        // Waits for the listener rather than for success, so a refused address ends the wait too.
        ASSERT_TRUE(RunFramesUntil([&] { return results > 0; }));
        EXPECT_EQ(result, c.ok);
        if (c.logPart) {
            EXPECT_EQ(log.Count(c.logPart), 1) << c.logPart;
        }
        IRes* res = mgr().GetRes(c.name, false);
        ASSERT_NE(res, nullptr);
        if (c.ok) {
            ASSERT_NE(res->rawAsset(), nullptr);
            EXPECT_EQ(*static_cast<const std::string*>(res->rawAsset()), "héllo");
        } else {
            // A failed load goes back to waiting. The resource is still registered because the
            // loader holds it until the recycle below.
            EXPECT_EQ(res->resState(), eResState::kWaiting);
        }
        loader->Recycle2Cache();
        // Two cases expect the same refusal text, so without clearing the second would count 2.
        log.Clear();
    }
    EXPECT_EQ(server.hits("/etc/hostname"), 0);
}

TEST_F(NetResTest, AJpegPictureShowsRightSideUp) {
    NetImageView* view = MakeView("photo");
    view->imageUrl(server.Url("/p.jpg"));
    auto* image = view->sceneObject()->GetComponent<Engine::RawImage>();
    ASSERT_TRUE(RunFramesUntil([&] { return image->enabled(); }));
    // The image hands out the base texture type, while reading pixels needs a Texture2D.
    auto texture = std::dynamic_pointer_cast<Engine::Texture2D>(image->texture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 16);
    EXPECT_EQ(texture->height(), 8);
    // Rows are kept bottom first: the top of the picture is the last row.
    const Engine::Color32 top = texture->GetPixel32(8, 7), bottom = texture->GetPixel32(8, 0);
    // JPEG is lossy, so the colours are checked against wide limits and not against 255 and 0.
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
    // JPEG carries no alpha, so the decoder has to fill in full opacity.
    EXPECT_EQ(top.a, 255);
}

TEST(NetPictureTest, BodiesAreSniffedAndDamagedOnesRefused) {
    auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    std::string jpeg = Jpeg(4, 4);
    // The first 20 bytes keep the JPEG start marker, so the body is still recognised as one, but
    // the image data is gone.
    std::string cut = jpeg.substr(0, 20);
    struct Case {
        std::string body;
        bool ok;
        const char* why;
    };
    const Case cases[] = {
        {Png(3, 2), true, ""},
        {jpeg, true, ""},
        {cut, false, "damaged JPEG"},
        {"GIF89a......", false, "neither PNG nor JPEG"},
        {"", false, "empty body"},
    };
    for (const Case& c : cases) {
        std::string why;
        auto texture = NetPicture::Decode(bytes(c.body), "n", &why);
        EXPECT_EQ(texture != nullptr, c.ok) << c.why;
        if (!c.ok) {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST_F(NetResTest, NamesAndHashes) {
    // The exact text is pinned, so a change to the hash or to its prefix shows here.
    EXPECT_EQ(NetResBase::MakeHashCode("abc"), "Photo_1099313834");
    IRes* image = mgr().GetRes("NetImage:abc", true);
    IRes* text = mgr().GetRes("NetText:abc", true);
    ASSERT_NE(dynamic_cast<NetImageRes*>(image), nullptr);
    ASSERT_NE(dynamic_cast<NetTextRes*>(text), nullptr);
    EXPECT_NE(image, text);
    // The hash is taken from the address after the kind prefix: both have abc there and agree,
    // though they are two resources.
    EXPECT_EQ(dynamic_cast<NetImageRes*>(image)->hashCode(), dynamic_cast<NetTextRes*>(text)->hashCode());
    EXPECT_EQ(dynamic_cast<NetImageRes*>(image)->url(), "abc");
    EXPECT_FALSE(image->LoadSync());
}

} // namespace
} // namespace Ostrel
