#include <gtest/gtest.h>

#include <string>

#include "framework/resources/NetImageView.h"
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

class NetResTest : public testing::ResTest {
protected:
    NetResTest() {
        server.Get("/a.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = Png(4, 2); });
        server.Get("/b.png", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            gate.Wait();
            res.body = Png(8, 8);
        });
        server.Get("/t.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "héllo"; });
        server.Get("/bad.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "not a png"; });
        server.Start();
    }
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
    first->RegisterShowCallback(Ostrel::Run<>([&] { ++shown; }));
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

    const std::string name = "NetImage:" + server.Url("/a.png");
    IRes* res = mgr().GetRes(name, false);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->refCount(), 2);
    Engine::Object::DestroyImmediate(first->sceneObject());
    EXPECT_EQ(res->refCount(), 1);
    EXPECT_NE(res->asset(), nullptr);
    Engine::Object::DestroyImmediate(second->sceneObject());
    RunFrames(2);
    EXPECT_EQ(mgr().GetRes(name, false), nullptr);
}

TEST_F(NetResTest, KeepingTheOldPictureWhileTheNextLoads) {
    NetImageView* view = MakeView("view");
    view->hideWhenLoading(false);
    view->imageUrl(server.Url("/a.png"));
    auto* image = view->sceneObject()->GetComponent<Engine::RawImage>();
    ASSERT_TRUE(RunFramesUntil([&] { return image->enabled(); }));
    auto old = image->texture();

    view->imageUrl(server.Url("/b.png"));
    gate.WaitForArrivals(1);
    RunFrames(3);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->texture(), old) << "the old picture stays until the new one is there";
    EXPECT_NE(view->previousRes(), nullptr);
    gate.Open();
    ASSERT_TRUE(RunFramesUntil([&] { return image->texture() != old; }));
    EXPECT_EQ(image->texture()->width(), 8);
    EXPECT_EQ(view->previousRes(), nullptr);

    view->imageUrl(server.Url("/b.png"));  // the same address: nothing happens
    EXPECT_TRUE(image->enabled());
    view->hideWhenLoading(true);
    view->imageUrl("");
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(view->currentRes(), nullptr);
}

TEST_F(NetResTest, TextsFailuresAndAddressesOtherThanHttpAreRefused) {
    struct Case {
        std::string name;
        bool ok;
        const char* logPart;
    };
    const Case cases[] = {
        {"NetText:" + server.Url("/t.txt"), true, nullptr},
        {"NetImage:" + server.Url("/bad.png"), false, "WWW Errors:"},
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
            EXPECT_EQ(res->resState(), eResState::kWaiting);
        }
        loader->Recycle2Cache();
        log.Clear();
    }
    EXPECT_EQ(server.hits("/etc/hostname"), 0);
}

TEST_F(NetResTest, NamesAndHashes) {
    EXPECT_EQ(NetResBase::MakeHashCode("abc"), "Photo_1099313834");
    IRes* image = mgr().GetRes("NetImage:abc", true);
    IRes* text = mgr().GetRes("NetText:abc", true);
    ASSERT_NE(dynamic_cast<NetImageRes*>(image), nullptr);
    ASSERT_NE(dynamic_cast<NetTextRes*>(text), nullptr);
    EXPECT_NE(image, text);
    EXPECT_EQ(dynamic_cast<NetImageRes*>(image)->hashCode(), dynamic_cast<NetTextRes*>(text)->hashCode());
    EXPECT_EQ(dynamic_cast<NetImageRes*>(image)->url(), "abc");
    EXPECT_FALSE(image->LoadSync());
}

} // namespace
} // namespace Ostrel
