// The device's language as the language selection reads it, and the
// application's own country helper.
//
// The engine reports the system language by its English name
// (Engine::Application::systemLanguage(): "English", "ChineseSimplified",
// ...). SystemLanguageCode maps the 42 known names to the language codes of
// the run; "Unknown", and any name not in the list, gives no code, and the
// caller then asks the device's country.
//
// LocaleUtil stands in for the application's Java helper "LocaleUtil" (in
// the application's own package) with its static method GetCountryCode. The
// stand-in answers what was set (empty text by default); an unset answer
// (std::nullopt) means the class or method cannot be reached. A reset of the
// engine world (tests) restores the default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Ostrel {

// "Finnish" -> "fu", "Norwegian" -> "nn", "ChineseTraditional" -> "tw_Hant";
// nothing for "Unknown" or an unlisted name.
std::optional<std::string_view> SystemLanguageCode(std::string_view systemLanguageName);

class LocaleUtil {
public:
    // "<application identifier>/LocaleUtil", the class the helper lives in.
    static std::string ClassName();
    // The helper's answer, or nothing when it cannot be reached.
    static std::optional<std::string> GetCountryCode();
    // Stand-in control: the answer from now on (nullopt: unreachable).
    static void SetCountryCode(std::optional<std::string> code);
};

} // namespace Ostrel
