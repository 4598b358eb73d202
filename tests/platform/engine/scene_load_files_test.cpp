/*
 * Runs the scene loader against a small package written to disk for each fixture test: a scene
 * list, settings, and scene files of which some are broken on purpose. SetUp points the engine at
 * that package and adds a listener that records scene-loaded events; TearDown undoes both. The
 * tests load and unload by name, at once or over simulated frames, then compare the registry, the
 * active scene, live objects and hook counts. HookCounter::awakes is static and outlives a test,
 * so it is reset before each one. The last test turns to the repository's own package instead.
 */
#include "platform/engine/scenes/SceneLoader.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "serialize_test_types.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Engine::SceneObject;
using Engine::SceneLoadMode;
using Engine::Scene;
using Engine::SceneLoader;
using Engine::SceneRegistry;
using SerTest::HookCounter;

namespace fs = std::filesystem;

// A packaged folder of its own: a scene list, settings and scene files.
class SceneLoad : public ::testing::Test {
protected:
    // The engine scope is a member and so already exists here, which is why its persistent folder
    // can be asked for.
    void SetUp() override {
        m_Package = fs::path(engine.persistentFolder()) / "package";
        // Menu is entry 0, the build index checked later. Missing is listed but its file is never
        // written, so its load fails on the file and not on the name.
        Write("Scenes/SceneList.json", R"({"scenes": [
            {"name": "Menu", "file": "Scenes/Menu.json"},
            {"name": "Level", "file": "Scenes/Level.json"},
            {"name": "Broken", "file": "Scenes/Broken.json"},
            {"name": "Missing", "file": "Scenes/Missing.json"},
            {"name": "WrongRef", "file": "Scenes/WrongRef.json"}]})");
        // Passes the check; fails while building (the reference's target has
        // no HookCounter).
        Write("Scenes/WrongRef.json", R"({"objects": [{"name": "A", "components": [{"class": "SerTest.AllKinds",
            "fields": {"counter": {"object": "B"}}}]}, {"name": "B"}]})");
        // Names a scene by its name in the list, not by its file.
        Write("Resources/Config/EngineSettings.json", R"({"firstScene": "Menu"})");
        // Two roots, one of them inactive, and only Title carries a HookCounter: loading this
        // scene gives a root count of 2 but raises awakes by just 1.
        Write("Scenes/Menu.json", R"({"objects": [
            {"name": "Title", "components": [{"class": "SerTest.HookCounter", "fields": {"level": 1}}]},
            {"name": "Hidden", "active": false}]})");
        // Board has a child, so unloading has to take a whole subtree and not just a root.
        Write("Scenes/Level.json", R"({"objects": [
            {"name": "Board", "components": [{"class": "SerTest.HookCounter", "fields": {"level": 2}}],
             "children": [{"name": "Cell"}]}]})");
        // "level" is declared as an int but holds a text here. It sits on a child, so the error
        // has to spell the path "Board/Cell".
        Write("Scenes/Broken.json", R"({"objects": [
            {"name": "Board", "children": [{"name": "Cell", "components": [
                {"class": "SerTest.HookCounter", "fields": {"level": "high"}}]}]}]})");
        // Set after the files are written, so the loader finds a complete package whenever it
        // reads the list.
        Engine::Application::SetStreamingAssetsPath(m_Package.string());
        HookCounter::awakes = 0;
        // The lambda holds this, so the listener must be removed before the fixture goes away;
        // TearDown does that with the returned id.
        m_Listener = SceneRegistry::AddSceneLoadedListener([this](Scene s, SceneLoadMode m) { m_Loaded.emplace_back(s.name(), m); });
    }
    void TearDown() override {
        SceneRegistry::RemoveListener(m_Listener);
        // The path is set through a static call and belongs to no fixture, so it is cleared rather
        // than left to the next test.
        Engine::Application::SetStreamingAssetsPath({});
    }
    // Replaces a file that is already there, which the bad-list tests rely on. The stream is a
    // temporary: it is flushed and closed at the end of the statement, before any loader opens the
    // file.
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = m_Package / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Keeps the registry's order, so comparing with a list also checks the order of loading.
    static std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (Scene s : SceneRegistry::GetLoadedScenes()) out.push_back(s.name());
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Engine::EngineTestScope engine;
    fs::path m_Package;
    int m_Listener = 0;
    // Holds the name as a copy and not the Scene, so an entry can still be compared after its
    // scene is unloaded.
    std::vector<std::pair<std::string, SceneLoadMode>> m_Loaded;
};

TEST_F(SceneLoad, FirstSceneFromTheSettings) {
    EXPECT_EQ(SceneLoader::firstSceneName(), "Menu");
    Scene menu = SceneLoader::LoadFirstScene();
    ASSERT_TRUE(menu.IsValid());
    EXPECT_EQ(SceneRegistry::GetActiveScene(), menu);
    EXPECT_EQ(menu.buildIndex(), 0);
    EXPECT_EQ(menu.path(), "Scenes/Menu.json");
    EXPECT_EQ(menu.rootCount(), 2);
    EXPECT_EQ(HookCounter::awakes, 1);
    // awakeSeen is the level that Awake saw. It is 1 from the file and not the default 0, so the
    // fields were filled before the hook ran.
    EXPECT_EQ(SceneObject::Find("Title")->GetComponent<HookCounter>()->awakeSeen, 1);
    // Compares the whole list: one event, no duplicates, with the mode that was used.
    EXPECT_EQ(m_Loaded, (decltype(m_Loaded){{"Menu", SceneLoadMode::Single}}));
}

// Single mode replaces every loaded scene but keeps the objects kept across
// loads; additive keeps the others and the active scene; unloading takes only
// the scene's own objects.
TEST_F(SceneLoad, SingleAndAdditiveKeepPersistentObjects) {
    SceneLoader::LoadScene("Menu");
    SceneObject* keeper = SceneObject::Create("Keeper");
    Engine::Object::KeepAcrossSceneLoads(keeper);
    // A handle turns false once its object is destroyed, so it can be tested after an unload where
    // a raw pointer would dangle.
    Engine::ObjectHandle title = SceneObject::Find("Title");

    Scene level = SceneLoader::LoadScene("Level", SceneLoadMode::Additive);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Menu", "Level"}));
    EXPECT_EQ(SceneRegistry::GetActiveScene().name(), "Menu");
    EXPECT_EQ(SceneObject::Find("Board")->scene(), level);
    // "Find the first" goes in load order: the menu's counter comes first.
    EXPECT_EQ(Engine::Object::FindFirst<HookCounter>()->level, 1);

    ASSERT_TRUE(SceneLoader::UnloadSceneAsync(level));
    // The unload is only requested above; the scene leaves the registry during this frame.
    engine.RunFrames(1);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(SceneObject::Find("Board"), nullptr);
    EXPECT_TRUE(title);

    SceneLoader::LoadScene("Level", SceneLoadMode::Single);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Level"}));
    // Single mode destroyed Menu's objects, Title among them, although the handle survived the
    // unload of Level above.
    EXPECT_FALSE(title);
    // Compares addresses: the kept object is the same one, not a new one of that name.
    EXPECT_EQ(SceneObject::Find("Keeper"), keeper);
    EXPECT_EQ(SceneRegistry::GetActiveScene().name(), "Level");
}

// On the simulated clock: checked at the end of the first frame, applied at
// the end of the second; a routine awaiting it resumes after that.
TEST_F(SceneLoad, AsynchronousLoadAndUnloadFinishOnTheFrameClock) {
    SceneLoader::LoadScene("Menu");
    auto op = SceneLoader::LoadSceneAsync("Level", SceneLoadMode::Additive);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    bool resumed = false;
    // The routine needs a component to run on, and HookCounter serves as a plain host here.
    SceneObject* waiter = SceneObject::Create("waiter");
    auto* host = waiter->AddComponent<HookCounter>();
    Engine::Object::KeepAcrossSceneLoads(waiter);
    // The operation and the flag are passed as parameters and not captured: a coroutine copies its
    // parameters into its frame, while captures would live in the lambda, a temporary gone after
    // this statement.
    host->StartRoutine([](std::shared_ptr<Engine::SceneLoadOperation> o, bool* flag) -> Engine::Routine {
        co_await o;
        *flag = true;
    }(op, &resumed));

    engine.RunFrames(1);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.5f);
    // Half done means checked only: the count is still 1, so Level has not entered the registry.
    EXPECT_EQ(SceneRegistry::sceneCount(), 1);
    engine.RunFrames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(op->scene().name(), "Level");
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Menu", "Level"}));
    // The load finishes after routines have had their turn in that frame, so the waiter runs on
    // only in the third one.
    EXPECT_FALSE(resumed);
    engine.RunFrames(1);
    EXPECT_TRUE(resumed);

    auto unload = SceneLoader::UnloadSceneAsync("Level");
    ASSERT_TRUE(unload);
    EXPECT_FALSE(unload->isDone());
    engine.RunFrames(1);
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Menu"}));
    Engine::LogSink::SetTerminalEnabled(false);
    // A scene that is not loaded gives no operation at all, so callers have to check for null.
    EXPECT_EQ(SceneLoader::UnloadSceneAsync("Level"), nullptr);
    Engine::LogSink::SetTerminalEnabled(true);
}

// A bad file (or a missing one, or a name not listed) changes nothing: the
// loaded scenes, the active one and their objects stay, no hook runs, no
// listener hears of a load; the error names the file, object and field.
TEST_F(SceneLoad, FailedLoadsChangeNothing) {
    Engine::LogSink::SetTerminalEnabled(false);
    SceneLoader::LoadScene("Menu");
    // The good load of Menu recorded an event and ran one Awake. Both are cleared so that the
    // checks at the end count only what the failing loads did.
    m_Loaded.clear();
    HookCounter::awakes = 0;
    size_t live = Engine::World::LiveObjectCount();

    Engine::SerializeError error;
    // Single mode would drop Menu, so finding Menu afterwards shows that the file is checked
    // before anything is unloaded.
    EXPECT_FALSE(SceneLoader::LoadScene("Broken", SceneLoadMode::Single, &error).IsValid());
    EXPECT_EQ(error.ToString(), "Scenes/Broken.json: object \"Board/Cell\", component \"SerTest.HookCounter\", field \"level\": expected a whole number");
    EXPECT_FALSE(SceneLoader::LoadScene("Missing").IsValid());
    // This one fails with objects already under construction, so the live count below also shows
    // that the half-built scene was taken down.
    EXPECT_FALSE(SceneLoader::LoadScene("WrongRef", SceneLoadMode::Single, &error).IsValid());
    EXPECT_EQ(error.ToString(), "Scenes/WrongRef.json: object \"A\", component \"SerTest.AllKinds\", field \"counter\": reference to \"B\": it has no SerTest.HookCounter component");
    EXPECT_FALSE(SceneLoader::LoadScene("Nowhere").IsValid());
    auto op = SceneLoader::LoadSceneAsync("Broken");
    engine.RunFrames(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_NE(op->error().find("field \"level\""), std::string::npos);
    // Unlike the unload above, an unlisted name still yields an operation, which ends as failed.
    auto unknown = SceneLoader::LoadSceneAsync("Nowhere");
    engine.RunFrames(2);
    EXPECT_TRUE(unknown->isDone() && unknown->failed());

    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Menu"}));
    EXPECT_EQ(SceneRegistry::GetActiveScene().name(), "Menu");
    EXPECT_EQ(Engine::World::LiveObjectCount(), live);
    EXPECT_EQ(HookCounter::awakes, 0);
    EXPECT_TRUE(m_Loaded.empty());
    Engine::LogSink::SetTerminalEnabled(true);
}

// One refused scene list; what becomes the end of the test's name, so it may hold only letters,
// digits and underscores and must be unique.
struct BadList {
    const char* what;
    const char* text;
};

class SceneLoadBadList : public SceneLoad, public ::testing::WithParamInterface<BadList> {};

TEST_P(SceneLoadBadList, IsRefusedWhole) {
    Engine::LogSink::SetTerminalEnabled(false);
    // SetUp has already written a good list; this overwrites it, and the reload has to notice.
    Write("Scenes/SceneList.json", GetParam().text);
    EXPECT_FALSE(SceneLoader::ReloadSceneList());
    EXPECT_TRUE(SceneLoader::sceneList().empty());
    // Menu's own file is still there and valid, so the load fails only because the list was
    // dropped.
    EXPECT_FALSE(SceneLoader::LoadScene("Menu").IsValid());
    Engine::LogSink::SetTerminalEnabled(true);
}

// A path that climbs out, an absolute path, a name used twice, an entry without a name, and an
// object where a list belongs. In "twice" each entry is valid alone, yet neither is kept.
INSTANTIATE_TEST_SUITE_P(Cases, SceneLoadBadList,
                         ::testing::Values(BadList{"climbs", R"({"scenes": [{"name": "Menu", "file": "../Menu.json"}]})"},
                                           BadList{"absolute", R"({"scenes": [{"name": "Menu", "file": "/tmp/Menu.json"}]})"},
                                           BadList{"twice", R"({"scenes": [{"name": "Menu", "file": "Scenes/Menu.json"}, {"name": "Menu", "file": "Scenes/Level.json"}]})"},
                                           BadList{"unnamed", R"({"scenes": [{"file": "Scenes/Menu.json"}]})"},
                                           BadList{"notAList", R"({"scenes": {"Menu": "Scenes/Menu.json"}})"}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

namespace {

// The repository's own package: the first scene is listed and its file is there.
TEST(SceneLoadPackaged, FirstSceneIsListedWithItsFile) {
    Engine::EngineTestScope engine;
    Engine::Application::SetStreamingAssetsPath({});
    ASSERT_TRUE(SceneLoader::ReloadSceneList());
    std::string first = SceneLoader::firstSceneName();
    int index = SceneLoader::IndexOf(first);
    // Guards the cast to size_t below: a negative index would become a huge one.
    ASSERT_GE(index, 0) << first;
    fs::path file = fs::path(Engine::Application::streamingAssetsPath()) / SceneLoader::sceneList()[static_cast<size_t>(index)].file;
    EXPECT_TRUE(fs::exists(file)) << file;
}

} // namespace
