/*
 * Finds language codes by a scan of a constant table and keeps the country answer behind a mutex,
 * so it may be set and read from different threads. A listener registered during static
 * initialisation puts the answer back to empty text when the engine world is reset.
 */
#include "framework/tables/SystemLanguage.h"

#include <array>
#include <mutex>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/World.h"

namespace Ostrel {

namespace {

// The system languages the platform reports, in its order, with their codes.
// Finnish is "fu" and Norwegian "nn", as the game has always stored them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kLanguages = {{
    {"Afrikaans", "af"},  {"Arabic", "ar"},      {"Basque", "eu"},     {"Belarusian", "be"},
    {"Bulgarian", "bg"},  {"Catalan", "ca"},     {"Chinese", "zh"},    {"Czech", "cs"},
    {"Danish", "da"},     {"Dutch", "nl"},       {"English", "en"},    {"Estonian", "et"},
    {"Faroese", "fo"},    {"Finnish", "fu"},     {"French", "fr"},     {"German", "de"},
    {"Greek", "el"},      {"Hebrew", "he"},      {"Hungarian", "hu"},  {"Icelandic", "is"},
    {"Indonesian", "id"}, {"Italian", "it"},     {"Japanese", "ja"},   {"Korean", "ko"},
    {"Latvian", "lv"},    {"Lithuanian", "lt"},  {"Norwegian", "nn"},  {"Polish", "pl"},
    {"Portuguese", "pt"}, {"Romanian", "ro"},    {"Russian", "ru"},    {"SerboCroatian", "sr"},
    {"Slovak", "sk"},     {"Slovenian", "sl"},   {"Spanish", "es"},    {"Swedish", "sv"},
    {"Thai", "th"},       {"Turkish", "tr"},     {"Ukrainian", "uk"},  {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh_Hans"},            {"ChineseTraditional", "tw_Hant"},
}};

struct HelperState {
    std::mutex lock;
    // Holds an empty string from the start; a default-constructed optional would be nullopt, which
    // means an unreachable helper.
    std::optional<std::string> answer = std::string();
};

HelperState& Helper() {
    // Allocated once and never deleted, so the mutex is still usable by calls made while static
    // objects are being destroyed.
    static auto* state = new HelperState();
    return *state;
}

[[maybe_unused]] const int s_ResetListener =
    Engine::World::AddResetListener([] { LocaleUtil::SetCountryCode(std::string()); });

} // namespace

std::optional<std::string_view> SystemLanguageCode(std::string_view systemLanguageName) {
    // The comparison is exact. The returned view points into a string literal, so it stays valid
    // for the whole run.
    for (const auto& [name, code] : kLanguages) {
        if (name == systemLanguageName) return code;
    }
    return std::nullopt;
}

std::string LocaleUtil::ClassName() { return Engine::Application::identifier() + "/LocaleUtil"; }

std::optional<std::string> LocaleUtil::GetCountryCode() {
    HelperState& h = Helper();
    std::lock_guard<std::mutex> guard(h.lock);
    // The copy is made before the guard releases the lock, so a concurrent SetCountryCode cannot
    // change the text halfway.
    return h.answer;
}

void LocaleUtil::SetCountryCode(std::optional<std::string> code) {
    HelperState& h = Helper();
    std::lock_guard<std::mutex> guard(h.lock);
    h.answer = std::move(code);
}

} // namespace Ostrel
