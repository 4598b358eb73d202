// The one way the framework replaces a file on disk.
//
//   std::string error;
//   if (!SafeFile::WriteAtomic(path, bytes, &error)) Log::e("Save failed:{0}", error);
//
// WriteAtomic writes the new content to "<path>.tmp" next to the target,
// flushes it to storage, then renames it over the target. A crash or a
// failure at any step leaves the old file as it was (a failed attempt removes
// its temporary file); the caller keeps its data dirty and tries again later.
// Data classes, package lists and records all save through here.
//
// SetAside moves a file that could not be read out of the way, to
// "<path>.corrupt-<n>" with the first free n, so that a later save never
// overwrites what may still be recovered by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Ostrel {

class SafeFile {
public:
    // Suffix of the temporary file written before the rename.
    static constexpr std::string_view kTempSuffix = ".tmp";

    // Replaces (or creates) the file at path with data. The folder must
    // exist. False, with the reason in error, when any step failed; the old
    // file is then untouched.
    static bool WriteAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string* error = nullptr);
    static bool WriteAtomic(const std::string& path, std::string_view text, std::string* error = nullptr);

    // Renames the file at path to "<path>.corrupt-<n>" and answers the new
    // path; nothing when there is no file or the rename failed (logged).
    static std::optional<std::string> SetAside(const std::string& path);
};

} // namespace Ostrel
