/*
 * Follows resources through their life in loaders and in the manager: names are queued, loaded at
 * once or over frames, shared by reference count, released, and swept from the registry in a later
 * frame. Most tests use the fake kind, whose asynchronous loads end when the test opens a gate by
 * name, so the state between two steps can be checked. Text, audio and shader files written into
 * temporary folders exercise the real kinds. Listeners write into a recorder local to the test,
 * which must outlive the loader's use of it. Factory, pool and fake settings are shared by the
 * whole process, so tests reset or restore what they change.
 */
#include "framework/resources/ResLoader.h"

#include <gtest/gtest.h>

#include "framework/foundation/app/MonoSingleton.h"
#include "framework/resources/InternalRes.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/AudioClip.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

class ResLoaderTest : public ResTest {
protected:
    ResLoaderTest() {
        FakeRes::Register();
        // These tables are static and outlive a fixture; without clearing, a gate opened by an
        // earlier test would let a load of the same name through.
        FakeRes::Configs().clear();
        FakeRes::Gates().clear();
        FakeRes::RoutinesStarted() = 0;
        WritePackaged("Resources/Texts/Hello.txt", "hello");
        WritePackaged("Resources/Texts/Other.txt", "other");
    }

    // Notes what a loader reports. The listeners hold a plain pointer to it, so it has to stay in
    // place while a loader may still call them.
    struct Recorder {
        std::vector<std::pair<bool, std::string>> calls;
        int finished = 0;
        // The name is copied, so the record can be read after the resource itself is gone.
        void OnRes(bool ok, IRes* res) { calls.emplace_back(ok, res->name()); }
        void OnFinish() { ++finished; }
        ResListener listener() { return ResListener(this, &Recorder::OnRes); }
        Ostrel::Run<> finish() { return Ostrel::Run<>(this, &Recorder::OnFinish); }
    };
};

TEST_F(ResLoaderTest, TwoLoadersShareOneResourceUntilBothRelease) {
    // The count covers the whole process, so the test measures from where it stood and not from
    // zero.
    const int baseline = ResLoader::activeResLoaderCount();
    ResLoader* a = ResLoader::Allocate("a", nullptr);
    ResLoader* b = ResLoader::Allocate("b", nullptr);
    ASSERT_NE(a->LoadSync("Resources/Texts/Hello"), nullptr);
    ASSERT_NE(b->LoadSync("Resources/Texts/Hello"), nullptr);
    IRes* res = mgr().GetRes("Resources/Texts/Hello", false);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->refCount(), 2);
    EXPECT_EQ(ResLoader::activeResLoaderCount(), baseline + 2);

    a->Recycle2Cache();
    EXPECT_EQ(res->refCount(), 1);
    EXPECT_NE(res->asset(), nullptr);
    // A frame with one reference left must not sweep the resource away.
    RunFrames(1);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false), res);

    b->Recycle2Cache();
    // The asset goes back at once; the object leaves the registry next frame.
    EXPECT_EQ(res->asset(), nullptr);
    EXPECT_EQ(res->resState(), eResState::kWaiting);
    // The second release has emptied the resource, but it is still registered, so the pointer may
    // be used until the next frame.
    EXPECT_EQ(mgr().totalResCount(), 1);
    RunFrames(1);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false), nullptr);
    EXPECT_EQ(mgr().totalResCount(), 0);
    EXPECT_EQ(ResLoader::activeResLoaderCount(), baseline);
}

TEST_F(ResLoaderTest, LoaderReleasedAfterTheManagerWentDoesNotTouchFreedResources) {
    ResLoader* loader = ResLoader::Allocate("late", nullptr);
    ASSERT_NE(loader->LoadSync("Resources/Texts/Hello"), nullptr);
    // This local hides the fixture's mgr() for the rest of the test.
    ResMgr* mgr = ResMgr::S();
    ASSERT_NE(mgr, nullptr);
    // The manager goes first (as in a teardown); the loader is released after.
    Engine::Object::DestroyImmediate(mgr);
    loader->Recycle2Cache(); // the sanitizer build catches a use after free here
    SUCCEED();
}

TEST_F(ResLoaderTest, SameNameTwiceTakesOneReferenceAndReadyListenersRunInsideAdd2Load) {
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    EXPECT_TRUE(loader->Add2Load("Resources/Texts/Hello", rec.listener(), true));
    // The repeated name is accepted again and adds its listener, but the loader keeps one
    // reference, not two.
    EXPECT_TRUE(loader->Add2Load("Resources/Texts/Hello", rec.listener(), true));
    IRes* res = mgr().GetRes("Resources/Texts/Hello", false);
    EXPECT_EQ(res->refCount(), 1);
    loader->LoadSync();
    EXPECT_EQ(rec.calls.size(), 2u); // both listeners heard of the load
    EXPECT_TRUE(res->resState() == eResState::kReady);

    // Already ready: the listener runs before Add2Load returns.
    ResLoader* other = ResLoader::Allocate("o", nullptr);
    // Neither load call follows on this loader, so the third record can come from Add2Load alone.
    other->Add2Load("Resources/Texts/Hello", rec.listener(), true);
    EXPECT_EQ(rec.calls.size(), 3u);
    other->Recycle2Cache();
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, NameGrammar) {
    LogCapture log;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"Resources/Texts/Hello", true}, {"resources/Texts/Hello", false}, {"", false},
                 {"Fake:one", true}, {"Unknown:x", false}};
    // The prefix is matched with case: Resources/ is known and resources/ is not. An empty name is
    // refused with a log line of its own.
    for (const Case& c : cases) EXPECT_EQ(loader->Add2Load(c.name), c.accepted) << c.name;
    EXPECT_NE(dynamic_cast<InternalRes*>(mgr().GetRes("Resources/Texts/Hello", false)), nullptr);
    // The path handed to the built-in loader is the name without the Resources/ prefix.
    EXPECT_EQ(static_cast<InternalRes*>(mgr().GetRes("Resources/Texts/Hello", false))->path(), "Texts/Hello");
    EXPECT_EQ(log.Count("Not Find ResCreate For Res:resources/Texts/Hello"), 1);
    EXPECT_EQ(log.Count("Res Name Is Null."), 1);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, LaterPrefixThatExtendsAnEarlierOneTakesItsNames) {
    // Static because the registered creator can be called after this test has returned, and
    // because a lambda without captures can then reach it.
    static int created = 0;
    ResFactory::RegisterResCreate("Fake:special/", ResFactory::ResCreator([](const std::string& name) -> IRes* {
                                      ++created;
                                      return FakeRes::Allocate(name);
                                  }));
    // Counting starts after the registration, and from zero again if the test is repeated in one
    // process.
    created = 0;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->Add2Load("Fake:special/x");
    loader->Add2Load("Fake:plain");
    // Fake:special/x fits both Fake: and Fake:special/ and goes to the longer one, while
    // Fake:plain goes to the first creator. Were the earlier prefix to win, this would be 0.
    EXPECT_EQ(created, 1);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, AsyncLoadWaitsForDependenciesAndFinishesOnce) {
    // The panel needs the atlas; both are fakes, so each waits for its own gate once its routine
    // runs.
    FakeRes::Configs()["Fake:panel"] = {{"Fake:atlas"}, true};
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->Add2Load("Fake:panel", rec.listener(), true);
    EXPECT_EQ(loader->pendingCount(), 2); // the dependency was queued first
    loader->LoadAsync(rec.finish());
    RunFrames(2);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 1); // only the dependency runs
    // Ending the atlas lets the panel's routine start, which makes two. The panel's gate is still
    // closed, so the loader is not finished.
    FakeRes::Gates()["Fake:atlas"] = true;
    RunFrames(2);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 2);
    EXPECT_EQ(rec.finished, 0);
    FakeRes::Gates()["Fake:panel"] = true;
    RunFrames(2);
    EXPECT_EQ(rec.finished, 1);
    EXPECT_TRUE(loader->IsAllResLoadSuccess());
    EXPECT_FLOAT_EQ(loader->progress(), 1.0f);
    // The atlas was queued without a listener, so the panel's call is the single one.
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(rec.calls[0].first);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, ReleasingAResourceByNameDropsTheLoadersListenerRecordForIt) {
    auto& pool = ObjectPool<FakeRes>::S();
    const int cap = pool.maxCacheCount();
    pool.Init(1, 1); // a full cache: the resource released next is destroyed
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    ASSERT_TRUE(loader->Add2Load("Fake:gone", rec.listener(), true));
    // Releasing by name has to remove the listener record along with the reference, because the
    // later recycle goes through what the loader still records and this resource no longer exists
    // by then.
    loader->ReleaseRes("Fake:gone");
    RunFrames(1);
    EXPECT_EQ(mgr().GetRes("Fake:gone", false), nullptr);
    loader->Recycle2Cache(); // the sanitizer build showed a use after free here
    // The pool is shared with the following tests, so its limit is put back.
    pool.maxCacheCount(cap);
    EXPECT_TRUE(rec.calls.empty());
}

// A dependency that can never be ready ends the wait of what needs it: the
// resource fails for its loader, whose finish listener still runs.
TEST_F(ResLoaderTest, LoadsWaitingForWhatNeverBecomesReadyFail) {
    struct Case {
        const char* what;
        // The dependency graph, from a name to the names it needs.
        std::map<std::string, std::vector<std::string>> depends;
        std::string loopLog;  // empty: no loop
    };
    // A loop is reported from the name where it closes: top needs b, b needs c and c needs b gives
    // b, c, b, without the top that merely leads into it.
    const Case cases[] = {
        {"depends on itself", {{"Fake:top", {"Fake:top"}}}, "Res Depend Loop:Fake:top -> Fake:top"},
        {"loop of two", {{"Fake:top", {"Fake:b"}}, {"Fake:b", {"Fake:top"}}}, "Res Depend Loop:Fake:top -> Fake:b -> Fake:top"},
        {"loop below", {{"Fake:top", {"Fake:b"}}, {"Fake:b", {"Fake:c"}}, {"Fake:c", {"Fake:b"}}}, "Res Depend Loop:Fake:b -> Fake:c -> Fake:b"},
        {"nothing registers the name", {{"Fake:top", {"Nowhere:dep"}}}, ""},
    };
    for (const Case& c : cases) {
        for (bool async : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (async ? " async" : " sync"));
            FakeRes::Configs().clear();
            for (const auto& [name, deps] : c.depends) FakeRes::Configs()[name] = {deps, true};
            // The gates are opened beforehand, so whatever still waits is held by its dependencies
            // and not by a gate.
            for (const auto& [name, deps] : c.depends) FakeRes::Gates()[name] = true;
            LogCapture log;
            Recorder rec;
            ResLoader* loader = ResLoader::Allocate("l", nullptr);
            // A loop does not make Add2Load fail. It is logged during this call, which is why the
            // log is checked before a load starts.
            EXPECT_TRUE(loader->Add2Load("Fake:top", rec.listener(), true));
            if (!c.loopLog.empty()) {
                EXPECT_EQ(log.Count(c.loopLog), 1);
            }
            if (async) {
                loader->LoadAsync(rec.finish());
                RunFrames(5);
                EXPECT_EQ(rec.finished, 1);
            } else if (!c.loopLog.empty()) {
                loader->LoadSync();
            }
            // The unregistered name is loaded in the asynchronous round alone; its synchronous
            // round adds and releases, so there is no result to compare.
            if (async || !c.loopLog.empty()) {
                ASSERT_EQ(rec.calls.size(), 1u);
                EXPECT_FALSE(rec.calls[0].first);
                EXPECT_EQ(loader->pendingCount(), 0);
            }
            loader->Recycle2Cache();
            RunFrames(1);
            // Even resources that need each other leave the registry within a frame, so a loop
            // does not keep its members alive.
            EXPECT_EQ(mgr().totalResCount(), 0);
        }
    }
}

// A dependency whose load failed leaves its dependents waiting for ever
// unless they fail too.
TEST_F(ResLoaderTest, ADependencyThatFailedFailsItsDependents) {
    // No such file is written, so the dependency itself fails. The panel's gate stays closed too,
    // so its own routine cannot be what ended the wait.
    FakeRes::Configs()["Fake:panel"] = {{"Resources/Texts/Missing"}, true};
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->Add2Load("Fake:panel", rec.listener(), true);
    loader->LoadAsync(rec.finish());
    RunFrames(5);
    EXPECT_EQ(rec.finished, 1);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].first);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, AsyncLoadOfReadyOrNothingFinishesAtOnce) {
    Recorder rec;
    ResLoader* empty = ResLoader::Allocate("empty", nullptr);
    empty->LoadAsync(rec.finish());
    // No frame is run in this test: with nothing to load, the finish listener is called inside
    // LoadAsync.
    EXPECT_EQ(rec.finished, 1);

    ResLoader* first = ResLoader::Allocate("first", nullptr);
    first->LoadSync("Resources/Texts/Hello");
    ResLoader* second = ResLoader::Allocate("second", nullptr);
    second->Add2Load("Resources/Texts/Hello");
    second->LoadAsync(rec.finish());
    // The recorder is shared, so 2 means one call from the empty loader and one from the loader
    // whose resource was ready.
    EXPECT_EQ(rec.finished, 2);
    for (ResLoader* l : {empty, first, second}) l->Recycle2Cache();
}

TEST_F(ResLoaderTest, AsyncLoadEndsWhenTheRestWasLoadedMeanwhileElsewhere) {
    Recorder rec;
    ResLoader* waiting = ResLoader::Allocate("waiting", nullptr);
    waiting->Add2Load("Fake:shared");
    // The resource was not ready when it was added, so this loader has it queued and must notice
    // later that the work was done elsewhere.
    EXPECT_EQ(waiting->pendingCount(), 1);
    ResLoader* other = ResLoader::Allocate("other", nullptr);
    other->Add2Load("Fake:shared");
    // The fake's synchronous load does not look at the gate, so none has to be opened here.
    other->LoadSync(); // ready before the first loader starts
    waiting->LoadAsync(rec.finish());
    EXPECT_EQ(rec.finished, 1);
    EXPECT_EQ(waiting->pendingCount(), 0);
    waiting->Recycle2Cache();
    other->Recycle2Cache();
}

TEST_F(ResLoaderTest, AtMostEightRoutinesRunAndTheNinthStartsWhenOneEnds) {
    std::vector<ResLoader*> loaders;
    for (int i = 0; i < 9; ++i) {
        ResLoader* l = ResLoader::Allocate("l", nullptr);
        l->Add2Load("Fake:slow" + std::to_string(i));
        l->LoadAsync();
        loaders.push_back(l);
    }
    RunFrames(1);
    // Nine tasks were posted: eight run, stopped at their gates, and one waits for a slot.
    EXPECT_EQ(mgr().currentRoutineCount(), 8);
    EXPECT_EQ(mgr().waitingRoutineCount(), 1);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 8);
    FakeRes::Gates()["Fake:slow0"] = true;
    // Opening one gate ends one routine, and the freed slot goes to the ninth, which brings the
    // started count from 8 to 9.
    RunFrames(2);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 9);
    EXPECT_EQ(mgr().waitingRoutineCount(), 0);
    for (int i = 1; i < 9; ++i) FakeRes::Gates()["Fake:slow" + std::to_string(i)] = true;
    RunFrames(2);
    EXPECT_EQ(mgr().currentRoutineCount(), 0);
    for (ResLoader* l : loaders) l->Recycle2Cache();
}

TEST_F(ResLoaderTest, RoutineThatForgetsItsFinishCallbackStillFreesItsSlot) {
    // Indexing creates the entry, so the name keeps an empty dependency list and changes its
    // finish flag alone.
    for (int i = 0; i < 9; ++i) FakeRes::Configs()["Fake:rude" + std::to_string(i)].callFinish = false;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    for (int i = 0; i < 9; ++i) loader->Add2Load("Fake:rude" + std::to_string(i));
    loader->LoadAsync();
    RunFrames(1);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 8);
    for (int i = 0; i < 9; ++i) FakeRes::Gates()["Fake:rude" + std::to_string(i)] = true;
    RunFrames(3);
    EXPECT_EQ(FakeRes::RoutinesStarted(), 9);
    // The slots came back although no routine called its finish callback, so the end of the
    // routine itself must free them. Otherwise the ninth would never have started.
    EXPECT_EQ(mgr().currentRoutineCount(), 0);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, ReleaseDuringLoadingKeepsTheResourceUntilItsLoadEnded) {
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->Add2Load("Resources/Texts/Hello");
    loader->LoadAsync();
    IRes* res = mgr().GetRes("Resources/Texts/Hello", false);
    EXPECT_EQ(res->resState(), eResState::kLoading);
    loader->ReleaseAllRes();
    // The count is already 0 while the load runs. The registry keeps the resource, so res stays
    // valid for the checks that follow.
    EXPECT_EQ(res->refCount(), 0);
    RunFrames(1);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false), res); // still loading
    RunFrames(3);
    // A built-in load whose references vanished meanwhile still ends ready,
    // and stays registered until the next release marks the map.
    EXPECT_EQ(res->resState(), eResState::kReady);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false), res);
    // Marking the map asks for a sweep; the unreferenced resource goes in the next frame, not in
    // this call.
    mgr().SetResMapDirty();
    RunFrames(1);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false), nullptr);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, FailedBuiltInLoadsReturnToWaitingAndCountAsFinished) {
    LogCapture log;
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    EXPECT_EQ(loader->LoadSync("Resources/Texts/Missing"), nullptr);
    EXPECT_EQ(log.Count("Failed to Load Asset From Resources:Texts/Missing"), 1);
    IRes* res = mgr().GetRes("Resources/Texts/Missing", false);
    ASSERT_NE(res, nullptr);
    // A failure leaves no state of its own: the resource is back where it was before the load.
    EXPECT_EQ(res->resState(), eResState::kWaiting);
    EXPECT_FALSE(loader->IsAllResLoadSuccess());
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, ReleaseAllResDuringQuitChangesNothing) {
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->LoadSync("Resources/Texts/Hello");
    // The flag is static. It is set back before the recycle, so that the recycle really releases
    // and later tests do not run as if quitting.
    MonoSingleton::isApplicationQuit(true);
    loader->ReleaseAllRes();
    EXPECT_EQ(loader->heldCount(), 1);
    EXPECT_EQ(mgr().GetRes("Resources/Texts/Hello", false)->refCount(), 1);
    MonoSingleton::isApplicationQuit(false);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, LoaderListenersAreRemovedOnReleaseAndDumpListsActiveLoaders) {
    LogCapture log;
    const int baseline = ResLoader::activeResLoaderCount();
    ResLoader* a = ResLoader::Allocate("first", nullptr);
    ResLoader* b = ResLoader::Allocate("second", nullptr);
    ResLoader::DumpAllResLoaderState();
    EXPECT_EQ(log.Count("# ActiveCount:" + std::to_string(baseline + 2)), 1);
    // The text spans three lines, so it also fixes the order of the loaders and that none is
    // listed after the second.
    EXPECT_EQ(log.Count("    #LoaderName:first\n    #LoaderName:second\n## END DUMP ALL ResLoader State"), 1);
    a->Recycle2Cache();
    // Were the second call accepted, the pool could hand the same loader to two callers.
    a->Recycle2Cache(); // a second recycle is refused by the pool
    b->Recycle2Cache();
    EXPECT_EQ(ResLoader::activeResLoaderCount(), baseline);
}

// A mono 16-bit WAV of n silent frames at 8000 Hz.
std::string TinyWav(int n) {
    // WAV numbers are little endian. Shifting fixes the byte order whatever the host uses: 8000 is
    // 0x1F40 and becomes 40 1F 00 00.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data(static_cast<std::size_t>(n) * 2, '\0');
    // In order: chunk size 16, format 1 for PCM, one channel, 8000 frames a second, 8000 * 2 =
    // 16000 bytes a second, 2 bytes a frame, 16 bits a sample.
    std::string fmt = "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    std::string body = "WAVE" + fmt + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    // The outer size counts what follows it. For 80 frames that is 4 for WAVE, 24 for the format
    // chunk, 8 for the data header and 160 bytes of samples, 196 in all.
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST_F(ResLoaderTest, LocalMusicLoadsAFileAsAClipAndFailsForAMissingOne) {
    LogCapture log;
    std::string file = (persistent() / "song.wav").string();
    WriteFile(file, TinyWav(80));
    Recorder rec;
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->Add2Load("LocalMusic:" + file, rec.listener(), true);
    loader->Add2Load("LocalMusic:" + file + ".missing", rec.listener(), true);
    EXPECT_EQ(dynamic_cast<LocalAudioRes*>(mgr().GetRes("LocalMusic:" + file, false))->url(), file);
    loader->LoadSync(); // no synchronous load for local audio
    // The synchronous call takes both names off the queue without loading them or calling their
    // listeners.
    EXPECT_EQ(loader->pendingCount(), 0);
    EXPECT_TRUE(rec.calls.empty());
    // Released and added again, because the names are no longer queued and LoadAsync would find
    // nothing to do.
    loader->ReleaseAllRes();
    loader->Add2Load("LocalMusic:" + file, rec.listener(), true);
    loader->Add2Load("LocalMusic:" + file + ".missing", rec.listener(), true);
    loader->LoadAsync(rec.finish());
    RunFrames(4);
    EXPECT_EQ(rec.finished, 1);
    // Two calls and not four: the listeners added before the release are gone.
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0], std::make_pair(true, "LocalMusic:" + file));
    EXPECT_FALSE(rec.calls[1].first);
    EXPECT_EQ(log.Count("Res:file://" + file + ".missing, WWW Errors:"), 1);
    auto clip = mgr().GetAsset<Engine::AudioClip>("LocalMusic:" + file);
    ASSERT_NE(clip, nullptr);
    // The 160 data bytes hold 80 samples of 2 bytes.
    EXPECT_EQ(clip->samples(), 80);
    loader->Recycle2Cache();
}

TEST_F(ResLoaderTest, FrontQueuedResourceLoadsBeforeItsDependenciesOnlyWhenSynchronous) {
    FakeRes::Configs()["Fake:front"] = {{"Fake:dep"}, true};
    for (bool async : {false, true}) {
        std::vector<std::string> order;
        struct Order {
            std::vector<std::string>* out;
            void On(bool, IRes* r) { out->push_back(r->name()); }
        } rec{&order};
        ResLoader* loader = ResLoader::Allocate("l", nullptr);
        // The dependency is added by hand first, so that it gets a listener; queued on behalf of
        // Fake:front it would load unrecorded.
        loader->Add2Load("Fake:dep", ResListener(&rec, &Order::On), true);
        // The last argument false puts the name at the front of the queue, ahead of the dependency
        // already there.
        loader->Add2Load("Fake:front", ResListener(&rec, &Order::On), false);
        if (async) {
            FakeRes::Gates()["Fake:dep"] = FakeRes::Gates()["Fake:front"] = true;
            loader->LoadAsync();
            RunFrames(6);
        } else {
            loader->LoadSync();
        }
        // The synchronous load follows the queue, so the front comes first. The asynchronous one
        // holds it back until its dependency is ready.
        EXPECT_EQ(order, (async ? std::vector<std::string>{"Fake:dep", "Fake:front"}
                                : std::vector<std::string>{"Fake:front", "Fake:dep"}));
        loader->Recycle2Cache();
        // The frame removes both resources. If they stayed ready, the second round's listeners
        // would run inside Add2Load and show the order of adding.
        RunFrames(1);
    }
}

TEST_F(ResLoaderTest, HolderKeepsShadersByNameAndTheFirstOfANameStays) {
    LogCapture log;
    WritePackaged("Resources/Shaders/Glow.shader.json", R"({"name": "Game/Glow"})");
    // A second file with the same shader name inside, so the two clash by name though their paths
    // differ.
    WritePackaged("Resources/Shaders/Glow2.shader.json", R"({"name": "Game/Glow"})");
    ResHolder& holder = ResHolder::ResetInstance(); // a holder of this test alone
    holder.LoadAllShader({"Resources/Shaders/Glow", "Resources/Shaders/Glow2"});
    RunFrames(4);
    auto glow = holder.FindShader("Game/Glow");
    ASSERT_NE(glow, nullptr);
    // Compared with the asset of the first path, which shows that the first shader stayed and the
    // second did not replace it.
    EXPECT_EQ(glow, mgr().GetAsset<Engine::Shader>("Resources/Shaders/Glow"));
    EXPECT_EQ(log.Count("Already all Shader:Game/Glow"), 1);
    EXPECT_NE(holder.FindShader("UI/Default"), nullptr); // the engine's lookup
    holder.AddRes("");
    EXPECT_EQ(log.Count("Res Name Is Null."), 1);
}

TEST_F(ResLoaderTest, FactoryByTypeCodeAndRefusedRegistrations) {
    LogCapture log;
    struct Case {
        short code;
        bool made;
    } cases[] = {{eResType::kInternal, true}, {eResType::kAssetBundle, true}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        IRes* res = ResFactory::Create("Resources/Texts/Hello", c.code);
        EXPECT_EQ(res != nullptr, c.made) << c.code;
        // The test asked the factory directly, without a loader, so it gives the resource back
        // itself.
        if (res != nullptr) res->Recycle2Cache();
    }
    EXPECT_EQ(log.Count("Invalid assetType :7"), 1);
    ResFactory::RegisterResCreate("", ResFactory::ResCreator(&FakeRes::Allocate));
    ResFactory::RegisterResCreate("Nothing:", nullptr);
    ResFactory::RegisterResCreateWarp(nullptr);
    // One refusal for the empty prefix with a good creator, one for the good prefix with an empty
    // creator.
    EXPECT_EQ(log.Count("Register InValid Creator."), 2);
    EXPECT_EQ(log.Count("Register InValid Wrap."), 1);
    std::vector<std::string> keys = ResFactory::registeredKeys();
    // Stops the test on a short list, since front() on an empty vector is undefined.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front(), "Resources/"); // the default order starts with the built-in kind
}

} // namespace
} // namespace Ostrel::testing
