// Confinement of names that come from outside (a table cell, a setting, a
// download) before they are joined to a folder.
//
// The framework's face of the engine's one confinement rule
// (platform/engine/PathSafety.h): a name is refused when it is empty,
// absolute, carries a drive letter, holds a NUL character, or has a ".."
// segment anywhere ("/" and "\" both separate). "." segments and doubled
// separators are harmless and kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Ostrel {

class PathSafety {
public:
    // True when `name` stays inside whatever folder it is joined to.
    static bool IsConfinedName(std::string_view name);

    // `folder` joined with `name` ("/" added unless the folder already ends in
    // "/" or "\"), or nothing when the name is refused; a refusal logs a
    // warning with the name.
    static std::optional<std::string> Join(std::string_view folder, std::string_view name);
};

} // namespace Ostrel
