// The package list (the bundle list of a package, an NRBF stream) on
// arbitrary bytes: the strict stream reader, then the list's own shape
// check, then the package built from it and asked what a loader asks. A
// list that reads must write back into a list that reads the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/resources/AssetDataTable.h"
#include "platform/engine/LogSink.h"
#include "platform/serial/Nrbf.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::LogSink::SetTerminalEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Ostrel::AssetDataPackage;
    Engine::Nrbf::NrbfLimits limits;
    limits.maxItems = 100000;
    limits.maxArrayLength = 100000;
    const auto read = Engine::Nrbf::ReadNrbf(std::span<const std::uint8_t>(data, size), limits);
    if (!read.ok()) return 0;
    std::string error;
    const std::optional<AssetDataPackage::SerializeData> list = AssetDataPackage::SerializeData::FromNrbf(*read.root, &error);
    if (!list) return 0;

    AssetDataPackage package(*list, "fuzz/");
    for (const auto& unit : package.abUnits()) {
        std::optional<std::vector<std::string>> depends;
        (void)package.GetAssetBundleDepends(unit.abName, depends);
        (void)package.GetAssetBundleIndex(unit.abName);
        if (depends.has_value() && depends->size() > 1000) break;
    }
    for (const auto& asset : list->assetDataArray) {
        std::string path;
        (void)package.GetAssetBundlePath(asset.assetName(), path);
        (void)package.GetABUnit(asset.assetName());
    }

    // Written back, the list reads again to the same units.
    const auto bytes = Engine::Nrbf::WriteNrbf(list->ToNrbf(), "Assembly-CSharp");
    if (!bytes) std::abort();
    const auto again = Engine::Nrbf::ReadNrbf(std::span<const std::uint8_t>(*bytes), limits);
    if (!again.ok()) std::abort();
    const auto list2 = AssetDataPackage::SerializeData::FromNrbf(*again.root, &error);
    if (!list2 || list2->abUnitArray.size() != list->abUnitArray.size() ||
        list2->assetDataArray.size() != list->assetDataArray.size() || list2->key != list->key)
        std::abort();
    return 0;
}
