// The chat road as a new player meets it, pictured screen by screen: the
// game from its first scene on a fresh data folder, played with taps on the
// simulated clock. Each screen is written under build/test-output/road/:
//
//   01-logo, 02-chat-start (with the banner), 03-chat-answered, 04-win,
//   05-map, 06-settings, 07-logout, 08-rating, 09-video-offer, 10-failed,
//   11-success, 13-loss, 14-loss-failed-panel, 15-idle-hint (the second
//   turn, after the guide, once the hand has slid) (the interstitial and the rewarded video:
//   tests/framework/sdk/ads, test-output/sdk/)
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/data/DataRecord.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/ui/UIDefine.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/UIID.h"
#include "game/core/data/GameDataMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/net/NetInfo.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Surface.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "tests/game/core/game_test_support.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

class ChatRoadPictures : public ::testing::Test {
protected:
    ChatRoadPictures() { Engine::NetInfo::SetReachability(Engine::NetworkReachability::ReachableViaLocalAreaNetwork); }
    ~ChatRoadPictures() override { Engine::NetInfo::SetReachability(std::nullopt); }

    // The screen now, written as `name`.png and read back.
    Engine::Surface Shot(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::current_path() / "test-output" / "road";
        std::filesystem::create_directories(folder);
        const std::string file = (folder / (name + ".png")).string();
        Engine::SoftwareRenderer renderer;
        std::string error;
        Engine::Surface shot;
        EXPECT_TRUE(Engine::WriteScreenshot(renderer, file, &error)) << error;
        EXPECT_TRUE(shot.ReadPng(file, &error)) << error;
        return shot;
    }
    static bool IsOpen(UIID id) { return Ostrel::UIMgr::S() && Ostrel::UIMgr::S()->FindPanel(id) != nullptr; }
    static Engine::SceneObject* Answer(int i) {
        Engine::SceneObject* go = Engine::SceneObject::Find("Answer_" + std::to_string(i));
        return go != nullptr && go->activeInTree() ? go : nullptr;
    }
    // The chat's idle answer hint ("Tap an answer" and its pointer).
    static Engine::SceneObject* GuideHint() {
        Ostrel::AbstractPanel* chat = Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) : nullptr;
        Engine::Transform* t = chat ? chat->transform()->Find("Guide") : nullptr;
        return t ? t->sceneObject() : nullptr;
    }
    // The failed panel's skip shows the price tag `name`.
    static bool SkipTag(const std::string& name) {
        Ostrel::AbstractPanel* failed = Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(UIID::FaildPanel) : nullptr;
        Engine::Transform* t = failed ? failed->transform()->Find("Box/FailedSkip/" + name) : nullptr;
        return t != nullptr && t->sceneObject()->activeInTree();
    }
    // The chat's shown bubbles (their drawn part: text background or picture)
    // that `cover` lies over on screen, as "Bubble_n".
    static std::vector<std::string> CoveredBubbles(Engine::Transform* cover) {
        std::vector<std::string> out;
        Ostrel::AbstractPanel* chat = Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) : nullptr;
        Engine::Transform* content = chat ? chat->transform()->Find("Layout0/Chat/Viewport/Content") : nullptr;
        Engine::RectTransform* over = cover ? Engine::RectTransform::Of(cover->sceneObject()) : nullptr;
        if (content == nullptr || over == nullptr || !cover->sceneObject()->activeInTree()) return out;
        Engine::RectTransform* view = Engine::RectTransform::Of(content->parent()->sceneObject());
        auto box = [](Engine::RectTransform* r) {
            const auto c = r->GetWorldCorners();
            return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};
        };
        auto meet = [](std::array<float, 4> a, std::array<float, 4> b) {
            return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
        };
        const auto o = box(over);
        for (int i = 0; i < content->childCount(); ++i) {
            Engine::Transform* item = content->GetChild(i);
            for (const char* part : {"Root/Bg", "Root/Img"}) {
                Engine::Transform* t = item->Find(part);
                if (t == nullptr || !t->sceneObject()->activeInTree()) continue;
                Engine::RectTransform* r = Engine::RectTransform::Of(t->sceneObject());
                // Only what the chat's view shows of it.
                if (meet(box(r), box(view)) && meet(box(r), o)) out.push_back(item->sceneObject()->name());
            }
        }
        return out;
    }
    static Engine::Transform* ChatNode(const std::string& path) {
        Ostrel::AbstractPanel* chat = Ostrel::UIMgr::S() ? Ostrel::UIMgr::S()->FindPanel(UIID::MainGamePanel) : nullptr;
        return chat ? chat->transform()->Find(path) : nullptr;
    }
    void Tap(Engine::SceneObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(Engine::InputScript::TapObject(go));
        scope.RunFrames(static_cast<int>(Engine::InputScript::pendingFrames()) + 1);
    }
    void StartToTheChat() {
        ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        scope.RunFrames(20);
        ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::MainGamePanel) && Answer(0) != nullptr; }));
    }
    // A save at `level`, as the game writes it.
    static void SaveAtLevel(int level) {
        const std::string path = GameDataHandler::s_path();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << Ostrel::SerializeHelper::JsonToFileText(
            R"({"playerInfoData":{"curLevel":)" + std::to_string(level) + "}}", true);
    }
    // The game started on a save at level 4 with both first-run guides done.
    void StartAtLevelFourPastTheGuides() {
        SaveAtLevel(4);
        Ostrel::DataRecord::S().SetBool("guide_1", true);
        Ostrel::DataRecord::S().SetBool("guide_2", true);
        ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
        ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::MainGamePanel); }));
        scope.engine().AdvanceSeconds(1.0);
    }
    // Opens `id` over the screen, pictures it, checks it, and closes it again.
    void Picture(UIID id, const std::string& name, const std::function<void()>& check = {}) {
        Ostrel::UIMgr::S()->OpenTopPanel(id, Ostrel::PanelListener());
        scope.engine().AdvanceSeconds(1.0);
        EXPECT_TRUE(IsOpen(id)) << name;
        Shot(name);
        if (check) check();
        Ostrel::UIMgr::S()->ClosePanelAsUIID(id);
        scope.RunFrames(30);
    }

    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(ChatRoadPictures, TheWinningRoadFromTheLogoToTheMapAndItsDialogs) {
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    scope.RunFrames(20);
    ASSERT_TRUE(IsOpen(UIID::LogoPanel));
    Shot("01-logo");
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::MainGamePanel) && Answer(0) != nullptr; }));
    scope.engine().AdvanceSeconds(6.0);
    Shot("02-chat-start");
    // Level 1: each turn's first answer is the right one.
    // One pointer at a time: the idle hint waits while the guide's hand points.
    EXPECT_NE(Ostrel::UIMgr::S()->FindPanel(Ostrel::EngineUI::GuideHandPanel), nullptr);
    EXPECT_FALSE(GuideHint() != nullptr && GuideHint()->activeInTree());
    Tap(Answer(0));
    scope.engine().AdvanceSeconds(3.0);
    Shot("03-chat-answered");
    for (int turn = 0; turn < 2; ++turn) {
        ASSERT_TRUE(scope.RunUntil([] { return Answer(0) != nullptr; }));
        Tap(Answer(0));
    }
    // The partner types, answers, and the level ends; the idle answer hint
    // stays away from then on.
    bool hint = false;
    for (int frame = 0; frame < 180; ++frame) {
        scope.RunFrames(1);
        const Engine::SceneObject* guide = GuideHint();
        hint |= frame > 90 && guide != nullptr && guide->activeInTree();
    }
    EXPECT_FALSE(hint);
    Shot("04-win");
    EXPECT_EQ(CoveredBubbles(ChatNode("WinFX/Card")), std::vector<std::string>{}) << "the win's card over a message";
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::LevelPanelABTest); }));
    scope.engine().AdvanceSeconds(2.0);
    Shot("05-map");

    Picture(UIID::SettingPanel, "06-settings");
    Picture(UIID::LogoutConfirmPanel, "07-logout");
    Picture(UIID::ReviewPanel, "08-rating");
    Picture(UIID::CheatPlayVideoPanel, "09-video-offer");
    Picture(UIID::FaildPanel, "10-failed", [] {
        // From level 2 on the skip costs a video.
        EXPECT_FALSE(SkipTag("Free"));
        EXPECT_TRUE(SkipTag("Video"));
    });
    Picture(UIID::SuccessPanel, "11-success");
}

TEST_F(ChatRoadPictures, AWrongAnswerLosesTheLevel) {
    ASSERT_NO_FATAL_FAILURE(StartToTheChat());
    // The first-run guide leads the first answer; the second turn's other
    // answer ("Just break a window.") loses.
    Tap(Answer(0));
    ASSERT_TRUE(scope.RunUntil([] { return Answer(1) != nullptr; }));
    Tap(Answer(1));
    scope.engine().AdvanceSeconds(3.0);
    Shot("13-loss");
    EXPECT_EQ(CoveredBubbles(ChatNode("LoseFx/Card")), std::vector<std::string>{}) << "the loss's card over a message";
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::FaildPanel) || IsOpen(UIID::LosePanel); }));
    scope.engine().AdvanceSeconds(1.0);
    Shot("14-loss-failed-panel");
    // On level 1 the skip is free and says so.
    EXPECT_TRUE(SkipTag("Free"));
    EXPECT_FALSE(SkipTag("Video"));
}

// A shown text that holds `words`.
bool TextShown(const std::string& words) {
    for (Engine::Text* t : Engine::Object::FindAll<Engine::Text>())
        if (t->sceneObject()->activeInTree() && t->text().find(words) != std::string::npos) return true;
    return false;
}

TEST_F(ChatRoadPictures, TheMapWithoutItsGuideAndATapOnALockedLevel) {
    ASSERT_NO_FATAL_FAILURE(StartAtLevelFourPastTheGuides());
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::LevelPanelABTest, Ostrel::PanelListener());
    scope.engine().AdvanceSeconds(1.0);
    Shot("12-map");
    EXPECT_FALSE(TextShown("Finish level"));
    Tap(Engine::SceneObject::Find("Level9"));
    scope.engine().AdvanceSeconds(0.2);
    EXPECT_TRUE(TextShown("Finish level 4 first"));
    Shot("12b-map-locked-tap");
}

// The idle answer hint once the first-run guide has led the first answer: it
// points with the drawn hand at the first answer, from its show until it
// hides, and neither the hand nor its line lies over a shown message.
TEST_F(ChatRoadPictures, TheIdleHintPointsWithTheDrawnHandAtTheFirstAnswer) {
    ASSERT_NO_FATAL_FAILURE(StartToTheChat());
    Tap(Answer(0));
    ASSERT_TRUE(scope.RunUntil([] { return Answer(0) != nullptr; }));
    bool shown = false;
    for (int step = 0; step < 120 && !shown; ++step) {
        scope.engine().AdvanceSeconds(0.1);
        shown = GuideHint() != nullptr && GuideHint()->activeInTree();
    }
    ASSERT_TRUE(shown);
    Engine::Transform* hand = GuideHint()->transform()->Find("Pointer/Hand");
    Engine::Transform* line = GuideHint()->transform()->Find("Text");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(hand->sceneObject()->activeInTree());
    auto* picture = hand->sceneObject()->GetComponent<Engine::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->sprite(), nullptr);
    ASSERT_NE(Answer(0), nullptr);
    const auto first = Engine::RectTransform::Of(Answer(0))->GetWorldCorners();
    auto overFirst = [&](Engine::Vector3 p) {
        return p.x > first[0].x && p.x < first[2].x && p.y > first[0].y && p.y < first[2].y;
    };
    int samples = 0;
    for (; samples < 40 && GuideHint()->activeInTree(); ++samples) {
        const auto h = Engine::RectTransform::Of(hand->sceneObject())->GetWorldCorners();
        EXPECT_TRUE(h[0].x < first[2].x && first[0].x < h[2].x && h[0].y < first[2].y && first[0].y < h[2].y)
            << "the hand off the first answer at " << samples * 0.1 << " s";
        EXPECT_EQ(CoveredBubbles(hand), std::vector<std::string>{}) << "the hand over a message";
        EXPECT_EQ(CoveredBubbles(line), std::vector<std::string>{}) << "the hint's line over a message";
        if (samples == 17) Shot("15-idle-hint");
        scope.engine().AdvanceSeconds(0.1);
    }
    EXPECT_GT(samples, 20) << "the hint hid too soon";
    // Once it has slid, the finger tip (the hand's pivot) is on the first answer.
    scope.engine().AdvanceSeconds(2.6);
    ASSERT_TRUE(GuideHint()->activeInTree());
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_TRUE(overFirst(hand->position())) << hand->position().x << "," << hand->position().y;
}

// The screen box (pixels, y up: left, bottom, right, top) of a rect, through
// its canvas's camera.
std::array<float, 4> ScreenBox(const Engine::Transform* t) {
    const Engine::Canvas* canvas = t ? t->sceneObject()->GetComponentInParent<Engine::Canvas>() : nullptr;
    const Engine::RectTransform* r = t ? Engine::RectTransform::Of(t->sceneObject()) : nullptr;
    if (canvas == nullptr || r == nullptr) return {0, 0, 0, 0};
    const Engine::Camera* cam = canvas->rootCanvas()->worldCamera();
    const auto c = r->GetWorldCorners();
    const Engine::Vector2 a = Engine::RectTransformUtility::WorldToScreenPoint(cam, c[0]);
    const Engine::Vector2 b = Engine::RectTransformUtility::WorldToScreenPoint(cam, c[2]);
    return {a.x, a.y, b.x, b.y};
}

// The dialogs a player meets between levels, with their picture names.
const std::pair<UIID, const char*> kDialogs[] = {
    {UIID::SettingPanel, "settings"},           {UIID::LogoutConfirmPanel, "logout"}, {UIID::ReviewPanel, "rating"},
    {UIID::CheatPlayVideoPanel, "video-offer"}, {UIID::FaildPanel, "failed"},         {UIID::SuccessPanel, "success"}};

using testing::BareButtons;

TEST_F(ChatRoadPictures, EveryButtonOnTheRoadIsDrawnNotABareBox) {
    ASSERT_NO_FATAL_FAILURE(StartAtLevelFourPastTheGuides());
    EXPECT_EQ(BareButtons(ChatNode("Layout0/Top")), std::vector<std::string>{});
    Ostrel::UIMgr::S()->OpenTopPanel(UIID::LevelPanelABTest, Ostrel::PanelListener());
    scope.engine().AdvanceSeconds(1.0);
    EXPECT_EQ(BareButtons(Ostrel::UIMgr::S()->FindPanel(UIID::LevelPanelABTest)->transform()),
              std::vector<std::string>{});
    for (const auto& [id, name] : kDialogs) {
        Picture(id, std::string("32-") + name, [id = id, name = name] {
            EXPECT_EQ(BareButtons(Ostrel::UIMgr::S()->FindPanel(id)->transform()), std::vector<std::string>{}) << name;
        });
    }
}

// Every shown button of each dialog between levels lies inside its card with
// room to spare: no close mark hanging off a corner, no button on the edge.
TEST_F(ChatRoadPictures, EveryDialogsButtonsLieInsideItsCardWithRoom) {
    ASSERT_NO_FATAL_FAILURE(StartAtLevelFourPastTheGuides());
    constexpr float kRoom = 24; // canvas units; the screen is the canvas's 1080 wide
    const float room = kRoom * static_cast<float>(Engine::Screen::width()) / 1080.0f;
    for (const auto& [id, name] : kDialogs) {
        Picture(id, std::string("33-") + name, [id = id, name = name, room] {
            Engine::Transform* box = Ostrel::UIMgr::S()->FindPanel(id)->transform()->Find("Box");
            ASSERT_NE(box, nullptr) << name;
            const auto card = ScreenBox(box);
            for (Engine::Button* b : box->sceneObject()->GetComponentsInChildren<Engine::Button>()) {
                const auto* image = b->sceneObject()->GetComponent<Engine::Image>();
                if (image == nullptr || image->color().a == 0) continue;
                const auto at = ScreenBox(b->transform());
                const std::string what = std::string(name) + "/" + b->sceneObject()->name();
                EXPECT_GE(at[0] - card[0], room) << what << " at the card's left edge";
                EXPECT_GE(at[1] - card[1], room) << what << " at the card's foot";
                EXPECT_GE(card[2] - at[2], room) << what << " at the card's right edge";
                EXPECT_GE(card[3] - at[3], room) << what << " at the card's top";
            }
        });
    }
}

// The map and the dialogs between levels on screens of every shape from a
// tall phone (9:21) to a short wide tablet (3:4): everything a player taps
// or reads lies on the screen above the banner's place (50 dp high at most,
// 320 dp wide: width x 50 / 320 pixels), and the map's parts lie clear of
// each other.
class BetweenLevelsShapes : public ChatRoadPictures, public ::testing::WithParamInterface<std::array<int, 2>> {};

TEST_P(BetweenLevelsShapes, TheMapAndTheDialogsFitTheScreen) {
    const int width = GetParam()[0], height = GetParam()[1];
    Engine::Screen::SetResolution(width, height);
    ASSERT_NO_FATAL_FAILURE(StartAtLevelFourPastTheGuides());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const float banner = testing::BannerTop(width);
    auto onScreen = [&](const std::string& what, const std::array<float, 4>& b) {
        EXPECT_GE(b[0], -0.5f) << what;
        EXPECT_LE(b[2], static_cast<float>(width) + 0.5f) << what;
        EXPECT_GT(b[1], banner) << what << " reaches down to " << b[1] << " (the banner's place ends at " << banner
                                << ")";
        EXPECT_LE(b[3], static_cast<float>(height) + 0.5f) << what;
    };
    auto apart = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        return a[2] <= b[0] || b[2] <= a[0] || a[3] <= b[1] || b[3] <= a[1];
    };

    Ostrel::UIMgr::S()->OpenTopPanel(UIID::LevelPanelABTest, Ostrel::PanelListener());
    scope.engine().AdvanceSeconds(1.0);
    Ostrel::AbstractPanel* map = Ostrel::UIMgr::S()->FindPanel(UIID::LevelPanelABTest);
    ASSERT_NE(map, nullptr);
    Shot("30-map-" + size);
    const auto settings = ScreenBox(map->transform()->Find("MapSettings"));
    const auto title = ScreenBox(map->transform()->Find("Pages/Page0/Title"));
    const auto go = ScreenBox(map->transform()->Find("MapContinue"));
    onScreen("MapSettings", settings);
    onScreen("Title", title);
    onScreen("MapContinue", go);
    for (int level = 1; level <= 45; ++level) {
        const std::string name = "Level" + std::to_string(level);
        const auto disc = ScreenBox(map->transform()->Find("Pages/Page0/Levels/" + name));
        onScreen(name, disc);
        EXPECT_TRUE(apart(disc, go)) << name << " under the continue button";
        EXPECT_TRUE(apart(disc, title)) << name << " under the title";
        EXPECT_TRUE(apart(disc, settings)) << name << " under the settings button";
    }
    Ostrel::UIMgr::S()->ClosePanelAsUIID(UIID::LevelPanelABTest);
    scope.RunFrames(30);

    for (const auto& [id, name] : kDialogs) {
        Picture(id, std::string("31-") + name + "-" + size, [&, id = id, name = name] {
            Ostrel::AbstractPanel* panel = Ostrel::UIMgr::S()->FindPanel(id);
            ASSERT_NE(panel, nullptr) << name;
            onScreen(name, ScreenBox(panel->transform()->Find("Box")));
        });
    }
}

INSTANTIATE_TEST_SUITE_P(FromNineByTwentyOneToThreeByFour, BetweenLevelsShapes,
                         ::testing::Values(std::array<int, 2>{540, 960}, std::array<int, 2>{768, 1024},
                                           std::array<int, 2>{960, 1280}, std::array<int, 2>{1080, 2520}),
                         [](const ::testing::TestParamInfo<std::array<int, 2>>& info) {
                             return std::to_string(info.param[0]) + "x" + std::to_string(info.param[1]);
                         });

// Each sample level's opening and its first answer, from a save at that level.
class ChatLevelOpenings : public ChatRoadPictures, public ::testing::WithParamInterface<int> {};

TEST_P(ChatLevelOpenings, OpeningAndFirstAnswer) {
    const int level = GetParam();
    SaveAtLevel(level);
    Engine::Prefs::SetInt("m_IsShowGuideInFirstSceneKey", 0);
    Engine::Prefs::SetInt("HasRate", 1);
    ASSERT_TRUE(Engine::SceneLoader::LoadFirstScene().IsValid());
    scope.RunFrames(20);
    ASSERT_TRUE(scope.RunUntil([] { return !IsOpen(UIID::LogoPanel); }));
    scope.engine().AdvanceSeconds(2.0);
    // At some levels the road plays a mini-game first: the chat opens over it.
    if (!IsOpen(UIID::MainGamePanel)) Ostrel::UIMgr::S()->OpenTopPanel(UIID::MainGamePanel, Ostrel::PanelListener());
    ASSERT_TRUE(scope.RunUntil([] { return IsOpen(UIID::MainGamePanel) && Answer(0) != nullptr; }));
    const std::string name = "level" + std::to_string(level);
    // The title card never lies over a message, sliding in or at rest.
    ASSERT_NE(ChatNode("TitleStrip/StartTip/Card"), nullptr);
    for (int i = 0; i < 10; ++i) {
        scope.engine().AdvanceSeconds(0.1);
        EXPECT_EQ(CoveredBubbles(ChatNode("TitleStrip/StartTip/Card")), std::vector<std::string>{}) << i;
    }
    Shot("20-" + name + "-opening");
    scope.engine().AdvanceSeconds(1.3);
    EXPECT_EQ(CoveredBubbles(ChatNode("TitleStrip/StartTip/Card")), std::vector<std::string>{});
    Shot("21-" + name + "-start");
    Tap(Answer(0));
    scope.engine().AdvanceSeconds(2.0);
    Shot("22-" + name + "-answered");
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, ChatLevelOpenings, ::testing::Values(2, 3, 4, 5, 6));

} // namespace
} // namespace Corbell::Game
