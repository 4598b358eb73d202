// Extracting a ZIP archive into a folder (a downloaded package archive).
//
// The archive is checked whole before anything is written: every entry name
// must stay inside the target folder (no ".." segment, no absolute name), no
// entry may be a symbolic link, and the entry count and sizes must keep to
// the limits. An archive that breaks any rule is refused and nothing of it is
// written. Files are written through a temporary file and renamed into place,
// so a failure leaves a file either as it was or whole. Paths through a
// symbolic link already inside the target folder are refused too.
#pragma once

#include <cstdint>
#include <future>
#include <string>

namespace Engine {

struct ZipExtractLimits {
    std::uint64_t maxEntrySize = 512ull * 1024 * 1024; // uncompressed, per entry
    std::uint64_t maxTotalSize = 2ull * 1024 * 1024 * 1024;
    std::uint64_t maxEntries = 100000;
};

struct ZipExtractResult {
    bool ok = false;
    std::string error;          // empty when ok
    std::uint64_t filesWritten = 0;
};

// Extracts zipPath into targetFolder (created when missing). Failures are
// also logged as errors.
ZipExtractResult ExtractZip(const std::string& zipPath, const std::string& targetFolder,
                            const ZipExtractLimits& limits = {});

// The same on a worker thread of its own; the future holds the result.
std::future<ZipExtractResult> ExtractZipAsync(std::string zipPath, std::string targetFolder,
                                              ZipExtractLimits limits = {});

} // namespace Engine
