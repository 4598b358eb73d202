/*
 * Produces the files the runtime reads back: a bundle's manifest, its ZIP archive, and the list
 * naming bundles and their assets. The steps share only the folder and the Bundle values passed
 * in. WriteManifest puts the manifest into the folder and PackFolder archives what lies there, so
 * packing comes second. MakePackage builds in memory what WritePackageList stores.
 */
#include "framework/resources/AssetBundleBuilder.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/resources/ProjectPathConfig.h"
#include "platform/archive/ZipWriter.h"

namespace Ostrel {

// Nothing is checked here, but ReadManifest refuses an empty asset name or path, an unconfined
// path, and names that differ only in letter case, so the caller must supply valid entries.
// "source" and "kind" are written only where they differ from what the reader assumes when they
// are absent.
bool AssetBundleBuilder::WriteManifest(const std::string& folder, const Bundle& bundle, std::string* error) {
    nlohmann::ordered_json manifest;
    manifest["name"] = bundle.name;
    if (bundle.packaged) manifest["source"] = "packaged";
    manifest["dependencies"] = bundle.dependencies;
    manifest["assets"] = nlohmann::ordered_json::array();
    for (const AssetBundle::Entry& e : bundle.assets) {
        nlohmann::ordered_json entry{{"name", e.name}, {"path", e.path}};
        if (e.scene) entry["kind"] = "scene";
        manifest["assets"].push_back(entry);
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return SafeFile::WriteAtomic((std::filesystem::path(folder) / AssetBundle::kManifestName).string(),
                                 manifest.dump(2), error);
}

std::vector<AssetBundleBuilder::Bundle> AssetBundleBuilder::SampleBundles() {
    Bundle ui;
    ui.name = "common/ui";
    ui.md5 = "packaged";
    ui.buildTime = kSampleBuildTime;
    ui.packaged = true;
    // The bare name is also the last part of the path: "RatePanel" gets
    // "UI/Panels/Common/RatePanel".
    for (const char* panel : {"FloatMessagePanel1", "MsgBoxPanel", "MaskPanel", "ColorFadeTransition", "UIParticalPanel",
                              "CreditMixAdDisplayPanel", "AdDisplayer", "RatePanel"})
        ui.assets.push_back({panel, std::string("UI/Panels/Common/") + panel, false});
    for (const char* panel : {"HighlightMaskPanel", "GuideHandPanel"})
        ui.assets.push_back({panel, std::string("UI/Panels/Guide/") + panel, false});
    for (const char* panel :
         {"LosePanel", "GameEndPanel", "PopStorePanel", "TreasureChestPanel", "SandglassPanel", "CheatingPanel"})
        ui.assets.push_back({panel, std::string("UI/Panels/Wood/") + panel, false});
    // Copied to take over the digest text, build time and packaged flag. The panels come along
    // too, so they must be cleared or they would be listed under this bundle as well.
    Bundle audio = ui;
    audio.name = "common/audio";
    audio.assets.clear();
    for (const char* clip : {"sfx_click", "bgm_main", "WinSound", "LoseSound"})
        audio.assets.push_back({clip, std::string("Audio/") + clip, false});
    Bundle sprites = ui;
    sprites.name = "common/sprites";
    sprites.assets = {{"bing_1", "Sprites/bing_1", false}};
    return {ui, audio, sprites};
}

// The chain stops at the first failing step, so Commit runs only after the whole folder was added.
bool AssetBundleBuilder::PackFolder(const std::string& folder, const std::string& zipPath, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(zipPath).parent_path(), ec);
    Engine::ZipWriter writer;
    return writer.Create(zipPath, error) && writer.AddFolder(folder, "", error) && writer.Commit(error);
}

AssetDataPackage::SerializeData AssetBundleBuilder::MakePackage(const std::string& key, std::int64_t buildTime,
                                                                const std::vector<Bundle>& bundles) {
    AssetDataPackage::SerializeData data;
    data.key = key;
    data.buildTime = buildTime;
    // The loop position ties the two arrays together: it is the bundle's place in abUnitArray and
    // the index stored with each of its names. Bundle "ui" with asset "MainPanel", followed by an
    // empty bundle "fonts", gives ("ui", 0, 0), ("MainPanel", 0, 1) and ("fonts", 1, 0).
    // Reordering the bundles therefore changes the indices.
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        const Bundle& b = bundles[i];
        const auto index = static_cast<std::int32_t>(i);
        data.abUnitArray.emplace_back(b.name, b.dependencies, b.md5, b.buildTime, b.fileSize);
        data.assetDataArray.emplace_back(b.name, index, static_cast<std::int16_t>(0));
        for (const AssetBundle::Entry& e : b.assets)
            data.assetDataArray.emplace_back(e.name, index, static_cast<std::int16_t>(e.scene ? 2 : 1));
    }
    return data;
}

bool AssetBundleBuilder::WritePackageList(const std::string& folder, const AssetDataPackage::SerializeData& package) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Engine::Nrbf::ClassObject object = package.ToNrbf();
    return SerializeHelper::SerializeBinary(
        (std::filesystem::path(folder) / ProjectPathConfig::S().abConfigfileName()).string(), &object);
}

} // namespace Ostrel
