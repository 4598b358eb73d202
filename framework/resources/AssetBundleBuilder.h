// The build side of asset bundles: writing a bundle's manifest, packing a
// bundle folder into its ZIP file, and writing the package list that names
// the bundles and their assets.
//
//   AssetBundleBuilder::Bundle ui{"ui/main", {"common/fonts"}, {{"MainPanel", "UI/MainPanel", false}}};
//   AssetBundleBuilder::WriteManifest(folder, ui);
//   AssetBundleBuilder::PackFolder(folder, outRoot + "ui/main");
//   AssetBundleBuilder::WritePackageList(outRoot, "ui", buildTime, {ui, fonts});
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/resources/AssetBundle.h"
#include "framework/resources/AssetDataTable.h"

namespace Ostrel {

class AssetBundleBuilder {
public:
    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies;
        std::vector<AssetBundle::Entry> assets;
        std::string md5;            // digest text recorded in the list
        std::int64_t buildTime = 0; // the bundle's build time
        std::int32_t fileSize = 0;
        bool packaged = false;      // "source": "packaged": the assets are built-in resources
    };

    // The sample package list the application ships: the framework's panel
    // templates under their bare names, in the packaged-source bundle
    // "common/ui", and the sample sounds in "common/audio"
    // (Resources/Bundles/).
    static std::vector<Bundle> SampleBundles();
    static constexpr const char* kSampleKey = "common";
    static constexpr std::int64_t kSampleBuildTime = 638700000000000000LL;

    // Writes "<folder>/bundle.json" for the bundle.
    static bool WriteManifest(const std::string& folder, const Bundle& bundle, std::string* error = nullptr);
    // Packs every file below folder into a ZIP file at zipPath.
    static bool PackFolder(const std::string& folder, const std::string& zipPath, std::string* error = nullptr);
    // The package of these bundles: each bundle listed under its own name
    // (type 0), its assets (type 1) and scenes (type 2) at its index.
    static AssetDataPackage::SerializeData MakePackage(const std::string& key, std::int64_t buildTime,
                                                       const std::vector<Bundle>& bundles);
    // Writes the package list "<folder>/asset_bindle_config.bin" atomically.
    static bool WritePackageList(const std::string& folder, const AssetDataPackage::SerializeData& package);
};

} // namespace Ostrel
