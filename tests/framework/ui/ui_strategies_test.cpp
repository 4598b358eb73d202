/*
 * Checks what the two UI strategies add to plain loading and pooling. The first test writes a
 * small bundle of two texts to disk, loads it with and without UILoaderStrategy, and looks in the
 * resource manager for the panels that came along. The second follows the layers of an object tree
 * through a pool that uses UIPoolStrategy. The fixture resets the shared AssetDataTable before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "framework/foundation/core/SceneObjectPool.h"
#include "framework/resources/AssetBundleBuilder.h"
#include "framework/resources/AssetDataTable.h"
#include "framework/resources/ResLoader.h"
#include "framework/ui/UIStrategies.h"
#include "framework/ui/UITools.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

// Every object of the tree on `layer`.
bool AllOnLayer(Engine::SceneObject* root, int layer) {
    // A node without children is judged by its own layer alone, and the walk stops at the first
    // mismatch.
    if (root->layer() != layer) return false;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (!AllOnLayer(root->transform()->GetChild(i)->sceneObject(), layer)) return false;
    return true;
}

class UIStrategiesTest : public ResTest {
protected:
    UIStrategiesTest() { AssetDataTable::S().Reset(); }
    ~UIStrategiesTest() override { AssetDataTable::S().Reset(); }

    // A UI bundle of two panel texts, listed in the packaged package list.
    void MakeUIBundle() {
        // The listed paths are shorter than the files written below: "Texts/Shop" stands for
        // Resources/Texts/Shop.txt in the bundle's folder.
        const AssetBundleBuilder::Bundle panels{
            "ui/panels", {}, {{"ShopPanel", "Texts/Shop", false}, {"BagPanel", "Texts/Bag", false}}, "p1", 1, 1};
        const std::filesystem::path folder = package() / "Assets" / panels.name;
        ASSERT_TRUE(AssetBundleBuilder::WriteManifest(folder.string(), panels));
        WriteFile(folder / "Resources/Texts/Shop.txt", "shop");
        WriteFile(folder / "Resources/Texts/Bag.txt", "bag");
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList((package() / "Assets").string(),
                                                         AssetBundleBuilder::MakePackage("ui", 1, {panels})));
        mgr().InitResMgr();
    }
    bool Loaded(const char* name) {
        // A resource that exists but has no asset counts as not loaded, just like a missing one.
        IRes* res = mgr().GetRes(name, false);
        return res != nullptr && res->asset() != nullptr;
    }
};

TEST_F(UIStrategiesTest, ALoaderWithTheUIStrategyLoadsEveryAssetOfABundleItLoads) {
    MakeUIBundle();
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        // The null strategy is the control case: it must leave both panels unloaded. The casts
        // give the braced list a single element type.
        for (IResLoaderStrategy* strategy :
             {static_cast<IResLoaderStrategy*>(nullptr), static_cast<IResLoaderStrategy*>(&UILoaderStrategy::S())}) {
            ResLoader* loader = ResLoader::Allocate("ui", strategy);
            ASSERT_TRUE(loader->Add2Load("ui/panels"));
            if (async) {
                bool finished = false;
                loader->LoadAsync(Ostrel::Run<>([&finished] { finished = true; }));
                RunFrames(10);
                EXPECT_TRUE(finished);
            } else {
                loader->LoadSync();
            }
            EXPECT_TRUE(Loaded("ui/panels"));
            const bool ui = strategy != nullptr;
            EXPECT_EQ(Loaded("ShopPanel"), ui);
            EXPECT_EQ(Loaded("BagPanel"), ui);
            EXPECT_TRUE(loader->IsAllResLoadSuccess());
            loader->Recycle2Cache();
            // An empty manager also keeps the rounds independent: a panel found in the next round
            // cannot be left over from this one.
            RunFrames(1);
            EXPECT_EQ(mgr().totalResCount(), 0) << "the loader gives back what its strategy queued";
        }
    }
    // One panel of the bundle brings its bundle, and with it the whole bundle.
    ResLoader* loader = ResLoader::Allocate("ui", &UILoaderStrategy::S());
    loader->Add2Load("ShopPanel");
    loader->LoadSync();
    EXPECT_TRUE(Loaded("BagPanel"));
    loader->Recycle2Cache();
}

TEST_F(UIStrategiesTest, PooledUIObjectsAreHiddenInThePoolAndShownWhenHandedOut) {
    Engine::SceneObject* tpl = Engine::SceneObject::Create("Item");
    // The two children make the layer checks cover descendants as well as the root.
    Engine::SceneObject::Create("Label", tpl->transform());
    Engine::SceneObject::Create("Icon", tpl->transform());
    std::unique_ptr<SceneObjectPool> pool =
        SceneObjectPoolMgr::S()->CreatePool("UIItems", tpl, -1, 2, &UIPoolStrategy::S());
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(AllOnLayer(pool->container(), UITools::kHideLayer));
    Engine::SceneObject* item = pool->Allocate();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(AllOnLayer(item, UITools::kShowLayer));
    pool->Recycle(item);
    // The pointer is read after Recycle, so this relies on the pool keeping the object alive.
    EXPECT_TRUE(AllOnLayer(item, UITools::kHideLayer));
}

} // namespace
} // namespace Ostrel::testing
