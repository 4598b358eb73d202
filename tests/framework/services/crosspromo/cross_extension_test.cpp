// Cross-promotion played and seen: the panel lists the apps of the app
// table with their pictures from a local server, a tap on a download button
// opens the app's link or its store page, and the picture is written to the
// build folder ("cross-extension-panel.png").
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/sdk/core/SDKConfig.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/services/crosspromo/CrossExtension.h"
#include "framework/services/remote/RemoteConfigMgr.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Application.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/input/InputScript.h"
#include "platform/net/local_http_server.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/framework/services/analytics_recorder.h"

namespace Ostrel {
namespace {

using Engine::Color32;

// A square picture of one colour, as PNG bytes.
std::string Png(Color32 colour) {
    // A single flat colour keeps its value when the picture is stretched, so the tests can find it
    // on a screenshot by counting pixels.
    Engine::Texture2D tex(8, 8, "pic");
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex.SetPixel32(x, y, colour);
    tex.Apply();
    const auto bytes = tex.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

// "Root/Child/..." of an object, for the input script.
std::string PathOf(Engine::SceneObject* go) {
    // Climbs from the object to its root and puts each parent's name in front. The path identifies
    // one object only if the names along it are unique among their siblings, which is why the tap
    // test renames a cell first.
    std::string path = go->name();
    for (Engine::Transform* t = go->transform()->parent(); t != nullptr; t = t->parent()) {
        path = t->sceneObject()->name() + "/" + path;
    }
    return path;
}

class CrossExtensionTest : public ::testing::Test {
protected:
    // The order matters: the server starts before the app table is loaded because the rows contain
    // its addresses, and the recorder settings are installed before the analytics hub is
    // initialised so that the hub picks up the recorder.
    void SetUp() override {
        server.Get("/one/icon.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = Png({230, 120, 30, 255});
            res.contentType = "image/png";
        });
        // Yellow, with a green value of 210 against 120 for the orange icon, so the colour ranges
        // in the last test cannot take one for the other.
        server.Get("/one/preview.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = Png({250, 210, 60, 255});
            res.contentType = "image/png";
        });
        server.Get("/two/icon.png", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            res.body = Png({40, 110, 220, 255});
            res.contentType = "image/png";
        });
        server.Start();
        m_OldId = Engine::Application::identifier();
        Engine::Application::identifier("org.test.game");
        // Four apps: the running one, one with a link and both pictures, one without a link, and
        // one whose link uses a scheme that must be refused. Their order here is the order in
        // which the panel is expected to list them.
        LoadApps({"org.test.game\tAndroid", "org.test.game.name\tThis Game", "com.other.one\tAndroid",
                  "com.other.one.name\tOrange Puzzle", "com.other.one.desc\tSlide the tiles.",
                  "com.other.one.icon\t" + server.Url("/one/icon.png"),
                  "com.other.one.download_android\thttps://apps.example.org/one",
                  "com.other.one.preview_image\t" + server.Url("/one/preview.png"), "com.other.two\tUniversal",
                  "com.other.two.name\tBlue Words", "com.other.two.desc\tFind the words.",
                  "com.other.two.icon\t" + server.Url("/two/icon.png"), "com.other.bad\tAndroid",
                  "com.other.bad.name\tBad Link", "com.other.bad.download_android\tjavascript:alert(1)"});
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::SetABMode(false);
        // No registry row holds the panel: the test registers it.
        UIDataTable::AddPanelData(SDKUI::CrossExtensionPanel, "", "SDK/CrossExtensionPanel", true, 0);
        SocialMgr::S().Init();
        // The recorder's list is shared by the process and may still hold lines from an earlier
        // test.
        testing::RecordedEvents().clear();
        testing::UseRecorderSettings();
        DataAnalysisMgr::S()->InitSupplement();
    }
    // The config, the tables and the path prefix are all process-wide, so each is cleared or
    // restored for the tests that follow.
    void TearDown() override {
        Engine::Http::AbortAll();
        Engine::Application::identifier(m_OldId);
        SDKConfig::SetInstance(nullptr);
        TDAppConfigTable::Clear();
        TDAppConfigTable::Reset();
        UIDataTable::Clear();
        PanelData::PREFIX_PATH.clear();
    }
    // Each row is a key and a value separated by a tab, placed below the three header lines the
    // text starts with. A second call replaces the earlier apps, which the auto-show test uses to
    // shrink the list to one.
    static void LoadApps(const std::vector<std::string>& rows) {
        std::string text = "key\tvalue\nstring\tstring\nId\tValue\n";
        for (const auto& r : rows) text += r + "\n";
        TDAppConfigTable::ParseText(text);
        TDAppConfigTable::Reset();
    }
    // Waits for the requests made so far before each frame, so their answers are ready when it
    // runs. A request started in one frame is therefore used in the next, and n has to cover the
    // longest such chain.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Http::WaitUntilIdle();
            engine.RunFrames(1);
        }
    }
    // Gives null when the panel did not open or has another type, so callers assert on the result.
    CrossExtensionPanel* OpenPanel() {
        UIMgr::S()->OpenTopPanel(SDKUI::CrossExtensionPanel, PanelListener());
        Frames(2);
        return dynamic_cast<CrossExtensionPanel*>(UIMgr::S()->FindPanel(SDKUI::CrossExtensionPanel));
    }
    // The views of the panel's visible cells, top first.
    static std::vector<CrossExtensionView*> Views(CrossExtensionPanel* panel) {
        std::vector<CrossExtensionView*> out;
        for (auto* v : panel->sceneObject()->GetComponentsInChildren<CrossExtensionView>(false)) out.push_back(v);
        // Sorted by height because the order in the object tree need not match the order on
        // screen. The tests use the index as the row, so index 0 is the topmost cell.
        std::sort(out.begin(), out.end(), [](CrossExtensionView* a, CrossExtensionView* b) {
            return a->transform()->position().y > b->transform()->position().y;
        });
        return out;
    }
    std::size_t Opened() const { return Engine::Application::openedUrls().size(); }

    Engine::EngineTestScope engine;
    testing::LogCapture log;
    LocalHttpServer server;
    std::string m_OldId;
};

TEST_F(CrossExtensionTest, ThePanelListsEveryAppAndItsPicturesAreSeen) {
    // Fixed before the panel opens, because the pixel thresholds below are only meaningful for a
    // known screen size.
    Engine::Screen::SetResolution(540, 960);
    CrossExtensionPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The running app is listed too.
    ASSERT_EQ(panel->handlerList().size(), 4u);
    EXPECT_EQ(panel->handlerList()[0].identifier(), "org.test.game");
    Frames(30); // the pictures arrive
    const auto views = Views(panel);
    ASSERT_GE(views.size(), 4u);
    std::vector<std::string> shown;
    for (auto* v : views) shown.push_back(v->shownIdentifier());
    EXPECT_EQ(shown, (std::vector<std::string>{"org.test.game", "com.other.one", "com.other.two", "com.other.bad"}));
    // Each icon was fetched once, although many frames passed with its cell visible.
    EXPECT_EQ(server.hits("/one/icon.png"), 1);
    EXPECT_EQ(server.hits("/two/icon.png"), 1);

    Engine::SoftwareRenderer renderer;
    const std::string file = (std::filesystem::current_path() / "cross-extension-panel.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
    // The file is read back from disk, so the checks apply to the written picture and not just to
    // the renderer's memory.
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    // Counts the pixels of the whole screenshot that satisfy the given test.
    auto count = [&](auto test) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += test(shot.GetPixel(x, y)) ? 1 : 0;
        return n;
    };
    // The two icons from the server show in their cells, the green buttons in each.
    EXPECT_GT(count([](Color32 c) { return c.r > 200 && c.g > 100 && c.g < 140 && c.b < 60; }), 1000);
    // A range around the icon's own {40, 110, 220}, wide enough for blended edges.
    EXPECT_GT(count([](Color32 c) { return c.r < 60 && c.g > 90 && c.g < 130 && c.b > 200; }), 1000);
    // About 500 pixels for each of the four buttons, checked as one total over the whole picture.
    EXPECT_GT(count([](Color32 c) { return c.r < 60 && c.g > 140 && c.g < 175 && c.b > 70 && c.b < 110; }), 4 * 500);
    // Dark text of the names on the white cards.
    EXPECT_GT(count([](Color32 c) { return c.r < 60 && c.g < 60 && c.b < 70; }), 500);
}

TEST_F(CrossExtensionTest, DownloadOpensAnAllowedLinkOrTheStorePage) {
    CrossExtensionPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const auto views = Views(panel);
    ASSERT_GE(views.size(), 4u);
    // The last field says whether a "CrossExt" event is expected: it goes with the store page and
    // not with the app's own link. Cell 0 is the running app and is not tapped.
    struct Case {
        int cell;
        const char* opened;
        bool crossExt;
    } cases[] = {
        {1, "https://apps.example.org/one", false},
        {2, "market://details?id=com.other.two", true},
        {3, "market://details?id=com.other.bad", true}, // a javascript: link is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // Emptied for each case, so the count below sees only the event of this tap.
        testing::RecordedEvents().clear();
        const std::size_t before = Opened();
        Engine::Button* button = views[static_cast<std::size_t>(c.cell)]->downloadButton();
        ASSERT_NE(button, nullptr);
        // A name no other cell has makes the path lead to this cell's button. The number keeps it
        // different from the cells renamed in earlier rounds.
        views[static_cast<std::size_t>(c.cell)]->sceneObject()->name("Tapped" + std::to_string(c.cell));
        ASSERT_TRUE(Engine::InputScript::TapObject(PathOf(button->sceneObject())));
        // Runs everything the scripted tap still has queued and one more frame for its effect to
        // show.
        Frames(Engine::InputScript::pendingFrames() + 1);
        ASSERT_EQ(Opened(), before + 1);
        EXPECT_EQ(Engine::Application::openedUrls().back(), c.opened);
        const bool sent = std::count(testing::RecordedEvents().begin(), testing::RecordedEvents().end(),
                                     "CrossExt:" + views[static_cast<std::size_t>(c.cell)]->shownIdentifier()) == 1;
        EXPECT_EQ(sent, c.crossExt);
    }
    EXPECT_EQ(log.Count("refused download link \"javascript:alert(1)\""), 1);
    RemoteConfigMgr::S().OpenAppDownloadUrl(nullptr); // no entry: nothing
    // Still the single refusal from the third case, so the call without an entry logged none.
    EXPECT_EQ(log.Count("refused"), 1);
}

// The view picks an app by itself as soon as it is instantiated, and the running app is excluded.
// updateCount tells how often it actually took on an entry, which is how the test notices an
// unwanted reload.
TEST_F(CrossExtensionTest, AnAutoShownViewPicksAnotherAppAndNeverReloadsTheSameEntry) {
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::ParseFile(std::string(CORBELL_SOURCE_DIR) +
                                                  "/Resources/UI/Panels/SDK/CrossExtensionView.prefab.json",
                                              "CrossExtensionView", &error);
    ASSERT_NE(tree, nullptr) << error.ToString();
    Engine::SceneObject* go = tree->Instantiate();
    auto* view = go->GetComponent<CrossExtensionView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->autoShow());
    EXPECT_NE(view->shownIdentifier(), "");
    EXPECT_NE(view->shownIdentifier(), "org.test.game");
    EXPECT_EQ(view->updateCount(), 1);
    Frames(10);
    // The two are added up because the pick is random. The total may even be 0, as the app with
    // the bad link has no icon; what matters is that it does not grow afterwards.
    const int hits = server.hits("/one/icon.png") + server.hits("/two/icon.png");

    const std::string same = view->shownIdentifier();
    // Four calls that must change nothing: the shown app by name, the same app by its table entry,
    // an app that is not in the table, and no entry at all.
    view->SetIdentifyer(same);
    view->SetIdentifyer(TDAppConfigTable::GetConfigHandler(same));
    view->SetIdentifyer(std::string("com.not.listed"));
    view->SetIdentifyer(static_cast<const TDAppConfigTable::ConfigHandler*>(nullptr));
    Frames(10);
    EXPECT_EQ(view->updateCount(), 1);
    EXPECT_EQ(view->shownIdentifier(), same);
    EXPECT_EQ(server.hits("/one/icon.png") + server.hits("/two/icon.png"), hits);

    // A table that lists only the running app: the auto-shown view shows nothing.
    LoadApps({"org.test.game\tAndroid", "org.test.game.name\tThis Game"});
    // A new instance of the same template, so it makes its pick from the table just loaded. With
    // the running app excluded, no candidate is left.
    auto* alone = tree->Instantiate()->GetComponent<CrossExtensionView>();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->shownIdentifier(), "");
    EXPECT_EQ(alone->updateCount(), 0);
}

TEST_F(CrossExtensionTest, ALoneViewShowsItsAppWithIconAndPreview) {
    Engine::Screen::SetResolution(540, 960);
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::ParseFile(std::string(CORBELL_SOURCE_DIR) +
                                                  "/Resources/UI/Panels/SDK/CrossExtensionView.prefab.json",
                                              "CrossExtensionView", &error);
    ASSERT_NE(tree, nullptr) << error.ToString();
    Engine::RectTransform* root = Engine::RectTransform::Create("Screen");
    root->sceneObject()->AddComponent<Engine::Canvas>();
    auto* scaler = root->sceneObject()->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The 540 x 960 screen is 0.72 times this size in width and about 0.72 in height, so the view
    // keeps its proportions whichever side the scaler follows.
    scaler->referenceResolution({750, 1334});
    Engine::SceneObject* go = tree->Instantiate(root->transform(), false);
    auto* view = go->GetComponent<CrossExtensionView>();
    ASSERT_NE(view, nullptr);
    view->SetIdentifyer(std::string("com.other.one")); // the random pick of the template, made sure
    Frames(30);

    Engine::SoftwareRenderer renderer;
    const std::string file = (std::filesystem::current_path() / "cross-extension-view.png").string();
    std::string why;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, file, &why)) << why;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &why)) << why;
    int icon = 0, preview = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const Color32 c = shot.GetPixel(x, y);
            // The green ranges, 100 to 140 for the icon and 190 to 230 for the preview, do not
            // overlap, so no pixel is counted twice.
            icon += c.r > 200 && c.g > 100 && c.g < 140 && c.b < 60 ? 1 : 0;
            preview += c.r > 230 && c.g > 190 && c.g < 230 && c.b < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(icon, 1000);
    // Works out as more than twice the icon's area: with 1500 icon pixels, the preview needs more
    // than 3000.
    EXPECT_GT(preview, 20 * icon / 10); // the preview is the large picture
}

} // namespace
} // namespace Ostrel
