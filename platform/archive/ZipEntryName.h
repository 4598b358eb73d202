// Which entry names may be written to or taken from an archive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// nullopt when name is a safe relative entry name; else the reason it is not.
// Refused: the empty name, a NUL character, absolute names ("/x", "\x", "C:x"),
// and any ".." segment (segments split at "/" and at "\").
std::optional<std::string> CheckZipEntryName(std::string_view name);

} // namespace Engine
