/*
 * Checks scene loading through SceneMgr, for built-in scenes named in the packaged scene list and
 * for scenes that come out of asset bundles. The fixture puts the scene files, a zipped bundle and
 * the bundle it depends on into the package folder and then initialises the resource manager, so
 * the tests ask for scenes purely by name. Synchronous loads answer with their return value,
 * asynchronous ones through a callback, which mostly needs frames that the tests run by hand. The
 * tests also follow the loader SceneMgr keeps after a bundle scene load, since it holds the
 * scene's dependencies until a later load lets them go.
 */
#include "framework/resources/SceneMgr.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/resources/AssetBundleBuilder.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ResLoader.h"
#include "platform/engine/Engine.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

using Engine::SceneLoadMode;
using Engine::SceneRegistry;

// Builds a scene with one root object, whose name later proves that the scene was loaded. The name
// goes in unescaped, so it must hold no quotes or backslashes: "HomeRoot" gives {"version": 1,
// "objects": [{"name": "HomeRoot"}]}.
std::string SceneFile(const std::string& root) {
    return R"({"version": 1, "objects": [{"name": ")" + root + R"("}]})";
}

class SceneMgrTest : public ResTest {
protected:
    // The shared data table is emptied first so that entries of earlier tests cannot answer, and
    // InitResMgr comes last because the lists and bundles have to be on disk by then.
    SceneMgrTest() {
        AssetDataTable::S().Reset();
        WritePackaged("Scenes/SceneList.json", R"({"scenes": [{"name": "Home", "file": "Scenes/Home.json"},
                                                              {"name": "Shop", "file": "Scenes/Shop.json"}]})");
        WritePackaged("Scenes/Home.json", SceneFile("HomeRoot"));
        WritePackaged("Scenes/Shop.json", SceneFile("ShopRoot"));
        // Bundle "games/sort" (a ZIP) with the scene "SortGame", depending on
        // the folder bundle "games/common".
        std::filesystem::path root = package() / "Assets";
        // Carries no assets: it exists to be seen held or released as a dependency.
        AssetBundleBuilder::Bundle common{"games/common", {}, {}, "c", 1, 1};
        AssetBundleBuilder::Bundle sort{"games/sort", {"games/common"}, {{"SortGame", "Scenes/Sort.json", true}}, "s", 1, 1};
        AssetBundleBuilder::WriteManifest((root / "games/common").string(), common);
        // The bundle is put together in a scratch folder, packed from there to its real path, and
        // the folder is then removed so that the packed file is the one source of the scene.
        std::filesystem::path src = root / "src";
        AssetBundleBuilder::WriteManifest(src.string(), sort);
        WriteFile(src / "Scenes/Sort.json", SceneFile("SortRoot"));
        AssetBundleBuilder::PackFolder(src.string(), (root / "games/sort").string());
        std::filesystem::remove_all(src);
        AssetBundleBuilder::WritePackageList(root.string(), AssetBundleBuilder::MakePackage("games", 1, {common, sort}));
        mgr().InitResMgr();
    }
    // The table outlives the fixture, so it is emptied again for whatever test runs next.
    ~SceneMgrTest() override { AssetDataTable::S().Reset(); }

    static bool Has(const char* name) { return Engine::SceneObject::Find(name) != nullptr; }

    // Collects callback results in order of arrival. The callback keeps a pointer to this object,
    // so a Report must stay in place until the loads it was given to have reported.
    struct Report {
        std::vector<std::pair<std::string, bool>> calls;
        void On(const std::string& name, bool ok) { calls.emplace_back(name, ok); }
        SceneMgr::LoadCallback callback() { return SceneMgr::LoadCallback(this, &Report::On); }
    };
};

TEST_F(SceneMgrTest, BuiltInScenesSingleAndAdditiveAtOnce) {
    LogCapture log;
    SceneMgr* scenes = SceneMgr::S();
    EXPECT_TRUE(scenes->LoadBuildInSceneSync("Home", SceneLoadMode::Single));
    EXPECT_TRUE(scenes->LoadBuildInSceneSync("Shop", SceneLoadMode::Additive));
    EXPECT_TRUE(Has("HomeRoot"));
    EXPECT_TRUE(Has("ShopRoot"));
    // A Single load replaces what is there, including the scene added by the Additive load before
    // it.
    EXPECT_TRUE(scenes->LoadBuildInSceneSync("Home", SceneLoadMode::Single));
    EXPECT_FALSE(Has("ShopRoot"));
    EXPECT_FALSE(scenes->LoadBuildInSceneSync("Nowhere", SceneLoadMode::Single));
    EXPECT_EQ(log.Count("SceneManager LoadBuildInSceneSysn Failed! SceneName:Nowhere"), 1);
}

TEST_F(SceneMgrTest, BuiltInSceneAsynchronouslyReportsOnceThroughTheCallback) {
    LogCapture log;
    Report report;
    SceneMgr::S()->LoadBuildInSceneAsync("Shop", report.callback(), SceneLoadMode::Additive);
    SceneMgr::S()->LoadBuildInSceneAsync("Nowhere", report.callback(), SceneLoadMode::Additive);
    // Nothing happens inside the two calls themselves; both the scene and the reports wait for
    // frames.
    EXPECT_FALSE(Has("ShopRoot"));
    EXPECT_TRUE(report.calls.empty());
    RunFrames(4);
    EXPECT_TRUE(Has("ShopRoot"));
    ASSERT_EQ(report.calls.size(), 2u);
    // Reports come in the order of the requests, and the failed load reports too, with false.
    EXPECT_EQ(report.calls[0], std::make_pair(std::string("Shop"), true));
    EXPECT_EQ(report.calls[1], std::make_pair(std::string("Nowhere"), false));
    EXPECT_EQ(log.Count("SceneManager LoadBuindInSceneAsync Not Done! SceneName:Nowhere"), 1);
}

TEST_F(SceneMgrTest, BundleSceneKeepsItsDependenciesUntilTheNextSceneLoad) {
    SceneMgr* scenes = SceneMgr::S();
    EXPECT_EQ(scenes->GetSceneAssetBundleName("SortGame"), "games/sort");
    ASSERT_TRUE(scenes->LoadABSceneFromSync("SortGame", SceneLoadMode::Additive));
    EXPECT_TRUE(Has("SortRoot"));
    ResLoader* loader = scenes->currentLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->Holds("games/sort")); // the scene's own bundle was let go
    EXPECT_TRUE(loader->Holds("games/common"));
    // A built-in scene load releases them.
    EXPECT_TRUE(scenes->LoadBuildInSceneSync("Home", SceneLoadMode::Single));
    EXPECT_EQ(scenes->currentLoader(), nullptr);
    // Released resources are removed during a frame, so the lookup below would be too early
    // without this.
    RunFrames(1);
    // Passing false asks for an existing entry without creating one, so null means the bundle is
    // gone.
    EXPECT_EQ(mgr().GetRes("games/common", false), nullptr);
    EXPECT_EQ(AssetBundleRes::s_ActiveCount, 0);
}

TEST_F(SceneMgrTest, BundleSceneAsynchronously) {
    Report report;
    SceneMgr::S()->LoadABSceneAsync("SortGame", report.callback(), SceneLoadMode::Single);
    EXPECT_TRUE(report.calls.empty());
    RunFrames(10);
    ASSERT_EQ(report.calls.size(), 1u);
    EXPECT_TRUE(report.calls[0].second);
    EXPECT_TRUE(Has("SortRoot"));
    EXPECT_TRUE(SceneMgr::S()->currentLoader()->Holds("games/common"));
}

TEST_F(SceneMgrTest, BundleSceneOvertakenByAnotherSceneLoadReportsFalse) {
    SceneMgr* scenes = SceneMgr::S();
    using Overtake = std::function<void()>;
    // The overtaking loads get an empty callback, so whatever the report records belongs to the
    // load that was overtaken.
    const std::pair<const char*, Overtake> cases[] = {
        {"bundle scene", [&] { scenes->LoadABSceneAsync("SortGame", SceneMgr::LoadCallback(), SceneLoadMode::Single); }},
        {"built-in async", [&] { scenes->LoadBuildInSceneAsync("Home", SceneMgr::LoadCallback(), SceneLoadMode::Single); }},
        {"built-in sync", [&] { scenes->LoadBuildInSceneSync("Home", SceneLoadMode::Single); }},
        {"bundle scene sync", [&] { scenes->LoadABSceneFromSync("SortGame", SceneLoadMode::Single); }},
    };
    for (const auto& [what, overtake] : cases) {
        SCOPED_TRACE(what);
        Report report;
        scenes->LoadABSceneAsync("SortGame", report.callback(), SceneLoadMode::Single);
        overtake();
        // No frame has run yet: the overtaken load is told false from within the overtaking call.
        ASSERT_EQ(report.calls.size(), 1u);
        EXPECT_EQ(report.calls[0], std::make_pair(std::string("SortGame"), false));
        // Gives the overtaking load time to finish, and the overtaken one a chance to report
        // wrongly a second time.
        RunFrames(10);
        EXPECT_EQ(report.calls.size(), 1u) << "told once";
    }
}

TEST_F(SceneMgrTest, UnknownBundleSceneKeepsThePreviousLoader) {
    LogCapture log;
    SceneMgr* scenes = SceneMgr::S();
    // A successful load first, so that there is a loader the failing loads could lose.
    ASSERT_TRUE(scenes->LoadABSceneFromSync("SortGame", SceneLoadMode::Additive));
    ResLoader* previous = scenes->currentLoader();
    Report report;
    EXPECT_FALSE(scenes->LoadABSceneFromSync("Ghost", SceneLoadMode::Single));
    scenes->LoadABSceneAsync("Ghost", report.callback(), SceneLoadMode::Single);
    ASSERT_EQ(report.calls.size(), 1u); // at once
    EXPECT_FALSE(report.calls[0].second);
    // The unknown name is turned down before the old loader is touched, so the dependencies of the
    // running scene stay held.
    EXPECT_EQ(scenes->currentLoader(), previous);
    EXPECT_TRUE(previous->Holds("games/common"));
    // One message from the synchronous call and one from the asynchronous call.
    EXPECT_EQ(log.Count("Not Find AssetData For Asset:Ghost"), 2);
}

TEST_F(SceneMgrTest, AsyncBundleSceneWhoseBundleFailsReportsFalse) {
    LogCapture log;
    // Removed after the package list was read, so the scene name still resolves and it is the
    // loading of the bundle that fails, unlike the unknown name in the test above.
    std::filesystem::remove_all(package() / "Assets/games/sort");
    Report report;
    SceneMgr::S()->LoadABSceneAsync("SortGame", report.callback(), SceneLoadMode::Single);
    RunFrames(10);
    ASSERT_EQ(report.calls.size(), 1u);
    EXPECT_FALSE(report.calls[0].second);
    EXPECT_FALSE(Has("SortRoot"));
    EXPECT_EQ(log.Count("SceneManager LoadABSceneAsync Failed! SceneName:SortGame"), 1);
}

} // namespace
} // namespace Ostrel::testing
