/*
 * Settles the language prefix at start: a static initialiser registers the step, Init tries the
 * sources in turn, and each outcome passes through SetLang, so even a fallback is stored and read
 * back as the choice next time.
 */
#include "framework/tables/I18Mgr.h"

#include <cctype>

#include "framework/foundation/app/ApplicationMgr.h"
#include "framework/foundation/core/Log.h"
#include "framework/tables/SystemLanguage.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogSink.h"
#include "platform/prefs/Prefs.h"

namespace Ostrel {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // can be, hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void InitLanguage() { I18Mgr::S().Init(); }

// Every start sequence fixes the language first.
[[maybe_unused]] const ApplicationLanguageStep::Step s_PreviousStep = ApplicationLanguageStep::Install(&InitLanguage);

} // namespace

void I18Mgr::Init() {
    CheckLanguageEnvironment();
    Log::i("Init[I18Mgr]");
}

void I18Mgr::CheckLanguageEnvironment() {
    std::string stored = Engine::Prefs::GetString(LAN_KEY, "");
    if (!stored.empty()) {
        SetLang(stored);
        return;
    }
    if (auto code = SystemLanguageCode(Engine::Application::systemLanguage())) {
        SetLang(*code);
        return;
    }
    // Unknown system language: the device's country decides.
    std::optional<std::string> country = LocaleUtil::GetCountryCode();
    if (!country) {
        Engine::LogSink::Write(Engine::LogKind::Error, "请检查LocaleUtil.java类是否存在!");
        SetLang("en");
        return;
    }
    std::string lower = Lower(*country);
    if (lower.empty() || lower == "null" || lower == "unknown") {
        SetLang("en");
    } else {
        SetLang(lower);
    }
}

void I18Mgr::SetLang(std::string_view lan) {
    // "zh_Hans" becomes "zh" and "tw_Hant" becomes "tw". Without cut > 0, a text starting with '_'
    // would give an empty prefix, which the next start takes for no stored choice.
    size_t cut = lan.find('_');
    if (cut != std::string_view::npos && cut > 0) lan = lan.substr(0, cut);
    m_LanguagePrefix = Lower(lan);
    Engine::Prefs::SetString(LAN_KEY, m_LanguagePrefix);
}

} // namespace Ostrel
