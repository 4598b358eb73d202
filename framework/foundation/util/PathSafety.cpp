/*
 * Joins a name to its folder only after the engine's confinement check has passed, so a refused
 * name never becomes a path.
 */
#include "framework/foundation/util/PathSafety.h"

#include "framework/foundation/core/Log.h"
#include "platform/engine/PathSafety.h"

namespace Ostrel {

bool PathSafety::IsConfinedName(std::string_view name) { return Engine::IsConfinedName(name); }

std::optional<std::string> PathSafety::Join(std::string_view folder, std::string_view name) {
    if (!IsConfinedName(name)) {
        Log::w("Refused path outside its folder:{0}", std::string(name));
        return std::nullopt;
    }
    std::string result;
    result.reserve(folder.size() + 1 + name.size());
    result.append(folder);
    // An empty folder gets no separator, as a leading "/" would make the relative name absolute.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') result.push_back('/');
    result.append(name);
    return result;
}

} // namespace Ostrel
