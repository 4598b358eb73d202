/*
 * Packs archives into a temporary folder, extracts them and then checks the disk as well as the
 * returned result. The well-formed archive comes from ZipWriter, which is given Create, the
 * entries and then Commit in that order; the others are written raw, so that entry names and link
 * flags can be chosen freely. A refused extraction must report ok as false and, where the tests
 * look for its files, must have left none behind.
 */
#include "ArchiveTestUtil.h"

#include "platform/archive/ZipExtract.h"
#include "platform/archive/ZipWriter.h"

using namespace ArchiveTest;

namespace {

class ZipExtractTest : public TempDirTest {
protected:
    // Two levels below m_Dir, so a name that climbs one or two folders still lands inside the
    // temporary folder, where a test can look for it.
    fs::path Target() const { return m_Dir / "target" / "Res"; }
};

} // namespace

TEST_F(ZipExtractTest, ExtractsFilesAndFoldersAndReplacesOldFiles) {
    const fs::path zipPath = m_Dir / "pkg.zip";
    const std::string noise = NoiseBytes(300000, 3); // several pieces of the streamed copy
    {
        Engine::ZipWriter w;
        ASSERT_TRUE(w.Create(zipPath.string()));
        ASSERT_TRUE(w.AddBytes("Assets/ui/main.bundle", noise));
        ASSERT_TRUE(w.AddBytes("Assets/asset_bindle_config.bin", "list"));
        ASSERT_TRUE(w.AddBytes("./top.txt", "top"));
        ASSERT_TRUE(w.AddDirectory("Assets/empty/"));
        ASSERT_TRUE(w.Commit());
    }
    WriteFile(Target() / "Assets" / "asset_bindle_config.bin", "old list");
    WriteFile(Target() / "keep.txt", "kept");

    const auto result = Engine::ExtractZip(zipPath.string(), Target().string());
    ASSERT_TRUE(result.ok) << result.error;
    // The bundle, the list and top.txt count; the empty folder and the older keep.txt do not.
    EXPECT_EQ(result.filesWritten, 3u);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300000 bytes.
    EXPECT_TRUE(ReadFile(Target() / "Assets" / "ui" / "main.bundle") == noise);
    EXPECT_EQ(ReadFile(Target() / "Assets" / "asset_bindle_config.bin"), "list");
    EXPECT_EQ(ReadFile(Target() / "top.txt"), "top");
    EXPECT_EQ(ReadFile(Target() / "keep.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(Target() / "Assets" / "empty"));
    EXPECT_TRUE(m_Errors.empty());

    // The same on a worker thread.
    fs::remove_all(Target());
    auto future = Engine::ExtractZipAsync(zipPath.string(), Target().string());
    const auto async = future.get();
    EXPECT_TRUE(async.ok) << async.error;
    EXPECT_EQ(ReadFile(Target() / "top.txt"), "top");
}

TEST_F(ZipExtractTest, HostileArchivesAreRefusedWhole) {
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
    };
    // The good entry comes first in each case: an extractor that checked names only while writing
    // would leave fine.txt behind.
    const Case cases[] = {
        {"parent segment", {{"fine.txt", "a"}, {"../evil.txt", "x"}}},
        {"nested parent segments", {{"fine.txt", "a"}, {"a/../../evil.txt", "x"}}},
        {"absolute name", {{"fine.txt", "a"}, {"/tmp/evil.txt", "x"}}},
        {"backslash parent segment", {{"fine.txt", "a"}, {"..\\evil.txt", "x"}}},
        {"drive letter", {{"fine.txt", "a"}, {"C:/evil.txt", "x"}}},
        {"symbolic link entry", {{"fine.txt", "a"}, {"link", "/etc/passwd", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path zipPath = m_Dir / "hostile.zip";
        WriteRawZip(zipPath, c.entries);
        // Without this an error logged for an earlier case would satisfy the check below.
        m_Errors.clear();
        const auto result = Engine::ExtractZip(zipPath.string(), Target().string());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_FALSE(m_Errors.empty());
        // Nothing at all was written, not even the good entry.
        EXPECT_FALSE(fs::exists(Target() / "fine.txt"));
        EXPECT_FALSE(fs::exists(Target() / "link"));
        // From target/Res, "../evil.txt" and "a/../../evil.txt" both resolve to target/evil.txt.
        EXPECT_FALSE(fs::exists(Target().parent_path() / "evil.txt"));
        EXPECT_FALSE(fs::exists(m_Dir / "evil.txt"));
    }
}

TEST_F(ZipExtractTest, SymbolicLinkInsideTargetIsNotFollowed) {
    const fs::path outside = m_Dir / "outside";
    fs::create_directories(outside);
    fs::create_directories(Target());
    fs::create_directory_symlink(outside, Target() / "sub");
    const fs::path zipPath = m_Dir / "through-link.zip";
    // The name itself is harmless; only the link already on disk leads it out of the target.
    WriteRawZip(zipPath, {{"sub/planted.txt", "x"}});
    const auto result = Engine::ExtractZip(zipPath.string(), Target().string());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
}

TEST_F(ZipExtractTest, LimitsAndDamagedArchives) {
    const fs::path zipPath = m_Dir / "big.zip";
    WriteRawZip(zipPath, {{"a.bin", std::string(5000, 'a')}, {"b.bin", std::string(5000, 'b')}});

    Engine::ZipExtractLimits entryLimit;
    // Each limit is one short of what the archive needs: entries of 5000 bytes, 10000 bytes in
    // total, two entries. The other limits keep their defaults.
    entryLimit.maxEntrySize = 4999;
    Engine::ZipExtractLimits totalLimit;
    totalLimit.maxTotalSize = 9999;
    Engine::ZipExtractLimits countLimit;
    countLimit.maxEntries = 1;
    for (const auto& limits : {entryLimit, totalLimit, countLimit}) {
        const auto result = Engine::ExtractZip(zipPath.string(), Target().string(), limits);
        EXPECT_FALSE(result.ok);
        // Under the total and count limits a.bin would fit by itself, so its absence shows that
        // the whole archive is refused.
        EXPECT_FALSE(fs::exists(Target() / "a.bin"));
    }
    // The same archive passes with default limits, so the refusals above came from the limits.
    EXPECT_TRUE(Engine::ExtractZip(zipPath.string(), Target().string()).ok);

    // Starts with the signature of a ZIP local file header, but no archive follows.
    WriteFile(m_Dir / "junk.zip", "PK\x03\x04 not really");
    const auto junk = Engine::ExtractZip((m_Dir / "junk.zip").string(), (m_Dir / "junk-out").string());
    EXPECT_FALSE(junk.ok);
    EXPECT_FALSE(junk.error.empty());
    const auto missing = Engine::ExtractZip((m_Dir / "none.zip").string(), (m_Dir / "none-out").string());
    EXPECT_FALSE(missing.ok);
}
