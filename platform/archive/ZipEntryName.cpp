#include "platform/archive/ZipEntryName.h"

namespace Engine {

std::optional<std::string> CheckZipEntryName(std::string_view name) {
    if (name.empty()) {
        return "empty entry name";
    }
    if (name.find('\0') != std::string_view::npos) {
        return "entry name holds a NUL character";
    }
    if (name.front() == '/' || name.front() == '\\') {
        return "absolute entry name: " + std::string(name);
    }
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
        return "entry name with a drive letter: " + std::string(name);
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return "entry name leaves its folder: " + std::string(name);
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace Engine
