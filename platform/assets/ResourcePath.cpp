/*
 * Locates the packaged folder, checks resource paths with the strict path rule, and reads whole
 * files under a size cap. Failures come back as false with an optional reason text, so callers
 * decide what to log. The two name helpers only split text at the last '/'.
 */
#include "platform/assets/ResourcePath.h"

#include "platform/engine/Application.h"
#include "platform/engine/PathSafety.h"

#include <fstream>

namespace Engine {

std::filesystem::path PackagedDataDir() { return std::filesystem::path(Application::streamingAssetsPath()); }

bool IsConfinedResourcePath(std::string_view path, std::string* why) {
    std::optional<std::string> refusal = PathRefusal(path, PathRule::Strict);
    if (refusal && why != nullptr) *why = *refusal;
    return !refusal;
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
    // The size is checked before out grows, so an oversized file costs no allocation. A file of
    // exactly maxBytes passes.
    if (size > maxBytes)
        return fail("file of " + std::to_string(size) + " bytes exceeds the limit of " + std::to_string(maxBytes));
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail("cannot open it");
    // Failures before this point leave out untouched; a read error below leaves it resized. An
    // empty file succeeds with out emptied.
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
