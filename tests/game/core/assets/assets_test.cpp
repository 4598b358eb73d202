/*
 * Checks two ways to reach game assets: the shared background list, which maps background numbers
 * and level records to pictures, and the loader for a single template. The loader works
 * asynchronously, so its tests run frames until a callback has arrived. It owns a ResLoader that
 * has to be given back, either by Release or by itself after a failure.
 */
#include <gtest/gtest.h>

#include "framework/resources/ResLoader.h"
#include "game/core/assets/AssetBundleLoader.h"
#include "game/core/assets/BackgroundData.h"
#include "platform/engine/SceneObject.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameLogCapture;
using testing::GameStartScope;

// ---- BackgroundData ---------------------------------------------------------------------------

TEST(BackgroundData, TheSampleHasTwoBackgroundsAndOneFindRecord) {
    GameStartScope scope;
    auto data = BackgroundData::Load();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->m_BackGroundFindNums.size(), 1u);
    EXPECT_EQ(data->m_BackGroundImgs.size(), 2u);
    EXPECT_EQ(data->m_BackGroundIcons.size(), 2u);
    // Compares pointers: a second Load must give the same object and not an equal copy.
    EXPECT_EQ(BackgroundData::Load(), data); // read once, shared

    // Background n is picture n - 1; 0 (none) and numbers past the list give none.
    struct Case {
        int num;
        bool present;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
        auto img = data->GetBackgroundImg(c.num);
        auto icon = data->GetBackgroundIcon(c.num);
        EXPECT_EQ(img != nullptr, c.present) << c.num;
        EXPECT_EQ(icon != nullptr, c.present) << c.num;
        if (!img || !icon) continue;
        EXPECT_EQ(img->rect().width, 180);
        EXPECT_EQ(img->rect().height, 320);
        EXPECT_EQ(icon->rect().width, 64);
    }
    // Guards against an index that is clamped or stuck, which would give a picture for both
    // numbers but the same one.
    EXPECT_NE(data->GetBackgroundImg(1), data->GetBackgroundImg(2));
}

TEST(BackgroundData, AFindRecordNamesTheLevelBeforeTheCurrentOneAndTheCount) {
    BackgroundData data;
    // Each record holds a level, a count and the background number it gives.
    data.m_BackGroundFindNums = {{2, 1, 2}, {2, 3, 1}, {5, 0, 1}};
    struct Case {
        int level, count, earned; // 0: none
    };
    // The level asked for is one above the record's: (3, 1) matches the record for level 2 with
    // count 1 and gives background 2, and (6, 0) matches the one for level 5. For (3, 2) the level
    // fits but the count does not; for (2, 1) a record for level 1 would be needed.
    const Case cases[] = {{3, 1, 2}, {3, 3, 1}, {3, 2, 0}, {2, 1, 0}, {6, 0, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        const BackGroundFindData* d = data.FindEarned(c.level, c.count);
        EXPECT_EQ(d ? d->backgroundImgNum : 0, c.earned) << c.level << " " << c.count;
    }
}

TEST(BackgroundData, APictureThatDoesNotLoadIsNamedInTheError) {
    GameStartScope scope;
    GameLogCapture log;
    BackgroundData data;
    data.m_BackGroundImgs.emplace_back("Backgrounds/none");
    EXPECT_EQ(data.GetBackgroundImg(1), nullptr);
    EXPECT_EQ(log.Count("Backgrounds/none"), 1);
}

// ---- AssetBundleLoader ------------------------------------------------------------------------

constexpr const char* kTemplate = "Resources/UI/Panels/Common/MaskPanel";

class AssetBundleLoaderTest : public ::testing::Test {
protected:
    GameStartScope scope;
    GameLogCapture log;
};

TEST_F(AssetBundleLoaderTest, LoadsItsTemplateAsynchronouslyAndInstantiatesIt) {
    // Other loaders may be active already, so the count after Release is compared with this one
    // and not with zero.
    int before = Ostrel::ResLoader::activeResLoaderCount();
    AssetBundleLoader loader(kTemplate);
    ASSERT_NE(loader.resLoader(), nullptr);
    EXPECT_EQ(loader.resLoader()->loaderName(), kTemplate);
    std::shared_ptr<Engine::TemplateAsset> loaded;
    int calls = 0;
    loader.LoadAssetAsync(kTemplate, [&](std::shared_ptr<Engine::TemplateAsset> t) {
        ++calls;
        loaded = std::move(t);
    });
    // The load finishes in a later frame, so frames are run until the callback has raised the
    // counter. The counter also shows that it came once.
    scope.RunUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loader.resLoader()->Holds(kTemplate));

    Engine::SceneObject* copy = nullptr;
    int made = 0;
    loader.InstantiateAsync(kTemplate, [&](Engine::SceneObject* go) {
        ++made;
        copy = go;
    });
    scope.RunUntil([&] { return made > 0; });
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInTree());
    // The copy has no parent: it is placed at the top of the scene, and the caller has to attach
    // it where it belongs.
    EXPECT_EQ(copy->transform()->parent(), nullptr);

    loader.Release();
    EXPECT_EQ(loader.resLoader(), nullptr);
    EXPECT_EQ(Ostrel::ResLoader::activeResLoaderCount(), before);
    loader.Release(); // twice is harmless
}

TEST_F(AssetBundleLoaderTest, AFailedLoadOrAnotherKindIsLoggedAnswersNullAndReleasesTheLoader) {
    struct Case {
        const char* name;
        const char* error;
    };
    const Case cases[] = {{"Resources/UI/Panels/Common/Nothing", "failed to load"},
                          {"Resources/ColorConfig", "is not a template"}};
    for (const Case& c : cases) {
        AssetBundleLoader loader(c.name);
        int calls = 0;
        // A made-up non-null pointer that is never dereferenced. With it, a null result shows that
        // the callback really delivered null.
        Engine::SceneObject* got = reinterpret_cast<Engine::SceneObject*>(1);
        loader.InstantiateAsync(c.name, [&](Engine::SceneObject* go) {
            ++calls;
            got = go;
        });
        scope.RunUntil([&] { return calls > 0; });
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(got, nullptr) << c.name;
        EXPECT_EQ(log.Count(c.error), 1) << c.name;
        // After a failure the loader gives up its ResLoader without a call to Release.
        EXPECT_EQ(loader.resLoader(), nullptr) << c.name;
    }
    // Another name than the loader's own is refused.
    AssetBundleLoader loader(kTemplate);
    int calls = 0;
    loader.LoadAssetAsync("Resources/Other", [&](std::shared_ptr<Engine::TemplateAsset> t) {
        ++calls;
        EXPECT_EQ(t, nullptr);
    });
    // No frame has run since the request, so a refused name is answered inside the call itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Count("asked for \"Resources/Other\""), 1);
}

} // namespace
} // namespace Corbell::Game
