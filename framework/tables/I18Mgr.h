// The language of the run: a short lower-case prefix such as "en" or "zh",
// fixed once at start and read by everything that loads localised text.
//
//   I18Mgr::S().Init();                        // the application manager's first step
//   std::string prefix = I18Mgr::S().langugePrefix();
//
// Init takes the player's stored choice (preference "lan_key_new") when
// there is one, else the device's system language (SystemLanguage.h), else,
// for an unknown system language, the device's country from the
// application's LocaleUtil helper; "en" when that gives nothing usable.
// SetLang cuts the text at its first '_' (unless the text starts with it),
// lower-cases it, and keeps and stores the result, so the choice wins at the
// next start. SetLang sends no event: whoever switches the language at run
// time sends EngineEventID::OnLanguageChange.
//
// Loading this library installs Init as the application manager's language
// step (ApplicationMgr.h). Main thread; after start the prefix may be read
// from the table worker.
#pragma once

#include <string>
#include <string_view>

#include "framework/foundation/core/Singleton.h"

namespace Ostrel {

class I18Mgr : public TSingleton<I18Mgr> {
public:
    static constexpr const char* LAN_KEY = "lan_key_new";

    // CheckLanguageEnvironment, then "Init[I18Mgr]".
    void Init();
    void CheckLanguageEnvironment();
    void SetLang(std::string_view lan);

    const std::string& langugePrefix() const { return m_LanguagePrefix; }
    const std::string& GetLangShortString() const { return m_LanguagePrefix; }

private:
    std::string m_LanguagePrefix;
};

} // namespace Ostrel
