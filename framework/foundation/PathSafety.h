// Confinement of names that come from outside (a table cell, a setting, a
// download) before they are joined to a folder.
//
// This is the one place that decides whether such a name may be used as a
// path below a folder. A name is refused when it is empty, absolute ("/x",
// "\x", "C:x", "C:\x", "//server/x"), holds a NUL character, or has a ".."
// segment anywhere. Both "/" and "\" count as separators when the segments
// are checked, so a name written for another platform cannot climb out
// either. "." segments and doubled separators are harmless and kept.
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
