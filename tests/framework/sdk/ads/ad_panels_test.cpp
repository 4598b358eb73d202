// The mixed-ad panel, the native-ad views and the ad test panels, opened
// from their templates through the UI manager (tests register the panel
// ids; the game's registry rows come with the game).
#include <filesystem>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Run.h"
#include "framework/sdk/ads/AdTestPanels.h"
#include "framework/sdk/ads/CreditMixAdDisplayPanel.h"
#include "framework/sdk/ads/NativeAdViews.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "framework/ui/widgets/USimpleListView.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tests/framework/sdk/ads/ads_fixture.h"

namespace Ostrel::adtest {
namespace {

// The game's id of the mixed-ad panel.
constexpr int kMixPanelId = 24;
// A test id for the video panel, which has none.
constexpr int kVideoPanelId = 200101;

// Starts each test with the panel ids registered and the default ads running. Open then brings up
// a panel and hands it back as its own type.
class AdPanelTest : public AdsTest {
protected:
    AdPanelTest() {
        // The {0} is filled with a panel's template path, such as SDK/AdTestPanel. It is set
        // before panels are added and opened.
        PanelData::PREFIX_PATH = "Resources/UI/Panels/{0}";
        UIDataTable::SetABMode(false);
        UIDataTable::AddPanelData(kMixPanelId, "CreditMixAdDisplayPanel", CreditMixAdDisplayPanel::kTemplate, true, 1);
        UIDataTable::AddPanelData(SDKUI::NativeAdPanel, "NativeAdPanel", "SDK/NativeAdPanel", true, 0);
        UIDataTable::AddPanelData(SDKUI::AdTestPanel, "AdTestPanel", "SDK/AdTestPanel", true, 0);
        UIDataTable::AddPanelData(kVideoPanelId, "ADVideoPanel", "SDK/ADVideoPanel", true, 0);
        StartAds();
    }
    ~AdPanelTest() override {
        // The panel table and the handler source are static and would carry over into the next
        // test. The source may also capture a handler that belongs to one test's scene.
        UIDataTable::Clear();
        NativeAdView::handlerSource(nullptr);
    }
    template <class P, class Id>
    P* Open(Id id, const Args& args = EmptyArgs) {
        UIMgr::S()->OpenPanel(id, args);
        // OpenPanel builds the panel, but it is shown on a later pass, so frames run before it is
        // looked up. The result is null if the panel has closed itself by then or is of another
        // type.
        engine.RunFrames(2);
        return dynamic_cast<P*>(UIMgr::S()->FindPanel(id));
    }
    AdMixAdInterface* Mix() { return dynamic_cast<AdMixAdInterface*>(AdsMgr::S().GetAdInterface("MixFull0")); }
};

// ---- the mixed-ad panel ----

TEST_F(AdPanelTest, TheMixedPanelShowsTheAdCentredAndCallsBackOnClose) {
    // The handler must be loaded before the panel opens, since the panel shows the ad as part of
    // opening.
    Loaded(Handler<ScriptedMixHandler>("MixFull0"));
    int closed = 0;
    // The first argument names the placement, and the second is the callback to run on close.
    auto* panel = Open<CreditMixAdDisplayPanel>(kMixPanelId,
                                                MakeArgs(std::string("MainMixfull"), Ostrel::Run<>([&] { ++closed; })));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->adView(), nullptr);
    EXPECT_EQ(panel->curView(), panel->adView());
    // Opening the panel places the interface's ad itself: centred, with no custom grid offset.
    EXPECT_EQ(Mix()->adMixPos(), AdPosition::Center);
    EXPECT_EQ(Mix()->adCustomGrid(), std::make_pair(0, 0));
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixFull0")->script.shows, 1);
    ASSERT_NE(panel->adView()->viewBackground(), nullptr);
    EXPECT_TRUE(panel->adView()->viewBackground()->activeOwn());

    panel->backButton()->Press();
    // The panel leaves on the next frame. By then the ad must be hidden once and the callback must
    // have run exactly once.
    engine.RunFrames(1);
    EXPECT_EQ(UIMgr::S()->FindPanel(kMixPanelId), nullptr);
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixFull0")->script.hides, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdPanelTest, WithoutAMixedAdTheMixedPanelShowsNothingAndStillCallsBack) {
    struct Case {
        const char* name;
        Args args;
        int callbacks;
    };
    int closed = 0;
    // Shared by the cases, so the counter behind it is set back to zero for each one.
    Ostrel::Run<> onClose([&] { ++closed; });
    // The two arguments are checked separately. A wrong first argument leaves the panel without an
    // ad but keeps the callback, while a second one of another type is ignored without an error.
    const Case cases[] = {
        {"a banner placement", MakeArgs(std::string("MainBanner"), onClose), 1},
        {"a placement that is no text", MakeArgs(7, onClose), 1},
        {"a callback of another type", MakeArgs(std::string("MainBanner"), 3), 0},
        {"no arguments", {}, 0},
    };
    for (const Case& c : cases) {
        closed = 0;
        auto* panel = Open<CreditMixAdDisplayPanel>(kMixPanelId, c.args);
        ASSERT_NE(panel, nullptr) << c.name;
        EXPECT_EQ(panel->adView()->adInterface(), nullptr) << c.name;
        // Closed through the manager and not the back button, which shows that the callback
        // belongs to the closing itself.
        UIMgr::S()->ClosePanelAsUIID(kMixPanelId);
        engine.RunFrames(1);
        EXPECT_EQ(closed, c.callbacks) << c.name;
    }
    // Read after the loop: in none of the four cases may the mixed handler have been asked to
    // show.
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixFull0")->script.shows, 0);
}

TEST_F(AdPanelTest, TheMixedViewsCloseNoticesHideTheAdAndCloseThePanel) {
    // Both notices must do the same work, and only OnMixViewClose writes a log line. The log is
    // cleared at the start of each round so its count belongs to that round.
    for (bool withLog : {false, true}) {
        log.Clear();
        Loaded(Handler<ScriptedMixHandler>("MixFull0"));
        int closed = 0;
        auto* panel = Open<CreditMixAdDisplayPanel>(
            kMixPanelId, MakeArgs(std::string("MainMixfull"), Ostrel::Run<>([&] { ++closed; })));
        ASSERT_NE(panel, nullptr);
        // The handler lives through both rounds and keeps its count, so the second round cannot
        // expect a plain 1 and compares with this value.
        const int hides = Handler<ScriptedMixHandler>("MixFull0")->script.hides;
        if (withLog) {
            panel->OnMixViewClose(0, EmptyArgs);
        } else {
            panel->OnMixViewEventClosePanel(0, EmptyArgs);
        }
        engine.RunFrames(1);
        EXPECT_EQ(UIMgr::S()->FindPanel(kMixPanelId), nullptr) << withLog;
        EXPECT_EQ(Handler<ScriptedMixHandler>("MixFull0")->script.hides, hides + 1) << withLog;
        EXPECT_EQ(closed, 1) << withLog;
        EXPECT_EQ(log.Count(Engine::LogKind::Log, "--ad mixfull close"), withLog ? 1 : 0);
    }
}

// What the player sees: the mixed ad centred over the dimmed game, the
// back button at the card's corner, over scripted handlers (the stand-in
// drawing the ad is in mixed_panel_screenshot_test.cpp). Written to
// test-output/sdk/mixed-panel-card.png.
TEST_F(AdPanelTest, TheMixedPanelPicture) {
    // Set before the panel opens so that the layout is made for this size. The pixels read below
    // depend on it: 270, 480 is the exact middle.
    Engine::Screen::SetResolution(540, 960);
    Loaded(Handler<ScriptedMixHandler>("MixFull0"));
    auto* panel = Open<CreditMixAdDisplayPanel>(kMixPanelId, MakeArgs(std::string("MainMixfull")));
    ASSERT_NE(panel, nullptr);
    engine.RunFrames(1);

    Engine::SoftwareRenderer renderer;
    const std::filesystem::path folder = std::filesystem::current_path() / "test-output" / "sdk";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "mixed-panel-card.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
    // The file is read back from disk, so the pixels checked are those in the written picture and
    // not those in memory.
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(file, &error)) << error;
    ASSERT_EQ(shot.width(), 540);
    // The card fills the middle; the dimmed mask is outside it.
    Engine::Color32 centre = shot.GetPixel(270, 480);
    // Red serves as a measure of brightness. The card must be above 200 in the middle, and the
    // dimmed game below 80 five pixels from the left edge.
    EXPECT_GT(centre.r, 200);
    Engine::Color32 edge = shot.GetPixel(5, 480);
    EXPECT_LT(edge.r, 80);
}

// ---- native views ----

// A handler whose state and texts a test sets.
class ScriptedNativeHandler : public NativeAdHandler {
public:
    // Writes the state without sending a notice, so a bound view learns of it only when it is
    // shown again.
    void SetState(AdState state) { m_AdState = state; }
    std::string adTitle() const override { return "Title"; }
    std::string callToAction() const override { return "Install"; }
    int loads = 0;

protected:
    // Counts the request and never answers, so the handler changes only when the test changes it.
    void LoadAdInner() override { ++loads; }
};

TEST_F(AdPanelTest, ANativeViewWithoutAHandlerLogsItsNameAtEveryRefresh) {
    auto* panel = Open<NativeAdPanel>(SDKUI::NativeAdPanel, MakeArgs(std::string("MainNative")));
    ASSERT_NE(panel, nullptr);
    // One show, one warning: the missing handler leaves the panel open with an empty view.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Not Find AdHandler:MainNative"), 1);
    EXPECT_EQ(panel->nativeAdView()->adHandler(), nullptr);

    // A view that shows by itself refreshes every 30 s of real time.
    Engine::SceneObject* go = Engine::SceneObject::Create("Native");
    // The object is switched off before the component is added, so the view cannot start to show
    // before it has a name.
    go->SetActive(false);
    auto* view = go->AddComponent<NativeAdView>();
    view->ShowAd("Feed", false); // names the ad
    go->SetActive(true);         // shows it again and starts the refresh
    // One warning from the direct ShowAd and one from the activation, which shows the ad again.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Not Find AdHandler:Feed"), 2);
    engine.AdvanceSeconds(61.0);
    // 61 s hold two refreshes, at about 30 s and 60 s, and each looks for the handler again: 2 + 2
    // = 4.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Not Find AdHandler:Feed"), 4);
    go->SetActive(false); // the refresh stops
    engine.AdvanceSeconds(61.0);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning, "Not Find AdHandler:Feed"), 4);
}

TEST_F(AdPanelTest, NativePanelArguments) {
    // Opened without arguments the panel closes itself.
    EXPECT_EQ(Open<NativeAdPanel>(SDKUI::NativeAdPanel), nullptr);

    Engine::SceneObject* holder = Engine::SceneObject::Create("Handlers");
    auto* handler = holder->AddComponent<ScriptedNativeHandler>();
    // The view asks this function for a handler by ad name. It returns a plain pointer, so the
    // scene object keeps ownership, and null means there is no handler.
    NativeAdView::handlerSource(
        [handler](const std::string& name) -> INativeAdHandler* { return name == "MainNative" ? handler : nullptr; });
    auto* panel = Open<NativeAdPanel>(SDKUI::NativeAdPanel, MakeArgs(std::string("MainNative")));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(handler->loads, 1); // the load flag defaults to true
    EXPECT_EQ(handler->refCount(), 1);
    // The false flag shows the ad without asking for a load, so the load count stays at 1.
    panel->nativeAdView()->ShowAd("MainNative", false);
    EXPECT_EQ(handler->loads, 1);
    EXPECT_EQ(handler->refCount(), 1); // rebinding unbinds first
    UIMgr::S()->ClosePanelAsUIID(SDKUI::NativeAdPanel);
    engine.RunFrames(2);
    // Closing the panel must release its binding, or the handler would go on counting a view that
    // is gone.
    EXPECT_EQ(handler->refCount(), 0);
}

// Follows one view through its states: nothing loaded, text arrived, failed. The widgets change on
// a notice from the handler or on a new ShowAd.
TEST_F(AdPanelTest, NativeWidgetsFollowTheHandlersState) {
    Engine::SceneObject* holder = Engine::SceneObject::Create("Handlers");
    auto* handler = holder->AddComponent<ScriptedNativeHandler>();
    NativeAdView::handlerSource([handler](const std::string&) -> INativeAdHandler* { return handler; });
    // The false flag keeps the panel from asking for a load, so the handler stays in its first
    // state.
    auto* panel = Open<NativeAdPanel>(SDKUI::NativeAdPanel, MakeArgs(std::string("MainNative"), false));
    ASSERT_NE(panel, nullptr);
    Engine::Transform* view = panel->nativeAdView()->sceneObject()->transform();
    // The widgets are found by their names in the panel template, so renaming Title, Action or
    // Loading there breaks this test.
    auto* title = view->Find("Title")->sceneObject()->GetComponent<Engine::Text>();
    Engine::SceneObject* action = view->Find("Action")->sceneObject();
    Engine::SceneObject* spinner = view->Find("Loading")->sceneObject();
    // Nothing loaded: the widgets hide, the spinner shows.
    EXPECT_FALSE(title->enabled());
    EXPECT_FALSE(action->activeOwn());
    EXPECT_TRUE(spinner->activeOwn());
    // The text arrives: filled, the action button shows, the spinner stays until a show by state.
    handler->OnTextLoadFinish();
    EXPECT_TRUE(title->enabled());
    EXPECT_EQ(title->text(), "Title");
    EXPECT_TRUE(action->activeOwn());
    // The notice alone fills the text but leaves the spinner. Only a show that reads the handler's
    // state puts the spinner away.
    panel->nativeAdView()->ShowAd("MainNative", false);
    EXPECT_FALSE(spinner->activeOwn());
    // Failed leaves everything as it was.
    handler->SetState(AdState::Failed);
    panel->nativeAdView()->ShowAd("MainNative", false);
    EXPECT_TRUE(title->enabled());
    EXPECT_FALSE(spinner->activeOwn());
}

TEST_F(AdPanelTest, TheSpinnerTurnsOnceInFiveSecondsWhileTheAdLoads) {
    // No handler source is set here. The spinner turns all the same, because a view with nothing
    // loaded keeps it active.
    auto* panel = Open<NativeAdPanel>(SDKUI::NativeAdPanel, MakeArgs(std::string("MainNative")));
    ASSERT_NE(panel, nullptr);
    Engine::Transform* spinner = panel->nativeAdView()->sceneObject()->transform()->Find("Loading");
    ASSERT_TRUE(spinner->sceneObject()->activeOwn());
    const float start = spinner->localEulerAngles().z;
    // 1.25 s is a quarter of the five-second turn, which makes 90 degrees.
    engine.AdvanceSeconds(1.25);
    // A quarter turn clockwise: -90 degrees, read back as 270.
    float turned = spinner->localEulerAngles().z - start;
    // Angles are read back between 0 and 360, so the difference can be negative. From a start of
    // 100 the spinner reads 10, which gives -90 and, after the correction, 270.
    if (turned < 0.0f) turned += 360.0f;
    // The spinner turns 72 degrees a second, so a tolerance of 2 degrees allows for about 0.03 s
    // of frame rounding.
    EXPECT_NEAR(turned, 270.0f, 2.0f);
}

// The extra UnBind logs an error and leaves the count at zero. If the count went to -1, the next
// Bind would bring it to 0 and a bound view would look unbound.
TEST_F(AdPanelTest, AnExtraUnbindKeepsTheCountAtZero) {
    Engine::SceneObject* holder = Engine::SceneObject::Create("Handlers");
    auto* handler = holder->AddComponent<ScriptedNativeHandler>();
    handler->Bind({}, {}, {});
    handler->UnBind({}, {}, {});
    handler->UnBind({}, {}, {});
    EXPECT_EQ(handler->refCount(), 0);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "UnBind without a bound view"), 1);
    handler->Bind({}, {}, {});
    EXPECT_EQ(handler->refCount(), 1);
}

// The holder hangs beside the panel root and not under it. A second Open must find the same object
// and not create another.
TEST_F(AdPanelTest, TheNativeHandlerHolderIsMadeOnceBesideThePanelRoot) {
    NativeAdHandlerPanel::Open();
    Engine::Transform* root = NativeAdHandlerPanel::adRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sceneObject()->name(), "NativeAdHandler");
    EXPECT_EQ(root->parent(), UIMgr::S()->uiRoot()->panelRoot()->parent());
    NativeAdHandlerPanel::Open();
    EXPECT_EQ(NativeAdHandlerPanel::adRoot(), root);
}

// ---- test panels ----

TEST_F(AdPanelTest, TheVideoPanelListsTheRewardHandlersAndCountsShows) {
    // Both handlers are loaded first, so their rows report them as ready.
    for (int i = 0; i < 2; ++i) Loaded(Handler("Reward0", i));
    auto* panel = Open<ADVideoPanel>(kVideoPanelId);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->handlers().size(), 2u);
    std::vector<VideoItem*> items;
    for (int i = 0; i < 2; ++i) {
        // Cells are made by the list widget, so each row's VideoItem is reached through its cell.
        // Row and handler share the same index.
        Engine::RectTransform* cell = panel->listVideo()->GetCellRootByIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        items.push_back(cell->sceneObject()->GetComponent<VideoItem>());
        ASSERT_NE(items.back(), nullptr);
        EXPECT_EQ(items.back()->platformText()->text(), "ravsdk");
    }
    engine.RunFrames(1);
    EXPECT_EQ(items[0]->stateText()->text(), "True");

    // With nothing watched, the button writes the text that says no ad has been watched yet.
    panel->showProcessButton()->Press();
    EXPECT_EQ(panel->processLabel()->text(), "您暂时还未观看过广告");
    // A show that starts counts, though the handler is no longer ready.
    items[0]->showButton()->Press();
    items[1]->showButton()->Press();
    panel->showProcessButton()->Press();
    // Two shows on one platform give 2 for the platform and 2 in total.
    EXPECT_EQ(panel->processLabel()->text(), "恭喜你，已经看ravsdk平台2个广告共计观看了2个广告");
    // The count is also stored in the prefs, with the platform name as the key.
    EXPECT_EQ(Engine::Prefs::GetInt("ravsdk"), 2);
    // A show that does not start counts nothing.
    Handler("Reward0", 0)->script.showAnswer = false;
    // The handler now refuses to show, so this press must leave the count at 2.
    items[0]->showButton()->Press();
    // Find gives null for a platform without an entry, which is read here as 0 and not
    // dereferenced.
    EXPECT_EQ(panel->processMap().Find("ravsdk") ? *panel->processMap().Find("ravsdk") : 0, 2);
}

TEST_F(AdPanelTest, WithoutARewardInterfaceTheVideoPanelListsNothing) {
    // Starts the ads again with an interstitial alone, before the panel opens, because the panel
    // gathers its reward handlers on opening.
    StartAds(AdRow("int_a", 1, "Inter0", "ravsdk", 150, "int-150"), PlacementRow("MainInter", "Inter0", "", 30, 1));
    auto* panel = Open<ADVideoPanel>(kVideoPanelId);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->handlers().empty());
    EXPECT_EQ(panel->listVideo()->cellCount(), 0);
}

TEST_F(AdPanelTest, TheAdTestPanelFillsItsFieldsAndChoosesAnAdapter) {
    auto* panel = Open<AdTestPanel>(SDKUI::AdTestPanel);
    ASSERT_NE(panel, nullptr);
    // The fields start out with placement names. The expected texts, spelling included, have to
    // match the panel's defaults letter for letter.
    EXPECT_EQ(panel->bannerInputField()->text(), "MainBanner");
    EXPECT_EQ(panel->interstitialAdInputField()->text(), "MainInternitial");
    EXPECT_EQ(panel->rewardVideoAdInputField()->text(), "MainRewardVideo");
    // With no adapters every toggle hides and none is chosen.
    ASSERT_EQ(panel->adapterToggles().size(), 3u);
    for (const auto& toggle : panel->adapterToggles()) EXPECT_FALSE(toggle->sceneObject()->activeOwn());
    // This test hands the panel no adapters, so there is no index to choose, and -1 goes together
    // with a null adapter.
    EXPECT_EQ(panel->selectAdapterIndex(), -1);
    EXPECT_EQ(panel->adsAdapter(), nullptr);
    // The native-banner button asks for its test panel (registered here with the ad test template).
    UIDataTable::AddPanelData(SDKUI::NativeBannerTestPanel, "AdTestPanel", "SDK/AdTestPanel", true, 0);
    panel->openNativeBannerTestButton()->Press();
    // The button only asks for the panel, so frames run before the manager is searched for it.
    engine.RunFrames(2);
    EXPECT_NE(UIMgr::S()->FindPanel(SDKUI::NativeBannerTestPanel), nullptr);
    panel->closeButton()->Press();
    // The panel is gone after one frame, while the native-banner panel opened above has an id of
    // its own.
    engine.RunFrames(1);
    EXPECT_EQ(UIMgr::S()->FindPanel(SDKUI::AdTestPanel), nullptr);

    EXPECT_EQ(AdTestPanel::AdState2Name(2), "Loaded");
    EXPECT_EQ(AdTestPanel::AdState2Name(4), "");
}

TEST_F(AdPanelTest, AdapterTogglesNameAndChooseTheirAdapters) {
    // The Open helper is not used here: it runs frames, and the toggles would be set up before the
    // adapters are given.
    UIMgr::S()->OpenPanel(SDKUI::AdTestPanel); // built now, shown at the next pass
    auto* panel = dynamic_cast<AdTestPanel*>(UIMgr::S()->FindPanel(SDKUI::AdTestPanel));
    ASSERT_NE(panel, nullptr);
    IAdAdapter* adapter = AdsMgr::S().GetAdAdapter("ravsdk");
    ASSERT_NE(adapter, nullptr);
    // The same adapter is given twice, which is enough for two entries. With three toggles and two
    // adapters, the third toggle must hide.
    panel->allAdsAdapter({adapter, adapter});
    engine.RunFrames(2);
    const auto& toggles = panel->adapterToggles();
    EXPECT_TRUE(toggles[0]->sceneObject()->activeOwn());
    EXPECT_TRUE(toggles[1]->sceneObject()->activeOwn());
    EXPECT_FALSE(toggles[2]->sceneObject()->activeOwn());
    auto* label = toggles[0]->sceneObject()->transform()->Find("Label")->sceneObject()->GetComponent<Engine::Text>();
    // The label is the adapter's class name and not its platform name, which would be ravsdk.
    EXPECT_EQ(label->text(), "TestAdsAdapter");
    // With adapters present, the first is chosen on showing and its toggle is switched on.
    EXPECT_EQ(panel->selectAdapterIndex(), 0);
    EXPECT_TRUE(toggles[0]->isOn());
    // Switching a toggle on is what moves the choice. Since both entries are the same adapter, the
    // index check is the one that shows the move.
    toggles[1]->isOn(true);
    EXPECT_EQ(panel->selectAdapterIndex(), 1);
    EXPECT_EQ(panel->adsAdapter(), adapter);
}

} // namespace
} // namespace Ostrel::adtest
