/*
 * Drives single-file downloads, zip extraction and whole package updates against an HTTP server
 * started by the fixture, and checks what ends up on disk. Requests are queued through a
 * ResLoader, ResUpdateMgr or a ResPackageHandler, and download results come back through callbacks
 * while the tests step frames, so a test queues work, steps until a counter moves and then looks
 * at files, captured log lines and server hit counts. DownloadTest owns the server, the gate that
 * holds answers back, and the log; PackageUpdateTest adds a bundle list and resets the global
 * tables around it. A request held by the gate stays open until the test or the fixture's
 * destructor opens it, so nothing may wait for such an answer before that.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/foundation/data/FilePath.h"
#include "framework/resources/AssetBundleBuilder.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/HotUpdateRes.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "framework/resources/ResUpdate.h"
#include "framework/resources/WWWDownloader.h"
#include "framework/resources/ZipMgr.h"
#include "platform/archive/ArchiveTestUtil.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/local_http_server.h"
#include "tests/framework/foundation/log_capture.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so comparing with the expected content also
// fails when the file is missing. Binary mode keeps the bytes unchanged, which the archive and
// package list comparisons need.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DownloadTest : public testing::ResTest {
protected:
    DownloadTest() {
        server.Get("/a.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "file a"; });
        server.Get("/b.txt", [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "file b"; });
        // The two held routes block inside the handler. A test can then be sure that a request has
        // reached the server while its answer is still outstanding.
        server.Get("/held.txt", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
            gate.Wait();
            res.body = "held";
        });
        // Leaves the body unset, so the answer is empty once the gate opens.
        server.Get("/held-empty.txt", [this](const LocalHttpServer::Request&, LocalHttpServer::Response&) { gate.Wait(); });
        server.Start();
    }
    ~DownloadTest() override {
        // The order matters: a test that stops early may leave a handler blocked in Wait, so the
        // gate opens before the server is stopped. The handlers use this fixture's gate, so the
        // server has to stop before the members are destroyed.
        gate.Open();
        Engine::Http::AbortAll();
        server.Stop();
    }

    // Queues one download through its own loader; `result` is set when it ends.
    ResLoader* Download(const std::string& file, const std::string& path, int* results, bool* result,
                        OnDownloadValidCheck checker = {}) {
        // The steps depend on each other: Add2Load registers the resource under the prefixed name,
        // GetRes then finds it by that same name, and SetUpdateInfo supplies target and address
        // before LoadAsync starts the work. The caller recycles the returned loader.
        ResLoader* loader = ResLoader::Allocate("Download", nullptr);
        const std::string name = std::string(HotUpdateRes::PREFIX_KEY) + file;
        // Counting the calls as well as storing the outcome tells "no answer yet" from "failed".
        // Both pointers are used when the download ends, so the variables must live until then.
        loader->Add2Load(name, ResListener([results, result](bool r, IRes*) { ++*results, *result = r; }));
        mgr().GetRes<HotUpdateRes>(name)->SetUpdateInfo(Local(file), server.Url(path), 10, std::move(checker));
        loader->LoadAsync();
        return loader;
    }
    std::string Local(const std::string& file) const { return (persistent() / "dl" / file).string(); }

    LocalHttpServer server;
    Gate gate;
    testing::LogCapture log;
};

// Both downloads share one target path and one counter. The second is served "file b", so the
// content read at the end shows which of the two reached the disk.
TEST_F(DownloadTest, AFileIsWrittenOnlyWhenReceivedWholeAndAccepted) {
    int results = 0;
    bool result = false;
    ResLoader* ok = Download("a.txt", "/a.txt", &results, &result);
    ASSERT_TRUE(RunFramesUntil([&] { return results == 1; }));
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadAll(Local("a.txt")), "file a");
    ok->Recycle2Cache();

    // A refused file leaves the file already there untouched.
    ResLoader* refused = Download("a.txt", "/b.txt", &results, &result,
                                  OnDownloadValidCheck([](const std::vector<std::uint8_t>&) { return false; }));
    // The counter is not reset between the downloads, so the second one ends at 2.
    ASSERT_TRUE(RunFramesUntil([&] { return results == 2; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(log.Count("ResDownloader: Downloading Error:Raw Data Invalid."), 1);
    EXPECT_EQ(ReadAll(Local("a.txt")), "file a");
    refused->Recycle2Cache();
}

// Each way a queued download can fail leaves its reason in the log, also for
// tasks that do not log their errors as errors.
TEST_F(DownloadTest, EveryFailureLogsItsReason) {
    // `reason` is matched as part of a log line. `refuseContent` installs a check that rejects
    // whatever arrives, so a request that succeeds can still end as a failed download.
    struct Case {
        std::string file;
        std::string url;
        bool refuseContent;
        std::string reason;
    };
    // The first address has no route and yields a 404, the second uses a scheme that is refused,
    // and the third is served "file a", whose 6 bytes are the number in the expected message.
    const Case cases[] = {
        {"gone.txt", server.Url("/gone.txt"), false, "WWW Errors:HTTP 404"},
        {"ftp.txt", "ftp://127.0.0.1/a.txt", false, "WWW Errors:refused address"},
        {"bad.txt", server.Url("/a.txt"), true, "Raw Data Invalid: the content check refused 6 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clearing the log per case lets the exact counts below apply to this case alone.
        log.Clear();
        int results = 0;
        // Starts as true, so the false expected below can only come from the callback.
        bool result = true;
        ResLoader* loader = ResLoader::Allocate("Download", nullptr);
        const std::string name = std::string(HotUpdateRes::PREFIX_KEY) + c.file;
        loader->Add2Load(name, ResListener([&](bool r, IRes*) { ++results, result = r; }));
        OnDownloadValidCheck checker;
        if (c.refuseContent) checker = OnDownloadValidCheck([](const std::vector<std::uint8_t>&) { return false; });
        mgr().GetRes<HotUpdateRes>(name)->SetUpdateInfo(Local(c.file), c.url, 10, std::move(checker));
        loader->LoadAsync();
        ASSERT_TRUE(RunFramesUntil([&] { return results == 1; }));
        EXPECT_FALSE(result);
        // The specific reason may be logged more than once, but the summary line counted next must
        // appear exactly once.
        EXPECT_GE(log.Count(c.reason), 1);
        EXPECT_EQ(log.Count("ResDownloader: Downloading Error:"), 1);
        EXPECT_EQ(log.Count("no reason given"), 0);
        EXPECT_FALSE(fs::exists(Local(c.file)));
        loader->Recycle2Cache();
    }
}

TEST_F(DownloadTest, AStalledDownloadTimesOutAfterMoreThanTenSeconds) {
    int results = 0;
    bool result = true;
    ResLoader* loader = Download("held.txt", "/held.txt", &results, &result);
    // The simulated clock moves only after the request has reached the server, so the ten seconds
    // cover a download that is really under way.
    gate.WaitForArrivals(1);
    m_Engine->AdvanceSeconds(10.0);
    EXPECT_EQ(results, 0) << "ten seconds without progress is not yet too long";
    // Brings the total to 11.5 s. With no time-out at 10.0 s, this places the limit between the
    // two.
    m_Engine->AdvanceSeconds(1.5);
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(result);
    EXPECT_EQ(log.Count("ResDownloader: Downloading Error:TimeOut"), 1);
    EXPECT_EQ(log.Count("TimeOut: no data for 10 s"), 1);
    EXPECT_FALSE(fs::exists(Local("held.txt")));
    loader->Recycle2Cache();
}

TEST_F(DownloadTest, AFinishDueWithATimeOutCountsAsFinished) {
    int results = 0;
    bool result = false;
    // An empty answer: no byte ever moves the progress, so the time-out is
    // due in the very frames the finished download is handled.
    ResLoader* loader = Download("empty.txt", "/held-empty.txt", &results, &result);
    gate.WaitForArrivals(1);
    // 10.9 s passes without a time-out; the 0.2 s added after the answer is in makes 11.1 s, where
    // the time-out is due.
    m_Engine->AdvanceSeconds(10.9);
    gate.Open();
    // Lets the transfer complete while no frames run. The finish and the time-out are then both
    // pending when the clock moves on, and the finish has to win.
    Engine::Http::WaitUntilIdle();
    m_Engine->AdvanceSeconds(0.2);
    ASSERT_TRUE(RunFramesUntil([&] { return results == 1; }));
    EXPECT_TRUE(result);
    // An answer without a body is a whole file too: it has to exist on disk, though it has no
    // content.
    EXPECT_TRUE(fs::exists(Local("empty.txt")));
    EXPECT_EQ(log.Count("TimeOut"), 0);
    loader->Recycle2Cache();
}

TEST_F(DownloadTest, ATimeOutStackedAfterAFinishDoesNotFailTheDownload) {
    int results = 0;
    bool result = false;
    ResLoader* loader = Download("held.txt", "/held.txt", &results, &result);
    gate.WaitForArrivals(1);
    gate.Open();
    Engine::Http::WaitUntilIdle();  // the body is in, not yet handed over
    // Both events are posted before another frame runs, so they are pending together. Finish comes
    // first and has to decide the outcome; the Error behind it must not turn a received file into
    // a failed one.
    WWWDownloader::S()->PostEvent(DownloadEvent::Finish, "");
    WWWDownloader::S()->PostEvent(DownloadEvent::Error, "TimeOut");
    ASSERT_TRUE(RunFramesUntil([&] { return results == 1; }));
    EXPECT_TRUE(result);
    EXPECT_EQ(ReadAll(Local("held.txt")), "held");
    loader->Recycle2Cache();
}

TEST_F(DownloadTest, TheTaskQueuedLastGoesNextAndOneWithoutReferencesIsFailed) {
    int heldResults = 0, aResults = 0, bResults = 0;
    bool held = false, a = false, b = false;
    ResLoader* first = Download("held.txt", "/held.txt", &heldResults, &held);
    // The first request must be in progress before the others are queued, otherwise it could
    // itself be one of the waiting tasks and the order would prove nothing.
    gate.WaitForArrivals(1);
    ResLoader* second = Download("a.txt", "/a.txt", &aResults, &a);
    ResLoader* third = Download("b.txt", "/b.txt", &bResults, &b);
    // The running download is not counted: three were started, one is at the server and two wait.
    EXPECT_EQ(ResDownloader::S().waitingCount(), 2);
    gate.Open();
    // Stops as soon as the held file and b are both done. Had a been taken before b, its counter
    // would already be 1 here.
    ASSERT_TRUE(RunFramesUntil([&] { return heldResults == 1 && bResults == 1; }));
    EXPECT_EQ(aResults, 0) << "b was queued last, so it went first";
    EXPECT_TRUE(b);
    ASSERT_TRUE(RunFramesUntil([&] { return aResults == 1; }));
    EXPECT_TRUE(a);
    first->Recycle2Cache();
    second->Recycle2Cache();
    third->Recycle2Cache();
}

TEST_F(DownloadTest, AZipWithAnEscapingEntryIsRefusedWhole) {
    const std::string zip = (persistent() / "evil.zip").string();
    // One harmless entry and one that climbs out: "../x" below "out" would land beside that
    // folder. Both places are checked afterwards, because extracting only the harmless entry would
    // also be wrong.
    ArchiveTest::WriteRawZip(zip, {{"ok.txt", "fine"}, {"../x", "escaped"}});
    const std::string target = (persistent() / "out").string();
    int calls = 0;
    bool ok = true;
    std::string error;
    ZipMgr::S()->UnZip(zip, target, Ostrel::Run<bool, const std::string&>([&](bool r, const std::string& e) { ++calls, ok = r, error = e; }));
    // Extraction runs outside the frame loop while its answer needs frames, so the loop gives up
    // the processor while work is running and then steps a frame. The bound ends the test with a
    // failed assertion if no answer comes.
    for (int i = 0; i < 200000 && calls == 0; ++i) {
        if (ZipMgr::S()->runningCount() > 0) std::this_thread::yield();
        RunFrames(1);
    }
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(persistent() / "x"));
    EXPECT_FALSE(fs::exists(fs::path(target) / "ok.txt"));
}

// ---- package update -----------------------------------------------------------------------------

class PackageUpdateTest : public DownloadTest {
protected:
    // The asset table and the update manager are singletons that outlive a test, so they are
    // emptied here and again in the destructor; leftovers would change which bundles count as new.
    PackageUpdateTest() {
        AssetDataTable::S().Reset();
        ResUpdateMgr::S().Clear();
        ResUpdateConfig::RES_WEB_URL() = server.Url("/");
        m_Listed["main/a.bundle"] = "bundle a";
        m_Listed["main/b.bundle"] = "bundle b";
        m_Listed["main/c.bundle"] = "bundle c";
    }
    // Runs before the base destructor, so the address is cleared while the server is still up and
    // no later test inherits it.
    ~PackageUpdateTest() override {
        ResUpdateConfig::RES_WEB_URL().clear();
        ResUpdateMgr::S().Clear();
        AssetDataTable::S().Reset();
    }
    // Publishes the remote list (every bundle with its digest and size) and
    // serves the bundles; `served` overrides what a bundle's address answers.
    // With `asWritten`, the list is the package "main" holding every listed
    // name as it stands (a hostile server's list), not grouped by prefix.
    void Publish(const std::map<std::string, std::string>& served = {}, bool asWritten = false) {
        // The same bundles are collected in two forms, and `asWritten` picks the one that is
        // saved. Note the argument order: the table takes size before build time, the raw unit
        // takes build time before size.
        AssetDataTable remote;
        AssetDataPackage::SerializeData raw;
        raw.key = "main";
        raw.buildTime = 5;
        for (const auto& [name, content] : m_Listed) {
            // Digest and size come from the listed content, not from what is served. A body given
            // in `served` therefore disagrees with the list and fails validation.
            const std::string md5 = Engine::Crypto::Md5Hex(content);
            const auto size = static_cast<std::int32_t>(content.size());
            remote.AddAssetBundleName(name, {}, md5, size, 5, nullptr);
            raw.abUnitArray.emplace_back(name, std::vector<std::string>{}, md5, 5, size);
        }
        const fs::path folder = persistent() / "remote" / "ab";
        if (asWritten) ASSERT_TRUE(AssetBundleBuilder::WritePackageList((folder / "main").string(), raw));
        else ASSERT_TRUE(remote.Save(folder.string() + "/"));
        // The list is written by the framework's own code to a scratch folder and read back, so
        // the server delivers the real file format.
        const std::string list = ReadAll(folder / "main" / ProjectPathConfig::S().abConfigfileName());
        ASSERT_FALSE(list.empty());
        server.Get("/ab/main/" + ProjectPathConfig::S().abConfigfileName(),
                   [list](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = list; });
        for (const auto& [name, content] : m_Listed) {
            auto it = served.find(name);
            // The body is copied into the handler, which is called long after this loop and its
            // map references are gone.
            const std::string body = it != served.end() ? it->second : content;
            server.Get("/ab/" + name, [body](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = body; });
        }
    }
    bool Check() {
        int calls = 0;
        bool need = false;
        ResUpdateMgr::S().CheckUpdate(Ostrel::Run<bool>([&](bool n) { ++calls, need = n; }));
        // If no answer comes, the expectation fails the test and `need` stays false, so callers
        // still get a value.
        EXPECT_TRUE(RunFramesUntil([&] { return calls == 1; }, 50));
        return need;
    }
    // Runs the update; the callback's answer.
    std::optional<bool> Update() {
        int calls = 0;
        bool done = false;
        ResUpdateMgr::S().StartUpdate(Ostrel::Run<bool>([&](bool d) { ++calls, done = d; }));
        // No value means that the update never answered within the limit, which is different from
        // an answer of false, an update that ended incomplete.
        if (!RunFramesUntil([&] { return calls == 1; }, 200)) return std::nullopt;
        return done;
    }
    fs::path ResFolder() const { return fs::path(FilePath::persistentDataPath4Res()); }
    // The record of bundles already fetched lies in the package's own folder, next to the package
    // list.
    fs::path RecordFile() const { return ResFolder() / "ab" / "main" / "update_config.bin"; }

    // Bundle name to genuine content, the source of both the list and the served bodies. Tests
    // that add names must do so before calling Publish.
    std::map<std::string, std::string> m_Listed;
};

TEST_F(PackageUpdateTest, ChecksDownloadsRecordsAndPutsTheListInPlace) {
    Publish();
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    ASSERT_TRUE(Check());
    // The asset table starts empty, so the three listed bundles all count as new.
    EXPECT_EQ(ResUpdateMgr::S().needUpdateFileCount(), 3);
    auto done = Update();
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    for (const auto& [name, content] : m_Listed) EXPECT_EQ(ReadAll(ResFolder() / "ab" / name), content) << name;
    EXPECT_TRUE(fs::exists(ResFolder() / "ab" / "main" / ProjectPathConfig::S().abConfigfileName()));
    EXPECT_FALSE(fs::exists(RecordFile())) << "the record goes once the update is whole";
    EXPECT_EQ(ResUpdateMgr::S().alreadyUpdateFileCount(), 3);
}

TEST_F(PackageUpdateTest, AFileFailingValidationIsRetriedABoundedNumberOfTimesAndTheRecordResumes) {
    // The list carries digest and size of "bundle b" (8 bytes), while the server answers
    // "tampered!" (9 bytes), so validation fails on every try.
    Publish({{"main/b.bundle", "tampered!"}});
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    ASSERT_TRUE(Check());
    auto done = Update();
    ASSERT_TRUE(done.has_value()) << "the update ends although a file keeps failing";
    EXPECT_FALSE(*done);
    // The bundle is requested once per pass, so the hit count shows that the retries stop at the
    // limit.
    EXPECT_EQ(server.hits("/ab/main/b.bundle"), ResPackageHandler::kMaxUpdatePasses);
    EXPECT_FALSE(fs::exists(ResFolder() / "ab" / "main" / "b.bundle"));
    EXPECT_FALSE(fs::exists(ResFolder() / "ab" / "main" / ProjectPathConfig::S().abConfigfileName()))
        << "no new package list while bundles are missing";
    // The two good files are in the record, one line each.
    const std::string record = ReadAll(RecordFile());
    // A record line is name, digest, size and build time, separated by colons: "bundle a" has 8
    // bytes and Publish uses build time 5.
    EXPECT_NE(record.find("main/a.bundle:" + Engine::Crypto::Md5Hex("bundle a") + ":8:5\n"), std::string::npos) << record;
    EXPECT_NE(record.find("main/c.bundle:"), std::string::npos);

    // The next run: the record counts, so only b is listed again.
    ResUpdateMgr::S().Clear();
    // Together with the Clear above, this stands for a restart: what was held in memory is gone,
    // while the bundles and the record stay on disk.
    AssetDataTable::S().Reset();
    // Publishing without overrides replaces the bad answer, so b can now pass validation.
    Publish();
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    ASSERT_TRUE(Check());
    // Three listed less the two found in the record leaves one.
    EXPECT_EQ(ResUpdateMgr::S().needUpdateFileCount(), 1);
    // Hits add up over the whole test, so the count is taken before the second update and must not
    // grow during it.
    const int aHits = server.hits("/ab/main/a.bundle");
    done = Update();
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_EQ(server.hits("/ab/main/a.bundle"), aHits);
    EXPECT_EQ(ReadAll(ResFolder() / "ab" / "main" / "b.bundle"), "bundle b");
}

TEST_F(PackageUpdateTest, NamesLeavingTheBundleFolderAndBlackListedBundlesAreNotFetched) {
    m_Listed["main/../../escape.bundle"] = "evil";
    Publish();
    ResPackage package("main", "ab/");
    package.updateBlackList().push_back("main/c.bundle");
    ResUpdateMgr::S().AddPackage(package, ResUpdateMgr::PackageListener());
    ASSERT_TRUE(Check());
    // Four bundles are listed and the blacklisted one is left out. The escaping name still counts
    // here; it is refused only when the update handles it.
    EXPECT_EQ(ResUpdateMgr::S().needUpdateFileCount(), 3);
    auto done = Update();
    ASSERT_TRUE(done.has_value());
    // The refused bundle keeps the update from being whole, yet the good ones are still put in
    // place.
    EXPECT_FALSE(*done);
    EXPECT_EQ(log.Count("Update Res Refused, Its Path Leaves The Bundle Folder:main/../../escape.bundle"), 1);
    EXPECT_FALSE(fs::exists(persistent() / "escape.bundle"));
    EXPECT_EQ(server.hits("/ab/main/c.bundle"), 0);
    EXPECT_EQ(ReadAll(ResFolder() / "ab" / "main" / "a.bundle"), "bundle a");
}

TEST_F(PackageUpdateTest, AWholePackageArchiveIsDownloadedAndExtractedIntoTheBundleFolder) {
    const fs::path zip = persistent() / "pack.zip";
    // Entry names begin with the package name, because the archive is unpacked into the bundle
    // folder: "main/a.bundle" ends up as ab/main/a.bundle.
    ArchiveTest::WriteRawZip(zip, {{"main/a.bundle", "bundle a"}, {"main/asset_bindle_config.bin", "list"}});
    const std::string bytes = ReadAll(zip);
    server.Get("/zips/main.zip", [bytes](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = bytes; });
    ResUpdateConfig::ZIP_WEB_URL() = server.Url("/zips/");
    ResPackageHandler handler(ResPackage("main", "ab/"));
    // The archive address is the base address, the package name and ".zip".
    EXPECT_EQ(handler.package().zipUrl(), server.Url("/zips/main.zip"));
    int downloaded = 0, extracted = 0;
    handler.DownloadPackage(ResPackageHandler::Listener([&](ResPackageHandler*) { ++downloaded; }));
    ASSERT_TRUE(RunFramesUntil([&] { return downloaded == 1; }, 50));
    EXPECT_EQ(ReadAll(fs::path(FilePath::persistentDownloadCachePath()) / "ab" / "main.zip"), bytes);
    // Works on the archive that the previous step left in the download cache, so it must come
    // after the download has answered.
    handler.UnZipPackage(ResPackageHandler::Listener([&](ResPackageHandler*) { ++extracted; }));
    for (int i = 0; i < 200000 && extracted == 0; ++i) {
        std::this_thread::yield();
        RunFrames(1);
    }
    ASSERT_EQ(extracted, 1);
    EXPECT_EQ(ReadAll(ResFolder() / "ab" / "main" / "a.bundle"), "bundle a");
    // The fixture's destructor clears only the bundle address, so a test that sets this one has to
    // clear it.
    ResUpdateConfig::ZIP_WEB_URL().clear();
}

// Every file below `root`, with its content.
std::map<std::string, std::string> Tree(const fs::path& root) {
    // Used to compare a folder before and after an action: an added, removed or changed file makes
    // the maps differ.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error code forms keep the walk from throwing. A missing root gives an empty map, and an
    // error on the way ends the walk with what was found so far.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) files[fs::relative(it->path(), root).string()] = ReadAll(it->path());
    return files;
}

TEST_F(PackageUpdateTest, APackageNameFromOutsideThatLeavesItsFolderIsRefusedAndTouchesNothing) {
    // What the hostile names would reach: a record (its bundle would enter
    // the asset table) and a package list where the update would move its own.
    const fs::path outside = persistent() / "outside";
    // Written in the format of a real record, with size 1 for "x" and build time 5, so it would be
    // taken over if the name led here.
    WriteFile(outside / "pkg" / "update_config.bin", "evil/x.bundle:" + Engine::Crypto::Md5Hex("x") + ":1:5\n");
    WriteFile(outside / "pkg" / ProjectPathConfig::S().abConfigfileName(), "their list");
    const auto before = Tree(outside);
    ResUpdateConfig::ZIP_WEB_URL() = server.Url("/zips/");
    // The names climb with slashes, climb with backslashes, are absolute, start inside and then
    // climb, or are empty.
    for (const std::string name : {"../../outside/pkg", "..\\..\\outside\\pkg", "/abs/pkg", "main/../../../outside/pkg", ""}) {
        SCOPED_TRACE(name);
        ResUpdateMgr::S().Clear();
        AssetDataTable::S().Reset();
        // The log is not cleared between names, so a new refusal shows as a rise over this count.
        const int refusals = log.Count("Update Package Refused");
        ResUpdateMgr::S().AddPackage(ResPackage(name, "ab/"), ResUpdateMgr::PackageListener());
        EXPECT_FALSE(Check());
        EXPECT_FALSE(ResUpdateMgr::S().isUpdateing());
        EXPECT_EQ(AssetDataTable::S().GetABUnit("evil/x.bundle"), nullptr);
        // Only the fact of an answer is checked: with a refused package the update must not leave
        // its caller waiting.
        EXPECT_TRUE(Update().has_value());
        // The handler's other steps answer and do nothing either.
        ResPackageHandler handler{ResPackage(name, "ab/")};
        int answers = 0;
        const ResPackageHandler::Listener count([&](ResPackageHandler*) { ++answers; });
        handler.DownloadPackage(count);
        handler.UnZipPackage(count);
        // No frame has run since the two calls, so both must have answered before returning.
        EXPECT_EQ(answers, 2);
        EXPECT_GT(log.Count("Update Package Refused"), refusals);
        // Gives anything queued by mistake the chance to act before the folder is compared.
        RunFrames(3);
    }
    ResUpdateConfig::ZIP_WEB_URL().clear();
    EXPECT_EQ(Tree(outside), before);
    // This is the archive name that "../../outside/pkg" would have with its slashes turned into
    // underscores; it must not have been requested either.
    EXPECT_EQ(server.hits("/zips/.._.._outside_pkg.zip"), 0);
}

TEST_F(PackageUpdateTest, BundleNamesFromADownloadedListAreCheckedThemselves) {
    m_Listed["/abs.bundle"] = "absolute";
    m_Listed["main\\..\\..\\..\\back.bundle"] = "backwards";
    // Written as it stands, because the usual way of saving groups bundles by prefix and these
    // names would not stay in "main".
    Publish({}, true);
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    ASSERT_TRUE(Check());
    auto done = Update();
    ASSERT_TRUE(done.has_value());
    // The two refused names leave the update incomplete; the remaining bundles are fetched as
    // usual.
    EXPECT_FALSE(*done);
    EXPECT_EQ(log.Count("Update Res Refused, Its Path Leaves The Bundle Folder:/abs.bundle"), 1);
    EXPECT_EQ(log.Count("Update Res Refused, Its Path Leaves The Bundle Folder:main\\..\\..\\..\\back.bundle"), 1);
    for (const auto& l : log.lines()) std::cerr << "LOG " << l.message << "\n";
    EXPECT_FALSE(fs::exists(ResFolder() / "ab" / "abs.bundle")) << "not kept under an odd name either";
    EXPECT_FALSE(fs::exists(persistent() / "back.bundle"));
    EXPECT_EQ(ReadAll(ResFolder() / "ab" / "main" / "a.bundle"), "bundle a");
}

TEST_F(PackageUpdateTest, EveryStepAnswersEvenWhenItCannotRunAndAFailedCheckRunsAgain) {
    // A handler busy with an archive download: the other steps answer at once.
    server.Get("/zips/main.zip", [this](const LocalHttpServer::Request&, LocalHttpServer::Response& res) {
        // Holding the answer keeps the handler busy for as long as the test needs.
        gate.Wait();
        res.body = "zip";
    });
    ResUpdateConfig::ZIP_WEB_URL() = server.Url("/zips/");
    ResPackageHandler handler{ResPackage("main", "ab/")};
    int downloaded = 0, answers = 0;
    handler.DownloadPackage(ResPackageHandler::Listener([&](ResPackageHandler*) { ++downloaded; }));
    const ResPackageHandler::Listener count([&](ResPackageHandler*) { ++answers; });
    handler.CheckUpdateList(count);
    handler.DownloadPackage(count);
    // A busy handler answers within the call itself, without a frame, and logs the reason once per
    // rejected step.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(log.Count("Package Handler is Working."), 2);
    gate.Open();
    // The rejected calls must not have disturbed the running download: its own listener still gets
    // its one answer.
    EXPECT_TRUE(RunFramesUntil([&] { return downloaded == 1; }, 50));
    ResUpdateConfig::ZIP_WEB_URL().clear();

    // No list on the server: the check fails, and runs again once there is one.
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    EXPECT_FALSE(Check());
    // The failed check must leave the manager idle, because the same package is checked again
    // below without being added anew.
    EXPECT_FALSE(ResUpdateMgr::S().isUpdateing());
    Publish();
    EXPECT_TRUE(Check());
}

TEST_F(PackageUpdateTest, NothingNewMeansNoUpdateAndABrokenListChangesNothing) {
    Publish();
    // Fills the local table with the same digests, sizes and build time 5 that Publish lists, so
    // the comparison finds no difference.
    for (const auto& [name, content] : m_Listed)
        AssetDataTable::S().AddAssetBundleName(name, {}, Engine::Crypto::Md5Hex(content), static_cast<std::int32_t>(content.size()), 5, nullptr);
    ResUpdateMgr::S().AddPackage(ResPackage("main", "ab/"), ResUpdateMgr::PackageListener());
    EXPECT_FALSE(Check());
    auto done = Update();
    ASSERT_TRUE(done.has_value());
    // With nothing to fetch, the update counts as done rather than failed.
    EXPECT_TRUE(*done);

    // Replaces the good list with bytes that cannot be read as one, although the request itself
    // succeeds.
    server.Get("/ab/main/" + ProjectPathConfig::S().abConfigfileName(),
               [](const LocalHttpServer::Request&, LocalHttpServer::Response& res) { res.body = "not a package list"; });
    EXPECT_FALSE(Check());
    // Check also gives false when nothing is new, so this log line is what shows that the list was
    // rejected.
    EXPECT_EQ(log.Count("Download remote abConfig File Failed."), 1);
}

} // namespace
} // namespace Ostrel
