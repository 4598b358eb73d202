// The social layer's panels on their shipped templates, registered here as
// a game that starts the layer would, and played with scripted taps on the
// simulated clock. A picture of the ranking is written to the build folder
// ("fb-rank-panel.png", and its capture as "fb-rank-panel.jpg").
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/runtime/KeyCodeEventInfo.h"
#include "framework/sdk/core/SDKUI.h"
#include "framework/services/clipboard/CaptureHelper.h"
#include "framework/services/facebook/FBPanels.h"
#include "framework/services/facebook/FacebookSocialAdapter.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/input/InputScript.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/sdk/SdkRecord.h"
#include "platform/sdk/SocialNetwork.h"
#include "tests/framework/services/services_ui_support.h"

namespace Ostrel::testing {
namespace {

// Begins with a slash because it is appended directly to the source directory. The panel table
// below uses shorter paths that start at "SDK/Facebook/".
constexpr const char* kFolder = "/Resources/UI/Panels/SDK/Facebook/";

// Four scored players (two tied) and a friend without a score.
constexpr const char* kScript = R"js({
    "user": {"id": "1001"},
    "graph": {
        "GET /1001?fields=first_name,last_name": {"data": {"first_name": "Ada", "last_name": "Moss"}},
        "GET /app/scores?fields=score,user.limit(30)": {"data": {"data": [
            {"score": 120, "user": {"id": "1002", "name": "Bruno Keel"}},
            {"score": 120, "user": {"id": "1003", "name": "Cleo Dane"}},
            {"score": 95, "user": {"id": "1004", "name": "Dev Ray"}},
            {"score": 80, "user": {"id": "1001", "name": "Ada Moss"}}]}},
        "POST /me/scores": {"data": {"success": true}}},
    "pictures": {"1001": "Resources/UI/Panels/SDK/Facebook/SamplePhoto.jpg"}})js";

// A test starts with the five panels registered and the adapter initialised under kScript, but
// with nobody logged in and no panel open. Panels are opened through the manager or FBHelper and
// then fetched by id with Panel.
class FBPanelsTest : public ShippedUITest {
protected:
    FBPanelsTest() {
        // Adapter and helper are singletons, so both are renewed to keep a login or an open
        // request of one test out of the next.
        m_Adapter = &FacebookSocialAdapter::ResetInstance();
        FBHelper::ResetInstance();
        UIDataTable::AddPanelData(SDKUI::FBLoginPanel, "FBLoginPanel", "SDK/Facebook/FBLoginPanel", true, 0);
        UIDataTable::AddPanelData(SDKUI::FBLogoutPanel, "FBLogoutPanel", "SDK/Facebook/FBLogoutPanel", true, 0);
        UIDataTable::AddPanelData(SDKUI::FBPlayerInfoPanel, "FBPlayerInfoPanel", "SDK/Facebook/FBPlayerInfoPanel", true,
                                  0);
        UIDataTable::AddPanelData(SDKUI::FBRankPanel, "FBRankPanel", "SDK/Facebook/FBRankPanel", true, 0);
        UIDataTable::AddPanelData(SDKUI::FBTestPanel, "FBTestPanel", "SDK/Facebook/FBTestPanel", true, 0);
        // The script must be loaded before Init. EXPECT is used because the ASSERT macros return
        // from the function, which a constructor does not allow.
        EXPECT_TRUE(Engine::SocialNetworkStandIn::Local()->LoadScript(kScript));
        m_Adapter->Init();
        // Lets the answer to Init arrive, so the test bodies can log in straight away.
        Frame();
    }
    template <class P>
    P* Panel(SDKUI id) {
        // Gives null both when no such panel is open and when the panel found has another type.
        // The tests use that to check for presence before they touch a panel.
        return dynamic_cast<P*>(m_Mgr->FindPanel(id));
    }
    void Login(bool publish) {
        if (publish) m_Adapter->PromptForPublishLogin();
        else m_Adapter->PromptForLogin();
        // One frame for the login answer, one for the own name that is requested after it.
        Frame(2);
    }
    // Taps the button as a player would, and lets the frames pass.
    void Tap(Engine::Component* button) {
        ASSERT_NE(button, nullptr);
        // The tap is a short script of input spread over several frames. A failed ASSERT here
        // leaves Tap but not the calling test.
        ASSERT_TRUE(Engine::InputScript::TapObject(button->sceneObject())) << button->sceneObject()->name();
        // Plays out the frames the tap still has pending, plus one in which its effect, such as a
        // closing panel, takes place.
        Frame(static_cast<int>(Engine::InputScript::pendingFrames()) + 1);
    }
    // Asks for activity in the whole tree, so a button under a hidden parent counts as inactive. A
    // null component does too.
    static bool Active(Engine::Component* c) { return c != nullptr && c->sceneObject()->activeInTree(); }
    // Counts the SDK calls recorded so far by name. A test that cares about later calls takes the
    // number first and compares.
    static int Calls(const char* call) {
        return static_cast<int>(Engine::SdkRecord::Entries("social", "facebook", call).size());
    }

    FacebookSocialAdapter* m_Adapter = nullptr;
};

TEST_F(FBPanelsTest, EachTemplateCarriesItsPanelOnTheRoot) {
    for (const char* name : {"FBLoginPanel", "FBLogoutPanel", "FBPlayerInfoPanel", "FBRankPanel", "FBTestPanel"}) {
        SCOPED_TRACE(name);
        Engine::SerializeError error;
        // Parses the template straight from the source tree, without the panel manager, so a
        // broken file fails here with the parser's own message.
        auto tree = Engine::ObjectTree::ParseFile(std::string(CORBELL_SOURCE_DIR) + kFolder + name + ".prefab.json",
                                                  name, &error);
        ASSERT_NE(tree, nullptr) << error.message;
        Engine::SceneObject* go = tree->Instantiate();
        ASSERT_NE(go, nullptr);
        // Exactly one panel component in the whole instantiated tree: a template without its panel
        // fails, and so does one with a second panel nested inside.
        EXPECT_EQ(go->GetComponentsInChildren<AbstractPanel>(true).size(), 1u);
    }
}

TEST_F(FBPanelsTest, TheLoginPanelLogsInThenOffersOK) {
    FBHelper::S().Login();
    // Within these frames the panel opens, asks for the login by itself and gets its answer; no
    // button has been tapped yet.
    Frame(2);
    auto* panel = Panel<FBLoginPanel>(SDKUI::FBLoginPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(m_Mgr->FindPanel(EngineUI::MaskPanel), nullptr);
    EXPECT_EQ(Calls("logInWithReadPermissions"), 1);
    // The answer has come in the frames above: OK only.
    EXPECT_TRUE(Active(panel->okButton()));
    EXPECT_FALSE(Active(panel->retryButton()));
    EXPECT_FALSE(Active(panel->closeButton()));
    EXPECT_EQ(m_Adapter->socialState(), SocialState::Logined);
    Engine::SoftwareRenderer renderer;
    const std::string png = (std::filesystem::current_path() / "fb-login-panel.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
    Engine::Surface shot;
    // The picture is read back from the file, so the checks below look at what was really written
    // to disk.
    ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
    // The green OK button in the lower middle of the box, nothing of Retry on its left.
    const Engine::Color32 ok = shot.GetPixel(270, 565);
    EXPECT_TRUE(ok.g > 140 && ok.r < 90) << int(ok.r) << "," << int(ok.g) << "," << int(ok.b);
    EXPECT_EQ(shot.GetPixel(160, 565).r, 255);
    Tap(panel->okButton());
    EXPECT_EQ(m_Mgr->FindPanel(SDKUI::FBLoginPanel), nullptr);
    // The mask that came with the panel has to go with it, or it would stay behind over the
    // screen.
    EXPECT_EQ(m_Mgr->FindPanel(EngineUI::MaskPanel), nullptr);
}

TEST_F(FBPanelsTest, AFailedLoginOffersRetryAndClose) {
    // Replaces the script after the fixture's Init, so Init has succeeded and just the login
    // answer changes.
    ASSERT_TRUE(Engine::SocialNetworkStandIn::Local()->LoadScript(R"({"login": {"read": "cancelled"}})"));
    m_Mgr->OpenTopPanel(SDKUI::FBLoginPanel, PanelListener());
    Frame(3);
    auto* panel = Panel<FBLoginPanel>(SDKUI::FBLoginPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Active(panel->retryButton()));
    EXPECT_TRUE(Active(panel->closeButton()));
    EXPECT_FALSE(Active(panel->okButton()));

    // The working script goes back in before the tap, because the retry asks the SDK again and
    // would otherwise be cancelled a second time.
    ASSERT_TRUE(Engine::SocialNetworkStandIn::Local()->LoadScript(kScript));
    Tap(panel->retryButton());
    Frame(2);
    // One call came from the opening panel and one from the retry button.
    EXPECT_EQ(Calls("logInWithReadPermissions"), 2);
    EXPECT_TRUE(Active(panel->okButton()));
    EXPECT_FALSE(Active(panel->retryButton()));

    // The event carries a pointer to this local object, and the handler marks it during Send. The
    // flag can therefore be read at once and shows that the panel used up the key.
    KeyCodeEventInfo info;
    EventSystem::S().Send(EngineEventID::BackKeyDown, MakeArgs(&info));
    EXPECT_TRUE(info.IsProcess());
    Frame();
    EXPECT_EQ(m_Mgr->FindPanel(SDKUI::FBLoginPanel), nullptr);
}

TEST_F(FBPanelsTest, WhileLoggedInTheLoginPanelShowsOKAtOnceAndAsksNothing) {
    Login(false);
    // The fixture's own login has already been recorded, so only the difference tells whether the
    // panel asked again.
    const int before = Calls("logInWithReadPermissions");
    FBHelper::S().Login(); // read rights only: the panel still opens
    Frame(1);
    auto* panel = Panel<FBLoginPanel>(SDKUI::FBLoginPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Active(panel->okButton()));
    EXPECT_EQ(Calls("logInWithReadPermissions"), before);
}

// Publish rights decide, not the login as such: with them Login does nothing and Logout opens its
// panel, without them it is the other way round.
TEST_F(FBPanelsTest, TheHelperOpensLoginOrLogoutByThePublishRights) {
    FBHelper::S().Logout(); // no publish rights: nothing
    Frame(2);
    EXPECT_EQ(m_Mgr->FindPanel(SDKUI::FBLogoutPanel), nullptr);
    Login(true);
    FBHelper::S().Login(); // publish rights: nothing
    Frame(2);
    EXPECT_EQ(m_Mgr->FindPanel(SDKUI::FBLoginPanel), nullptr);
    // Opens the panel that asks first. The SDK's logout comes with the tap on OK, and the count at
    // the end shows that it happened once.
    FBHelper::S().Logout();
    Frame(2);
    auto* logout = Panel<FBLogoutPanel>(SDKUI::FBLogoutPanel);
    ASSERT_NE(logout, nullptr);
    EXPECT_NE(m_Mgr->FindPanel(EngineUI::MaskPanel), nullptr);
    Tap(logout->okButton());
    EXPECT_EQ(m_Adapter->socialState(), SocialState::Init);
    EXPECT_EQ(m_Mgr->FindPanel(SDKUI::FBLogoutPanel), nullptr);
    EXPECT_EQ(Calls("logOut"), 1);
}

// Follows one ranking panel from logged out, through a login made on top of it, to ready with four
// rows, and back to not ready after the logout. The listener's counter shows that both changes are
// announced.
TEST_F(FBPanelsTest, TheRankPanelIsReadyOnlyOnceAPlayerIsRanked) {
    m_Mgr->OpenTopPanel(SDKUI::FBRankPanel, PanelListener());
    Frame(2);
    auto* panel = Panel<FBRankPanel>(SDKUI::FBRankPanel);
    ASSERT_NE(panel, nullptr);
    int readyCalls = 0;
    // Registered once the panel is open, so the counter starts from the state checked in the next
    // lines.
    panel->RegisterReadyShowListener([&] { ++readyCalls; });
    EXPECT_FALSE(panel->isReady2Show());
    EXPECT_FALSE(Active(panel->listView()));
    EXPECT_TRUE(Active(panel->loginButton()));
    EXPECT_EQ(Calls("graphRequest"), 0); // not logged in: no score request

    Tap(panel->loginButton()); // the login panel, over the ranking
    auto* login = Panel<FBLoginPanel>(SDKUI::FBLoginPanel);
    ASSERT_NE(login, nullptr);
    Frame(3); // login answer, then the rank request and its answer
    // The panel below took the login answer as its cue to request the scores, although the login
    // panel is still open over it.
    EXPECT_TRUE(panel->isReady2Show());
    EXPECT_EQ(readyCalls, 1);
    EXPECT_TRUE(Active(panel->listView()));
    ASSERT_EQ(panel->dataArray().size(), 4u);
    // Closes the login panel, which leaves the ranking on its own.
    Tap(login->okButton());

    // The rows: crowns and names for the first three, "No.4" on the fourth.
    std::vector<FBRankCell*> cells;
    for (auto* c : panel->listView()->sceneObject()->GetComponentsInChildren<FBRankCell>(false)) cells.push_back(c);
    ASSERT_EQ(cells.size(), 4u);
    std::vector<std::string> shown;
    for (FBRankCell* cell : cells) {
        std::string row;
        // Joins the texts of a row in brackets, so a missing or extra label shows up in the
        // comparison. The first three rows have no number text, the fourth has "No.4" in place of
        // a crown.
        for (auto* t : cell->sceneObject()->GetComponentsInChildren<Engine::Text>(false)) row += "[" + t->text() + "]";
        auto* crown = cell->transform()->Find("RankIcon");
        row += crown && crown->sceneObject()->activeOwn() ? " crown" : "";
        shown.push_back(row);
    }
    // The two players with 120 may come in either order, so the rows are compared as sorted text.
    // "[No.4]" sorts behind the names beginning with B, C and D.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"[Bruno Keel][120] crown", "[Cleo Dane][120] crown",
                                               "[Dev Ray][95] crown", "[No.4][Ada Moss][80]"}));

    // Logged out, the ranking goes and the panel is no longer ready.
    m_Adapter->LogOutSocialPlatform();
    // Sent by hand to make the panel look again. The event says true, but the logout has emptied
    // the ranking, so the panel goes by the list and not by the event's flag.
    EventSystem::S().Send(SDKEventID::OnFBRefreshRankScoreEvent, MakeArgs(true));
    EXPECT_FALSE(panel->isReady2Show());
    EXPECT_EQ(readyCalls, 2);
    EXPECT_FALSE(Active(panel->listView()));
}

TEST_F(FBPanelsTest, ThePlayerInfoPanelShowsTheOwnRecordAndPhoto) {
    Login(false);
    // The ranking is fetched before the panel opens, because the score of 80 and the rank of 4
    // shown below come from it.
    m_Adapter->RefreshRankScore(30);
    Frame();
    m_Mgr->OpenTopPanel(SDKUI::FBPlayerInfoPanel, PanelListener());
    Frame(4);
    auto* panel = Panel<FBPlayerInfoPanel>(SDKUI::FBPlayerInfoPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Shows(panel, "Ada Moss"));
    EXPECT_TRUE(Shows(panel, "80"));
    EXPECT_TRUE(Shows(panel, "4"));
    // The image address is the user id followed by the wanted size, so one photo is asked for
    // twice: 200 by 200 for the sharp icon and 50 by 50 for the small one.
    EXPECT_EQ(panel->highQualityIcon()->imageUrl(), "1001?200&200");
    EXPECT_EQ(panel->lowQualityIcon()->imageUrl(), "1001?50&50");
    ASSERT_NE(panel->highQualityIcon()->currentRes(), nullptr);
    EXPECT_EQ(panel->highQualityIcon()->currentRes()->resState(), eResState::kReady);
}

TEST_F(FBPanelsTest, ThePlayerInfoPanelAsksForTheOwnRecordWhenUnknown) {
    // Logged in during an earlier run: the own record is not known yet.
    ASSERT_TRUE(Engine::SocialNetworkStandIn::Local()->LoadScript(
        R"({"loggedIn": true, "user": {"id": "1001"}, "graph": {"GET /1001?fields=first_name,last_name": {"data": {"first_name": "Ada"}}}})"));
    // The fixture's adapter was initialised under kScript, without a login. A new one has to run
    // Init under the new script to find the earlier login.
    m_Adapter = &FacebookSocialAdapter::ResetInstance();
    m_Adapter->Init();
    Frame();
    ASSERT_TRUE(m_Adapter->isLoggedIn());
    m_Mgr->OpenTopPanel(SDKUI::FBPlayerInfoPanel, PanelListener());
    Frame(1);
    auto* panel = Panel<FBPlayerInfoPanel>(SDKUI::FBPlayerInfoPanel);
    ASSERT_NE(panel, nullptr);
    // After one frame the panel is open but the name has not arrived, which proves that the name
    // seen later comes from the panel's own request.
    EXPECT_FALSE(Shows(panel, "Ada"));
    Frame(2); // the name arrives and the panel updates
    EXPECT_TRUE(Shows(panel, "Ada"));
}

TEST_F(FBPanelsTest, TheTestPanelsShareButtonLogsAndItsLoginAnswerShowsTheIcon) {
    Login(false);
    m_Mgr->OpenTopPanel(SDKUI::FBTestPanel, PanelListener());
    Frame(2);
    auto* panel = Panel<FBTestPanel>(SDKUI::FBTestPanel);
    ASSERT_NE(panel, nullptr);
    Tap(panel->shareButton());
    EXPECT_EQ(m_Log.Count("This is the share Button Click"), 1);
    // The handler is called directly instead of logging in again. A failed answer must leave the
    // icon alone, which the missing log line shows.
    panel->OnLogin(false);
    EXPECT_EQ(m_Log.Count("init Icon"), 0);
    panel->OnLogin(true);
    EXPECT_EQ(m_Log.Count("init Icon"), 1);
    auto* icon = panel->transform()->Find("UserIcon")->sceneObject()->GetComponent<NetImageView>();
    EXPECT_EQ(icon->prefixKey(), "FBPhoto:");
    // Here the address is the bare id without a size, unlike the two icons of the player info
    // panel.
    EXPECT_EQ(icon->imageUrl(), "1001");
}

} // namespace
} // namespace Ostrel::testing

namespace Ostrel::testing {
namespace {

// ---- the ranking on screen ----

double MeanDiff(const Engine::Surface& png, const Engine::Texture2D& jpeg, int x0, int y0, int w, int h) {
    // Adds up the differences of red, green and blue over a region of w by h pixels. The offsets
    // apply to the screenshot and count from its lower left corner; the JPEG holds just the region
    // and is read from its own origin.
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Surface rows run from the top, texture rows from the bottom.
            const Engine::Color32 a = png.GetPixel(x0 + x, png.height() - 1 - (y0 + y));
            const Engine::Color32 b = jpeg.GetPixel32(x, y);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    // Averages over three channels per pixel, so the result is on the 0 to 255 scale of one
    // channel. For 540 by 960 the divisor is 1555200; w and h must not be zero.
    return sum / (3.0 * w * h);
}

TEST_F(FBPanelsTest, TheRankingIsDrawnAndItsCaptureMatchesTheScreenshot) {
    Login(false);
    m_Mgr->OpenTopPanel(SDKUI::FBRankPanel, PanelListener());
    Frame(6); // the rank request, its answer, the photos
    auto* panel = Panel<FBRankPanel>(SDKUI::FBRankPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isReady2Show());

    Engine::SoftwareRenderer renderer;
    const std::string png = (std::filesystem::current_path() / "fb-rank-panel.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
    // The fixed pixel positions below hold for this width.
    ASSERT_EQ(shot.width(), 540);

    // The dark background, the white first row, the gold crown on it.
    auto at = [&](int x, int yFromTop) { return shot.GetPixel(x, yFromTop); };
    EXPECT_LT(at(10, 10).r, 60);
    // Counts over a band of 500 by 120 pixels, 60000 in all, instead of testing single points, so
    // small shifts of text or photo do not matter. A pixel cannot count for both: white needs blue
    // above 240, gold needs it below 80.
    int white = 0, gold = 0;
    for (int y = 200; y < 320; ++y)
        for (int x = 20; x < 520; ++x) {
            const Engine::Color32 c = at(x, y);
            white += c.r > 240 && c.g > 240 && c.b > 240;
            gold += c.r > 190 && c.g > 140 && c.b < 80;
        }
    EXPECT_GT(white, 5000);
    EXPECT_GT(gold, 80);

    // The same frame captured as a JPEG under "Capture/", decoded: within the loss of the format.
    std::string capture;
    // The capture is a routine that runs with the frames, so the result comes through the
    // callback. It writes into a local of this test, which has to outlive the routine.
    m_Mgr->uiRoot()->StartRoutine(CaptureHelper::CaptureScreenTexture(
        "rank", 0, 0, 540, 960, [&](bool ok, const std::string& path) { capture = ok ? path : "failed"; }, false));
    Frame(1);
    // Still empty means that the callback has not run within the frame; "failed" means that it ran
    // and reported an error.
    ASSERT_FALSE(capture.empty());
    ASSERT_NE(capture, "failed");
    std::ifstream in(capture, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The overwrite option is needed because a copy left by an earlier run would otherwise make
    // the call throw.
    std::filesystem::copy_file(capture, std::filesystem::current_path() / "fb-rank-panel.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    auto jpeg = Engine::Texture2D::DecodeJpeg(bytes.data(), bytes.size(), "capture", &error);
    ASSERT_NE(jpeg, nullptr) << error;
    // The offsets are zero because the capture covers the full screen. A mean below 3 leaves room
    // for JPEG loss, but not for a picture that is flipped or shifted.
    EXPECT_LT(MeanDiff(shot, *jpeg, 0, 0, 540, 960), 3.0);
}

TEST_F(FBPanelsTest, ThePlayerInfoPanelIsDrawnOverItsMask) {
    Login(false);
    // As in the test of the panel's texts, the ranking comes first; the four frames after opening
    // leave time for the photo to load.
    m_Adapter->RefreshRankScore(30);
    Frame();
    m_Mgr->OpenTopPanel(SDKUI::FBPlayerInfoPanel, PanelListener());
    Frame(4);
    ASSERT_NE(Panel<FBPlayerInfoPanel>(SDKUI::FBPlayerInfoPanel), nullptr);
    Engine::SoftwareRenderer renderer;
    const std::string png = (std::filesystem::current_path() / "fb-player-info.png").string();
    std::string error;
    ASSERT_TRUE(Engine::WriteScreenshot(renderer, png, &error)) << error;
    Engine::Surface shot;
    ASSERT_TRUE(shot.ReadPng(png, &error)) << error;
    // The box in the middle is white, the photo's orange shoulders show in its left half.
    EXPECT_EQ(shot.GetPixel(450, 560).r, 255);
    // Counts in an area of 160 by 140 pixels, 22400 in all, so more than 300 is a small share. The
    // upper limit on green keeps yellow out, the one on blue keeps out the white of the box.
    int orange = 0;
    for (int y = 380; y < 520; ++y)
        for (int x = 100; x < 260; ++x) {
            const Engine::Color32 c = shot.GetPixel(x, y);
            orange += c.r > 200 && c.g > 110 && c.g < 190 && c.b < 90;
        }
    EXPECT_GT(orange, 300);
}

} // namespace
} // namespace Ostrel::testing
