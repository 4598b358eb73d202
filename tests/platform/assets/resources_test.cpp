/*
 * Exercises path checking, cached and asynchronous loading, and the kind registry against real
 * files in a temporary package folder. Most tests own a Resources object and call PumpAsync by
 * hand, so they decide exactly how many steps a request gets. The tests on Resources::Default
 * choose its folder through the streaming assets path and leave the pumping to the simulated frame
 * loop. That path, the environment variable and the registered kinds are shared by the whole
 * process, so a test that changes one puts it back afterwards.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/testing/EngineTestScope.h"

#include "assets_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace Engine;
using AssetsTest::LogCapture;
using AssetsTest::TempPackage;

namespace {

// Stores the coordinates as red and green with full alpha, so pixel (2, 3) becomes {2, 3, 0, 255}.
// The casts keep eight bits, so coordinates stay distinct only up to 255.
Color32 Opaque(int x, int y) { return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255}; }

class ResourcesTest : public ::testing::Test {
protected:
    // Must stay above resources: members are initialised in declaration order, and the initialiser
    // of resources calls package.dir().
    TempPackage package;
    Resources resources{package.dir()};
};

} // namespace

// The dot rule is about whole segments: "a.b/c..d" passes because its segments merely contain
// dots, while "UI/.." fails because one segment is exactly "..". Empty segments are refused too,
// which covers the leading, doubled and trailing slash as well as the empty path.
TEST(ResourcePath, RefusesPathsThatCouldLeaveTheFolder) {
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"UI/Panels/X", true},   {"X", true},          {"a.b/c..d", true},   {"", false},
        {"../X", false},         {"UI/../../X", false}, {"UI/..", false},     {"./X", false},
        {"/etc/passwd", false},  {"C:/x", false},       {"UI\\..\\X", false}, {"UI//X", false},
        {"UI/X/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConfinedResourcePath(c.path), c.accepted) << c.path;
    // The explicit length 5 keeps the embedded NUL and the X after it in the view. Built from the
    // pointer alone, the view would end at "UI/" and the NUL would go untested.
    EXPECT_FALSE(IsConfinedResourcePath(std::string_view("UI/\0X", 5)));
}

TEST(ResourcePath, PackagedDataDirFollowsTheEnvironment) {
    const char* old = std::getenv("CORBELL_PACKAGE_DIR");
    // Copied before the first setenv, because changing the environment may invalidate the pointer
    // getenv returned. After this, old only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("CORBELL_PACKAGE_DIR", "/tmp/some-package", 1);
    EXPECT_EQ(PackagedDataDir(), std::filesystem::path("/tmp/some-package"));
    // The environment variable is still set here, so this shows that a chosen streaming assets
    // path wins over it.
    Application::SetStreamingAssetsPath("/tmp/chosen-package");
    EXPECT_EQ(PackagedDataDir(), std::filesystem::path("/tmp/chosen-package"));
    Application::SetStreamingAssetsPath("");
    // A variable that is set but empty does not count as a folder: the result falls back to the
    // source directory, not to an empty path.
    setenv("CORBELL_PACKAGE_DIR", "", 1);
    EXPECT_EQ(PackagedDataDir(), std::filesystem::path(CORBELL_SOURCE_DIR));
    // Unset and empty are different states, so a variable that was absent is removed again instead
    // of being written back as "".
    if (old)
        setenv("CORBELL_PACKAGE_DIR", saved.c_str(), 1);
    else
        unsetenv("CORBELL_PACKAGE_DIR");
}

TEST(ResourcesDefault, FollowsThePackagedFolderAndIsPumpedByTheFrameLoop) {
    EngineTestScope engine; // simulated clock, 1/60 s a frame
    TempPackage package;
    package.Write("Texts/Hello.txt", std::string("hello"));
    Application::SetStreamingAssetsPath(package.dir().string());
    // The path was set first, so the request belongs to the temporary package; Default() takes its
    // root from the path in force.
    auto request = Resources::Default().LoadAsync("Texts/Hello");
    EXPECT_EQ(Resources::Default().root(), package.dir() / "Resources");
    // Runs one frame fewer than the request needs. If kAsyncFrames were 3, this would be 2 / 60 s,
    // two simulated frames, and the single frame below would be the one that finishes it.
    engine.AdvanceSeconds((Resources::kAsyncFrames - 1) / 60.0);
    EXPECT_FALSE(request->isDone());
    engine.RunFrames(1);
    EXPECT_TRUE(request->isDone());
    ASSERT_NE(request->asset(), nullptr);
    EXPECT_EQ(AssetCast<TextAsset>(request->asset())->text(), "hello");
    // Clearing the path moves Default() to another root. The root expected below is the last
    // fallback, reached when the environment variable names no folder either.
    Application::SetStreamingAssetsPath("");
    EXPECT_EQ(Resources::Default().root(), std::filesystem::path(CORBELL_SOURCE_DIR) / "Resources");
    EXPECT_FALSE(Resources::Default().IsLoaded("Texts/Hello")); // the old folder's cache is gone
}

namespace {

// Loads a path from a routine, as the resource layer's load routines do.
class AwaitingLoader : public Component {
public:
    AssetPtr loaded;
    // Stays -1 if the routine never gets past its await, which no expected frame number matches.
    int64_t resumedAtFrame = -1;
    // The path is taken by value so that the coroutine frame owns a copy. The argument is a
    // temporary string that dies at the end of the calling statement, so a reference would dangle
    // once the routine ran on after a suspension.
    Routine LoadRoutine(std::string path) {
        auto request = Resources::Default().LoadAsync(path);
        co_await request;
        // Read only after the await, since a request hands out null until it is done.
        loaded = request->asset();
        resumedAtFrame = Time::frameCount();
    }
};

} // namespace

TEST(ResourcesDefault, RoutineAwaitingARequestResumesOnAFixedFrame) {
    EngineTestScope engine;
    TempPackage package;
    package.Write("Texts/Hello.txt", std::string("hello"));
    Application::SetStreamingAssetsPath(package.dir().string());
    auto* loader = SceneObject::Create("loader")->AddComponent<AwaitingLoader>();
    const int64_t startFrame = Time::frameCount();
    loader->StartRoutine(loader->LoadRoutine("Texts/Hello"));
    // One frame beyond the expected resume. With a kAsyncFrames of 3 the request is done in frame
    // start + 3, the routine resumes in start + 4, and the loop runs through start + 5, so a late
    // resume shows as a wrong number.
    engine.RunFrames(Resources::kAsyncFrames + 2);
    // Reset before the assertions: a failing ASSERT_NE returns from the test at once and would
    // leave the path set for the tests that follow.
    Application::SetStreamingAssetsPath("");
    ASSERT_NE(loader->loaded, nullptr);
    EXPECT_TRUE(loader->loaded->Is<TextAsset>());
    // Done in the pump of frame kAsyncFrames (after the routines ran), so
    // the routine resumes one frame later.
    EXPECT_EQ(loader->resumedAtFrame, startFrame + Resources::kAsyncFrames + 1);
}

TEST_F(ResourcesTest, RefusedPathIsLoggedAndNothingOutsideIsRead) {
    package.Write("../Outside.txt", std::string("secret")); // lands in the package dir, beside Resources/
    // Proves that the file exists where "../Outside" leads, so the null results below come from
    // the refusal and not from a missing file.
    ASSERT_TRUE(std::filesystem::exists(package.dir() / "Outside.txt"));
    LogCapture log;
    EXPECT_EQ(resources.Load("../Outside"), nullptr);
    // The same file by its absolute path, which must be refused before it is joined to the root;
    // joining an absolute path with std::filesystem would replace the root altogether.
    EXPECT_EQ(resources.Load((package.dir() / "Outside").string()), nullptr);
    EXPECT_TRUE(log.Contains("refused path \"../Outside\""));
    // One line for each of the two refusals, so neither is silent and neither is reported twice.
    EXPECT_EQ(log.lines().size(), 2u);
}

// A missing file is an ordinary answer, unlike a refused path or a damaged file, which are logged.
// Callers can probe for optional assets without filling the log.
TEST_F(ResourcesTest, MissingPathGivesNullQuietly) {
    LogCapture log;
    EXPECT_EQ(resources.Load("UI/Nothing"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ResourcesTest, SecondLoadGivesTheCachedAssetUntilUnloaded) {
    package.Write("Texts/Hello.txt", std::string("hello"));
    auto first = resources.Load("Texts/Hello");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Hello");
    EXPECT_EQ(first->path(), "Texts/Hello");
    // Compares the pointers, so the second load has to return the same object and not merely equal
    // content.
    EXPECT_EQ(resources.Load("Texts/Hello"), first);
    EXPECT_TRUE(resources.IsLoaded("Texts/Hello"));

    package.Write("Texts/Hello.txt", std::string("changed"));
    EXPECT_EQ(AssetCast<TextAsset>(resources.Load("Texts/Hello"))->text(), "hello"); // still the cached one

    // Unload reports whether it removed something from the cache, so the repeat on the same asset
    // gives false.
    EXPECT_TRUE(resources.Unload(first));
    EXPECT_FALSE(resources.Unload(first));
    EXPECT_FALSE(resources.IsLoaded("Texts/Hello"));
    auto second = resources.Load<TextAsset>("Texts/Hello");
    ASSERT_NE(second, nullptr);
    // The test still holds first, so its memory cannot be reused and a different pointer really
    // means a new object.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->text(), "changed");
    EXPECT_EQ(AssetCast<TextAsset>(first)->text(), "hello"); // a holder keeps what it had
}

TEST_F(ResourcesTest, ResolutionOrderPicksTheEarlierKindForOneName) {
    // Same stem in three kinds: sprite set (100) before texture (300) before text.
    package.WritePng("UI/Icons.png", 4, 4, Opaque);
    package.Write("UI/Icons.sprites.json", std::string(R"({"sprites":[{"name":"a","rect":[0,0,2,2]}]})"));
    package.Write("UI/Icons.txt", std::string("text"));
    // The untyped load tries the kinds by ascending order number and takes the first whose file
    // exists, here the sprite set at 100.
    auto asset = resources.Load("UI/Icons");
    ASSERT_NE(asset, nullptr);
    EXPECT_TRUE(asset->Is<SpriteSet>());
    EXPECT_EQ(asset->kind(), "spriteset");
    // A typed load reaches the other kinds of the same name.
    EXPECT_NE(resources.Load<Texture2D>("UI/Icons"), nullptr);
    EXPECT_NE(resources.Load<TextAsset>("UI/Icons"), nullptr);
    // A base class asked for matches the untyped result.
    EXPECT_EQ(resources.Load<Asset>("UI/Icons"), asset);
    // The set's texture is the cached texture of the same path.
    EXPECT_EQ(AssetCast<SpriteSet>(asset)->texture(), resources.Load<Texture2D>("UI/Icons"));
    EXPECT_EQ(resources.Load<Texture>("UI/Icons"), nullptr); // no kind makes a Texture of a sprite-set path
}

TEST_F(ResourcesTest, WrongTypeAskedForGivesNull) {
    package.Write("Texts/Hello.txt", std::string("hello"));
    auto asset = resources.Load("Texts/Hello");
    EXPECT_TRUE(asset->Is<TextAsset>());
    EXPECT_FALSE(asset->Is<Texture2D>());
    // A cast to the wrong type gives null instead of a mistyped pointer. The typed load below
    // fails for a different reason: there is no file from which a kind could make a texture.
    EXPECT_EQ(AssetCast<Texture2D>(asset), nullptr);
    EXPECT_EQ(resources.Load<Texture2D>("Texts/Hello"), nullptr);
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyAssetsNobodyHolds) {
    package.Write("A.txt", std::string("a"));
    package.Write("B.txt", std::string("b"));
    package.WritePng("Sheet.png", 2, 2, Opaque);
    package.Write("Sheet.sprites.json", std::string(R"({"sprites":[{"name":"s"}]})"));
    auto held = resources.Load("A");
    // The result is dropped at once, which leaves the cache as the only holder of B.
    resources.Load("B");
    resources.Load("Sheet"); // sprite set holding the texture
    // Four assets from three loads: A, B, the sprite set, and the texture that loading the set
    // placed in the cache.
    EXPECT_EQ(resources.loadedCount(), 4u);
    // B, the sprite set, then the texture it held.
    EXPECT_EQ(resources.UnloadUnusedAssets(), 3u);
    EXPECT_EQ(resources.loadedCount(), 1u);
    EXPECT_TRUE(resources.IsLoaded("A"));
}

// ---- asynchronous loading ----------------------------------------------------

TEST_F(ResourcesTest, AsyncRequestFinishesAfterAFixedNumberOfPumps) {
    package.Write("Texts/Hello.txt", std::string("hello"));
    auto request = resources.LoadAsync("Texts/Hello");
    int calls = 0;
    // By the time a callback runs, the request must already read as done and hand out its asset,
    // so callers can use it straight from the callback.
    request->completed([&](ResourceRequest& r) {
        ++calls;
        EXPECT_TRUE(r.isDone());
        EXPECT_NE(r.asset(), nullptr);
    });
    EXPECT_FALSE(request->isDone());
    EXPECT_FLOAT_EQ(request->progress(), 0.0f);
    EXPECT_EQ(request->asset(), nullptr);
    // Covers pumps 1 to kAsyncFrames - 1. Were the constant 3, pumps 1 and 2 would both have to
    // leave the request unfinished, with progress strictly between 0 and 1.
    for (int frame = 1; frame < Resources::kAsyncFrames; ++frame) {
        resources.PumpAsync();
        EXPECT_FALSE(request->isDone()) << frame;
        EXPECT_EQ(request->asset(), nullptr) << frame; // loaded, but not handed out before done
        EXPECT_GT(request->progress(), 0.0f);
        EXPECT_LT(request->progress(), 1.0f);
    }
    EXPECT_EQ(calls, 0);
    resources.PumpAsync();
    EXPECT_TRUE(request->isDone());
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(calls, 1);
    // The asynchronous path fills the same cache, so a plain load afterwards returns the very same
    // object.
    EXPECT_EQ(request->asset(), resources.Load("Texts/Hello"));
    EXPECT_EQ(resources.pendingCount(), 0u);

    // A callback added to a finished request runs at once.
    request->completed([&](ResourceRequest&) { ++calls; });
    EXPECT_EQ(calls, 2);
    // The finished request has left the pending list, so another pump must not call its callbacks
    // again.
    resources.PumpAsync();
    EXPECT_EQ(calls, 2);
}

TEST_F(ResourcesTest, AsyncFailuresFinishOnTheSameScheduleWithNull) {
    package.Write("Bad.png", std::string("not a png"));
    LogCapture log;
    // Three ways to fail: no file, a refused path, and a file that cannot be decoded. Each request
    // still exists and still has to be pumped, so callers need no separate path for early
    // failures.
    std::vector<ResourceRequestPtr> requests = {resources.LoadAsync("Missing"), resources.LoadAsync("../Escape"),
                                                resources.LoadAsync("Bad")};
    for (int i = 0; i < Resources::kAsyncFrames; ++i)
        resources.PumpAsync();
    for (const auto& r : requests) {
        EXPECT_TRUE(r->isDone()) << r->path();
        EXPECT_EQ(r->asset(), nullptr) << r->path();
    }
    EXPECT_TRUE(log.Contains("refused path"));
    EXPECT_TRUE(log.Contains("Bad.png"));
}

TEST_F(ResourcesTest, RequestMadeDuringAPumpStartsAtTheNextOne) {
    package.Write("A.txt", std::string("a"));
    package.Write("B.txt", std::string("b"));
    ResourceRequestPtr second;
    auto first = resources.LoadAsync("A");
    // Runs inside PumpAsync, so the new request is added while the pump is still working through
    // the pending ones.
    first->completed([&](ResourceRequest&) { second = resources.LoadAsync("B"); });
    int pumps = 0;
    while (!first->isDone()) {
        resources.PumpAsync();
        ++pumps;
    }
    ASSERT_NE(second, nullptr);
    // The loop stopped right after the pump that created second. That pump must not count for it,
    // so its progress is still exactly 0 and it needs kAsyncFrames pumps of its own.
    EXPECT_FALSE(second->isDone());
    EXPECT_FLOAT_EQ(second->progress(), 0.0f);
    for (int i = 0; i < Resources::kAsyncFrames; ++i)
        resources.PumpAsync();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(pumps, Resources::kAsyncFrames);
}

TEST_F(ResourcesTest, TypedAsyncLoadAndThrowingCallbackIsContained) {
    package.WritePng("Icon.png", 2, 2, Opaque);
    // The type is passed at run time. Without it, "Icon" would load as the texture, since a plain
    // PNG becomes a sprite only when one is asked for.
    auto request = resources.LoadAsync("Icon", typeid(Sprite));
    bool laterRan = false;
    // Registered before the second callback, so laterRan shows that an exception does not stop the
    // callbacks behind it. The exception must not leave PumpAsync either, or the loop below would
    // end the test.
    request->completed([](ResourceRequest&) { throw std::runtime_error("boom"); });
    request->completed([&](ResourceRequest&) { laterRan = true; });
    LogCapture log;
    for (int i = 0; i < Resources::kAsyncFrames; ++i)
        resources.PumpAsync();
    EXPECT_TRUE(laterRan);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(request->asset() && request->asset()->Is<Sprite>());
}

// ---- the kind registry ---------------------------------------------------------

namespace {

// A minimal asset type for the registry tests; its text records which path the loader was given.
class Record : public Asset {
public:
    std::string text;
};

} // namespace

TEST_F(ResourcesTest, RegisteredKindWithProbeTakesItsFilesOnly) {
    // A record kind on ".json" before the text kind, claiming files that
    // start with '{"$record"'.
    ASSERT_TRUE(AssetKinds::Register({.name = "test.record", .suffix = ".json", .order = 60,
                                      .type = typeid(Record),
                                      .probe =
                                          [](const std::filesystem::path& file) {
                                              std::vector<std::uint8_t> bytes;
                                              ReadFileBytes(file, 1024, bytes, nullptr);
                                              std::string head(bytes.begin(), bytes.end());
                                              // Searching backwards from position 0 can match only
                                              // at the very start, which makes this a prefix test.
                                              // The content {"$record": 1} matches and {"plain":
                                              // 1} does not.
                                              return head.rfind("{\"$record\"", 0) == 0;
                                          },
                                      .load =
                                          [](const AssetSource& source) -> AssetPtr {
                                              auto r = std::make_shared<Record>();
                                              // The source path is the resource path without
                                              // folder root or suffix, here "Config/Mine".
                                              r->text = source.path;
                                              return r;
                                          }}));
    package.Write("Config/Mine.json", std::string(R"({"$record": 1})"));
    package.Write("Config/Other.json", std::string(R"({"plain": 1})"));
    auto mine = resources.Load("Config/Mine");
    auto other = resources.Load("Config/Other");
    // Removed before the first ASSERT so that a failure cannot leave the kind registered for other
    // tests. The loaded asset outlives it, and its kind() still answers "test.record" below.
    EXPECT_TRUE(AssetKinds::Unregister("test.record"));
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->Is<Record>());
    EXPECT_EQ(mine->kind(), "test.record");
    EXPECT_EQ(AssetCast<Record>(mine)->text, "Config/Mine");
    ASSERT_NE(other, nullptr);
    // A probe that says no passes the file on to the next kind with the same suffix instead of
    // failing the load.
    EXPECT_TRUE(other->Is<TextAsset>());
}

TEST(AssetKinds, RefusesIncompleteOrDuplicateKinds) {
    LogCapture log;
    auto load = [](const AssetSource&) -> AssetPtr { return nullptr; };
    EXPECT_FALSE(AssetKinds::Register({.name = "", .suffix = ".x", .load = load}));
    EXPECT_FALSE(AssetKinds::Register({.name = "test.nosuffix", .suffix = "", .load = load}));
    EXPECT_FALSE(AssetKinds::Register({.name = "test.noload", .suffix = ".x"}));
    EXPECT_FALSE(AssetKinds::Register({.name = "texture", .suffix = ".x", .load = load}));
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_TRUE(AssetKinds::Has("texture"));
    EXPECT_FALSE(AssetKinds::Has("test.noload"));
}

TEST_F(ResourcesTest, KindReferringToItselfFailsInsteadOfRecursing) {
    ASSERT_TRUE(AssetKinds::Register({.name = "test.loop", .suffix = ".loop", .order = 10, .type = typeid(Record),
                                      .load = [](const AssetSource& source) -> AssetPtr {
                                          // Asks for the path that is being loaded. The inner call
                                          // has to notice this and return null, since otherwise
                                          // the two would call each other until the stack ran out.
                                          // That null then becomes the failure of the outer load.
                                          auto inner = source.resources.Load(source.path);
                                          return inner ? inner : source.Fail("inner load failed");
                                      }}));
    package.Write("Self.loop", std::string("x"));
    LogCapture log;
    auto asset = resources.Load("Self");
    EXPECT_TRUE(AssetKinds::Unregister("test.loop"));
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(log.Contains("refers to itself"));
}

// An exception in a loader must end inside Load: the caller gets null, and the log line joins the
// file name with the text of the exception.
TEST_F(ResourcesTest, ThrowingKindIsReportedAsAFailedLoad) {
    ASSERT_TRUE(AssetKinds::Register({.name = "test.throw", .suffix = ".throw", .order = 10,
                                      .load = [](const AssetSource&) -> AssetPtr {
                                          throw std::runtime_error("bad record");
                                      }}));
    package.Write("T.throw", std::string("x"));
    LogCapture log;
    auto asset = resources.Load("T");
    EXPECT_TRUE(AssetKinds::Unregister("test.throw"));
    EXPECT_EQ(asset, nullptr);
    EXPECT_TRUE(log.Contains("T.throw: load failed: bad record"));
}

TEST_F(ResourcesTest, PumpingFromACompletionCallbackDoesNotSkipFrames) {
    package.Write("A.txt", std::string("a"));
    package.Write("B.txt", std::string("b"));
    auto first = resources.LoadAsync("A");
    auto second = resources.LoadAsync("B");
    first->completed([&](ResourceRequest&) { resources.PumpAsync(); });
    // Leaves first and second one pump short of done, so the third request, added next, shares
    // only their final pump.
    for (int i = 0; i < Resources::kAsyncFrames - 1; ++i)
        resources.PumpAsync();
    auto third = resources.LoadAsync("A");
    resources.PumpAsync(); // first and second finish; the nested pump does nothing
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(second->isDone());
    EXPECT_FALSE(third->isDone());
    // One step only. Had the nested pump counted, third would stand at 2 / kAsyncFrames.
    EXPECT_FLOAT_EQ(third->progress(), 1.0f / Resources::kAsyncFrames);
}

TEST_F(ResourcesTest, DataPathsAlsoResolveInThePackagesDataFolder) {
    // Writes relative to the package folder itself, whereas package.Write places files under
    // Resources/.
    auto writeBeside = [&](const std::string& relative, const std::string& text) {
        auto file = package.dir() / relative;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before anything loads it.
        std::ofstream(file) << text;
    };
    writeBeside("Data/SmallGameData.txt", "beside");
    writeBeside("Other/Thing.txt", "beside");
    EXPECT_EQ(resources.Load<TextAsset>("Data/SmallGameData")->text(), "beside");
    EXPECT_EQ(resources.Load("Other/Thing"), nullptr); // only Data/ has a second home
    package.Write("Data/BackgroundData.txt", std::string("inside"));
    writeBeside("Data/BackgroundData.txt", "beside");
    EXPECT_EQ(resources.Load<TextAsset>("Data/BackgroundData")->text(), "inside"); // Resources/ first
}
