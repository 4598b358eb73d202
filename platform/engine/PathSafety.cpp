/*
 * Tests a name for parts that could lead out of the folder it is joined to and returns the first
 * reason found. Checks on the whole name come first, then a scan segment by segment.
 */
#include "platform/engine/PathSafety.h"

namespace Engine {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

std::optional<std::string> PathRefusal(std::string_view name, PathRule rule) {
    const bool strict = rule == PathRule::Strict;
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "NUL character in name";
    if (strict && name.find('\\') != std::string_view::npos) return "backslash in name";
    if (IsSeparator(name.front())) return "absolute name";
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') return "name with a drive letter";

    std::size_t start = 0;
    // The <= gives a trailing separator its last, empty segment: for "a/" start becomes 2, equal
    // to the size, and Strict refuses it.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        const std::string_view segment = name.substr(start, end - start);
        if (segment == "..") return "'..' segment";
        if (strict && segment.empty()) return "empty segment";
        if (strict && segment == ".") return "'.' segment";
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace Engine
