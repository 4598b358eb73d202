// The registry of asset kinds: how a file under "Resources/" becomes an asset.
//
// A kind is a file suffix (".png", ".mat.json"), a resolution order, the C++
// class it produces and a load function. Loading "UI/Icons/Star" tries the
// kinds from the lowest order to the highest (ties: the earlier registration
// first) and takes the first whose file "UI/Icons/Star<suffix>" exists and
// whose probe, when it has one, accepts the file. Kinds that share a suffix
// (several JSON record kinds on ".json") tell their files apart by probes.
//
// Kinds register themselves next to their class, at static initialisation:
//
//     static const Engine::AssetKindRegistration s_TemplateKind({
//         .name = "template", .suffix = ".prefab.json", .order = 50,
//         .type = typeid(Template), .load = &LoadTemplate});
//
// The built-in kinds and their orders are listed in platform/assets/README.md.
#pragma once

#include "platform/assets/Asset.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

class Resources;
struct AssetKind;

// What a load function is given: the file found, the path asked for, and the
// loader to fetch the assets this one refers to.
struct AssetSource {
    Resources& resources;
    std::string path;           // resource path without suffix, "UI/Icons/Star"
    std::filesystem::path file; // the file found for it
    const AssetKind& kind;

    // The file's bytes, bounded by Resources::kMaxFileBytes. On failure the
    // reason is in *error and the answer is false.
    bool ReadBytes(std::vector<std::uint8_t>& out, std::string* error) const;

    // Logs an error "<kind> <file>: <what>" and gives null, so a load
    // function can write `return source.Fail("no sprites");`.
    AssetPtr Fail(std::string_view what) const;

    // A resource path relative to this asset's folder ("Star" beside
    // "UI/Icons/Star" is "UI/Icons/Star").
    std::string SiblingPath(std::string_view relative) const;

    // The last segment of the path: the asset's name.
    std::string BaseName() const;
};

using AssetLoadFunction = std::function<AssetPtr(const AssetSource&)>;
using AssetProbeFunction = std::function<bool(const std::filesystem::path& file)>;

struct AssetKind {
    std::string name;                 // unique: "texture", "template", ...
    std::string suffix;               // appended to the path: ".png"
    int order = 500;                  // lower is tried first
    std::type_index type = typeid(Asset); // the class load produces
    bool byDefault = true;            // tried by an untyped Load(path)
    AssetProbeFunction probe = {};    // optional: may decline a file
    AssetLoadFunction load = {};      // required; null result = failure (it logs)
};

class AssetKinds {
public:
    // Refuses (logs, false) a kind without name, suffix or load function, or
    // whose name is taken.
    static bool Register(AssetKind kind);
    static bool Unregister(std::string_view name);

    // Every kind in resolution order.
    static std::vector<AssetKind> Ordered();
    static bool Has(std::string_view name);
};

// Registers a kind at static initialisation.
struct AssetKindRegistration {
    explicit AssetKindRegistration(AssetKind kind) { AssetKinds::Register(std::move(kind)); }
};

} // namespace Engine
