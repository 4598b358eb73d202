// The file name of a table's language variant: base + "_" + the language
// prefix. The prefix goes into a file path and a download address, so only
// a prefix of lower-case letters a-z is taken; any other (empty, digits,
// separators, "..") gives the base name, with a warning unless it
// is empty.
//
//   LanguageTableName("levels", "fr")     == "levels_fr"
//   LanguageTableName("levels", "../x")   == "levels"
#pragma once

#include <string>
#include <string_view>

namespace Corbell::Game {

bool IsLanguagePrefix(std::string_view prefix);
// `formatted` is base + "_" + prefix as the table writes it.
std::string LanguageTableName(std::string_view base, std::string_view prefix, std::string formatted);

} // namespace Corbell::Game
