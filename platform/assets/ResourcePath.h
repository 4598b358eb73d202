// Where the packaged data lives, and which resource paths may be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The packaged data folder: the application's streaming-assets folder (its
// --package-dir option, else CORBELL_PACKAGE_DIR, else the source tree the
// program was built from).
std::filesystem::path PackagedDataDir();

// Checks a resource path such as "UI/Panels/X" before it is joined to the
// "Resources/" folder. Refused: an empty path, an absolute one ("/x", "C:x"),
// backslashes, NUL bytes, and empty, "." or ".." segments. On refusal the
// reason is written to *why (when given) and the answer is false.
bool IsConfinedResourcePath(std::string_view path, std::string* why = nullptr);

// Reads a whole file of at most maxBytes. False with *error set when the file
// cannot be opened or read, or is larger.
bool ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                   std::string* error);

// The last segment of a resource path ("UI/Icons/Star" -> "Star").
std::string ResourceBaseName(std::string_view path);

// The folder part of a resource path ("UI/Icons/Star" -> "UI/Icons", "Star" -> "").
std::string ResourceFolder(std::string_view path);

} // namespace Engine
