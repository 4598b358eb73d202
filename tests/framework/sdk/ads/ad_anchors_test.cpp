// Banner and mixed-view anchors: dp positions from the UI, the banner's own
// size, the binding of placements and the timed retries of a mixed view.
#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/ads/AdAnchors.h"
#include "framework/sdk/core/SDKEventID.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "tests/framework/sdk/ads/ads_fixture.h"

namespace Ostrel::adtest {
namespace {

// Adds one mixed-view ad to the default rows, which the placement MainMixView below leads to.
inline std::string AnchorAdRows() { return DefaultAdRows() + AdRow("mv_a", 5, "MixView0", "ravsdk", 60, "mv-60"); }
// NoInterface is a known placement with an empty interface name, a different case from a placement
// that is not listed at all.
inline std::string AnchorPlacementRows() {
    return DefaultPlacementRows() + PlacementRow("MainMixView", "MixView0", "", 0, -1) +
           PlacementRow("NoInterface", "", "", 0, -1);
}

// Starts the ads with a mixed view added and records when mixed views report being shown. Screen
// size and density are fixed because the expected positions depend on them: at 480 dpi one dp is
// 480 / 160 = 3 pixels.
class AnchorTest : public AdsTest {
protected:
    AnchorTest() {
        Engine::Screen::SetResolution(1080, 1920);
        Engine::Screen::dpi(480.0f);
        StartAds(AnchorAdRows(), AnchorPlacementRows());
        EventSystem::S().Register(SDKEventID::OnMixViewViewShowed, OnEvent(this, &AnchorTest::OnShowed));
    }
    ~AnchorTest() override {
        // Built from the same object and method as the registration, so that it names the same
        // listener; without it the event system would keep calling a destroyed fixture.
        EventSystem::S().UnRegister(SDKEventID::OnMixViewViewShowed, OnEvent(this, &AnchorTest::OnShowed));
    }
    // Keeps the game time of the event, which the retry test compares with the time of the first
    // attempt.
    void OnShowed(int, const Args&) { showedAt.push_back(Engine::Time::time()); }

    static Engine::RectTransform* PanelRoot() {
        return Engine::RectTransform::Of(UIMgr::S()->uiRoot()->panelRoot()->sceneObject());
    }
    // A banner view at the centre of the screen (under the UI's panel root).
    AdBannerView* MakeBanner(bool autoShow = false, const std::string& placement = "MainBanner") {
        Engine::RectTransform* rt = Engine::RectTransform::Create("Banner", PanelRoot());
        // Kept inactive while the component is added and set up, because enabling it may show the
        // ad at once, and the placement and the auto-show flag must be in place by then.
        rt->sceneObject()->SetActive(false);
        auto* view = rt->sceneObject()->AddComponent<AdBannerView>();
        view->autoShowOnEnable(autoShow);
        view->adPlacementName(placement);
        rt->sceneObject()->SetActive(true);
        return view;
    }
    // Null when the interface is absent or is not a banner.
    AdBannerInterface* Banner() { return dynamic_cast<AdBannerInterface*>(AdsMgr::S().GetAdInterface("Banner0")); }

    std::vector<double> showedAt;
};

TEST_F(AnchorTest, TheBannerIsCentredOnTheViewInDpFromTheTopLeft) {
    struct Case {
        float dpi;
        std::pair<int, int> expected;
    };
    // 1080 x 1920, the view at screen pixel (540, 960), a 300 x 250 banner.
    const Case cases[] = {{480.0f, {30, 195}}, {320.0f, {120, 355}}, {160.0f, {390, 835}}};
    // Position in dp minus half the banner. At 480 dpi: 540 / 3 - 150 = 30 and 960 / 3 - 125 =
    // 195. At 320 dpi a dp is 2 pixels: 270 - 150 = 120 and 480 - 125 = 355. At 160 dpi pixels and
    // dp are equal: 390 and 835.
    for (const Case& c : cases) {
        Engine::Screen::dpi(c.dpi);
        AdBannerView* view = MakeBanner();
        Engine::Vector2 dp = view->GetBannerDPPosition();
        EXPECT_EQ(static_cast<int>(dp.x), c.expected.first) << c.dpi;
        EXPECT_EQ(static_cast<int>(dp.y), c.expected.second) << c.dpi;
        view->ShowAd();
        EXPECT_EQ(Banner()->adCustomGrid(), c.expected) << c.dpi;
        EXPECT_EQ(Banner()->adPosition(), AdPosition::CustomDefine);
        EXPECT_EQ(Banner()->adSize(), AdSize::MediumRectangle);
        // Destroyed at once so that the next density starts with a new view on the same banner
        // interface.
        Engine::Object::DestroyImmediate(view->sceneObject());
    }
}

TEST_F(AnchorTest, TheViewTakesTheBannersSizeFromItsHalfSizeInWholeDp) {
    AdBannerView* view = MakeBanner();
    view->adSize(AdSize(301, 251));
    view->ShowAd();
    // 150 and 125 dp at 480 dpi: 450 and 375 pixels each way.
    Engine::Vector2 size = Engine::RectTransform::Of(view->sceneObject())->sizeDelta();
    // Halving 301 in whole numbers drops the odd dp, so the width is 2 x 450 = 900 and not 301 x 3
    // = 903; the tolerance is small enough to tell them apart.
    EXPECT_NEAR(size.x, 900.0f, 0.5f);
    EXPECT_NEAR(size.y, 750.0f, 0.5f);
}

TEST_F(AnchorTest, TheFirstShowBindsTheConfiguredPlacementAndPassesItsId) {
    AdBannerView* view = MakeBanner(true);
    EXPECT_EQ(view->adInterface(), Banner());
    EXPECT_TRUE(view->isShowingAd());
    EXPECT_EQ(Banner()->adEventListener(), view);
    int shows = 0;
    // Which of the two handlers shows the ad is left open; what counts is that one show request
    // reaches them in total.
    for (int i = 0; i < 2; ++i) shows += Handler<ScriptedBannerHandler>("Banner0", i)->script.shows;
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(log.Count(Engine::LogKind::Error, "Not Find Placement"), 0);
    EXPECT_EQ(view->adPlacementID(), "MainBanner");
}

TEST_F(AnchorTest, PlacementsWithoutABannerInterfaceLeaveTheViewUnbound) {
    // An unlisted placement, a listed one without an interface, and an empty name. Auto-show is
    // on, so the view tries to bind as soon as it is activated.
    for (const char* placement : {"NoSuchPlacement", "NoInterface", ""}) {
        AdBannerView* view = MakeBanner(true, placement);
        EXPECT_EQ(view->adInterface(), nullptr) << placement;
        EXPECT_FALSE(view->isShowingAd()) << placement;
        Engine::Object::DestroyImmediate(view->sceneObject());
    }
}

TEST_F(AnchorTest, AFollowingBannerMovesOnlyWhenTheViewMoved) {
    AdBannerView* view = MakeBanner();
    view->isDynamicPosition(true);
    view->ShowAd();
    Banner()->adCustomGrid({-1, -1}); // marks what a position update writes
    engine.RunFrames(3);
    // The mark survives three frames, so a resting view writes no position.
    EXPECT_EQ(Banner()->adCustomGrid(), std::make_pair(-1, -1));
    Engine::RectTransform::Of(view->sceneObject())->anchoredPosition({150, 0});
    engine.RunFrames(1);
    // The centre moves to 690 pixels: 690 / 3 - 150 = 80, with y unchanged.
    EXPECT_EQ(Banner()->adCustomGrid(), std::make_pair(80, 195)); // 150 px right is 50 dp
}

TEST_F(AnchorTest, DeactivatingHidesAndADestroyedViewLeavesNoListener) {
    AdBannerView* view = MakeBanner(true);
    ASSERT_EQ(Banner()->adEventListener(), view);
    view->sceneObject()->SetActive(false);
    EXPECT_FALSE(view->isShowingAd());
    EXPECT_EQ(view->adInterface(), Banner()); // the binding stays
    // Destroy takes effect with the frame run below, and the listener must be cleared by then.
    Engine::Object::Destroy(view->sceneObject());
    engine.RunFrames(1);
    EXPECT_EQ(Banner()->adEventListener(), nullptr);
    Banner()->OnAdLoad(nullptr); // reaches no view
}

TEST_F(AnchorTest, TallScreensTakeThePanelRootsUpperOffsetOffTheMixedY) {
    struct Case {
        int width, height;
        float offsetTop;
        int y, expected;
    };
    // The ratio is height over width: 2400 / 1080 is about 2.22, 1920 / 1080 about 1.78. In the
    // last case the ratio is 2.22 again, and (100 + 60) x 540 / 1080 gives 80.
    const Case cases[] = {
        {1080, 2400, -60.0f, 100, 160}, // ratio above 2: 100 - (-60)
        {1080, 1920, -60.0f, 100, 100}, // ratio below 2: untouched
        {540, 1200, -60.0f, 100, 80},   // half the reference width: halved
    };
    for (const Case& c : cases) {
        Engine::Screen::SetResolution(c.width, c.height);
        // The offset is set after this frame, so layout work for the new resolution cannot
        // overwrite it.
        engine.RunFrames(1);
        PanelRoot()->offsetMax({0.0f, c.offsetTop});
        Engine::SceneObject* go = Engine::SceneObject::Create("Mix");
        auto* mix = go->AddComponent<AdMixViewView>();
        EXPECT_EQ(mix->AppropDifferScreenY(c.y), c.expected) << c.width << "x" << c.height;
        Engine::Object::DestroyImmediate(go);
        // The panel root is shared by the cases, so its offset is put back.
        PanelRoot()->offsetMax({0.0f, 0.0f});
    }
}

TEST_F(AnchorTest, AFailedMixedShowRetriesTwiceInGameTime) {
    struct Case {
        double readyAt;
        double shownAt; // -1: never
    };
    // The first attempt is at 0 s and the retries follow at 2 s and 4 s. An ad ready at 0.5 s is
    // shown at 2 s, one ready at 3 s misses the first retry and is shown at 4 s, and one ready at
    // 5 s comes after the last retry.
    const Case cases[] = {{0.5, 2.0}, {3.0, 4.0}, {5.0, -1.0}};
    for (const Case& c : cases) {
        showedAt.clear();
        // Started anew for each case, so an ad loaded in the case before does not count as ready.
        StartAds(AnchorAdRows(), AnchorPlacementRows());
        Engine::SceneObject* go = Engine::SceneObject::Create("Mix");
        auto* mix = go->AddComponent<AdMixViewView>();
        mix->BindAdInterface("MainMixView");
        ASSERT_NE(mix->adInterface(), nullptr);
        EXPECT_EQ(mix->adInterface()->adSceneId(), "MainMixView");
        const double start = Engine::Time::time();
        mix->ShowAd(0, 0, AdPosition::Center);
        EXPECT_TRUE(showedAt.empty());
        engine.AdvanceSeconds(c.readyAt);
        Loaded(Handler<ScriptedMixHandler>("MixView0"));
        // Runs well past the last retry in each case, so a missing or a second show would be
        // noticed.
        engine.AdvanceSeconds(6.0);
        if (c.shownAt < 0) {
            EXPECT_TRUE(showedAt.empty()) << c.readyAt;
        } else {
            ASSERT_EQ(showedAt.size(), 1u) << c.readyAt;
            EXPECT_NEAR(showedAt[0] - start, c.shownAt, 0.05) << c.readyAt;
            EXPECT_TRUE(mix->isShowingAd());
        }
        Engine::Object::DestroyImmediate(go);
    }
}

TEST_F(AnchorTest, AMixedViewShowsAtItsPointAndHidesWithItsBackground) {
    Engine::SceneObject* go = Engine::SceneObject::Create("Mix");
    Engine::SceneObject* bg = Engine::SceneObject::Create("Bg", go->transform());
    auto* mix = go->AddComponent<AdMixViewView>();
    mix->viewBackground(bg);
    mix->BindAdInterface("MainMixView");
    // Binding alone hides the background; it appears together with the ad.
    EXPECT_FALSE(bg->activeOwn());
    // Loaded before the show, so the first attempt succeeds and no retry is involved.
    Loaded(Handler<ScriptedMixHandler>("MixView0"));
    mix->ShowAd(540, 300, AdPosition::CustomDefine);
    // 540 px at 480 dpi is 180 dp; 300 reference units at 1080 wide are 100 dp.
    EXPECT_EQ(mix->adInterface()->adCustomGrid(), std::make_pair(180, 100));
    EXPECT_EQ(mix->adInterface()->adMixPos(), AdPosition::CustomDefine);
    EXPECT_TRUE(bg->activeOwn());
    EXPECT_EQ(showedAt.size(), 1u);
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixView0")->script.shows, 1);
    mix->HideAd();
    EXPECT_FALSE(bg->activeOwn());
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixView0")->script.hides, 1);

    // A placement whose interface is no mixed one binds nothing.
    mix->BindAdInterface("MainBanner");
    // The earlier mixed binding is dropped as well, not kept as a fallback.
    EXPECT_EQ(mix->adInterface(), nullptr);
    mix->ShowAd(0, 0, AdPosition::Center);
    mix->HideAd();
    // Show and hide on an unbound view do nothing, so the count stays at the one show from before.
    EXPECT_EQ(Handler<ScriptedMixHandler>("MixView0")->script.shows, 1);
}

} // namespace
} // namespace Ostrel::adtest
