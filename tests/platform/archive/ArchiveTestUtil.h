// Shared helpers of the archive tests: a temporary folder and raw archives.
#pragma once

#include "platform/engine/LogSink.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace ArchiveTest {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error.
inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    // Missing parent folders are made first, since opening a stream does not create them.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Bytes that compress poorly, so that Deflate entries hold real data.
inline std::string NoiseBytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    // The same seed gives the same bytes on each run, and unsigned overflow wraps by definition. A
    // state of 0 would stay 0 through the shifts below.
    unsigned x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return s;
}

// For a symlink, data holds the path it points to.
struct RawEntry {
    std::string name;
    std::string data;
    bool symlink = false;
};

// An archive written straight with the library, without our name checks, to
// make hostile archives.
inline void WriteRawZip(const fs::path& path, const std::vector<RawEntry>& entries) {
    int err = 0;
    zip_t* za = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // ASSERT macros return from the function they stand in, so this helper has to return void, and
    // a failure here does not by itself stop the calling test.
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        // The 0 leaves the buffer with the caller. The library reads it at zip_close, so entries
        // must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        const zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(idx, 0) << e.name;
        if (e.symlink) {
            // The Unix mode sits in the upper 16 bits of the attributes: 0120000 marks a symbolic
            // link and 0777 its permissions.
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
        }
    }
    ASSERT_EQ(zip_close(za), 0);
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a buffer it can change,
        // and m_Dir is set afterwards.
        std::string tmpl = (fs::temp_directory_path() / "archive-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_Dir = tmpl;
        Engine::LogSink::SetTerminalEnabled(false);
        // The listener captures this, so TearDown has to remove it before the fixture is
        // destroyed.
        m_Listener = Engine::LogSink::AddListener([this](const std::string& m, const std::string&, Engine::LogKind t) {
            if (t == Engine::LogKind::Error) {
                m_Errors.push_back(m);
            }
        });
    }
    void TearDown() override {
        Engine::LogSink::RemoveListener(m_Listener);
        Engine::LogSink::SetTerminalEnabled(true);
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    fs::path m_Dir;
    int m_Listener = 0;
    std::vector<std::string> m_Errors; // written on the test's threads only
};

} // namespace ArchiveTest
