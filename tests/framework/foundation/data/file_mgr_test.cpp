/*
 * Checks file lookup through FileMgr, path building through FilePath and PathHelper, and the
 * device id text, working on real files below the test scope's persistent folder. The FileMgrTest
 * cases run once with the package as a plain folder and once as an archive made from it, and both
 * runs must give the same contents. The fixture writes the package, points the static paths at it
 * and only then drops the cached state, so FileMgr::S() in a test starts from the new settings.
 * TearDown clears the static paths again, because they outlive the fixture.
 */
#include "framework/foundation/data/FileMgr.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "framework/foundation/data/DeviceID.h"
#include "framework/foundation/data/FilePath.h"
#include "platform/archive/ZipWriter.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/sdk/Device.h"
#include "tests/framework/foundation/log_capture.h"

namespace fs = std::filesystem;
using namespace Ostrel;

namespace {

// An ofstream does not create missing folders, so the parents are made first. The stream is a
// temporary and closes at the end of its statement, so the bytes are on disk before the next call
// reads them.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Text(const std::optional<Bytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

// The empty braces stand for the end-of-stream iterator, so this reads from the current position
// to the end.
std::string ReadAll(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

enum class PackageKind { Folder, Archive };

// A packaged folder (or the archive made from it) holding two files, one
// of them also downloaded into the persistent "Res/" folder.
class FileMgrTest : public ::testing::TestWithParam<PackageKind> {
protected:
    void SetUp() override {
        // The package lies beside "Res/" under the same persistent folder, so a name climbing out
        // of either one can reach a file that exists.
        m_Package = fs::path(m_Engine.persistentFolder()) / "package";
        // The capital L matters: the case test asks for "config/levels.txt" and must still find
        // this file.
        WriteFile(m_Package / "config" / "Levels.txt", "packaged levels");
        WriteFile(m_Package / "config" / "const.txt", "packaged const");
        WriteFile(m_Package / "Data" / "pack" / "asset_bindle_config.bin", "list one");
        WriteFile(m_Package / "Resources" / "asset_bindle_config.bin", "list two");
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
        std::string archive = m_Engine.persistentFolder() + "/corbell.apk";
        if (GetParam() == PackageKind::Archive) {
            std::string error;
            // A failed ASSERT in SetUp makes GoogleTest skip the test body, but TearDown still
            // runs.
            ASSERT_TRUE(Engine::MakePackageArchive(archive, m_Package.string(), {"config", "Data", "Resources"}, &error))
                << error;
        }
        // Without the archive file the package is the folder itself.
        FileMgr::SetPackageArchivePath(archive);
        // Both resets come after the paths are set and before persistentDataPath4Res() is asked
        // below, so the downloaded copy lands in the folder of this test and not in one remembered
        // from an earlier test.
        FilePath::ResetCache();
        FileMgr::ResetInstance();
        WriteFile(fs::path(FilePath::persistentDataPath4Res()) / "config" / "const.txt", "downloaded const");
    }
    void TearDown() override {
        FileMgr::SetPackageArchivePath({});
        Engine::Application::SetStreamingAssetsPath({});
    }

    // Built before SetUp and destroyed after TearDown, so the persistent folder is available
    // through both.
    Engine::EngineTestScope m_Engine;
    fs::path m_Package;
};

// const.txt exists in both places with different text, so the text read shows which copy answered.
TEST_P(FileMgrTest, DownloadedCopyWinsOverThePackagedOne) {
    FileMgr& files = FileMgr::S();
    // The archive path is set in both runs; only the presence of the file at that path differs.
    EXPECT_EQ(files.hasPackageArchive(), GetParam() == PackageKind::Archive);
    EXPECT_EQ(Text(files.ReadSync("config/const.txt")), "downloaded const");
    EXPECT_EQ(Text(files.ReadSyncInternal("config/const.txt")), "packaged const");
    EXPECT_EQ(Text(files.ReadSyncExtenal("config/const.txt")), "downloaded const");
    // Levels.txt is only in the package, and the external read must not fall back to it.
    EXPECT_EQ(Text(files.ReadSyncExtenal("config/Levels.txt")), "<none>");
    EXPECT_EQ(files.FindFilePathInExteral("config/const.txt"), FilePath::persistentDataPath4Res() + "config/const.txt");
}

TEST_P(FileMgrTest, PackageLookupIgnoresCaseExceptForFindResInAppInternal) {
    FileMgr& files = FileMgr::S();
    EXPECT_TRUE(files.FileExists("config/levels.txt"));
    EXPECT_TRUE(files.FileExists("CONFIG/LEVELS.TXT"));
    EXPECT_EQ(Text(files.ReadSync("config/levels.txt")), "packaged levels");
    // This lookup compares names exactly, so the lower-case spelling that ReadSync accepts above
    // is not found here.
    EXPECT_FALSE(files.FindResInAppInternal("config/levels.txt"));
    EXPECT_TRUE(files.FindResInAppInternal("config/Levels.txt"));
}

TEST_P(FileMgrTest, MissingFilesReadAsNothingAndOnlyPackageReadsLog) {
    Ostrel::testing::LogCapture log;
    FileMgr& files = FileMgr::S();
    EXPECT_EQ(files.FindFilePathInExteral("config/none.txt"), "");
    EXPECT_FALSE(files.FindFilePath("config/none.txt").has_value());
    EXPECT_FALSE(files.FileExists("config/none.txt"));
    // Has to stand before the ReadSync below: the lookups so far are silent, and the read adds the
    // one message counted at the end.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_FALSE(files.ReadSync("config/none.txt").has_value());
    EXPECT_EQ(log.Count("Can't Find File config/none.txt"), 1);
}

// Names from tables and downloaded lists never leave their folders, even
// where the file they point at exists.
TEST_P(FileMgrTest, RefusesNamesThatClimbOutOrAreAbsolute) {
    // The file sits one level above both "Res/" and the package, so "../secret.txt" names an
    // existing file from either. A refusal therefore cannot be mistaken for a plain miss.
    WriteFile(fs::path(m_Engine.persistentFolder()) / "secret.txt", "secret");
    Ostrel::testing::LogCapture log;
    FileMgr& files = FileMgr::S();
    // The second name goes down one folder and up two, which still ends one level outside. The
    // backslash form must be refused too, and the last name leaves the folder even though it ends
    // at a packaged file.
    for (const char* name : {"../secret.txt", "config/../../secret.txt", "..\\secret.txt",
                             "/etc/hostname", "../package/config/const.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(files.ReadSync(name).has_value());
        EXPECT_FALSE(files.FileExists(name));
        EXPECT_EQ(files.FindFilePathInExteral(name), "");
        EXPECT_FALSE(files.FindFilePathInternal(name).has_value());
    }
    // Five names with at least one refusal line for each; several calls per name may log, hence a
    // lower bound.
    EXPECT_GE(log.Count("Refused path outside its folder:"), 5);
    EXPECT_EQ(FilePath::GetResPathInPersistentOrStream("../secret.txt"), "");
}

TEST_P(FileMgrTest, PackageFilesFoundBySuffixOpenAsStreams) {
    FileMgr& files = FileMgr::S();
    std::vector<std::string> found;
    // Matches by the end of the path, so the copies under "Data/pack" and "Resources" are both
    // found.
    files.GetFileInInner("asset_bindle_config.bin", &found);
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::string> contents;
    for (const std::string& path : found) {
        // The found path is handed back unchanged, which must work for a folder path and for an
        // archive entry alike.
        auto stream = files.OpenReadStream(path);
        ASSERT_NE(stream, nullptr) << path;
        contents.push_back(ReadAll(*stream));
    }
    EXPECT_EQ(contents, (std::vector<std::string>{"list one", "list two"}));
    EXPECT_EQ(files.OpenReadStream(""), nullptr);
    EXPECT_EQ(files.OpenReadStream(m_Engine.persistentFolder() + "/none.bin"), nullptr);
}

// The table worker reads while the main thread does; run under the
// sanitizer build this catches unserialised archive reads.
TEST_P(FileMgrTest, ReadsFromSeveralThreadsAgree) {
    // The instance is fetched before the threads start, so its creation is not part of what they
    // race on.
    FileMgr& files = FileMgr::S();
    // One slot per thread, so the counts need no lock; they are read only after the joins.
    std::vector<int> correct(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&files, &correct, t] {
            for (int i = 0; i < 50; ++i) {
                // Threads with neighbouring numbers ask for different files in the same round: at
                // i = 0 thread 0 reads the packaged file and thread 1 the downloaded one. Each
                // thread reads each file 25 times.
                bool levels = (i + t) % 2 == 0;
                std::string got = Text(files.ReadSync(levels ? "config/levels.txt" : "config/const.txt"));
                correct[t] += got == (levels ? "packaged levels" : "downloaded const") ? 1 : 0;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(correct, (std::vector<int>{50, 50, 50, 50}));
}

// The lambda gives the two runs readable names, ending in "/Folder" and "/Archive".
INSTANTIATE_TEST_SUITE_P(Package, FileMgrTest, ::testing::Values(PackageKind::Folder, PackageKind::Archive),
                         [](const auto& info) { return info.param == PackageKind::Folder ? "Folder" : "Archive"; });

TEST(FileMgrArchivePath, TheSetPathWinsOverTheEnvironment) {
    const char* saved = std::getenv(FileMgr::kPackageArchiveEnv);
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    const std::string before = saved != nullptr ? saved : "";
    ::setenv(FileMgr::kPackageArchiveEnv, "/from/env.apk", 1);
    EXPECT_EQ(FileMgr::PackageArchivePath(), "/from/env.apk");
    FileMgr::SetPackageArchivePath("/set/by/run.apk");
    EXPECT_EQ(FileMgr::PackageArchivePath(), "/set/by/run.apk");
    // An empty path means not set, so the lookup falls back to the environment variable, and to ""
    // once that is gone too.
    FileMgr::SetPackageArchivePath({});
    ::unsetenv(FileMgr::kPackageArchiveEnv);
    EXPECT_EQ(FileMgr::PackageArchivePath(), "");
    // Restores the variable only if it existed; otherwise it stays unset, as it was found.
    if (saved != nullptr) ::setenv(FileMgr::kPackageArchiveEnv, before.c_str(), 1);
}

TEST(FilePath, FoldersAreCreatedAndThePhotoFolderEndsInABackslash) {
    Engine::EngineTestScope engine;
    const std::string root = engine.persistentFolder() + "/";
    EXPECT_EQ(FilePath::persistentDataPath(), root);
    EXPECT_EQ(FilePath::persistentDataPath4Res(), root + "Res/");
    EXPECT_EQ(FilePath::persistentDownloadCachePath(), root + "Download/");
    EXPECT_EQ(FilePath::persistentDataPath4Photo(), root + "Photos\\");
    EXPECT_TRUE(fs::is_directory(root + "Photos\\"));
    EXPECT_TRUE(fs::is_directory(root + "Download"));
    // On POSIX a backslash is an ordinary name character, so this joined path names an entry
    // directly in the root, not one inside the photo folder.
    EXPECT_EQ(FilePath::persistentDataPath4Photo() + "p1.png", root + "Photos\\p1.png");
    EXPECT_EQ(FilePath::GetPersistentPath("Record/"), root + "Record/");
    EXPECT_TRUE(fs::is_directory(root + "Record"));
}

TEST(FilePath, ResPathFallsBackToThePackagedPathWhetherOrNotItExists) {
    Engine::EngineTestScope engine;
    const std::string stream = FilePath::streamingAssetsPath();
    // Nothing exists at either place yet, so a returned path is no proof that the file is there.
    EXPECT_EQ(FilePath::GetResPathInPersistentOrStream("config/x.txt"), stream + "config/x.txt");
    WriteFile(fs::path(FilePath::persistentDataPath4Res()) / "config" / "x.txt", "x");
    EXPECT_EQ(FilePath::GetResPathInPersistentOrStream("config/x.txt"), FilePath::persistentDataPath4Res() + "config/x.txt");
}

TEST(FilePath, FindsFilesAndFoldersByNameAllTheWayDown) {
    Engine::EngineTestScope engine;
    fs::path root = fs::path(engine.persistentFolder()) / "walk";
    WriteFile(root / "b" / "target", "1");
    WriteFile(root / "target", "2");
    WriteFile(root / "a" / "c" / "target", "3");
    // A folder with the searched name: it must appear in the folder result and stay out of the
    // file result.
    fs::create_directories(root / "a" / "target");
    std::vector<std::string> files;
    FilePath::GetFileInFolder(root.string(), "target", &files);
    // The order is fixed: the files of a folder come before those of its subfolders, and
    // subfolders go by name, so "a/c" precedes "b".
    EXPECT_EQ(files, (std::vector<std::string>{(root / "target").string(), (root / "a" / "c" / "target").string(),
                                               (root / "b" / "target").string()}));
    std::vector<std::string> folders;
    FilePath::GetFolderInFolder(root.string(), "target", &folders);
    EXPECT_EQ(folders, (std::vector<std::string>{(root / "a" / "target").string()}));
    // A null result list must be tolerated; the check is simply that the call returns.
    FilePath::GetFileInFolder(root.string(), "target", nullptr);
}

TEST(FilePath, NamesCutFromPaths) {
    struct Case {
        const char* input;
        const char* withoutSuffix;
        const char* assetName;
    };
    const Case cases[] = {
        {"a/b.png", "a/b", "b"},
        {".hidden", ".hidden", ".hidden"},
        {"plain", "plain", "plain"},
        {"dir.v2/file", "dir", "dir"},       // the last dot of the whole path cuts
        {"/root.txt", "/root", "/root"},     // a slash in first place is kept
        {"x/y/z.tar.gz", "x/y/z.tar", "z.tar"},
    };
    // The asset name is the suffix-free path cut after its last slash. "x/y/z.tar.gz" loses ".gz"
    // and then "x/y/", leaving "z.tar"; in ".hidden" the leading dot starts no suffix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(PathHelper::FileNameWithoutSuffix(c.input), c.withoutSuffix);
        EXPECT_EQ(PathHelper::FullAssetPath2Name(c.input), c.assetName);
    }
    // Drops the given number of trailing parts: two from "a/b/c/d" leave "a/b", none leaves the
    // path alone, and running out of parts gives "".
    EXPECT_EQ(FilePath::GetParentDir("a/b/c/d", 2), "a/b");
    EXPECT_EQ(FilePath::GetParentDir("a/b", 0), "a/b");
    EXPECT_EQ(FilePath::GetParentDir("a", 1), "");
    EXPECT_EQ(PathHelper::GetFolderPath("/x/y/z.txt"), "/x/y/");
}

TEST(DeviceID, AnUnreadableAndroidIdBecomesTheWordAndroid) {
    Engine::EngineTestScope engine;
    Engine::AndroidDevice::deviceUniqueIdentifier("u123");
    Engine::AndroidDevice::SetAndroidId("9f00ab");
    EXPECT_EQ(DeviceID::Get(), "9f00ab_u123");
    EXPECT_EQ(DeviceID::GetAndroidID(), "9f00ab");

    Engine::AndroidDevice::SetAndroidId("");
    EXPECT_EQ(DeviceID::Get(), "android_u123");

    Ostrel::testing::LogCapture log;
    // A readable id is set again, so the word "android" below can only come from the failed read.
    Engine::AndroidDevice::SetAndroidId("9f00ab");
    Engine::AndroidDevice::SetSecureReadFailure("no content resolver");
    EXPECT_EQ(DeviceID::Get(), "android_u123");
    EXPECT_EQ(log.Count("no content resolver"), 1);
    EXPECT_EQ(log.CountOfType(Engine::LogKind::Error), 1);
    EXPECT_EQ(DeviceInfoHelper::GetIDFA(), "");
    EXPECT_FALSE(DeviceInfoHelper::HasIDFA());
    EXPECT_EQ(DeviceInfoHelper::GetUUID(), "u123");
}

} // namespace
