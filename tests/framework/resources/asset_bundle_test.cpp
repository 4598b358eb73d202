/*
 * Writes small asset bundles and package lists to disk, then checks how they are read back: name
 * lookup, precedence between lists, loading through ResMgr and ResLoader, and the clean-up of
 * downloads on a new install. The fixture describes two sample bundles, ui/main and the
 * common/fonts it depends on, and resets the shared AssetDataTable around every test. Tests that
 * load resources write their files and list before InitResMgr, because the lists are read there.
 * Releasing a loader takes effect on a later frame, so counts are checked after RunFrames.
 */
#include "framework/resources/AssetBundle.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/foundation/data/FilePath.h"
#include "framework/resources/AssetBundleBuilder.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/resources/AssetBundleRes.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ResLoader.h"
#include "platform/assets/TextAsset.h"
#include "platform/prefs/Prefs.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

using Bundle = AssetBundleBuilder::Bundle;

std::string TextOf(const Engine::AssetPtr& asset) {
    auto text = Engine::AssetCast<Engine::TextAsset>(asset);
    return text ? text->text() : std::string("<none>");
}

// Describes and writes the sample bundles. The table is a singleton that outlives a test, so it is
// reset at both ends; otherwise lists loaded by one test would answer lookups in the next.
class AssetBundleTest : public ResTest {
protected:
    AssetBundleTest() { AssetDataTable::S().Reset(); }
    ~AssetBundleTest() override { AssetDataTable::S().Reset(); }

    // The fields are name, dependencies, assets, digest, build time and one more number. An asset
    // path leaves out the Resources folder and the extension: "Texts/Font" is the file
    // Resources/Texts/Font.txt.
    Bundle Fonts() { return Bundle{"common/fonts", {}, {{"FontSheet", "Texts/Font", false}}, "f1", 5, 10}; }
    Bundle Main() {
        // The flag on an asset marks a scene. Unlike "Texts/Main", a scene path is given in full
        // with its extension, relative to the bundle folder.
        return Bundle{"ui/main", {"common/fonts"},
                      {{"MainPanel", "Texts/Main", false}, {"Level1", "Scenes/Level1.scene.json", true}}, "m1", 5, 20};
    }

    // A bundle below root: a folder, or a ZIP file of that folder.
    void MakeBundle(const std::filesystem::path& root, const Bundle& b, const std::map<std::string, std::string>& files,
                    bool zip) {
        // The ZIP file must end up under the bundle's own name, so its content is first gathered
        // in a sibling folder: "ui/main" is built in "ui/main.src" and packed into "ui/main".
        std::filesystem::path folder = zip ? root / (b.name + ".src") : root / b.name;
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(AssetBundleBuilder::WriteManifest(folder.string(), b));
        for (const auto& [path, text] : files) WriteFile(folder / path, text);
        if (zip) {
            ASSERT_TRUE(AssetBundleBuilder::PackFolder(folder.string(), (root / b.name).string()));
            // Only the ZIP file may remain, so that a load cannot find the unpacked content beside
            // it.
            std::filesystem::remove_all(folder);
        }
    }

    // The sample: fonts as a folder, ui/main (depending on fonts) as a ZIP,
    // and their package list "ui", all in the packaged bundle folder.
    void MakeSample(std::int64_t buildTime = 100) {
        std::filesystem::path root = package() / "Assets";
        MakeBundle(root, Fonts(), {{"Resources/Texts/Font.txt", "font"}}, false);
        // The scene Level1 is listed but its file is not written. The bundle still loads, so tests
        // on this sample may look Level1 up but not expect it to load.
        MakeBundle(root, Main(), {{"Resources/Texts/Main.txt", "main"}}, true);
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList(
            root.string(), AssetBundleBuilder::MakePackage("ui", buildTime, {Fonts(), Main()})));
    }

    // Downloaded bundles mirror the packaged layout under the persistent folder. The new-install
    // tests place old copies here.
    std::filesystem::path downloadedRoot() { return std::filesystem::path(FilePath::persistentDataPath4Res()) / "Assets"; }
};

TEST_F(AssetBundleTest, PackageListRoundTripsAndNamesMatchWithoutCase) {
    MakeSample();
    AssetDataTable& table = AssetDataTable::S();
    table.LoadPackageFromFile((package() / "Assets/asset_bindle_config.bin").string());
    // Lookups go to the active packages, which SwitchLanguage selects, so it has to follow the
    // loading of the lists.
    table.SwitchLanguage("cn");
    for (const char* name : {"MainPanel", "mainpanel", "MAINPANEL"}) {
        const AssetData* data = table.GetAssetData(name);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->assetType(), eResType::kABAsset);
        // An asset stores only the index of its bundle, and the table turns that into a name. A
        // missing answer becomes "" and fails the comparison.
        EXPECT_EQ(table.GetAssetBundleName(name, data->assetBundleIndex()).value_or(""), "ui/main");
    }
    EXPECT_EQ(table.GetAssetData("Level1")->assetType(), eResType::kABScene);
    // Bundle names can be looked up like assets and have a type of their own.
    EXPECT_EQ(table.GetAssetData("ui/main")->assetType(), eResType::kAssetBundle);
    auto depends = table.GetAllDependenciesByUrl("ui/main");
    ASSERT_TRUE(depends.has_value());
    EXPECT_EQ(*depends, std::vector<std::string>{"common/fonts"});
    // A bundle without dependencies gives no value at all, not an empty list.
    EXPECT_FALSE(table.GetAllDependenciesByUrl("common/fonts").has_value());
    EXPECT_EQ(table.GetAssetData("Nothing"), nullptr);

    // Bundle names too, on the update and new-install paths.
    for (const char* name : {"ui/main", "UI/Main", "UI/MAIN"}) {
        const ABUnit* unit = table.GetABUnit(name);
        ASSERT_NE(unit, nullptr) << name;
        EXPECT_EQ(unit->abName, "ui/main");
    }
    AssetDataPackage* uiPackage = table.GetAssetDataPackage("ui");
    ASSERT_NE(uiPackage, nullptr);
    EXPECT_EQ(uiPackage->GetAssetBundleIndex("Common/Fonts"), uiPackage->GetAssetBundleIndex("common/fonts"));
    // The equality above would also hold if both spellings were unknown and gave the same negative
    // index, so a valid index is required as well.
    EXPECT_GE(uiPackage->GetAssetBundleIndex("Common/Fonts"), 0);
    EXPECT_TRUE(table.GetAllDependenciesByUrl("UI/Main").has_value());

    // A newer list spelling its bundles in capitals: only the changed one is late.
    AssetDataTable remote;
    // ui/main gets a new digest and build time (m9 at 9 against m1 at 5), while the fonts keep f1
    // at 5 and differ in spelling alone.
    Bundle main = Main();
    main.name = "UI/Main";
    main.md5 = "m9";
    main.buildTime = 9;
    Bundle fonts = Fonts();
    fonts.name = "COMMON/FONTS";
    const std::filesystem::path remoteFolder = package() / "Remote";
    ASSERT_TRUE(AssetBundleBuilder::WritePackageList(remoteFolder.string(),
                                                     AssetBundleBuilder::MakePackage("ui", 200, {fonts, main})));
    remote.LoadPackageFromFile((remoteFolder / "asset_bindle_config.bin").string());
    auto late = ABUnitHelper::CalculateLateList(&table, &remote, true);
    ASSERT_TRUE(late.has_value());
    ASSERT_EQ(late->size(), 1u) << "the same bundles in other letter case are not new";
    // The late entry comes from the newer list and keeps that list's spelling.
    EXPECT_EQ(late->front().abName, "UI/Main");
}

TEST_F(AssetBundleTest, LaterListReplacesAnEarlierOneOfTheSameKeyUnlessOlder) {
    // Build times in load order. With 10 then 10 the tie goes to the list read later; with 10 then
    // 9 the later list is older and is dropped.
    struct Case {
        std::int64_t packaged, downloaded;
        const char* winner;
    } cases[] = {{10, 10, "downloaded"}, {10, 11, "downloaded"}, {10, 9, "packaged"}};
    for (const Case& c : cases) {
        AssetDataTable table;
        // Both lists share the key "ui" and the asset "Shared", but each names its bundle after
        // its origin, so the bundle name found at the end tells which list won.
        auto write = [&](const std::string& folder, std::int64_t time, const char* bundle) {
            Bundle b{bundle, {}, {{"Shared", "Texts/S", false}}, "x", 1, 1};
            ASSERT_TRUE(AssetBundleBuilder::WritePackageList(folder, AssetBundleBuilder::MakePackage("ui", time, {b})));
        };
        write((package() / "p").string(), c.packaged, "packaged");
        write((package() / "d").string(), c.downloaded, "downloaded");
        table.LoadPackageFromFile((package() / "p/asset_bindle_config.bin").string());
        table.LoadPackageFromFile((package() / "d/asset_bindle_config.bin").string());
        table.SwitchLanguage("cn");
        // The loser is replaced or dropped, never kept beside the winner.
        EXPECT_EQ(table.allAssetDataPackages().size(), 1u);
        const AssetData* data = table.GetAssetData("Shared");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(table.GetAssetBundleName("Shared", data->assetBundleIndex()).value_or(""), c.winner)
            << c.packaged << " vs " << c.downloaded;
    }
}

TEST_F(AssetBundleTest, LanguagePackagesAndFirstPackageWins) {
    AssetDataTable table;
    // Each list holds the common asset "Title" and one named after its bundle, such as "Only_en".
    // The first shows which package answers, the second whether a package is active at all.
    auto add = [&](const char* key, const char* bundle) {
        Bundle b{bundle, {}, {{"Title", "Texts/T", false}, {std::string("Only_") + bundle, "Texts/O", false}}, "", 1, 1};
        std::string folder = (package() / "lists" / bundle).string();
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList(folder, AssetBundleBuilder::MakePackage(key, 1, {b})));
        table.LoadPackageFromFile(folder + "/asset_bindle_config.bin");
    };
    add("ui", "common");
    add("i18res/[en]", "en");
    add("i18res/[cn]", "cn");
    table.SwitchLanguage("cn");
    // Three lists are loaded but two are active: "ui", which belongs to no language, and the one
    // for cn. The en list stays loaded and unseen.
    EXPECT_EQ(table.activeAssetDataPackages().size(), 2u);
    EXPECT_EQ(table.GetAssetData("Only_en"), nullptr);
    EXPECT_NE(table.GetAssetData("Only_cn"), nullptr);
    EXPECT_NE(table.GetAssetData("Only_common"), nullptr);
    // Both active packages list "Title": the first read answers.
    const AssetData* title = table.GetAssetData("Title");
    ASSERT_NE(title, nullptr);
    // The path is built from the folder the list was read from plus the bundle name, hence
    // "common" twice.
    EXPECT_EQ(table.GetAssetBundlePath("Title").value_or(""), (package() / "lists/common/").string() + "common");
}

TEST_F(AssetBundleTest, BrokenAndForeignListsAreSkippedAndTheOthersLoad) {
    LogCapture log;
    // The length is passed because the data starts with a zero byte; without it the string would
    // end there and the file would be empty. Three control bytes and "garbage" make 10.
    WritePackaged("lists/broken/asset_bindle_config.bin", std::string("\x00\x01\x02garbage", 10));
    Engine::Nrbf::ClassObject foreign;
    // Well-formed serialized data of a class that is not a package list, so reading the bytes
    // succeeds and the content is what gets rejected.
    foreign.className = "Ostrel.SomethingElse";
    foreign.members = {{"m_Key", Engine::Nrbf::MemberType::String(), Engine::Nrbf::Value::String("ui")}};
    std::filesystem::create_directories(package() / "lists/foreign");
    ASSERT_TRUE(SerializeHelper::SerializeBinary((package() / "lists/foreign/asset_bindle_config.bin").string(), &foreign));
    MakeSample();
    AssetDataTable table;
    table.LoadPackageFromFile((package() / "lists/broken/asset_bindle_config.bin").string());
    table.LoadPackageFromFile((package() / "lists/foreign/asset_bindle_config.bin").string());
    // The good list is loaded last, which shows that the two failures before it leave the table
    // usable.
    table.LoadPackageFromFile((package() / "Assets/asset_bindle_config.bin").string());
    table.SwitchLanguage("cn");
    EXPECT_EQ(log.Count("Failed Deserialize AssetDataTable:"), 1);
    EXPECT_EQ(log.Count("Failed Load AssetDataTable:"), 1);
    EXPECT_NE(table.GetAssetData("MainPanel"), nullptr);
}

TEST_F(AssetBundleTest, PackageKeysOfBundleNames) {
    // Normally the first folder is the key. Below i18res or subres the next folder joins it in
    // brackets, so "art/subres/hd/tex" gives the key "art/subres/[hd]" and the path
    // "art/subres/hd". With nothing after "i18res/" no brackets are added.
    struct Case {
        const char* name;
        const char* key;
        const char* exportPath;
    } cases[] = {{"ui", "ui", "ui"},
                 {"ui/main", "ui", "ui"},
                 {"i18res/en/ui", "i18res/[en]", "i18res/en"},
                 {"art/subres/hd/tex", "art/subres/[hd]", "art/subres/hd"},
                 {"i18res/", "i18res", "i18res"}};
    for (const Case& c : cases) {
        std::string key, path;
        AssetDataTable::GetPackageKey(c.name, key, path);
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(path, c.exportPath) << c.name;
    }
}

TEST_F(AssetBundleTest, BundleAssetsLoadWithTheirBundlesFirstSyncAndAsync) {
    MakeSample();
    mgr().InitResMgr();
    // Both passes share one manager, so the sync pass must leave nothing loaded or the async pass
    // would start with its resources ready.
    for (bool async : {false, true}) {
        ResLoader* loader = ResLoader::Allocate("l", nullptr);
        std::vector<std::string> order;
        // Records each callback as "+" or "-" and the resource name, so one comparison covers the
        // result, the order and the number of calls.
        struct Order {
            std::vector<std::string>* out;
            void On(bool ok, IRes* r) { out->push_back((ok ? "+" : "-") + r->name()); }
        } rec{&order};
        loader->Add2Load("MainPanel", ResListener(&rec, &Order::On), true);
        // Adding one asset queues three resources: MainPanel, its bundle ui/main and that bundle's
        // dependency common/fonts.
        EXPECT_EQ(loader->pendingCount(), 3) << async;
        bool finished = false;
        if (async) {
            loader->LoadAsync(Ostrel::Run<>([&finished] { finished = true; }));
            RunFrames(10);
            EXPECT_TRUE(finished);
        } else {
            loader->LoadSync();
        }
        IRes* res = mgr().GetRes("MainPanel", false);
        ASSERT_NE(res, nullptr);
        EXPECT_NE(dynamic_cast<AssetRes*>(res), nullptr);
        EXPECT_EQ(TextOf(res->asset()), "main");
        // The listener belongs to MainPanel alone; the two bundles load without reporting to it.
        EXPECT_EQ(order, std::vector<std::string>{"+MainPanel"});
        EXPECT_EQ(AssetBundleRes::s_ActiveCount, 2);
        EXPECT_EQ(AssetBundle::loadedCount(), 2);
        EXPECT_TRUE(loader->IsAllResLoadSuccess());
        loader->Recycle2Cache();
        // Recycling gives up the references, and the resources themselves go on the next frame.
        // The zero counts below would fail without it.
        RunFrames(1);
        EXPECT_EQ(AssetBundleRes::s_ActiveCount, 0);
        EXPECT_EQ(AssetBundle::loadedCount(), 0);
        EXPECT_EQ(mgr().totalResCount(), 0);
    }
    // The extracted copy of the ZIP bundle is gone with it.
    EXPECT_TRUE(std::filesystem::is_empty(persistent() / "BundleCache"));
}

TEST_F(AssetBundleTest, AssetWhoseBundleIsNotLoadedWaitsSyncAndFailsAsync) {
    LogCapture log;
    MakeSample();
    mgr().InitResMgr();
    // Sync, bundle never loaded: logged, the resource stays waiting.
    IRes* res = mgr().GetRes("FontSheet", true);
    ASSERT_NE(res, nullptr);
    // Stands in for the reference a loader would hold, and is balanced by SubRef after the checks.
    res->AddRef();
    EXPECT_FALSE(res->LoadSync());
    EXPECT_EQ(log.Count("Failed to Load Asset, Not Find AssetBundleImage:common/fonts"), 1);
    EXPECT_EQ(res->resState(), eResState::kWaiting);
    res->SubRef();

    // Async, the bundle file is missing: the bundle fails, the asset fails,
    // the loader still finishes.
    std::filesystem::remove_all(package() / "Assets/ui/main");
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    // Both results start as true, so a listener that is never called fails the test just as a
    // wrong success does.
    bool result = true;
    bool sceneResult = true;
    loader->Add2Load("MainPanel", ResListener([&result](bool ok, IRes*) { result = ok; }), true);
    loader->Add2Load("Level1", ResListener([&sceneResult](bool ok, IRes*) { sceneResult = ok; }), true);
    bool finished = false;
    loader->LoadAsync(Ostrel::Run<>([&finished] { finished = true; }));
    RunFrames(10);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(result);
    EXPECT_FALSE(sceneResult); // the scene of a missing bundle fails too
    // A failed resource goes back to waiting rather than staying in a loading state.
    EXPECT_EQ(mgr().GetRes("Level1", false)->resState(), eResState::kWaiting);
    EXPECT_FALSE(loader->IsAllResLoadSuccess());
    loader->Recycle2Cache();
}

TEST_F(AssetBundleTest, ListedAssetWithoutABundleFailsInsteadOfHanging) {
    LogCapture log;
    // A list whose asset points past the end of its bundle list.
    AssetDataPackage::SerializeData data;
    data.key = "ui";
    data.buildTime = 1;
    // Bundle index 7 in a list that holds no bundles. The index shows up again in the expected log
    // line.
    data.assetDataArray.emplace_back("Orphan", 7, static_cast<std::int16_t>(1));
    ASSERT_TRUE(AssetBundleBuilder::WritePackageList((package() / "Assets").string(), data));
    mgr().InitResMgr();
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    ASSERT_TRUE(loader->Add2Load("Orphan"));
    // The missing bundle is reported while the asset is being added, before any load starts.
    EXPECT_EQ(log.Count("Not Find AssetBundle In Config:7"), 1);
    bool finished = false;
    loader->LoadAsync(Ostrel::Run<>([&finished] { finished = true; }));
    // No frames are run here: with nothing to wait for, the load finishes inside LoadAsync.
    EXPECT_TRUE(finished);
    loader->Recycle2Cache();
}

// Scene paths and asset paths follow one rule: "..", absolute paths and
// backslashes are refused, and the bundle with them.
TEST_F(AssetBundleTest, ScenePathsAreConfinedByTheSameRuleAsAssetPaths) {
    const std::pair<const char*, bool> cases[] = {
        {"Scenes\\Level1.scene.json", true}, {"../Level1.scene.json", true}, {"/Scenes/Level1.scene.json", true},
        {"Scenes/Level1.scene.json", false},
    };
    for (const auto& [path, refused] : cases) {
        SCOPED_TRACE(path);
        const std::filesystem::path folder = package() / "Assets" / "odd";
        // Clears the folder of the previous case, so each manifest is judged alone.
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(AssetBundleBuilder::WriteManifest(folder.string(), Bundle{"odd", {}, {{"Level1", path, true}}, "o", 1, 1}));
        // The scene file is present in every case, so a refusal can come only from the way the
        // path is written, not from a missing file.
        WriteFile(folder / "Scenes/Level1.scene.json", R"({"version": 1, "objects": []})");
        std::string error;
        auto bundle = AssetBundle::LoadFromFile(folder.string(), &error);
        EXPECT_EQ(bundle == nullptr, refused) << error;
        if (refused) {
            // Checks the reason too, since a bundle that failed for some other cause would also be
            // null.
            EXPECT_NE(error.find("refused path"), std::string::npos) << error;
        }
    }
}

// A bundle depending on one that no active package list holds: the load
// ends, the asset failed, instead of waiting for ever.
TEST_F(AssetBundleTest, ADependencyNoPackageListHoldsFailsTheLoadInsteadOfHanging) {
    std::filesystem::path root = package() / "Assets";
    Bundle main = Main();
    // Added behind common/fonts, so one dependency can be resolved and the other cannot.
    main.dependencies.push_back("common/missing");
    MakeBundle(root, Fonts(), {{"Resources/Texts/Font.txt", "font"}}, false);
    MakeBundle(root, main, {{"Resources/Texts/Main.txt", "main"}}, true);
    // The list carries the changed ui/main as well, because dependencies are looked up in the
    // list.
    ASSERT_TRUE(AssetBundleBuilder::WritePackageList(root.string(), AssetBundleBuilder::MakePackage("ui", 100, {Fonts(), main})));
    mgr().InitResMgr();
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    // Empty until the listener runs, which tells "never called" from "called with a failure".
    std::optional<bool> result;
    loader->Add2Load("MainPanel", ResListener([&result](bool ok, IRes*) { result = ok; }), true);
    bool finished = false;
    loader->LoadAsync(Ostrel::Run<>([&finished] { finished = true; }));
    RunFrames(10);
    EXPECT_TRUE(finished);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    loader->Recycle2Cache();
}

TEST_F(AssetBundleTest, UnloadImageDropsTheBundlesButKeepsTheLoadedAssets) {
    MakeSample();
    mgr().InitResMgr();
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    // Loading by name brings in both bundles along with the asset.
    ASSERT_EQ(TextOf(loader->LoadSync("MainPanel")), "main");
    auto bundle = mgr().GetRes<AssetBundleRes>("ui/main")->assetBundle();
    ASSERT_NE(bundle, nullptr);
    // Names come back in manifest order, and the scene is among them.
    EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"MainPanel", "Level1"}));
    loader->UnloadImage(false);
    // Of the three resources held after the load, only the asset is left; both bundles have been
    // let go.
    EXPECT_EQ(loader->heldCount(), 1);
    EXPECT_TRUE(loader->Holds("MainPanel"));
    RunFrames(1);
    EXPECT_EQ(AssetBundleRes::s_ActiveCount, 0);
    // The text can still be read with its bundle gone, so the asset does not depend on the bundle
    // staying open.
    EXPECT_EQ(TextOf(mgr().GetRes("MainPanel", false)->asset()), "main");
    loader->Recycle2Cache();
}

TEST_F(AssetBundleTest, PackagedSourceBundleNamesBuiltInResources) {
    WritePackaged("Resources/Texts/Tip.txt", "tip");
    // The last flag marks a bundle whose assets lie in the packaged Resources folder. Its own
    // folder gets a manifest and no content, so "tip" can come only from the file written above.
    Bundle packaged{"common/ui", {}, {{"TipText", "Texts/Tip", false}}, "p", 1, 1, true};
    std::filesystem::path root = package() / "Assets";
    ASSERT_TRUE(AssetBundleBuilder::WriteManifest((root / "common/ui").string(), packaged));
    ASSERT_TRUE(AssetBundleBuilder::WritePackageList(root.string(), AssetBundleBuilder::MakePackage("common", 1, {packaged})));
    mgr().InitResMgr();
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    EXPECT_EQ(TextOf(loader->LoadSync("TipText")), "tip");
    // The bundle is still held like any other, although the text is not inside it.
    EXPECT_TRUE(loader->Holds("common/ui"));
    loader->Recycle2Cache();
}

// Sets up an older downloaded list beside a newer packaged one, for the checks made when the
// stored package key or build time does not match.
class NewInstallTest : public AssetBundleTest {
protected:
    // Too large for 32 bits. The preference keeps only the low part, so the tests cast it the same
    // way before comparing.
    static constexpr std::int64_t kBuild = 638400000000000123LL;

    // Packaged: ui/main digest m2 built at 5, common/fonts f1 at 5, and a
    // hostile name. Downloaded copies: ui/main m1 at 4 (older, changed),
    // common/fonts f1 (same digest), the hostile one older and changed.
    void Prepare() {
        std::filesystem::path packaged = package() / "Assets";
        Bundle main = Main();
        main.md5 = "m2";
        // Joined to the download folder, this name leads one level up, to the "victim" file
        // written at the end. Its newer digest and build time make it qualify for deletion, so
        // only its location can spare it.
        Bundle hostile{"../victim", {}, {}, "h2", 5, 1};
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList(
            packaged.string(), AssetBundleBuilder::MakePackage("ui", kBuild, {Fonts(), main, hostile})));
        Bundle oldMain = Main();
        oldMain.buildTime = 4;
        Bundle oldHostile{"../victim", {}, {}, "h1", 4, 1};
        // The whole list is 50 older than the packaged one, so it loses under the shared key "ui".
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList(
            (downloadedRoot() / "ui").string(), AssetBundleBuilder::MakePackage("ui", kBuild - 50, {Fonts(), oldMain, oldHostile})));
        // One download is a plain file and the other a folder, which are the two forms a bundle
        // can take.
        WriteFile(downloadedRoot() / "ui/main", "old bundle");
        WriteFile(downloadedRoot() / "common/fonts/bundle.json", "{}");
        WriteFile(downloadedRoot().parent_path() / "victim", "keep me");
    }
};

TEST_F(NewInstallTest, FirstStartDeletesOlderChangedDownloadsOnlyInsideTheBundleFolder) {
    LogCapture log;
    Prepare();
    mgr().InitResMgr();
    // Nothing has been stored in the preferences yet, which counts as a new install.
    EXPECT_EQ(log.Count("Check Is New Install:True"), 1);
    EXPECT_FALSE(std::filesystem::exists(downloadedRoot() / "ui/main"));
    // Kept because its digest f1 equals the packaged one; age alone does not delete a download.
    EXPECT_TRUE(std::filesystem::exists(downloadedRoot() / "common/fonts/bundle.json"));
    EXPECT_TRUE(std::filesystem::exists(downloadedRoot().parent_path() / "victim"));
    EXPECT_EQ(Engine::Prefs::GetString(ResMgr::INNER_RES_PACKAGE), "ui");
    EXPECT_EQ(Engine::Prefs::GetInt(ResMgr::INNER_RES_BUILDTIME), static_cast<std::int32_t>(kBuild));
    // The older downloaded list was read and dropped: the packaged one rules.
    EXPECT_EQ(AssetDataTable::S().GetABUnit("ui/main")->md5, "m2");
}

TEST_F(NewInstallTest, StoredBuildTimeToleratesADifferenceOfOne) {
    struct Case {
        const char* key;
        std::int64_t offset;
        bool newInstall;
    } cases[] = {{"ui", 0, false}, {"ui", 1, false}, {"ui", -1, false}, {"ui", 2, true}, {"other", 0, true}, {"", 0, true}};
    Prepare();
    for (const Case& c : cases) {
        // A fresh capture for each case, so the count of one does not include messages of the case
        // before.
        LogCapture log;
        // Both values are set again each time, because a new install overwrites them with the
        // packaged ones.
        Engine::Prefs::SetString(ResMgr::INNER_RES_PACKAGE, c.key);
        Engine::Prefs::SetInt(ResMgr::INNER_RES_BUILDTIME, static_cast<std::int32_t>(kBuild + c.offset));
        mgr().ReloadABTable();
        EXPECT_EQ(log.Count(c.newInstall ? "Check Is New Install:True" : "Check Is New Install:False"), 1)
            << c.key << " " << c.offset;
    }
}

} // namespace
} // namespace Ostrel::testing
