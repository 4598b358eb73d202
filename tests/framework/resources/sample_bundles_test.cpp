// The package list and bundle the application ships (Resources/Bundles/).
// Run with CORBELL_WRITE_SAMPLE_BUNDLES=1 to write them again from
// AssetBundleBuilder::SampleBundles().
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "framework/resources/AssetBundleBuilder.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/resources/ResLoader.h"
#include "framework/resources/ResMgr.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/resources/AssetBundleRes.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Application.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace Ostrel {
namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SampleBundles, ShippedListMatchesItsDescriptionAndLoadsThePanels) {
    Engine::EngineTestScope engine; // the packaged folder is the source tree
    AssetDataTable::S().Reset();
    const std::string root = Engine::Application::streamingAssetsPath() + "/" + ProjectPathConfig::S().abRelativePath();
    EXPECT_EQ(ProjectPathConfig::S().abRelativePath(), "Resources/Bundles/");
    auto bundles = AssetBundleBuilder::SampleBundles();
    auto package = AssetBundleBuilder::MakePackage(AssetBundleBuilder::kSampleKey, AssetBundleBuilder::kSampleBuildTime, bundles);
    if (std::getenv("CORBELL_WRITE_SAMPLE_BUNDLES") != nullptr) {
        ASSERT_TRUE(AssetBundleBuilder::WritePackageList(root, package));
        for (const auto& b : bundles) ASSERT_TRUE(AssetBundleBuilder::WriteManifest(root + b.name, b));
    }
    auto expected = Engine::Nrbf::WriteNrbf(package.ToNrbf(), SerializeHelper::kBinaryLibraryName);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(ReadBytes(root + "asset_bindle_config.bin"), *expected);

    // The names resolve to assets of the packaged-source bundle (the panel
    // classes themselves live in the UI library, tested there).
    ResMgr::S()->InitResMgr();
    ResLoader* loader = ResLoader::Allocate("sample", nullptr);
    auto bundle = Engine::AssetCast<AssetBundle>(loader->LoadSync("common/ui"));
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->isPackagedSource());
    for (const char* name : {"FloatMessagePanel1", "MsgBoxPanel", "MaskPanel", "ColorFadeTransition", "UIParticalPanel",
                             "CreditMixAdDisplayPanel", "AdDisplayer", "RatePanel", "HighlightMaskPanel", "GuideHandPanel"}) {
        SCOPED_TRACE(name);
        auto* res = dynamic_cast<AssetRes*>(ResMgr::S()->GetRes(name, true));
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->assetBundleName(), "common/ui");
    }
    // The sample sounds load by their bare names as audio clips.
    for (const char* name : {"sfx_click", "bgm_main", "WinSound", "LoseSound"}) {
        SCOPED_TRACE(name);
        auto* res = dynamic_cast<AssetRes*>(ResMgr::S()->GetRes(name, true));
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(res->assetBundleName(), "common/audio");
        auto clip = Engine::AssetCast<Engine::AudioClip>(loader->LoadSync(name));
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.0f);
    }
    // The sample sprite loads by its bare name as a texture.
    auto* sprite = dynamic_cast<AssetRes*>(ResMgr::S()->GetRes("bing_1", true));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->assetBundleName(), "common/sprites");
    auto texture = Engine::AssetCast<Engine::Texture2D>(loader->LoadSync("bing_1"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 64);
    loader->Recycle2Cache();
    AssetDataTable::S().Reset();
}

} // namespace
} // namespace Ostrel
