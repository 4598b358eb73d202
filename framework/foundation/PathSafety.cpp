/*
 * Checks a name by its text alone, without touching the disk, and joins it to a folder only when
 * it passes.
 */
#include "framework/foundation/PathSafety.h"

#include "framework/foundation/Log.h"

namespace Ostrel {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool PathSafety::IsConfinedName(std::string_view name) {
    if (name.empty()) return false;
    if (IsSeparator(name.front())) return false;                        // rooted, UNC
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return false; // drive
    if (name.find('\0') != std::string_view::npos) return false;

    std::size_t start = 0;
    // The bound includes the end, so an empty last segment is examined too; substr accepts a start
    // equal to the size. For "a/../b" the second segment is ".." and the name is refused, while
    // "a..b" is one ordinary segment.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> PathSafety::Join(std::string_view folder, std::string_view name) {
    if (!IsConfinedName(name)) {
        Log::w("Refused path outside its folder:{0}", std::string(name));
        return std::nullopt;
    }
    std::string result;
    result.reserve(folder.size() + 1 + name.size());
    result.append(folder);
    // An empty folder gets no separator, because a leading "/" would turn the name into a rooted
    // path.
    if (!folder.empty() && !IsSeparator(folder.back())) result.push_back('/');
    result.append(name);
    return result;
}

} // namespace Ostrel
