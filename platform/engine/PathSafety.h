// Confinement of names that come from outside (a table cell, a setting, a
// download, an archive entry, a resource path) before they are joined to a
// folder. Every such check in the program goes through here.
//
// A name is refused when it is empty, holds a NUL character, is absolute
// ("/x", "\x", "//server/x"), carries a drive letter ("C:x"), or has a ".."
// segment anywhere; "/" and "\" both separate segments for that check, so a
// name written for another platform cannot climb out either.
//
// The strict form, for names that must be canonical (resource paths), also
// refuses backslashes, empty segments ("a//b", a trailing "/") and "."
// segments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

enum class PathRule { Lenient, Strict };

// The reason `name` is refused, or nullopt when it stays below any folder it
// is joined to.
std::optional<std::string> PathRefusal(std::string_view name, PathRule rule = PathRule::Lenient);

inline bool IsConfinedName(std::string_view name, PathRule rule = PathRule::Lenient) {
    return !PathRefusal(name, rule).has_value();
}

} // namespace Engine
