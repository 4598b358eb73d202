// Corbell::Game::StringHelperBase: the game's string helper base. The game
// core's StringHelper (game/core/format/StringHelper.h) derives from it.
//
// ParseStringToEnum reads a table cell into an enum: a cell that is not a
// member gives the caller's failure value (and a warning), never an
// exception, so one bad cell cannot stop a table.
#pragma once

#include "framework/foundation/kit/CustomExtensions.h"
#include "framework/foundation/core/Log.h"

#include <optional>
#include <string>
#include <string_view>

namespace Corbell::Game {

class StringHelperBase {
public:
    // The member named exactly `str` (blanks around it ignored, a decimal
    // number is that value), or nothing.
    template <Ostrel::NamedEnum T>
    static std::optional<T> TryParseStringToEnum(std::string_view str) {
        return Ostrel::CustomExtensions::TryGetStringEnum<T>(str);
    }
    // As TryParseStringToEnum; `failValue` (logged as a warning) for a text
    // that names no member.
    template <Ostrel::NamedEnum T>
    static T ParseStringToEnum(std::string_view str, T failValue) {
        if (auto v = TryParseStringToEnum<T>(str)) return *v;
        Ostrel::Log::w("Parse Enum Failed:" + std::string(str));
        return failValue;
    }
};

} // namespace Corbell::Game
