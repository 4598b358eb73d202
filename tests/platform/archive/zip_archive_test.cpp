/*
 * Tests reading and writing zip packages. The fixture writes one small package with ZipWriter into
 * a temporary folder, and most tests open it with ZipArchive to look up, read or list its entries.
 * Others damage its bytes, try to overwrite it with a failing writer, or pack whole folders.
 * Errors logged on the way are collected by the base fixture, so a test can tell a quiet miss from
 * a reported failure.
 */
#include "ArchiveTestUtil.h"

#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipWriter.h"

#include <thread>

using namespace ArchiveTest;
using Engine::ZipArchive;
using Engine::ZipWriter;

namespace {

class ZipArchiveTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base comes first because it makes the folder that the next line uses.
        TempDirTest::SetUp();
        m_Zip = (m_Dir / "package.zip").string();
        // Large enough to exceed the read limit of 1000 bytes used below and to leave room for
        // damage 5000 bytes into the entry.
        m_Noise = NoiseBytes(100000, 7);
        ZipWriter w;
        ASSERT_TRUE(w.Create(m_Zip));
        ASSERT_TRUE(w.AddBytes("assets/config/Levels.txt", "id\tname\n1\tfirst\n"));
        ASSERT_TRUE(w.AddBytes("assets/Data/noise.bin", m_Noise));
        // The switch works on entries added after it, so the package holds both compressed and
        // stored ones.
        w.SetCompress(false);
        // The length is given because a plain C string would end at the zero byte and lose the b.
        ASSERT_TRUE(w.AddBytes("assets/Data/stored.bin", std::string("a\0b", 3)));
        ASSERT_TRUE(w.AddBytes("assets/Data/EMPTY.txt", ""));
        ASSERT_TRUE(w.AddDirectory("assets/Scenes/"));
        ASSERT_EQ(w.EntryCount(), 5u);
        std::string error;
        ASSERT_TRUE(w.Commit(&error)) << error;
    }

    std::string m_Zip;
    std::string m_Noise;
};

} // namespace

TEST_F(ZipArchiveTest, LookupWithAndWithoutCase) {
    ZipArchive zip;
    std::string error;
    ASSERT_TRUE(zip.Open(m_Zip, &error)) << error;
    // Whole names are compared: neither "assets/config/Levels.tx" nor "config/Levels.txt" matches,
    // though one is the start and the other the end of a real name.
    struct Case {
        const char* name;
        bool exact;
        bool ignoringCase;
    };
    const Case cases[] = {
        {"assets/config/Levels.txt", true, true},
        {"assets/config/levels.txt", false, true},
        {"ASSETS/CONFIG/LEVELS.TXT", false, true},
        {"assets/Data/empty.txt", false, true},
        {"assets/config/Levels.tx", false, false},
        {"config/Levels.txt", false, false},
        {"assets/Scenes/", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zip.HasEntry(c.name, false), c.exact) << c.name;
        EXPECT_EQ(zip.HasEntry(c.name, true), c.ignoringCase) << c.name;
    }
    // The answer is the name as stored, not as asked for, so it can be used afterwards in a lookup
    // that minds case.
    EXPECT_EQ(zip.FindEntry("assets/data/NOISE.bin", true), "assets/Data/noise.bin");

    // Entries come in the order in which they were added, so index 1 is the noise and index 4 the
    // folder.
    const auto entries = zip.Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].name, "assets/config/Levels.txt");
    EXPECT_EQ(entries[1].size, m_Noise.size());
    EXPECT_FALSE(entries[1].isDirectory);
    EXPECT_TRUE(entries[4].isDirectory);
}

TEST_F(ZipArchiveTest, ReadsWholeEntriesAsBytesOrText) {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(m_Zip));
    EXPECT_EQ(zip.ReadEntryText("assets/config/levels.TXT", true), "id\tname\n1\tfirst\n");
    EXPECT_EQ(zip.ReadEntryText("assets/config/levels.TXT", false), std::nullopt);
    EXPECT_EQ(zip.ReadEntryText("assets/Data/noise.bin", false), m_Noise);
    const auto stored = zip.ReadEntry("assets/Data/stored.bin", false);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, (Engine::Bytes{'a', 0, 'b'}));
    EXPECT_EQ(zip.ReadEntryText("assets/Data/EMPTY.txt", false), "");
    EXPECT_EQ(zip.ReadEntry("assets/Scenes/", false), std::nullopt); // a folder holds no bytes
    // A name that is not there and a folder are ordinary answers: they gave nullopt without
    // logging an error.
    EXPECT_TRUE(m_Errors.empty());

    std::string error;
    // The entry has 100000 bytes against a limit of 1000. Unlike a missing name, this is reported
    // both in the error text and in the log.
    EXPECT_EQ(zip.ReadEntry("assets/Data/noise.bin", false, 1000, &error), std::nullopt);
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    EXPECT_FALSE(m_Errors.empty());

    zip.Close();
    EXPECT_FALSE(zip.IsOpen());
    // Reading after Close gives nullopt, even for an entry that was read before.
    EXPECT_EQ(zip.ReadEntry("assets/Data/stored.bin", false), std::nullopt);
}

TEST_F(ZipArchiveTest, ReadsFromManyThreadsAtOnce) {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(m_Zip));
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock, and they are checked
    // after all threads have been joined.
    std::vector<int> good(6, 0);
    for (int t = 0; t < 6; ++t) {
        // t is captured by value, because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Threads with neighbouring numbers read different entries in the same round, so a
                // read position shared between them would mix up the bytes.
                const bool noise = (t + i) % 2 == 0;
                const auto got = zip.ReadEntryText(noise ? "assets/data/noise.bin" : "assets/config/levels.txt", true);
                if (got && *got == (noise ? m_Noise : std::string("id\tname\n1\tfirst\n"))) {
                    ++good[t];
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    for (int t = 0; t < 6; ++t) {
        EXPECT_EQ(good[t], 20) << t;
    }
}

TEST_F(ZipArchiveTest, DamagedArchivesAreErrorsNotCrashes) {
    const std::string good = ReadFile(m_Zip);
    // The same object is opened again and again, so a failed open must leave it fit for the next
    // one.
    ZipArchive zip;
    std::string error;

    EXPECT_FALSE(zip.Open((m_Dir / "missing.zip").string(), &error));
    EXPECT_FALSE(error.empty());
    WriteFile(m_Dir / "text.zip", "this is not an archive");
    EXPECT_FALSE(zip.Open((m_Dir / "text.zip").string(), &error));

    // Every cut of the file: refused at open, or every read either gives the
    // right bytes or fails cleanly.
    for (std::size_t cut = 0; cut < good.size(); cut += 97) {
        const fs::path p = m_Dir / "cut.zip";
        WriteFile(p, good.substr(0, cut));
        if (zip.Open(p.string())) {
            const auto text = zip.ReadEntryText("assets/Data/noise.bin", false);
            EXPECT_TRUE(!text || *text == m_Noise) << cut;
        }
    }

    // A flipped byte in the middle of the Deflate data: the CRC catches it.
    std::string flipped = good;
    // The first match is the name in the entry's own header, ahead of its data. The name is 21
    // characters long, and 5000 more lands well inside the data.
    const std::size_t where = good.find("assets/Data/noise.bin") + 21 + 5000;
    // XOR with a value other than 0 changes the byte whatever it was.
    flipped[where] = static_cast<char>(flipped[where] ^ 0x55);
    WriteFile(m_Dir / "flipped.zip", flipped);
    // The directory is untouched, so opening succeeds and the damage shows only when the entry is
    // read.
    ASSERT_TRUE(zip.Open((m_Dir / "flipped.zip").string(), &error)) << error;
    // Errors from the steps above are dropped, so that any found below come from this read.
    m_Errors.clear();
    EXPECT_EQ(zip.ReadEntryText("assets/Data/noise.bin", false, ZipArchive::kDefaultMaxEntrySize, &error),
              std::nullopt);
    EXPECT_FALSE(m_Errors.empty());
    // The other entries still read.
    EXPECT_EQ(zip.ReadEntryText("assets/config/Levels.txt", false), "id\tname\n1\tfirst\n");

    // A flipped byte in a stored entry: only the CRC can tell.
    const fs::path storedZip = m_Dir / "stored.zip";
    {
        ZipWriter w;
        ASSERT_TRUE(w.Create(storedZip.string()));
        w.SetCompress(false);
        ASSERT_TRUE(w.AddBytes("plain.txt", "0123456789abcdef"));
        ASSERT_TRUE(w.Commit());
    }
    std::string storedBytes = ReadFile(storedZip);
    // Stored data stands in the file as it is, so its text can be searched for.
    const std::size_t at = storedBytes.find("0123456789abcdef");
    ASSERT_NE(at, std::string::npos);
    // Turns the character 3 into X. The length stays the same and there is no compressed stream to
    // break.
    storedBytes[at + 3] = 'X';
    WriteFile(storedZip, storedBytes);
    ASSERT_TRUE(zip.Open(storedZip.string()));
    EXPECT_EQ(zip.ReadEntryText("plain.txt", false), std::nullopt);
}

TEST_F(ZipArchiveTest, ListsFileEntriesBySuffix) {
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(m_Zip));
    EXPECT_EQ(zip.FileEntriesEndingWith(".bin"),
              (std::vector<std::string>{"assets/Data/noise.bin", "assets/Data/stored.bin"}));
    EXPECT_EQ(zip.FileEntriesEndingWith("Scenes/"), std::vector<std::string>{}); // folders are left out
    EXPECT_EQ(zip.FileEntriesEndingWith("").size(), 4u);
}

TEST_F(ZipArchiveTest, WriterRefusesUnsafeNamesAndKeepsOldArchiveOnFailure) {
    // The bytes of the existing package, compared after each writer that ends without a commit.
    const std::string before = ReadFile(m_Zip);
    ZipWriter w;
    ASSERT_TRUE(w.Create(m_Zip));
    std::string error;
    // Steps to a parent folder, absolute paths and a drive letter are refused, with backslashes
    // treated as separators too. A refused name leaves the writer usable, as the next entry shows.
    for (const char* bad : {"../x", "a/../../x", "/abs", "\\abs", "C:/x", "a\\..\\x", ""}) {
        EXPECT_FALSE(w.AddBytes(bad, "data", &error)) << bad;
    }
    ASSERT_TRUE(w.AddBytes("ok.txt", "data"));
    // Create was given the path of the existing package, but the old file is still whole after
    // Abandon.
    w.Abandon();
    EXPECT_TRUE(ReadFile(m_Zip) == before);

    ZipWriter empty;
    ASSERT_TRUE(empty.Create(m_Zip));
    // Nothing was added, so the commit fails, and again the old package stays.
    EXPECT_FALSE(empty.Commit(&error));
    EXPECT_TRUE(ReadFile(m_Zip) == before);
}

TEST_F(ZipArchiveTest, PackageArchiveFromFolders) {
    const fs::path root = m_Dir / "repo";
    WriteFile(root / "config" / "a.txt", "A");
    WriteFile(root / "config" / "sub" / "b.txt", "B");
    WriteFile(root / "Resources" / "UI" / "Panel.json", "{}");
    WriteFile(m_Dir / "outside.txt", "secret");
    fs::create_symlink(m_Dir / "outside.txt", root / "config" / "link.txt");
    // This link leads to a folder that contains the repo itself, so following it would go round
    // without end and also reach outside.txt.
    fs::create_directory_symlink(m_Dir, root / "config" / "loop");

    const std::string out = (m_Dir / "out" / "app.zip").string();
    std::string error;
    // Data and Scenes do not exist under the root and are passed over without an error. The out
    // folder does not exist yet either and is made on the way.
    ASSERT_TRUE(Engine::MakePackageArchive(out, root.string(), {"Resources", "config", "Data", "Scenes"}, &error))
        << error;
    ZipArchive zip;
    ASSERT_TRUE(zip.Open(out));
    std::vector<std::string> names;
    for (const auto& e : zip.Entries()) {
        names.push_back(e.name);
    }
    // Neither link is in the list, and each name is the path below the root with assets/ in front.
    EXPECT_EQ(names, (std::vector<std::string>{"assets/Resources/UI/Panel.json", "assets/config/a.txt",
                                               "assets/config/sub/b.txt"}));
    EXPECT_EQ(zip.ReadEntryText("assets/config/sub/b.txt", false), "B");

    // The same inputs make the same bytes.
    const std::string again = (m_Dir / "out" / "again.zip").string();
    // Equal bytes mean that neither the time of the run nor the output name may find its way into
    // the archive.
    ASSERT_TRUE(Engine::MakePackageArchive(again, root.string(), {"Resources", "config", "Data", "Scenes"}));
    EXPECT_TRUE(ReadFile(out) == ReadFile(again));

    // Here a missing folder is a failure, unlike in the package call above.
    EXPECT_FALSE(Engine::MakeZipFromFolders(again, {{(root / "nope").string(), "x/"}}, false, &error));
}
