// What the UI loads its templates and extra resources through: one loader
// per panel record, page or the UI root, holding what it loaded until it is
// released (destroyed).
//
//   auto loader = PanelResLoaders::Create("PanelInfo");
//   loader->Add2Load("Resources/UI/Icons");                 // held with the template
//   Engine::AssetPtr tpl = loader->LoadSync("Resources/UI/Panels/Common/MaskPanel");
//
// The default loader is a pooled ResLoader of that name: "Resources/" + path
// for built-in resources, a bare asset name for an asset of the package
// list's bundles, and the other names the resource factory knows. Released
// (with every reference it took) when the holder is destroyed. Tests may
// install another factory (SetFactory); null restores the default.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"

namespace Ostrel {

class IPanelResLoader {
public:
    virtual ~IPanelResLoader() = default;
    // Queues a resource to load with the next LoadSync and hold.
    virtual void Add2Load(const std::string& name) = 0;
    // Loads everything queued and `name`; the asset of `name`, or null.
    virtual Engine::AssetPtr LoadSync(const std::string& name) = 0;
    virtual void ReleaseRes(const std::string& name) = 0;
    virtual bool Holds(const std::string& name) const = 0;
};

class PanelResLoaders {
public:
    using Factory = std::function<std::unique_ptr<IPanelResLoader>(const std::string& loaderName)>;

    static std::unique_ptr<IPanelResLoader> Create(const std::string& loaderName);
    static void SetFactory(Factory factory);
};

} // namespace Ostrel
