/*
 * Turns a refusal from PathRefusal into a message that quotes the name up to its first NUL
 * character.
 */
#include "platform/archive/ZipEntryName.h"

#include "platform/engine/PathSafety.h"

namespace Engine {

std::optional<std::string> CheckZipEntryName(std::string_view name) {
    std::optional<std::string> refusal = PathRefusal(name);
    if (refusal) return "entry name refused (" + *refusal + "): " + std::string(name.substr(0, name.find('\0')));
    return std::nullopt;
}

} // namespace Engine
