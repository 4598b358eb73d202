// The application-package ZIP reader on arbitrary bytes, written to a
// temporary file (the reader opens archives by path): open, list, look up
// names and read every entry with a bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "platform/archive/ZipArchive.h"
#include "platform/engine/LogSink.h"

namespace {
std::string g_Path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    const char* tmp = std::getenv("TMPDIR");
    g_Path = std::string(tmp ? tmp : "/tmp") + "/corbell-zip-fuzz-" + std::to_string(::getpid()) + ".zip";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(g_Path.c_str(), "wb");
    if (f == nullptr) return 0;
    const bool whole = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!whole) return 0;

    Engine::ZipArchive zip;
    std::string error;
    if (zip.Open(g_Path, &error)) {
        const auto entries = zip.Entries();
        std::uint64_t index = 0;
        for (const auto& e : entries) {
            std::string out;
            (void)zip.ReadIndex(index, 1u << 20, out, error);
            (void)zip.ReadIndexTo(index, 1u << 20, [](const char*, std::size_t) { return true; }, error);
            (void)zip.FindEntry(e.name, true);
            (void)zip.ReadEntry(e.name, false, 1u << 20, &error);
            if (++index >= 64) break;
        }
        (void)zip.HasEntry("assets/config/TDConst.txt", true);
        (void)zip.FileEntriesEndingWith(".txt");
    }
    std::remove(g_Path.c_str());
    return 0;
}
