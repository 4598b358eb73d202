/*
 * Chooses between a table's language file name and its plain base name, accepting only prefixes
 * made of the letters a to z.
 */
#include "game/core/tables/LanguageTableName.h"

#include "framework/foundation/core/Log.h"

namespace Corbell::Game {

bool IsLanguagePrefix(std::string_view prefix) {
    if (prefix.empty()) return false;
    for (char c : prefix) {
        // Direct comparison does not depend on the locale; "FR" and "zh-cn" both fail here.
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

std::string LanguageTableName(std::string_view base, std::string_view prefix, std::string formatted) {
    if (IsLanguagePrefix(prefix)) return formatted;
    if (!prefix.empty())
        Ostrel::Log::w("Language prefix is no lower-case language code, table {0} is read without it", base);
    return std::string(base);
}

} // namespace Corbell::Game
