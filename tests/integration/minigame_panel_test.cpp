// The mini-game panel over every mini-game as the shipped levels open it
// (with its again button): the header's Again and Skip in view and drawn in
// the rounded shape once the mask lifts, on a short wide screen too; the
// tips box hidden and carrying the title; every text of the game's canvases
// and of the panel in the run's language when it is French, and showing
// every line it wraps to, in English and in French.
#include <array>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/data/FileMgr.h"
#include "framework/tables/I18Mgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/core/base/EventID.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/integration/minigame_shape_cases.h"
#include "tests/integration/one_minigame_fixture.h"
#include "tests/integration/screen_checks.h"

namespace Corbell::Game {
namespace {

using testing::BareButtons;
using testing::ScreenRect;

constexpr std::array<const char*, 17> kGames = {
    "AppOrder",   "ClacPrice",    "Classification", "CloseClock",      "CuttingSushi", "DeleteMessage",
    "FlyCutters", "GuessAppName", "LinkLine",       "LoveBall",        "Photo",        "PhotoCharging",
    "PullThePin", "SortingBall",  "UnlockGestures", "WaterSortPuzzle", "WipePhone"};

class OpenedGame : public testing::OneMiniGameTest {
protected:
    void Open(const char* game) {
        ASSERT_NO_FATAL_FAILURE(OpenGame(game, std::string("SmallGame_") + game));
        ASSERT_NE(Panel(), nullptr);
        scope.engine().AdvanceSeconds(0.6); // the mask lifts
    }
    // The texts a player reads on the panel and the game's canvases: those
    // with something to say, shown, and not faded out (a caption faded out
    // until it has something to say is not read).
    std::vector<const Engine::Text*> ReadTexts(const char* game) {
        std::vector<Engine::Text*> all = Panel()->GetComponentsInChildren<Engine::Text>();
        for (Engine::SceneObject* root : Engine::SceneRegistry::GetSceneByName(game).GetRootObjects())
            for (Engine::Text* t : root->GetComponentsInChildren<Engine::Text>()) all.push_back(t);
        std::vector<const Engine::Text*> read;
        for (const Engine::Text* t : all)
            if (!t->text().empty() && t->isActiveAndEnabled() &&
                t->color().a * Engine::CanvasGroup::EffectiveAlpha(t->sceneObject()) >= 0.05f)
                read.push_back(t);
        return read;
    }
    // Opens `game` on a `width` x `height` screen in `language` ("en", "fr").
    void OpenIn(const char* game, const std::string& language, int width = 540, int height = 960) {
        Engine::Screen::SetResolution(width, height);
        Engine::Prefs::SetString(Ostrel::I18Mgr::LAN_KEY, language);
        ASSERT_NO_FATAL_FAILURE(Open(game));
        ASSERT_EQ(Ostrel::I18Mgr::S().langugePrefix(), language);
    }
};

class PanelOverEveryGame : public OpenedGame, public ::testing::WithParamInterface<const char*> {};

std::string GameName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// ---- the header's buttons ----

class HeaderAtThreeByFour : public PanelOverEveryGame {};

TEST_P(HeaderAtThreeByFour, AgainAndSkipShowInTheHeaderDrawnRoundedOnceTheMaskLifts) {
    constexpr int kWidth = 768, kHeight = 1024;
    Engine::Screen::SetResolution(kWidth, kHeight);
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    SmallGamePanel* panel = Panel();
    EXPECT_FALSE(panel->maskObj()->activeInTree());
    const Engine::Rect header =
        ScreenRect(panel->transform()->Find("Top")->sceneObject()->GetComponent<Engine::RectTransform>());
    for (Engine::Button* b : {panel->againBtn(), panel->jumpBtn()}) {
        const std::string name = b->sceneObject()->name();
        ASSERT_TRUE(b->sceneObject()->activeInTree()) << name;
        const Engine::Rect r = ScreenRect(b->sceneObject()->GetComponent<Engine::RectTransform>());
        EXPECT_GE(r.x, header.x) << name;
        EXPECT_LE(r.x + r.width, header.x + header.width) << name;
        EXPECT_GE(r.y, header.y) << name;
        EXPECT_LE(r.y + r.height, header.y + header.height) << name;
        EXPECT_LE(r.x + r.width, static_cast<float>(kWidth) + 0.5f) << name;
        EXPECT_GE(r.x, -0.5f) << name;
    }
    EXPECT_EQ(BareButtons(panel->transform()), std::vector<std::string>{});
    testing::SaveGamePicture(std::string("panel_header_") + GetParam() + "_768x1024");
}

INSTANTIATE_TEST_SUITE_P(EveryGame, HeaderAtThreeByFour, ::testing::ValuesIn(kGames), GameName);

// ---- the tips box ----

TEST_F(PanelOverEveryGame, TheTipsBoxStaysHiddenThroughThePlayAndCarriesTheTitle) {
    ASSERT_NO_FATAL_FAILURE(Open("CloseClock"));
    Engine::Transform* tips = Panel()->transform()->Find("Tips");
    ASSERT_NE(tips, nullptr);
    Engine::Text* tipsText = tips->Find("Text")->sceneObject()->GetComponent<Engine::Text>();
    EXPECT_FALSE(tips->sceneObject()->activeOwn());
    EXPECT_EQ(tipsText->text(), Panel()->titleText()->text());
    EXPECT_EQ(tipsText->text(), "Turn off the alarm!");
    // A game that renames itself renames the tips too; again keeps it hidden.
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameTitleName, Ostrel::MakeArgs(std::string("Tap fast!")));
    EXPECT_EQ(tipsText->text(), "Tap fast!");
    PressAgain();
    ASSERT_TRUE(scope.RunUntil([] { return Engine::SceneRegistry::GetSceneByName("CloseClock").IsValid(); }));
    scope.engine().AdvanceSeconds(0.6);
    EXPECT_FALSE(tips->sceneObject()->activeOwn());
}

// ---- French ----

// The texts of a packaged language table, a pattern for each (a "{0}" in a
// text stands for anything).
std::vector<std::regex> TextsOf(const char* file, std::vector<std::string>* plain) {
    const auto bytes = Ostrel::FileMgr::S().ReadSync(std::string("config/") + file + ".txt");
    EXPECT_TRUE(bytes.has_value()) << file;
    std::vector<std::regex> out;
    if (!bytes) return out;
    const std::string all(bytes->begin(), bytes->end());
    std::size_t at = 0;
    for (int row = 0; at < all.size(); ++row) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        if (row < 3 || tab == std::string::npos) continue;
        std::string value = std::regex_replace(line.substr(tab + 1), std::regex(R"(\\n)"), "\n");
        if (!value.empty() && value.back() == '\r') value.pop_back();
        plain->push_back(value);
        const std::string escaped = std::regex_replace(value, std::regex(R"([.^$|()\[\]*+?\\/{}])"), R"(\$&)");
        out.emplace_back(std::regex_replace(escaped, std::regex(R"(\\\{\d+\\\})"), ".*"));
    }
    return out;
}

bool AnyMatches(const std::vector<std::regex>& patterns, const std::string& text) {
    for (const std::regex& p : patterns)
        if (std::regex_match(text, p)) return true;
    return false;
}

class InFrench : public PanelOverEveryGame {};

TEST_P(InFrench, EveryTextOfTheGameAndItsPanelIsFrench) {
    std::vector<std::string> englishTexts, frenchTexts;
    const std::vector<std::regex> english = TextsOf("language", &englishTexts);
    const std::vector<std::regex> french = TextsOf("language_fr", &frenchTexts);
    ASSERT_FALSE(english.empty());
    ASSERT_NO_FATAL_FAILURE(OpenIn(GetParam(), "fr"));
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(" in TDLanguage"), std::string::npos) << line;

    const std::vector<const Engine::Text*> texts = ReadTexts(GetParam());
    for (const Engine::Text* t : texts) {
        const std::string& s = t->text();
        const std::string where = t->sceneObject()->name() + ": \"" + s + "\"";
        EXPECT_NE(s.rfind("SmallGame_", 0), 0u) << where << " is a key without a text";
        // English that the French table does not also use ("OK", a name).
        EXPECT_FALSE(AnyMatches(english, s) && !AnyMatches(french, s)) << where << " is in English";
    }
    EXPECT_GT(texts.size(), 2u); // the title and the panel's two buttons at least
    testing::SaveGamePicture(std::string("french_") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryGame, InFrench, ::testing::ValuesIn(kGames), GameName);

// ---- every line of a text shown ----

// Each game on each screen shape, in English and in French.
class EveryLineShown : public OpenedGame,
                       public ::testing::WithParamInterface<std::tuple<testing::Shape, std::string>> {};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "\"" : " / \"") + line + "\"";
    return out.empty() ? "nothing" : out;
}

TEST_P(EveryLineShown, NoTextOfTheGameOrItsPanelDropsALineItWrapsTo) {
    const auto& [shape, language] = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenIn(shape.game, language, shape.width, shape.height));
    const std::vector<const Engine::Text*> texts = ReadTexts(shape.game);
    EXPECT_GT(texts.size(), 2u);
    for (const Engine::Text* t : texts) {
        const std::vector<std::string> lines = t->Lines(), shown = t->ShownLines();
        const Engine::Rect r = Engine::RectTransform::Of(t->sceneObject())->rect();
        EXPECT_EQ(shown.size(), lines.size())
            << testing::PathOf(t->sceneObject()) << " wraps at " << r.width << " into " << Joined(lines)
            << "; its rect, " << r.height << " tall, shows " << Joined(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, EveryLineShown,
                         ::testing::Combine(::testing::ValuesIn(testing::Shapes(kGames)),
                                            ::testing::Values(std::string("en"), std::string("fr"))),
                         [](const ::testing::TestParamInfo<std::tuple<testing::Shape, std::string>>& info) {
                             return testing::CaseName(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

} // namespace
} // namespace Corbell::Game
