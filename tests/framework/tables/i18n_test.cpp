/*
 * Checks how I18Mgr settles on a language prefix at start-up: a stored preference comes first,
 * then the platform's system language, then the country code from LocaleUtil. Each simulated run
 * sets the system language, replaces the manager and calls Init, while the preference store lives
 * on through the whole test. The fixture sorts log output into two lists that the tests read back.
 * The last test drives the real application loader and checks that the language is settled before
 * the application's own steps run.
 */
#include "framework/tables/I18Mgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/app/AppLoader.h"
#include "framework/foundation/app/ApplicationMgr.h"
#include "framework/tables/SystemLanguage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/prefs/Prefs.h"

namespace {

using Ostrel::I18Mgr;
using Ostrel::LocaleUtil;

class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::LogSink::SetTerminalEnabled(false);
        // The listener captures this, so TearDown has to remove it before the fixture and its two
        // vectors are destroyed.
        m_Listener = Engine::LogSink::AddListener(
            [this](const std::string& message, const std::string&, Engine::LogKind type) {
                if (type == Engine::LogKind::Error) errors.push_back(message);
                else lines.push_back(message);
            });
        m_SystemLanguage = Engine::Application::systemLanguage();
    }
    void TearDown() override {
        Engine::Application::SetSystemLanguage(m_SystemLanguage);
        Engine::LogSink::RemoveListener(m_Listener);
        Engine::LogSink::SetTerminalEnabled(true);
    }

    // A fresh manager, as at the start of a run.
    std::string StartWith(const std::string& systemLanguage) {
        Engine::Application::SetSystemLanguage(systemLanguage);
        // Only the manager is replaced. The preference store stays as it is, so a prefix stored by
        // an earlier start decides this one.
        I18Mgr& mgr = I18Mgr::ResetInstance();
        mgr.Init();
        return mgr.langugePrefix();
    }

    Engine::EngineTestScope engine; // fresh preference store per test
    std::vector<std::string> lines;
    std::vector<std::string> errors;

private:
    int m_Listener = 0;
    std::string m_SystemLanguage;
};

TEST_F(I18nTest, StoredChoiceWinsAndIsCutAtItsFirstUnderscore) {
    struct Case {
        const char* stored;
        const char* prefix;
    };
    // The value is lower-cased and cut at the first underscore that has text before it:
    // "tw_Hant_x" becomes "tw", while "_x" stays whole because a cut would leave nothing.
    const Case cases[] = {{"zh_Hans", "zh"}, {"PT", "pt"}, {"_x", "_x"}, {"tw_Hant_x", "tw"}, {"de", "de"}};
    for (const Case& c : cases) {
        Engine::Prefs::SetString(I18Mgr::LAN_KEY, c.stored);
        EXPECT_EQ(StartWith("Japanese"), c.prefix) << c.stored;
        // Init writes the shortened form back, so "zh_Hans" is "zh" in the store afterwards.
        EXPECT_EQ(Engine::Prefs::GetString(I18Mgr::LAN_KEY), c.prefix) << c.stored;
        EXPECT_EQ(I18Mgr::S().GetLangShortString(), c.prefix);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(I18nTest, SystemLanguageGivesThePrefixWhenNothingIsStored) {
    struct Case {
        const char* system;
        const char* prefix;
    };
    // The prefixes are not all ISO 639-1 codes: Finnish gives "fu", not "fi", and traditional
    // Chinese gives "tw".
    const Case cases[] = {
        {"English", "en"},  {"Finnish", "fu"},           {"Norwegian", "nn"},         {"ChineseTraditional", "tw"},
        {"Chinese", "zh"},  {"ChineseSimplified", "zh"}, {"SerboCroatian", "sr"},     {"Hebrew", "he"},
        {"Basque", "eu"},   {"Vietnamese", "vi"},
    };
    for (const Case& c : cases) {
        // A start stores its prefix, so without this the second case would still find "en" from
        // the first.
        Engine::Prefs::DeleteKey(I18Mgr::LAN_KEY);
        EXPECT_EQ(StartWith(c.system), c.prefix) << c.system;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Init[I18Mgr]"), long(std::size(cases)));
}

TEST_F(I18nTest, UnknownSystemLanguageAsksTheCountryHelper) {
    struct Case {
        std::optional<std::string> country;
        const char* prefix;
        bool helperMissing;
    };
    // An empty optional stands for a missing helper, the one case that logs an error. Placeholder
    // answers such as "null" fall back to "en" silently.
    const Case cases[] = {
        {"BR", "br", false},      {"", "en", false},       {"null", "en", false},
        {"UNKNOWN", "en", false}, {"NULL", "en", false},   {std::nullopt, "en", true},
    };
    for (const Case& c : cases) {
        Engine::Prefs::DeleteKey(I18Mgr::LAN_KEY);
        errors.clear();
        LocaleUtil::SetCountryCode(c.country);
        EXPECT_EQ(StartWith("Unknown"), c.prefix) << c.country.value_or("<unreachable>");
        EXPECT_EQ(errors.size(), c.helperMissing ? 1u : 0u);
        if (c.helperMissing && !errors.empty()) {
            EXPECT_EQ(errors[0], "请检查LocaleUtil.java类是否存在!");
        }
    }
    // A name the platform list does not hold counts as unknown.
    Engine::Prefs::DeleteKey(I18Mgr::LAN_KEY);
    LocaleUtil::SetCountryCode("MX");
    EXPECT_EQ(StartWith("Klingon"), "mx");
}

TEST_F(I18nTest, TheChoiceIsStoredAndUsedAtTheNextStart) {
    EXPECT_EQ(StartWith("French"), "fr");
    I18Mgr::S().SetLang("ko_KR"); // the player picks a language
    EXPECT_EQ(I18Mgr::S().langugePrefix(), "ko");
    // next run: the device language changed, the choice stays
    EXPECT_EQ(StartWith("German"), "ko");
}

// The application manager's start sequence opens with this library's step.
std::vector<std::string>* g_Steps = nullptr;
// The framework is given only the type, so the steps are reported through g_Steps, which must be
// set before a frame runs.
struct LanguageFirstApp : Ostrel::AbstractApplicationMgr<LanguageFirstApp> {
    void InitThirdLibConfig() override { g_Steps->push_back("InitThirdLibConfig:" + I18Mgr::S().langugePrefix()); }
    void InitAppEnvironment() override { g_Steps->push_back("InitAppEnvironment"); }
    void StartGame() override { g_Steps->push_back("StartGame"); }
};

TEST_F(I18nTest, StartSequenceFixesTheLanguageBeforeItsOtherSteps) {
    std::vector<std::string> steps;
    g_Steps = &steps;
    Engine::Application::SetSystemLanguage("Italian");
    // Init is not called here, because the start sequence has to do that itself.
    I18Mgr::ResetInstance();
    auto previous = Ostrel::AppLoader::UseApplicationMgr<LanguageFirstApp>();
    Engine::SceneObject::Create("loader")->AddComponent("AppLoader");
    engine.RunFrames(1);
    // The earlier manager goes back before g_Steps is cleared, as the overrides dereference that
    // pointer.
    Ostrel::AppLoader::SetApplicationMgr(previous);
    g_Steps = nullptr;

    EXPECT_EQ(steps, (std::vector<std::string>{"InitThirdLibConfig:it", "InitAppEnvironment", "StartGame"}));
    auto init = std::find(lines.begin(), lines.end(), "Init[LanguageFirstApp]");
    auto i18n = std::find(lines.begin(), lines.end(), "Init[I18Mgr]");
    EXPECT_NE(init, lines.end());
    EXPECT_NE(i18n, lines.end());
    EXPECT_LT(init, i18n);
    EXPECT_EQ(Engine::Prefs::GetString(I18Mgr::LAN_KEY), "it");
}

} // namespace
