// The settings, rating, notice and small panels on their shipped templates,
// played with taps on the simulated clock.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/foundation/data/SafeFile.h"
#include "framework/resources/AudioMgr.h"
#include "framework/services/social/SocialMgr.h"
#include "framework/ui/UIDefine.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/settings/OfferPanels.h"
#include "game/core/settings/PolicyConfig.h"
#include "game/core/settings/RatingPanels.h"
#include "game/core/settings/SettingPanel.h"
#include "game/core/settings/SmallPanels.h"
#include "game/core/startup/GameMgr.h"
#include "platform/engine/Application.h"
#include "platform/net/NetInfo.h"
#include "platform/prefs/Prefs.h"
#include "tests/game/core/debug_mode_scope.h"
#include "tests/game/core/levels/between_fixture.h"

namespace Corbell::Game {
namespace {

using testing::BetweenTest;

// Opens the settings, rating, network, privacy and other small panels and checks what a tap
// changes outside them. The effects are read from the preferences, the recorded events, the log,
// the opened pages and the quit request, all of which outlast a panel. Loops therefore clear them
// or compare them before and after. Delays run on simulated time, so a test moves the clock
// forward before it expects a panel to be gone.
class SettingsPanelsTest : public BetweenTest {
protected:
    SettingsPanelsTest() {
        // Panels are opened through rows of this table, so the claim panel gets one here before a
        // test asks for it.
        Ostrel::UIDataTable::AddPanelData(UIID::ClaimPanel, "", "GamePanels/ClaimPanel/ClaimPanel", true, 0);
        Ostrel::SocialMgr::S().Init();
    }
    // The ratings reported, without the social layer's own store-page event.
    std::vector<std::string> Ratings() const {
        // The prefix "RateStar" also matches "RateStarWin" and "RateStarFail", so a rating's
        // verdict is kept next to its number.
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("RateStar", 0) == 0) out.push_back(e);
        return out;
    }
    // Counts over the whole list of opened addresses, which keeps growing; callers take the count
    // before a tap and compare the difference. Each match adds 1, as true converts to 1.
    static int StorePages() {
        int n = 0;
        for (const std::string& url : Engine::Application::openedUrls()) n += url.find("market") != std::string::npos;
        return n;
    }
};

TEST_F(SettingsPanelsTest, OnFirstRunTheNotificationSwitchShowsOnAndWritesNoKey) {
    auto* panel = Open<SettingPanel>(UIID::SettingPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->tuiSongToggle()->isOn());
    // The switch looks on by default, and opening the panel must not store that default; the key
    // appears with the first tap.
    EXPECT_FALSE(Engine::Prefs::HasKey(SettingPanel::kTuiSongKey));
    Tap(panel->tuiSongToggle());
    // The fallback -1 tells a stored 0 from a key that is still absent.
    EXPECT_EQ(Engine::Prefs::GetInt(SettingPanel::kTuiSongKey, -1), 0);
    EXPECT_EQ(panel->tuiSongBg()->sprite(), panel->offBg());
}

TEST_F(SettingsPanelsTest, MusicOffShowsItsOffLookAndLeavesTheSoundLook) {
    auto* panel = Open<SettingPanel>(UIID::SettingPanel);
    Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->isMusicEnable());
    ASSERT_TRUE(audio->isSoundEnable());
    // Calls the handler itself, without a tap on the switch.
    panel->OnMusicValueChangedMethod();
    EXPECT_FALSE(audio->isMusicEnable());
    EXPECT_EQ(panel->musicBg()->sprite(), panel->offBg());
    EXPECT_FALSE(Shown(panel->musicOn()));
    EXPECT_TRUE(Shown(panel->musicOff()));
    // The sound row must keep its on look, which would fail if the handler changed the wrong row.
    EXPECT_EQ(panel->soundBg()->sprite(), panel->onBg());
    EXPECT_TRUE(Shown(panel->soundOn()));
    EXPECT_FALSE(Shown(panel->soundOff()));
}

TEST_F(SettingsPanelsTest, ThePolicyPagesComeFromTheSettingsAsset) {
    EXPECT_EQ(PolicyConfig::PrivacyUrl(), "https://policy.example.com/corbell/privacy_policy.html");
    EXPECT_EQ(PolicyConfig::UserUrl(), "https://policy.example.com/corbell/user_agreement.html");
    auto* panel = Open<SettingPanel>(UIID::SettingPanel);
    panel->OnPrivateBtnClick();
    EXPECT_EQ(log.Count("URL:https://policy.example.com/corbell/privacy_policy.html"), 1);
    ASSERT_FALSE(Engine::Application::openedUrls().empty());
    EXPECT_EQ(Engine::Application::openedUrls().back(), PolicyConfig::PrivacyUrl());
}

TEST_F(SettingsPanelsTest, ReviewCountsStarsUpToTheFirstOffOne) {
    struct Case {
        std::vector<int> on;
        int rating;
        bool store;
    };
    // In the second case stars 0, 1 and 3 are on: the count stops at star 2, which is off, so the
    // rating is 2 and star 3 is ignored. No star on gives 0, and five open the store.
    const Case cases[] = {{{}, 0, false}, {{0, 1, 3}, 2, false}, {{0, 1, 2, 3, 4}, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rating);
        // Wipes the mark of the round before, so the check at the end proves that this round
        // stored it.
        Engine::Prefs::DeleteAll();
        auto* panel = Open<ReviewPanel>(UIID::ReviewPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(IsOpen(Ostrel::EngineUI::MaskPanel));
        // Set without notice, because a notified star pulls the lower ones with it and the gap of
        // the second case could not be made.
        for (int i = 0; i < 5; ++i) panel->star(i)->SetIsOnWithoutNotify(false);
        for (int i : c.on) panel->star(i)->SetIsOnWithoutNotify(true);
        events.clear();
        const int pagesBefore = StorePages();
        Tap(panel->sureBtn());
        const std::string n = std::to_string(c.rating);
        // Three is the border: a rating of 2 expects "RateStarFail:2", a rating of 5
        // "RateStarWin:5".
        std::vector<std::string> expected{"RateStar:" + n, (c.rating >= 3 ? "RateStarWin:" : "RateStarFail:") + n};
        EXPECT_EQ(Ratings(), expected);
        EXPECT_EQ(StorePages() - pagesBefore, c.store ? 1 : 0);
        // Log lines are not cleared between rounds; the count is still 1 because the three ratings
        // differ.
        EXPECT_EQ(log.Count("QDX:评价了星星：" + n), 1);
        EXPECT_FALSE(IsOpen(UIID::ReviewPanel));
        EXPECT_EQ(Engine::Prefs::GetInt(kHasRateKey, 0), 1);
    }
}

TEST_F(SettingsPanelsTest, ClosingTheReviewSetsHasRateWithoutARating) {
    auto* panel = Open<ReviewPanel>(UIID::ReviewPanel);
    events.clear();
    Tap(panel->star(2)); // lower stars follow without their own notices
    EXPECT_TRUE(panel->star(0)->isOn() && panel->star(1)->isOn() && panel->star(2)->isOn());
    EXPECT_FALSE(panel->star(3)->isOn());
    Tap(panel->closeBtn());
    // Neither choosing a star nor closing reports anything, yet the mark for a rated game is
    // stored.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Engine::Prefs::GetInt(kHasRateKey, 0), 1);
}

TEST_F(SettingsPanelsTest, TheCommonRatePanelReportsTheStarIndexOnce) {
    struct Case {
        int index;
        bool store;
    };
    // This panel reports the zero-based index, not a count: the third star gives 2 and the fifth
    // gives 4, which also opens the store.
    for (const Case& c : {Case{2, false}, Case{4, true}}) {
        SCOPED_TRACE(c.index);
        auto* panel = Open<RatePanel>(Ostrel::EngineUI::RatePanel);
        ASSERT_NE(panel, nullptr);
        events.clear();
        const int pagesBefore = StorePages();
        panel->star(c.index)->isOn(true); // the tap's change
        // One report though the lower stars were turned on too.
        EXPECT_EQ(Ratings(), std::vector<std::string>{"RateStar:" + std::to_string(c.index)});
        for (int i = 0; i <= c.index; ++i) EXPECT_TRUE(panel->star(i)->isOn());
        // After the last star there is no next one, so null is tested first; for index 2 it is
        // star 3 that must be off.
        EXPECT_FALSE(panel->star(c.index + 1) != nullptr && panel->star(c.index + 1)->isOn());
        EXPECT_EQ(StorePages() - pagesBefore, c.store ? 1 : 0);
        // The fallback is 0, so -1 can come only from a stored value.
        EXPECT_EQ(Engine::Prefs::GetInt("rate", 0), -1);
        scope.engine().AdvanceSeconds(1.5);
        EXPECT_FALSE(IsOpen(Ostrel::EngineUI::RatePanel));
    }
    // The back key hides it and counts as processed.
    auto* panel = Open<RatePanel>(Ostrel::EngineUI::RatePanel);
    ASSERT_NE(panel, nullptr) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(panel->OnBackKeyDown(), Ostrel::BackKeyCodeResult::PROCESS);
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_FALSE(IsOpen(Ostrel::EngineUI::RatePanel));
}

TEST_F(SettingsPanelsTest, TheGameRatePanelClosesOnceAfterATapAndFiveStarsOpenTheStore) {
    // The panel is known here by a plain number, so its row is added by hand and the panel is
    // fetched with FindPanel and a cast, which gives null for another type.
    Ostrel::UIDataTable::AddPanelData(41, "", "GamePanels/GameRatePanel/GameRatePanel", true, 0);
    for (int index : {2, 4}) {
        SCOPED_TRACE(index);
        Ostrel::UIMgr::S()->OpenTopPanel(41, Ostrel::PanelListener());
        scope.RunFrames(2);
        auto* panel = dynamic_cast<GameRatePanel*>(Ostrel::UIMgr::S()->FindPanel(41));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->titleText()->text(), "RateTitle"); // the key: no language table here
        const int pagesBefore = StorePages();
        Tap(panel->star(index));
        EXPECT_EQ(Engine::Prefs::GetInt(kHasRateKey, 0), 1);
        // The rated mark is stored at once, but the store page waits: nothing has opened right
        // after the tap, and 0.4 s later the page is there for five stars and the panel is gone.
        EXPECT_EQ(StorePages(), pagesBefore);
        scope.engine().AdvanceSeconds(0.4);
        EXPECT_EQ(StorePages() - pagesBefore, index == 4 ? 1 : 0);
        EXPECT_EQ(Ostrel::UIMgr::S()->FindPanel(41), nullptr);
    }
}

TEST_F(SettingsPanelsTest, SubmitReportsTheStarCount) {
    Ostrel::UIDataTable::AddPanelData(41, "", "GamePanels/GameRatePanel/GameRatePanel", true, 0);
    Ostrel::UIMgr::S()->OpenTopPanel(41, Ostrel::PanelListener());
    scope.RunFrames(2);
    auto* panel = dynamic_cast<GameRatePanel*>(Ostrel::UIMgr::S()->FindPanel(41));
    // ShowStar takes an index, so 3 lights four stars, and the submit below reports 4.
    panel->ShowStar(3);
    events.clear();
    panel->OnSubmitButtonClick();
    EXPECT_EQ(Ratings(), std::vector<std::string>{"RateStar:4"});
}

TEST_F(SettingsPanelsTest, LogOutLeavesOnlyItsKeyAndNoFileEvenAfterTheQuitSave) {
    Engine::Prefs::SetInt("HasRate", 1);
    ASSERT_TRUE(GameDataMgr::S().Save());
    const std::string path = GameDataHandler::s_path();
    // Saves reach storage later than the call returns; Flush waits for them, so the file can be
    // looked for.
    Ostrel::SafeFile::Flush();
    ASSERT_TRUE(std::filesystem::exists(path));
    // A save still on its way to storage when the player logs out.
    GameDataMgr::S().GetPlayerInfoData()->AddTipCount(1);
    // Not flushed on purpose: this save is still pending when the logout deletes the file, and
    // must not bring it back.
    ASSERT_TRUE(GameDataMgr::S().Save());
    auto* panel = Open<LogOutConfirmPanel>(UIID::LogoutConfirmPanel);
    ASSERT_NE(panel, nullptr);
    Tap(panel->confirmBtn());
    EXPECT_TRUE(Engine::Application::quitRequested());
    // Any write still waiting would land now, so the two checks for missing files come after it.
    Ostrel::SafeFile::Flush();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + std::string(Ostrel::SafeFile::kPendingSuffix)));
    EXPECT_FALSE(Engine::Prefs::HasKey("HasRate"));
    // The logout key outlives the wiping of the other preferences, such as "HasRate".
    EXPECT_EQ(Engine::Prefs::GetInt(LogOutConfirmPanel::kLogOutKey, 0), 1);
    // The saves of the rest of the run write nothing.
    Engine::Application::NotifyFocus(false);
    // Losing focus and quitting are moments at which the game saves; after a logout Save must
    // return false and leave no file.
    Engine::Application::NotifyQuit();
    EXPECT_FALSE(GameDataMgr::S().Save());
    Ostrel::SafeFile::Flush();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SettingsPanelsTest, TheNetworkPanelCountsItsOpeningsAndClosesWhenTheNetworkIsBack) {
    // Called for its side effect of creating the manager before the panel and the checks use it.
    GameplayMgr::S();
    // The counter lives in the preferences, so it carries over from one panel to the next: 1 on
    // the first opening, 2 on the second.
    for (int times = 1; times <= 2; ++times) {
        auto* panel = Open<CheckNetWorkPanel>(UIID::CheckNetWorkPanel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(GameplayMgr::S()->isNetworkPanelShowing);
        EXPECT_EQ(Engine::Prefs::GetInt(CheckNetWorkPanel::kTimesKey, 0), times);
        EXPECT_EQ(Events("network_error_times").back(),
                  "network_error_times:{\"times\":\"" + std::to_string(times) + "\"}");
        // The check opens no second panel while one exists.
        GameplayMgr::S()->CheckNetworkState();
        scope.RunFrames(2);
        // Counts active and cached panels together, so a hidden second one would be noticed too.
        EXPECT_EQ(Ostrel::UIMgr::S()->GetActiveAndCachedUICount(static_cast<int>(UIID::CheckNetWorkPanel)), 1);
        Tap(panel->closeBtn()); // online again
        EXPECT_FALSE(Engine::Application::quitRequested());
        EXPECT_FALSE(IsOpen(UIID::CheckNetWorkPanel));
        // Closing has to clear the flag as well, or it would claim an open panel after the panel
        // has gone.
        EXPECT_FALSE(GameplayMgr::S()->isNetworkPanelShowing);
    }
}

TEST_F(SettingsPanelsTest, DecliningTheVideoOfferStillLeadsToTheMiniGame) {
    Player().UpdateLevel(6);
    auto* offer = Open<CheatPlayVideoPanel>(UIID::CheatPlayVideoPanel);
    ASSERT_NE(offer, nullptr);
    events.clear();
    Tap(offer->closeBtn());
    EXPECT_EQ(Events("game_special"), std::vector<std::string>{R"(game_special:{"is_start":"false","game_id":"6"})"});
    EXPECT_FALSE(IsOpen(UIID::CheatPlayVideoPanel));
    // The way to the mini-game counts as taken when its panel is open or when the log says once
    // that the game data is empty.
    EXPECT_TRUE(IsOpen(UIID::SmallGamePanel) || log.Count("游戏数据为空") == 1);
}

TEST_F(SettingsPanelsTest, TheVideoOfferStaysWithoutAVideoAndClosesWithTheTestSwitch) {
    auto* offer = Open<CheatPlayVideoPanel>(UIID::CheatPlayVideoPanel);
    Tap(offer->playBtn());
    EXPECT_TRUE(IsOpen(UIID::CheatPlayVideoPanel));
    Cheat(true);
    // The same button on the same panel: without a video the first tap changed nothing, and with
    // the switch on this one closes the offer.
    Tap(offer->playBtn());
    Cheat(false);
    EXPECT_FALSE(IsOpen(UIID::CheatPlayVideoPanel));
}

// Counts once before and once after a wait of one game second, so 1 means the routine was cut off
// at the wait and 2 that it ran to its end. The counter must outlive the routine, which keeps a
// bare pointer to it.
Engine::Routine TwoSteps(int* steps) {
    ++*steps;
    co_await Engine::WaitGameSeconds{1};
    ++*steps;
}

TEST_F(SettingsPanelsTest, TheAgreedRoutineOutlivesThePrivacyPanel) {
    // The manager is created first, so it exists before the panel is agreed to and closed.
    GameMgr::S();
    int steps = 0;
    // The panel is given a function that makes the routine, not a running routine, so no step is
    // counted before it is called.
    PrivacyAgreementPanel::RoutineFactory routine = [&steps] { return TwoSteps(&steps); };
    auto* panel = Open<PrivacyAgreementPanel>(UIID::PrivacyAgreementPanel, Ostrel::MakeArgs(routine));
    ASSERT_NE(panel, nullptr);
    Tap(panel->agreeBtn());
    EXPECT_FALSE(IsOpen(UIID::PrivacyAgreementPanel));
    EXPECT_EQ(Engine::Prefs::GetInt(PrivacyAgreementPanel::kShowedKey, 0), 1);
    // 1.5 s is past the routine's wait of one second, and the panel is already closed by then.
    scope.engine().AdvanceSeconds(1.5);
    EXPECT_EQ(steps, 2);
}

TEST_F(SettingsPanelsTest, SmallPanels) {
    // The health tip closes itself 3 s after opening.
    ASSERT_NE(Open<HealthGameTipPanel>(UIID::HealthGameTipPanel), nullptr);
    // 2.5 s is still inside the 3 s; the next second brings the total to 3.5 and the panel must be
    // gone.
    scope.engine().AdvanceSeconds(2.5);
    EXPECT_TRUE(IsOpen(UIID::HealthGameTipPanel));
    scope.engine().AdvanceSeconds(1);
    EXPECT_FALSE(IsOpen(UIID::HealthGameTipPanel));

    // The claim button runs its callback only when one is set.
    auto* claim = Open<ClaimPanel>(UIID::ClaimPanel);
    ASSERT_NE(claim, nullptr);
    // A tap with no callback set must simply pass. The later tap brings the count to 1, so this
    // one was not kept for afterwards.
    Tap(claim->claimBtn());
    int claimed = 0;
    claim->OnClaimBtnCallBack = [&] { ++claimed; };
    Tap(claim->claimBtn());
    EXPECT_EQ(claimed, 1);
    claim->CloseThis();
    scope.RunFrames(1);
    EXPECT_FALSE(IsOpen(UIID::ClaimPanel));
}

TEST_F(SettingsPanelsTest, TheLogBoxTogglesAndKeepsOnlyInfoLines) {
    testing::DebugModeScope debug; // the log viewer is a developer tool
    Ostrel::UIDataTable::AddPanelData(42, "", "GamePanels/LogTools/LogTools", true, 0);
    Ostrel::UIMgr::S()->OpenTopPanel(42, Ostrel::PanelListener());
    scope.RunFrames(2);
    auto* tools = dynamic_cast<LogTools*>(Ostrel::UIMgr::S()->FindPanel(42));
    ASSERT_NE(tools, nullptr);
    tools->Info("one ");
    tools->Warning("two ");
    tools->Error("three ");
    tools->Info("four");
    // The info texts are joined as they come, with no separator added: the space is the one at the
    // end of "one ".
    EXPECT_EQ(tools->contentText()->text(), "one four");
    // The starting state is read, not assumed; one tap must flip it and the second restore it.
    const bool before = Shown(tools->contentText());
    Tap(tools->logBtn());
    EXPECT_EQ(Shown(tools->contentText()), !before);
    Tap(tools->logBtn());
    EXPECT_EQ(Shown(tools->contentText()), before);
}

} // namespace
} // namespace Corbell::Game

namespace Corbell::Game {
namespace {

TEST_F(SettingsPanelsTest, StillOfflineTheNetworkButtonQuits) {
    // Set before the panel opens and held through the tap, because the same button closes the
    // panel when the network is back and quits the game when it is not.
    Engine::NetInfo::SetReachability(Engine::NetworkReachability::NotReachable);
    auto* panel = Open<CheckNetWorkPanel>(UIID::CheckNetWorkPanel);
    ASSERT_NE(panel, nullptr);
    Tap(panel->closeBtn());
    EXPECT_TRUE(Engine::Application::quitRequested());
    // An empty value takes the forced state away again, so later tests do not run offline.
    Engine::NetInfo::SetReachability(std::nullopt);
}

TEST_F(SettingsPanelsTest, TheSettingsPanelIsDrawnWithMusicOff) {
    // Switched off before the opening, so the picture shows the look the panel takes from the
    // stored state, not from a tap.
    Ostrel::AudioMgr::S()->isMusicEnable(false);
    auto* panel = Open<SettingPanel>(UIID::SettingPanel);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Screenshot("settings-panel.png"));
    // The music switch (top row) shows its grey off background, sound its green one.
    const Engine::Color32 music = At(230, 300);
    // Red and green close together mean grey. Both samples share x 230, so they differ just by
    // row: y 300 is music, y 160 is sound.
    EXPECT_TRUE(music.g < 170 && std::abs(music.r - music.g) < 20) << int(music.r) << "," << int(music.g);
    const Engine::Color32 sound = At(230, 160);
    EXPECT_TRUE(sound.g > 160 && sound.r < 110) << int(sound.r) << "," << int(sound.g);
}

} // namespace
} // namespace Corbell::Game
