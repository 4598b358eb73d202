#include "platform/assets/ResourcePath.h"

#include "platform/engine/Application.h"

#include <fstream>

namespace Engine {

std::filesystem::path PackagedDataDir() { return std::filesystem::path(Application::streamingAssetsPath()); }

bool IsConfinedResourcePath(std::string_view path, std::string* why) {
    auto refuse = [why](const char* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (path.empty())
        return refuse("empty path");
    if (path.find('\0') != std::string_view::npos)
        return refuse("NUL byte in path");
    if (path.find('\\') != std::string_view::npos)
        return refuse("backslash in path");
    if (path.front() == '/')
        return refuse("absolute path");
    if (path.size() >= 2 && path[1] == ':')
        return refuse("drive-qualified path");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty())
            return refuse("empty path segment");
        if (segment == "." || segment == "..")
            return refuse("'.' or '..' segment");
        start = end + 1;
    }
    return true;
}

bool ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   std::string* error) {
    auto fail = [error](std::string reason) {
        if (error != nullptr)
            *error = std::move(reason);
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("not a regular file");
    auto size = std::filesystem::file_size(file, ec);
    if (ec)
        return fail("cannot read its size");
    if (size > maxBytes)
        return fail("file of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(maxBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail("cannot open it");
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size)))
        return fail("read error");
    return true;
}

std::string ResourceBaseName(std::string_view path) {
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ResourceFolder(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

} // namespace Engine
